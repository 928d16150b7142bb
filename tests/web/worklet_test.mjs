// The page's player worklet on its own, in node: the worklet's script and the
// site's player.wasm, run in a thread of their own as the browser's audio
// thread runs them, with the clock and quanta set by the test. A player that
// starts far behind the program catches up and plays; one that spins stops
// answering, which fails the case instead of hanging the suite.
//
//   node tests/web/worklet_test.mjs SITE_DIR SONGS_DIR
import test from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { Worker } from 'node:worker_threads';

const [site, songs] = process.argv.slice(2);
if (!site || !songs) {
  console.error('usage: worklet_test.mjs SITE_DIR SONGS_DIR');
  process.exit(2);
}
const ANSWER_LIMIT_MS = 60000; // far beyond what a quantum takes on any machine

// Runs in the thread: the worklet's globals, its script, then the quanta.
const THREAD = `
const { parentPort, workerData } = require('node:worker_threads');
const vm = require('node:vm');
const { script, wasm, song, rate, quantum, startPageMs, behindMs, quanta } = workerData;
let registered;
const sent = [];
const scope = {
  sampleRate: rate,
  currentTime: 0,
  WebAssembly,
  BigInt,
  console,
  AudioWorkletProcessor: class { constructor() { this.port = { postMessage: (m) => sent.push(m), onmessage: null }; } },
  registerProcessor: (name, cls) => (registered = cls),
};
vm.runInNewContext(script, scope);
const player = new registered({ processorOptions: { wasm } });
(async () => {
  while (!player.x) await new Promise((r) => setTimeout(r, 5));
  const receive = (m) => player.port.onmessage({ data: m });
  receive({ type: 'sync', pageMs: startPageMs, contextTime: 0, lateMs: 0 });
  // The program asked for its song long before the audio could start.
  receive({ type: 'play', t: startPageMs - behindMs, bytes: song, polling: false });
  const out = new Float32Array(quantum);
  let loud = 0;
  for (let i = 0; i < quanta; i++) {
    player.process([], [[out]]);
    scope.currentTime += quantum / rate;
    let sum = 0;
    for (const v of out) sum += v * v;
    if (Math.sqrt(sum / out.length) > 0.001) loud++;
  }
  parentPort.postMessage({ loud, position: player.position, now: player.pageNow() });
})();
`;

function runPlayer(options) {
  return new Promise((resolve, reject) => {
    const worker = new Worker(THREAD, { eval: true, workerData: options });
    const limit = setTimeout(() => {
      worker.terminate();
      reject(new Error(`the worklet gave no answer in ${ANSWER_LIMIT_MS} ms: stuck in a quantum`));
    }, ANSWER_LIMIT_MS);
    worker.once('message', (m) => {
      clearTimeout(limit);
      worker.terminate();
      resolve(m);
    });
    worker.once('error', (e) => {
      clearTimeout(limit);
      reject(e);
    });
  });
}

const script = readFileSync(join(site, 'player-worklet.js'), 'utf8');
const wasm = readFileSync(join(site, 'player.wasm'));
const song = new Uint8Array(readFileSync(join(songs, 'example.hsc')));

// Page times like a page open for minutes and for days: the larger the
// time, the coarser its steps, and the last crumbs of a catch-up budget
// must still end the catching up.
const CASES = [];
for (const startPageMs of [12345.678, 987654.321, 86400000 * 3 + 0.123])
  for (const behindMs of [45, 20000, 61000])
    for (const quantum of [128, 4096]) CASES.push({ startPageMs, behindMs, quantum });

for (const c of CASES)
  test(`worklet: ${c.behindMs} ms behind at page time ${c.startPageMs}, ${c.quantum}-frame quanta: catches up and plays`, async () => {
    const rate = 49716;
    const quanta = Math.ceil((3 * rate) / c.quantum); // three seconds of audio
    const r = await runPlayer({ script, wasm, song, rate, quantum: c.quantum, startPageMs: c.startPageMs, behindMs: c.behindMs, quanta });
    assert.ok(Math.abs(r.position - r.now) < 1 + (1000 * c.quantum) / rate, `the player is at ${r.position}, the program at ${r.now}`);
    assert.ok(r.loud > quanta / 2, `only ${r.loud} of ${quanta} quanta sounded`);
  });
