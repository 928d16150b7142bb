// The page's player as its audio worklet runs it: each site's player modules
// (player.wasm at the chip's rate, player-resampling.wasm at 48000 Hz) play
// the songs in 128-frame quanta, each quantum copied out and its level
// summed as the worklet does; the on-CPU time of the process per second of
// audio, in rounds that take the sites in turn. Prints min/median/max and
// each site's ratio to the first, round by round.
//
//   node bench/hsc/worklet_cpu.mjs [--rounds N] [--seconds S] SITE_DIR... -- SONG.hsc...
import { readFileSync } from 'node:fs';
import { loadavg, cpus } from 'node:os';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at < 0 ? fallback : Number(args.splice(at, 2)[1]);
};
const rounds = option('--rounds', 5);
const seconds = option('--seconds', 20);
const split = args.indexOf('--');
if (split < 1 || split === args.length - 1) {
  console.error('usage: worklet_cpu.mjs [--rounds N] [--seconds S] SITE_DIR... -- SONG.hsc...');
  process.exit(2);
}
const sites = args.slice(0, split);
const songs = args.slice(split + 1).map((f) => readFileSync(f));
const QUANTUM = 128;
const players = [
  { file: 'player.wasm', rate: 49716 },
  { file: 'player-resampling.wasm', rate: 48000 },
];

// The system calls the worklet answers: none is used while a song plays.
function importsFor(module, memory) {
  const imports = {};
  for (const { module: from, name, kind } of WebAssembly.Module.imports(module)) {
    if (kind !== 'function') continue;
    imports[from] = imports[from] || {};
    imports[from][name] =
      name === 'proc_exit'
        ? (code) => {
            throw new Error(`player ended with ${code}`);
          }
        : () => 0;
  }
  return imports;
}

async function instance(site, player) {
  const module = new WebAssembly.Module(readFileSync(`${site}/${player.file}`));
  const { exports: x } = await WebAssembly.instantiate(module, importsFor(module));
  if (x._initialize) x._initialize();
  x.qtx_player_start(player.rate);
  return x;
}

// On-CPU seconds of playing every song for `seconds`.
function play(x, player) {
  const out = new Float32Array(QUANTUM);
  let level = 0;
  const start = process.cpuUsage();
  for (const song of songs) {
    const at = x.qtx_player_module(song.length);
    new Uint8Array(x.memory.buffer, at, song.length).set(song);
    x.qtx_player_play(0);
    for (let done = 0; done < seconds * player.rate; done += QUANTUM) {
      const from = x.qtx_player_render(QUANTUM);
      out.set(new Float32Array(x.memory.buffer, from, QUANTUM));
      for (let i = 0; i < QUANTUM; i++) level += out[i] * out[i];
    }
  }
  const used = process.cpuUsage(start);
  if (!(level > 0)) throw new Error('no music rendered');
  return (used.user + used.system) / 1e6;
}

const spread = (values) => {
  const v = [...values].sort((a, b) => a - b);
  const n = v.length;
  return { min: v[0], median: n % 2 ? v[(n - 1) / 2] : (v[n / 2 - 1] + v[n / 2]) / 2, max: v[n - 1] };
};
const load = () => loadavg().map((l) => l.toFixed(2)).join(' ');

console.log(`${songs.length} songs, ${seconds} s each, ${rounds} rounds; load ${load()} on ${cpus().length} cores`);
for (const player of players) {
  const xs = [];
  for (const site of sites) xs.push(await instance(site, player));
  xs.forEach((x) => play(x, player)); // compiled at full tier before any round counts
  const shares = sites.map(() => []);
  for (let r = 0; r < rounds; r++)
    for (let k = 0; k < sites.length; k++) {
      const i = (k + r) % sites.length;
      shares[i].push((100 * play(xs[i], player)) / (seconds * songs.length));
    }
  console.log(`${player.file} at ${player.rate} Hz, share of one core per second of audio, min / median / max:`);
  sites.forEach((site, i) => {
    const s = spread(shares[i]);
    let line = `  ${site.padEnd(34)} ${s.min.toFixed(3)} / ${s.median.toFixed(3)} / ${s.max.toFixed(3)} %`;
    if (i > 0) {
      const r = spread(shares[i].map((v, k) => v / shares[0][k]));
      line += `   ${r.median.toFixed(2)}x the first (${r.min.toFixed(2)}-${r.max.toFixed(2)}x)`;
    }
    console.log(line);
  });
}
console.log(`load at the end ${load()}`);
