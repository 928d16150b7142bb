// The web pages in headless Chromium on 127.0.0.1: bytes each page transfers
// (raw, and as gzip would send them), time from navigation to the first
// picture, and CPU of the page sitting still.
//   node --experimental-websocket bench/web/web_bench.mjs SITE_DIR
import { readFileSync } from 'node:fs';
import { cpus, loadavg } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { launchChromium, Page, sleep } from '../../tests/web/lib/cdp.mjs';
import { REFUSE_ASKED_AUDIO_RATE } from '../../tests/web/lib/refused_rate.mjs';
import { serve } from '../../web/serve.mjs';

const [siteDir] = process.argv.slice(2);
if (!siteDir) {
  console.error('usage: web_bench.mjs SITE_DIR');
  process.exit(2);
}
const GOAL_KB = 600;
const GOAL_FIRST_PICTURE_MS = 300;
const GOAL_CPU_PERCENT = 3;
const RUNS = 7;
const CPU_SECONDS = 10;
const MENU_RUNS = 3;

const kb = (n) => `${(n / 1024).toFixed(1)} KB`;
const verdict = (ok) => (ok ? 'within the goal' : 'OVER THE GOAL');

const site = await serve(siteDir);
const chromium = await launchChromium();

// Every file the page fetched, with the bytes that came over the wire.
async function transfers(program) {
  const page = await Page.open(chromium.browser);
  const urls = new Map();
  const bytes = new Map();
  chromium.browser.on('Network.responseReceived', (p) => urls.set(p.requestId, p.response.url), page.sessionId);
  chromium.browser.on('Network.loadingFinished', (p) => bytes.set(p.requestId, p.encodedDataLength), page.sessionId);
  await page.send('Network.enable');
  await page.goto(`${site.url}${program}.html`);
  await page.until("performance.getEntriesByName('qtx-first-picture').length");
  if (program === 'apply') {
    await page.press(' '); // the worklet and its player load with the first key
    await page.until('qtxPage.audioState().then(s => s && s.ready)');
  }
  await sleep(300);
  await page.close();
  const files = [];
  for (const [id, url] of urls) {
    const name = new URL(url).pathname.slice(1);
    const body = readFileSync(join(siteDir, name));
    files.push({ name, wire: bytes.get(id) || 0, raw: body.length, gzip: gzipSync(body, { level: 9 }).length });
  }
  return files.sort((a, b) => b.raw - a.raw);
}

async function firstPictureMs(program) {
  const page = await Page.open(chromium.browser);
  await page.goto(`${site.url}${program}.html`);
  const ms = await page.until(
    "performance.getEntriesByName('qtx-first-picture').map(e => e.startTime)[0]",
    { what: 'the first picture' },
  );
  await page.close();
  return ms;
}

// CPU seconds of each kind of Chromium process.
async function cpuByType() {
  const { processInfo } = await chromium.browser.send('SystemInfo.getProcessInfo');
  const by = {};
  for (const p of processInfo) by[p.type] = (by[p.type] || 0) + p.cpuTime;
  return by;
}

async function cpuPercent(what, program, keys, { beforeLoad = null } = {}) {
  const page = await Page.open(chromium.browser, { beforeLoad });
  await page.goto(`${site.url}${program}.html`);
  await page.until('qtxPage.running()');
  for (const k of keys) await page.press(k);
  await sleep(4000); // past the opening picture and the song change
  const before = await cpuByType();
  const audio = program === 'apply' && keys.length ? await page.evaluate('qtxPage.audioState()') : null;
  await sleep(CPU_SECONDS * 1000);
  const after = await cpuByType();
  const pct = (type) => (100 * ((after[type] || 0) - (before[type] || 0))) / CPU_SECONDS;
  const others = Object.keys(after).filter((t) => t !== 'renderer').map((t) => `${t} ${pct(t).toFixed(2)} %`);
  const level = audio ? `, music level ${audio.level.toFixed(3)} at ${audio.sampleRate} Hz` : '';
  console.log(`  ${what}: page ${pct('renderer').toFixed(2)} % of one core (${others.join(', ')})${level}`);
  await page.close();
  return pct('renderer');
}

try {
  console.log('== bytes per page (served as they are; gzip as a web host would send them)');
  for (const program of ['apply', 'relinfo']) {
    const files = await transfers(program);
    const sum = (k) => files.reduce((n, f) => n + f[k], 0);
    console.log(`  ${program}.html: ${kb(sum('wire'))} transferred, ${kb(sum('raw'))} of files, ${kb(sum('gzip'))} gzip-compressed: ${verdict(sum('gzip') < GOAL_KB * 1024)} (${GOAL_KB} KB)`);
    for (const f of files) console.log(`    ${f.name.padEnd(18)} ${kb(f.raw).padStart(10)} ${kb(f.gzip).padStart(10)} gzip`);
  }

  console.log(`== navigation to the first picture (${RUNS} loads each)`);
  for (const program of ['apply', 'relinfo']) {
    const times = [];
    for (let i = 0; i < RUNS; i++) times.push(await firstPictureMs(program));
    times.sort((a, b) => a - b);
    const median = times[Math.floor(RUNS / 2)];
    console.log(`  ${program}.html: median ${median.toFixed(0)} ms, slowest ${times[RUNS - 1].toFixed(0)} ms: ${verdict(times[RUNS - 1] <= GOAL_FIRST_PICTURE_MS)} (${GOAL_FIRST_PICTURE_MS} ms)`);
  }

  console.log(`== CPU over ${CPU_SECONDS} s`);
  // The goal's case several times, judged on the median: a busy machine
  // lends a single run its own load.
  const menuRuns = [];
  for (let i = 1; i <= MENU_RUNS; i++)
    menuRuns.push(await cpuPercent(`apply in its main menu with music (run ${i})`, 'apply', [' ']));
  menuRuns.sort((a, b) => a - b);
  const menu = menuRuns[Math.floor(MENU_RUNS / 2)];
  await cpuPercent("the same in a browser that refuses the chip's rate (resampled in the page)", 'apply', [' '], {
    beforeLoad: REFUSE_ASKED_AUDIO_RATE,
  });
  await cpuPercent('apply in a form field, cursor blinking, music', 'apply', [' ', 'Enter', 'Enter']);
  await cpuPercent('relinfo waiting for a key (no music, no blink)', 'relinfo', []);
  await cpuPercent('apply at its opening picture before any key (no music yet)', 'apply', []);
  await cpuPercent('relinfo ended: its closing picture, the cursor blinking, no music', 'relinfo', ['Escape']);
  console.log(`  main menu with music: median ${menu.toFixed(2)} %, highest ${menuRuns[MENU_RUNS - 1].toFixed(2)} %: ${verdict(menu < GOAL_CPU_PERCENT)} (${GOAL_CPU_PERCENT} %)`);
  console.log(`  machine load (1, 5, 15 min): ${loadavg().map((l) => l.toFixed(2)).join(', ')} on ${cpus().length} cores`);
} finally {
  await chromium.close();
  site.server.close();
}
