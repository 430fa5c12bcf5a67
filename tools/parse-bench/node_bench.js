// Peer benchmark: node's midi-file and @tonejs/midi reading the same files
// from memory.
//   node node_bench.js RUNS MIN_SECONDS GROUP=file[,file...] ...
//   node node_bench.js fresh midi-file|tonejs GROUP=file[,file...]
// Prints "midi-file GROUP parse_s - 0" and "tonejs GROUP parse_s parse_length_s length_ms"
// (median seconds of one pass over the group). A pass longer than 20 s is run once.
// With "fresh" each file of the one group is read once by the one reader, as in
// a new process that opens one file: "fresh-READER GROUP parse_s parse_length_s
// rss_bytes" (parse_length_s is "-" for midi-file, which has no length;
// rss_bytes is the growth of the resident size, the last parse still held). @tonejs/midi is
// left out of groups larger than TONEJS_MAX_MB megabytes (if set).
'use strict';
const fs = require('fs');
const { parseMidi } = require('midi-file');
const { Midi } = require('@tonejs/midi');

function onePass(images, fn, minSeconds) {
  const start = process.hrtime.bigint();
  let passes = 0;
  let result = 0;
  for (;;) {
    for (const data of images) result = fn(data);
    passes++;
    const elapsed = Number(process.hrtime.bigint() - start) / 1e9;
    if (elapsed >= minSeconds) return [elapsed / passes, result];
  }
}

function median(values) {
  const sorted = values.slice().sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function seconds(start) {
  return Number(process.hrtime.bigint() - start) / 1e9;
}

function fresh(reader, arg) {
  const eq = arg.indexOf('=');
  const images = arg.slice(eq + 1).split(',').map((f) => fs.readFileSync(f));
  let parse = 0;
  let total = 0;
  let held = null;
  const rss = process.memoryUsage().rss;
  let peak = rss;
  for (const data of images) {
    const start = process.hrtime.bigint();
    const midi = reader === 'tonejs' ? new Midi(data) : parseMidi(data);
    parse += seconds(start);
    if (reader === 'tonejs') midi.duration;
    total += seconds(start);
    held = midi;
    peak = Math.max(peak, process.memoryUsage().rss);
  }
  const withLength = reader === 'tonejs' ? total.toFixed(6) : '-';
  console.log(`fresh-${reader} ${arg.slice(0, eq)} ${parse.toFixed(6)} ${withLength} ${peak - rss}`);
  return held;
}

if (process.argv[2] === 'fresh') {
  fresh(process.argv[3], process.argv[4]);
  process.exit(0);
}

const [runs, minSeconds] = [Number(process.argv[2]), Number(process.argv[3])];
for (const arg of process.argv.slice(4)) {
  const eq = arg.indexOf('=');
  const group = arg.slice(0, eq);
  const images = arg.slice(eq + 1).split(',').map((f) => fs.readFileSync(f));
  const bytes = images.reduce((n, d) => n + d.length, 0);
  const peers = [['midi-file', (d) => { parseMidi(d); return 0; }, null]];
  if (!process.env.TONEJS_MAX_MB || bytes <= Number(process.env.TONEJS_MAX_MB) * 1e6)
    peers.push(['tonejs', (d) => { new Midi(d); return 0; }, (d) => new Midi(d).duration]);
  for (const [name, parse, withLength] of peers) {
    const p = [], t = [];
    let length = 0;
    for (let r = 0; r < runs; r++) {
      p.push(onePass(images, parse, minSeconds)[0]);
      if (withLength) {
        const [s, l] = onePass(images, withLength, minSeconds);
        t.push(s);
        length = l;
      }
      if (p[p.length - 1] + (t.length ? t[t.length - 1] : 0) > 20) break;
    }
    const total = withLength ? median(t).toFixed(6) : '-';
    const ms = withLength && images.length === 1 ? Math.round(length * 1000) : 0;
    console.log(`${name} ${group} ${median(p).toFixed(6)} ${total} ${ms}`);
  }
}
