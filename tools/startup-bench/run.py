#!/usr/bin/python3
"""Start-up and CPU benchmark of CorvanePlayer.exe beside the console player.

    tools/startup-bench/run.py [BUILD_DIR...] [--runs N] [--cpu-seconds S]

Run as a user would, from the Unix side: the time from launching
`CorvanePlayer.exe <file>` to the first message at the (virtual) MIDI device
and to its window being shown, cold (Wine's server stopped before each run) and
warm (the server running), the median of N runs, beside the console player's
(`midiplay.exe --virtual`) time to its first message on the same file in the
same run. Then each program's CPU while it plays a three-minute piece (the
player idle with its 500 ms display timer running). BUILD_DIR is a build tree
of either target (default build/x86_64); its programs run under the loader and
in the prefix that tools/wine-run.sh gives that tree. With several trees each
is measured in turn, and then each tree's figures over the first tree's. The device tells the first
message by making the file named in VIRTMIDI_FIRST_SHORT_FILE; the window is
seen with xwininfo on the tree's Xvfb (looked for every 10 ms once the first
message came: the player shows its window after it has started the piece).
"""
import argparse
import os
import signal
import statistics
import struct
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WINESERVER = "/usr/lib/wine/wineserver"


def piece(path, quarters=360):
    """Quarter notes at 120 beats a minute: three minutes for 360."""
    events = bytearray(b"\x00\xff\x51\x03\x07\xa1\x20\x00\xc0\x00")
    for _ in range(quarters):
        events += b"\x00\x90\x3c\x64\x60\x80\x3c\x00"
    events += b"\x00\xff\x2f\x00"
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, 96))
        f.write(b"MTrk" + struct.pack(">I", len(events)) + events)


def winpath(path):
    return "Z:" + path.replace("/", "\\")


