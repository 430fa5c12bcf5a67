// Peer benchmark: node's midi-file and @tonejs/midi reading the same files
// from memory.
//   node node_bench.js RUNS MIN_SECONDS GROUP=file[,file...] ...
// Prints "midi-file GROUP parse_s - 0" and "tonejs GROUP parse_s parse_length_s length_ms"
// (median seconds of one pass over the group). A pass longer than 20 s is run once.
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

const [runs, minSeconds] = [Number(process.argv[2]), Number(process.argv[3])];
for (const arg of process.argv.slice(4)) {
  const eq = arg.indexOf('=');
  const group = arg.slice(0, eq);
  const images = arg.slice(eq + 1).split(',').map((f) => fs.readFileSync(f));
  const peers = [
    ['midi-file', (d) => { parseMidi(d); return 0; }, null],
    ['tonejs', (d) => { new Midi(d); return 0; }, (d) => new Midi(d).duration],
  ];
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
