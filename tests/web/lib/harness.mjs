// What the browser tests share: the program on the headless display to
// compare with, the canvas read back, key typing, the pages opened for a test,
// and the loop that runs the tests in one Chromium.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launchChromium, Page, poll, sleep } from './cdp.mjs';
import { serve } from '../../../web/serve.mjs';

let expectedTool, site, chromium;
let openPages = []; // the pages of the test running
const tests = [];

export const test = (name, fn) => tests.push({ name, fn });

export function assert(ok, message) {
  if (!ok) throw new Error(message);
}


// ------------------------------------------------------------ keys

// What each key of the tests is to the PC: the bytes the page must deliver.
export const PC_BYTES = {
  Enter: [13],
  Escape: [27],
  Backspace: [8],
  Tab: [9],
  ArrowUp: [0, 0x48],
  ArrowDown: [0, 0x50],
  ArrowLeft: [0, 0x4b],
  ArrowRight: [0, 0x4d],
  PageUp: [0, 0x49],
  PageDown: [0, 0x51],
  Home: [0, 0x47],
  End: [0, 0x4f],
  é: [0x82],
};
for (let n = 1; n <= 10; n++) PC_BYTES[`F${n}`] = [0, 0x3a + n];

export function pcBytes(keys) {
  return keys.flatMap((k) => PC_BYTES[k] || (k.length === 1 && k.charCodeAt(0) < 0x80 ? [k.charCodeAt(0)] : null));
}

// Key after key as a fast typist's, not all in one go.
export async function typeKeys(page, keys, gapMs = 20) {
  for (const k of keys) {
    await page.press(k, { shift: k.length === 1 && k !== k.toLowerCase() });
    await sleep(gapMs);
  }
}

// A courier form with a Backspace, an é and an F-key (two bytes) in a field.
export const COURIER_FORM = [
  ' ', 'Enter', 'Enter',
  'Z', 'e', 'r', 'x', 'Backspace', 'o', 'é', 'F1', 'Enter', // handle
  'Q', 'T', 'X', 'Enter', // group
  'A', 'n', 'n', 'a', 'Enter', // real name
  '2', '3', // age: two cells, full
  'M', 'a', 'i', 'n', 'Enter', 'Enter', 'Enter', // address
  '5', '5', '5', 'Enter', // phone
  'n', // no board
  '2', '8', '8', '0', '0', 'Enter', // modem
  '9', 'Enter', // hours
  'B', 'B', 'S', 'Enter', 'Enter', 'Enter', // boards called
  'y', // long-distance calls: one cell, full
];


// ------------------------------------------------------------ expected results

// The program on the headless display with the same key bytes.
export function expected(program, keys, { saveFails = false, lastDelay = false } = {}) {
  const dir = mkdtempSync(join(tmpdir(), 'qtx-expected-'));
  try {
    const args = [program, dir, ...(saveFails ? ['--save-fails'] : []), ...(lastDelay ? ['--last-delay'] : []), ...pcBytes(keys).map(String)];
    execFileSync(expectedTool, args, { stdio: ['ignore', 'ignore', 'inherit'] });
    const pictures = [];
    const files = {};
    for (const name of readdirSync(dir)) {
      if (/^screen-\d-\d\.rgba$/.test(name)) pictures.push(readFileSync(join(dir, name)));
      else files[name] = readFileSync(join(dir, name));
    }
    return { pictures, files };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

export async function canvasPixels(page) {
  const b64 = await page.evaluate(`(() => {
    const c = document.getElementById('screen');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
    return btoa(s);
  })()`);
  return Buffer.from(b64, 'base64');
}

export function differingPixels(a, b) {
  if (a.length !== b.length) return Infinity;
  let n = 0;
  for (let i = 0; i < a.length; i += 4)
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) n++;
  return n;
}

// Waits until the canvas shows one of `pictures` (the blink phases of one
// screen) exactly.
export async function waitForPicture(page, pictures, what) {
  let best = Infinity;
  await poll(
    async () => {
      const shown = await canvasPixels(page);
      for (const p of pictures) best = Math.min(best, differingPixels(shown, p));
      return best === 0;
    },
    () => `${what}: the canvas never showed the expected picture (${best} pixels differ at best)`,
  );
}

export async function downloadsOf(page, folder) {
  await page.browser.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder, eventsEnabled: true });
  const seen = [];
  page.browser.on('Browser.downloadWillBegin', (p) => seen.push(p.suggestedFilename));
  return seen;
}


// ------------------------------------------------------------ the pages

// Any content policy violation becomes a page error.
const REPORT_POLICY_VIOLATIONS = `addEventListener('securitypolicyviolation', (e) =>
  console.error('policy violation: ' + e.violatedDirective + ' ' + e.blockedURI));`;

export async function openPage(options = {}) {
  const page = await Page.open(chromium.browser, {
    ...options,
    beforeLoad: REPORT_POLICY_VIOLATIONS + (options.beforeLoad || ''),
  });
  openPages.push(page);
  return page;
}

export const siteUrl = () => site.url;

// `setup(page)` runs before the page loads (a device to emulate).
export async function openProgram(program, { setup = null, ...options } = {}) {
  const page = await openPage(options);
  if (setup) await setup(page);
  await page.goto(site.url + program + '.html');
  await page.until('window.qtxPage && qtxPage.running()', { what: `${program} to run` });
  return page;
}

// ------------------------------------------------------------ running them

// Empties the site's local storage (a half-filled form kept, saved forms).
export async function clearStorage() {
  const page = await Page.open(chromium.browser);
  try {
    await page.goto(site.url + 'qtx.webmanifest');
    await page.evaluate('localStorage.clear()');
  } finally {
    await page.close();
  }
}

// Runs the tests whose name holds `filter`; ends the process with their verdict.
// Each test is given the served site, the browser and a way to open pages.
export async function runTests({ siteDir, expected: tool = null, filter }) {
  expectedTool = tool;
  site = await serve(siteDir);
  chromium = await launchChromium();
  const context = { siteDir, site, chromium, open: openPage };
  let failed = 0;
  try {
    for (const t of tests) {
      if (filter && !t.name.includes(filter)) continue;
      const started = Date.now();
      try {
        // What an earlier test kept in the browser (a half-filled form) is not this one's.
        await clearStorage();
        await t.fn(context);
        const problems = openPages.flatMap((p) => p.problems);
        if (problems.length) throw new Error(`the page reported errors:\n  ${problems.join('\n  ')}`);
        console.log(`ok    ${t.name} (${Date.now() - started} ms)`);
      } catch (e) {
        failed++;
        // What the page reported often says why the test failed.
        const problems = openPages.flatMap((p) => p.problems);
        const reported = problems.length && !e.message.startsWith('the page reported errors') ?
          `\n      the page reported:\n        ${problems.join('\n        ')}` : '';
        console.log(`FAIL  ${t.name}\n      ${e.message}${reported}`);
      } finally {
        for (const p of openPages) await p.close().catch(() => {});
        openPages = [];
      }
    }
  } finally {
    await chromium.close();
    site.server.close();
  }
  console.log(failed ? `${failed} browser test(s) failed` : 'all browser tests passed');
  process.exit(failed ? 1 : 0);
}
