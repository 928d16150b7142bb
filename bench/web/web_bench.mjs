// The web pages in headless Chromium on 127.0.0.1: bytes each page needs
// (raw, and as gzip would send them), time from navigation to the first
// picture, and the CPU of the browser's processes while a page runs, read
// from the kernel's schedstat (on-CPU nanoseconds of every thread). Cases
// that are compared run in the same rounds, one after the other, so that
// the machine's load falls on both alike.
// Lighthouse's performance score of each page, mobile and desktop, where
// --tools names the folder of the pinned audit packages (tests/web/package.json).
//   node bench/web/web_bench.mjs SITE_DIR [CASE_FILTER] [--against OTHER_SITE_DIR] [--tools DIR]
// CASE_FILTER: sizes, first-visit, start, lighthouse, cpu, or CPU cases by name, comma-separated.
// With --against, the CPU cases run on both sites in the same rounds, and
// each case's renderer figure is also given as this site's over the other's.
import { execFile } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { cpus, loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { gzipSync } from 'node:zlib';
import { launchChromium, Page, sleep } from '../../tests/web/lib/cdp.mjs';
import { REFUSE_ASKED_AUDIO_RATE } from '../../tests/web/lib/refused_rate.mjs';
import { serve } from '../../web/serve.mjs';
import { reportFirstVisit, workerFiles } from './first_visit.mjs';

const args = process.argv.slice(2);
const against = args.includes('--against') ? args.splice(args.indexOf('--against'), 2)[1] : null;
const tools = args.includes('--tools') ? args.splice(args.indexOf('--tools'), 2)[1] : null;
const [siteDir, filter] = args;
if (!siteDir || (args.length > 2)) {
  console.error('usage: web_bench.mjs SITE_DIR [CASE_FILTER] [--against OTHER_SITE_DIR] [--tools DIR]');
  process.exit(2);
}
const GOAL_KB = 600;
const GOAL_FIRST_PICTURE_MS = 300;
const GOAL_CPU_PERCENT = 3;
const GOAL_FIELD_TO_MENU = 1.2;
const GOAL_LIGHTHOUSE_MOBILE = 95; // on an idle machine
const LIGHTHOUSE_RUNS = 3;
const ROUNDS = 5;
const LOADS = 7;
const SETTLE_MS = 4000; // past the opening picture and the song change
const WINDOW_MS = 8000;

const kb = (n) => `${(n / 1024).toFixed(1)} KB`;
const verdict = (ok) => (ok ? 'within the goal' : 'OVER THE GOAL');
const sorted = (xs) => [...xs].sort((a, b) => a - b);
const median = (xs) => sorted(xs)[Math.floor(xs.length / 2)];
const spread = (xs, digits = 2, unit = '') => {
  const s = sorted(xs);
  return `min ${s[0].toFixed(digits)}${unit} / median ${median(s).toFixed(digits)}${unit} / max ${s[s.length - 1].toFixed(digits)}${unit}`;
};

const site = await serve(siteDir);
// The bare page of the floor cases, served as the site is.
const floorDir = mkdtempSync(join(tmpdir(), 'qtx-bench-floor-'));
writeFileSync(join(floorDir, 'floor.html'), '<!doctype html><html lang="en"><title>floor</title><body></body></html>\n');
writeFileSync(join(floorDir, 'silent-worklet.js'),
  "registerProcessor('silence', class extends AudioWorkletProcessor { process() { return true; } });\n");
const floorSite = await serve(floorDir);
const sites = [{ label: siteDir, site }];
if (against) sites.push({ label: against, site: await serve(against) });
const chromium = await launchChromium();

// ------------------------------------------------------------ the machine

// Busy and total jiffies of all cores, to tell how loaded the machine was.
function cpuJiffies() {
  const [, ...fields] = readFileSync('/proc/stat', 'utf8').split('\n')[0].trim().split(/\s+/).map(Number);
  const idle = fields[3] + fields[4];
  const total = fields.reduce((a, b) => a + b, 0);
  return { busy: total - idle, total };
}

function machineLoad(from) {
  const to = cpuJiffies();
  const busy = (100 * (to.busy - from.busy)) / (to.total - from.total);
  return `machine: ${busy.toFixed(0)} % of ${cpus().length} cores busy over the rounds, load average ${loadavg().map((l) => l.toFixed(2)).join(', ')}`;
}

// ------------------------------------------------------------ CPU of the browser

// On-CPU nanoseconds of each thread of a process by thread id, with the
// thread's name (none once the process has gone).
function threadsOf(pid) {
  const threads = new Map();
  try {
    for (const task of readdirSync(`/proc/${pid}/task`)) {
      const ns = Number(readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[0]);
      threads.set(task, { name: readFileSync(`/proc/${pid}/task/${task}/comm`, 'utf8').trim(), ns });
    }
  } catch {
    // gone, or going, while it was read
  }
  return threads;
}

// The browser's processes by kind: renderer (the page, its audio worklet
// included), GPU (compositing), audio (the sound service), browser, other.
function kindOf(type) {
  if (type === 'renderer' || type === 'GPU' || type === 'browser') return type;
  return /audio/i.test(type) ? 'audio' : 'other';
}

async function processes() {
  const { processInfo } = await chromium.browser.send('SystemInfo.getProcessInfo');
  return processInfo.map((p) => ({ pid: p.id, kind: kindOf(p.type) }));
}

// Percent of one core each kind of process took over `ms`, and the
// renderers' threads by name.
async function cpuOver(ms) {
  const before = new Map((await processes()).map((p) => [p.pid, threadsOf(p.pid)]));
  const start = process.hrtime.bigint();
  await sleep(ms);
  const procs = await processes();
  const after = new Map(procs.map((p) => [p.pid, threadsOf(p.pid)]));
  const elapsed = Number(process.hrtime.bigint() - start);
  const by = { renderer: 0, GPU: 0, audio: 0, browser: 0, other: 0, rendererThreads: {} };
  for (const p of procs)
    for (const [task, { name, ns }] of after.get(p.pid)) {
      // A process or thread that began in the window counts from its start.
      const share = (100 * (ns - (before.get(p.pid)?.get(task)?.ns || 0))) / elapsed;
      by[p.kind] += share;
      if (p.kind === 'renderer') by.rendererThreads[name] = (by.rendererThreads[name] || 0) + share;
    }
  return by;
}

// ------------------------------------------------------------ the cases

const CASES = [
  // The program picks a song at random; F1 makes it the same song in every
  // round and every build.
  { name: 'menu', what: 'apply in its main menu with music (song 1)', program: 'apply', keys: [' ', 'F1'] },
  // What music costs any page: an audio worklet that plays silence, opened
  // at a key with the options apply's page gives its own.
  {
    name: 'silent',
    what: "a bare page with only an audio worklet that plays silence (what a page with music costs)",
    page: 'floor.html',
    floor: true,
    keys: [' '],
    inject: `addEventListener('keydown', async () => {
        const context = new AudioContext({ latencyHint: 0.08, renderSizeHint: 4096, sampleRate: 49716 });
        await context.audioWorklet.addModule('silent-worklet.js');
        new AudioWorkletNode(context, 'silence', { numberOfInputs: 0, outputChannelCount: [1] }).connect(context.destination);
        window.floorContext = context;
      }, { once: true });`,
  },
  { name: 'field', what: 'apply in a form field, cursor blinking, music (song 1)', program: 'apply', keys: [' ', 'F1', 'Enter', 'Enter'] },
  // What a blink alone costs this browser: a bare page with a 9 x 2 canvas
  // blinked at the cursor's rate by the pages' own worker, nothing else
  // running. No page can show a blinking cursor for less.
  {
    name: 'blink',
    what: "the index page with only a small canvas blinked by the cursor's worker (what a blink costs)",
    page: 'index.html',
    keys: [],
    inject: `const box = document.createElement('canvas');
      box.width = 1; box.height = 1;
      box.style.cssText = 'position:absolute;left:8px;top:8px;width:9px;height:2px';
      document.body.append(box);
      const offscreen = box.transferControlToOffscreen();
      const worker = new Worker('cursor-blink.js');
      worker.postMessage({ canvas: offscreen }, [offscreen]);
      worker.postMessage({ colour: '#55ffff', halfPeriodMs: 114 });`,
  },
  { name: 'resampled', what: "menu with music (song 1), a browser that refuses the chip's rate", program: 'apply', keys: [' ', 'F1'], beforeLoad: REFUSE_ASKED_AUDIO_RATE },
  { name: 'opening', what: 'apply at its opening picture before any key (no music yet)', program: 'apply', keys: [] },
  { name: 'relinfo', what: 'relinfo waiting for a key (no music, no blink)', program: 'relinfo', keys: [] },
  { name: 'ended', what: 'relinfo ended: its closing picture, the cursor blinking', program: 'relinfo', keys: ['Escape'] },
];

async function measure(c, served) {
  // A browser context of its own: a closed page's processes (and a cursor
  // still blinking in them) go with it, and no page shares the next one's.
  const { browserContextId } = await chromium.browser.send('Target.createBrowserContext');
  const page = await Page.open(chromium.browser, { beforeLoad: c.beforeLoad || null, browserContextId });
  try {
    await page.goto(`${(c.floor ? floorSite : served).url}${c.page || c.program + '.html'}`);
    if (c.inject) await page.evaluate(c.inject);
    else await page.until('window.qtxPage && qtxPage.running()');
    for (const k of c.keys) await page.press(k);
    await sleep(SETTLE_MS);
    const cpu = await cpuOver(WINDOW_MS);
    const audio = c.program === 'apply' && c.keys.length ? await page.evaluate('qtxPage.audioState()') : null;
    if (audio && !(audio.level > 0.001)) throw new Error(`${c.what}: no music sounding`);
    if (c.floor && c.keys.length && (await page.evaluate('window.floorContext && floorContext.state')) !== 'running')
      throw new Error(`${c.what}: the audio is not running`);
    return cpu;
  } finally {
    await page.close();
    await chromium.browser.send('Target.disposeBrowserContext', { browserContextId });
  }
}

// ------------------------------------------------------------ Lighthouse

// Lighthouse's performance score for `url`, in a Chromium of its own.
async function lighthouseScore(url, preset) {
  const out = mkdtempSync(join(tmpdir(), 'qtx-lighthouse-'));
  try {
    const report = join(out, 'report.json');
    await promisify(execFile)(process.execPath, [join(tools, 'node_modules/lighthouse/cli/index.js'), url, '--quiet', '--output=json',
      `--output-path=${report}`, '--only-categories=performance', '--chrome-flags=--headless=new --no-sandbox --disable-gpu',
      ...(preset === 'desktop' ? ['--preset=desktop'] : [])],
    { env: { ...process.env, CHROME_PATH: process.env.CHROMIUM || '/usr/bin/chromium' }, maxBuffer: 1 << 24 });
    return Math.round(JSON.parse(readFileSync(report, 'utf8')).categories.performance.score * 100);
  } finally {
    rmSync(out, { recursive: true, force: true });
  }
}

// ------------------------------------------------------------ sizes and start

// Every file the page fetched, with its size raw and gzip-compressed.
async function pageFiles(program) {
  const page = await Page.open(chromium.browser);
  const urls = new Set();
  chromium.browser.on('Network.responseReceived', (p) => urls.add(new URL(p.response.url).pathname.slice(1)), page.sessionId);
  await page.send('Network.enable');
  await page.goto(`${site.url}${program}.html`);
  await page.until("performance.getEntriesByName('qtx-first-picture').length");
  if (program === 'apply') {
    await page.press(' '); // the worklet and its player load with the first key
    await page.until('qtxPage.audioState().then(s => s && s.ready)');
  }
  await sleep(300);
  await page.close();
  return [...urls].map(fileSize).sort((a, b) => b.raw - a.raw);
}

function fileSize(name) {
  const body = readFileSync(join(siteDir, name || 'index.html'));
  return { name: name || '(index)', raw: body.length, gzip: gzipSync(body, { level: 9 }).length };
}

async function firstPictureMs(program, served) {
  const page = await Page.open(chromium.browser);
  await page.goto(`${served.url}${program}.html`);
  const ms = await page.until("performance.getEntriesByName('qtx-first-picture').map(e => e.startTime)[0]", { what: 'the first picture' });
  await page.close();
  return ms;
}

// The renderers' threads that took the most, by name, median over the rounds.
function busiestThreads(rounds) {
  const names = new Set(rounds.flatMap((x) => Object.keys(x.rendererThreads)));
  const medians = [...names].map((name) => [name, median(rounds.map((x) => x.rendererThreads[name] || 0))]);
  const shown = medians.filter(([, m]) => m >= 0.005).sort((a, b) => b[1] - a[1]);
  return shown.map(([name, m]) => `${name} ${m.toFixed(3)}`).join(', ') || 'none above 0.005';
}

function report(cases, runs) {
  for (const c of cases) {
    const r = runs.get(c);
    const total = r.map((x) => x.renderer + x.GPU + x.audio);
    console.log(`  ${c.what}:`);
    console.log(`    page (renderer) ${spread(r.map((x) => x.renderer))}`);
    console.log(`    GPU ${spread(r.map((x) => x.GPU))}, audio ${spread(r.map((x) => x.audio))}, browser ${spread(r.map((x) => x.browser))}`);
    console.log(`    renderer + GPU + audio ${spread(total)}`);
    console.log(`    the renderers' threads, median: ${busiestThreads(r)}`);
  }
  const menu = cases.find((c) => c.name === 'menu');
  const field = cases.find((c) => c.name === 'field');
  if (menu) {
    const m = median(runs.get(menu).map((x) => x.renderer));
    console.log(`  main menu with music, page: median ${m.toFixed(2)} %: ${verdict(m < GOAL_CPU_PERCENT)} (${GOAL_CPU_PERCENT} %)`);
  }
  if (menu && field) {
    const pageOnly = (x) => x.renderer + x.GPU;
    const ratios = runs.get(field).map((f, i) => pageOnly(f) / pageOnly(runs.get(menu)[i]));
    console.log(`  form field / menu, renderer + GPU, round by round: ${spread(ratios, 2, 'x')}: ${verdict(median(ratios) <= GOAL_FIELD_TO_MENU)} (${GOAL_FIELD_TO_MENU}x)`);
    const blink = cases.find((c) => c.name === 'blink');
    if (blink) {
      const floors = runs.get(blink).map((b, i) => (pageOnly(runs.get(menu)[i]) + pageOnly(b)) / pageOnly(runs.get(menu)[i]));
      console.log(`  the least a field could cost, (menu + a bare blink) / menu, round by round: ${spread(floors, 2, 'x')}`);
    }
  }
}

const wanted = (name) => !filter || filter.split(',').includes(name);

try {
  if (wanted('sizes')) {
    console.log('== bytes per page (gzip as a web host would send them)');
    for (const program of ['apply', 'relinfo']) {
      const files = await pageFiles(program);
      const sum = (k) => files.reduce((n, f) => n + f[k], 0);
      console.log(`  ${program}.html: ${kb(sum('raw'))} of files, ${kb(sum('gzip'))} gzip-compressed: ${verdict(sum('gzip') < GOAL_KB * 1024)} (${GOAL_KB} KB)`);
      for (const f of files) console.log(`    ${f.name.padEnd(24)} ${kb(f.raw).padStart(10)} ${kb(f.gzip).padStart(10)} gzip`);
    }
    const all = [...workerFiles(siteDir).kept, 'sw.js'].map(fileSize);
    const total = all.reduce((n, f) => n + f.gzip, 0);
    console.log(`  the whole site, as the service worker keeps it after one visit at the chip's rate: ${all.length} files, ${kb(total)} gzip-compressed`);
  }

  if (wanted('first-visit')) await reportFirstVisit(chromium, siteDir, 3);

  if (wanted('start')) {
    console.log(`== navigation to the first picture (${LOADS} loads each, the sites in turn)`);
    for (const program of ['apply', 'relinfo']) {
      const times = new Map(sites.map((s) => [s, []]));
      for (let i = 0; i < LOADS; i++) for (const s of sites) times.get(s).push(await firstPictureMs(program, s.site));
      for (const s of sites) {
        const t = times.get(s);
        const of = sites.length > 1 ? ` (${s.label})` : '';
        console.log(`  ${program}.html${of}: ${spread(t, 0, ' ms')}: ${verdict(median(t) <= GOAL_FIRST_PICTURE_MS)} (${GOAL_FIRST_PICTURE_MS} ms)`);
      }
    }
  }

  if (wanted('lighthouse') && !tools) console.log('== Lighthouse: no --tools folder, not measured');
  if (wanted('lighthouse') && tools) {
    console.log(`== Lighthouse performance score (${LIGHTHOUSE_RUNS} runs each, one after the other)`);
    const from = cpuJiffies();
    for (const preset of ['mobile', 'desktop'])
      for (const page of ['index.html', 'apply.html', 'relinfo.html']) {
        const scores = [];
        for (let i = 0; i < LIGHTHOUSE_RUNS; i++) scores.push(await lighthouseScore(site.url + page, preset));
        const goal = preset === 'mobile' ? `: ${verdict(median(scores) >= GOAL_LIGHTHOUSE_MOBILE)} (${GOAL_LIGHTHOUSE_MOBILE})` : '';
        console.log(`  ${preset} ${page}: ${spread(scores, 0)}${goal}`);
      }
    console.log(`  ${machineLoad(from)}`);
  }

  const cases = CASES.filter((c) => wanted(c.name) || wanted('cpu'));
  if (cases.length) {
    console.log(`== CPU in % of one core over ${WINDOW_MS / 1000} s, ${ROUNDS} rounds, the cases in turn within each round`);
    const from = cpuJiffies();
    const runs = new Map(sites.map((s) => [s, new Map(cases.map((c) => [c, []]))]));
    for (let round = 0; round < ROUNDS; round++)
      for (const c of cases) for (const s of sites) runs.get(s).get(c).push(await measure(c, s.site));
    for (const s of sites) {
      if (sites.length > 1) console.log(`  -- ${s.label}`);
      report(cases, runs.get(s));
    }
    if (sites.length > 1)
      for (const c of cases.filter((x) => !x.floor)) {
        const [mine, theirs] = sites.map((s) => runs.get(s).get(c));
        const ratios = mine.map((x, i) => x.renderer / theirs[i].renderer);
        console.log(`  ${c.what}, page (renderer), ${sites[0].label} / ${sites[1].label}, round by round: ${spread(ratios, 2, 'x')}`);
      }
    console.log(`  ${machineLoad(from)}`);
  }
} finally {
  await chromium.close();
  for (const s of sites) s.site.server.close();
  floorSite.server.close();
  rmSync(floorDir, { recursive: true, force: true });
}