class Bench:
    def __init__(self, build):
        self.build = build
        self.state = os.path.join(build, "wine")
        subprocess.run([os.path.join(ROOT, "tools/wine-run.sh"), "--build-dir", build, "--start"],
                       check=True, stdout=subprocess.DEVNULL)
        with open(os.path.join(self.state, "display")) as f:
            display = ":" + f.read().strip()
        self.marker = os.path.join(build, "startup-bench-first.txt")
        # The loader and prefix kind of the tree, as tools/wine-run.sh picks them.
        with open(os.path.join(build, "bin/wine-arch")) as f:
            arch = f.read().strip()
        self.wine = "/usr/lib/wine/wine" if arch == "win32" else "/usr/lib/wine/wine64"
        self.env = dict(os.environ, WINEPREFIX=os.path.join(self.state, "prefix"), WINEARCH=arch,
                        WINEDEBUG="-all", WINEDLLOVERRIDES="winedbg.exe=d", DISPLAY=display,
                        VIRTMIDI_FIRST_SHORT_FILE=winpath(self.marker))
        self.file = os.path.join(build, "startup-bench.mid")
        piece(self.file)
        self.player = [self.wine, os.path.join(build, "bin/CorvanePlayer.exe"), winpath(self.file)]
        self.console = [self.wine, os.path.join(build, "bin/midiplay.exe"), "--virtual", winpath(self.file)]

    def reg(self, *args):
        return subprocess.run([self.wine, "reg"] + list(args), env=self.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0

    # The player registers its file type and writes its profile: what was not
    # there before the benchmark is taken away after it.
    KEYS = ("HKCR\\.mid", "HKCR\\CorvanePlayer.Document", "HKCU\\Software\\Quistral Software")

    def keys_present(self):
        return {key: self.reg("query", key) for key in self.KEYS}

    def restore_keys(self, present):
        for key, was in present.items():
            if not was:
                self.reg("delete", key, "/f")

    def server(self, running):
        if running:
            subprocess.run([WINESERVER, "-p"], env=self.env)
            subprocess.run([self.wine, "cmd", "/c", "exit"], env=self.env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
        else:
            subprocess.run([WINESERVER, "-k"], env=self.env, stderr=subprocess.DEVNULL)
            subprocess.run([WINESERVER, "-w"], env=self.env, stderr=subprocess.DEVNULL)

    def window_shown(self):
        out = subprocess.run(["xwininfo", "-root", "-tree"], env=self.env, capture_output=True, text=True).stdout
        return '"startup-bench.mid - CorvanePlayer"' in out

    def launch(self, command, watch_window):
        """Milliseconds to the first message and to the window (None when not watched)."""
        if os.path.exists(self.marker):
            os.remove(self.marker)
        start = time.monotonic()
        proc = subprocess.Popen(command, env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                start_new_session=True)
        first = window = None
        last_look = 0.0
        while time.monotonic() - start < 60:
            now = time.monotonic()
            if first is None and os.path.exists(self.marker):
                first = (now - start) * 1000
            # The player shows its window after it has started the piece: looking
            # for the window only then keeps xwininfo's own load out of the first figure.
            if watch_window and first is not None and window is None and now - last_look >= 0.01:
                last_look = now
                if self.window_shown():
                    window = (time.monotonic() - start) * 1000
            if first is not None and (window is not None or not watch_window):
                break
            time.sleep(0.002)
        return proc, first, window

    def end(self, proc):
        os.killpg(proc.pid, signal.SIGKILL)
        proc.wait()

    def starts(self, runs, cold):
        results = {"player first": [], "player window": [], "console first": []}
        for _ in range(runs):
            for name, command in (("player", self.player), ("console", self.console)):
                self.server(not cold)
                proc, first, window = self.launch(command, name == "player")
                self.end(proc)
                results[name + " first"].append(first)
                if name == "player":
                    results["player window"].append(window)
        return {k: statistics.median([x for x in v if x is not None]) if any(x is not None for x in v) else None
                for k, v in results.items()}

    def cpu(self, command, seconds):
        """Share of one core the program's process used while playing."""
        self.server(True)
        proc, first, _ = self.launch(command, False)
        time.sleep(2)
        tick = os.sysconf("SC_CLK_TCK")

        def used():
            with open("/proc/%d/stat" % proc.pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            return (int(fields[11]) + int(fields[12])) / tick

        before, t0 = used(), time.monotonic()
        time.sleep(seconds)
        after, t1 = used(), time.monotonic()
        self.end(proc)
        return 100.0 * (after - before) / (t1 - t0), first


def fmt(ms):
    return "   n/a" if ms is None else "%6.0f" % ms


def ratio(a, b):
    return "n/a" if a is None or not b else "%.2f" % (a / b)


def measure(build, runs, cpu_seconds):
    """Prints the tree's figures and returns them by name."""
    bench = Bench(build)
    bench.server(True)
    present = bench.keys_present()
    figures = {}
    print("%s: start-up, median of %d runs (ms from launch)" % (os.path.basename(build), runs))
    print("            player: first message  window shown | console player: first message | ratio first, window")
    for cold in (True, False):
        r = bench.starts(runs, cold)
        kind = "cold" if cold else "warm"
        print("  %-5s           %s         %s  |                        %s  | %s, %s" %
              (kind, fmt(r["player first"]), fmt(r["player window"]), fmt(r["console first"]),
               ratio(r["player first"], r["console first"]), ratio(r["player window"], r["console first"])))
        for name, value in r.items():
            figures["%s %s" % (kind, name)] = value

    print("CPU while playing the three-minute piece, %.0f s measured (%% of one core)" % cpu_seconds)
    player, _ = bench.cpu(bench.player, cpu_seconds)
    console, _ = bench.cpu(bench.console, cpu_seconds)
    print("  player %.2f %%   console player %.2f %%   difference %.2f %%" % (player, console, player - console))
    figures["player CPU %"], figures["console CPU %"] = player, console
    bench.server(True)
    bench.restore_keys(present)
    bench.server(False)
    subprocess.run([os.path.join(ROOT, "tools/wine-run.sh"), "--build-dir", bench.build, "--stop"])
    return figures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="*", default=[os.path.join(ROOT, "build/x86_64")])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--cpu-seconds", type=float, default=30)
    args = parser.parse_args()
    builds = [os.path.abspath(b) for b in args.build]
    results = [measure(build, args.runs, args.cpu_seconds) for build in builds]
    first = os.path.basename(builds[0])
    for build, figures in zip(builds[1:], results[1:]):
        print("%s over %s: %s" % (os.path.basename(build), first, ", ".join(
            "%s %s" % (name, ratio(value, results[0][name])) for name, value in figures.items())))


if __name__ == "__main__":
    sys.exit(main())
