// Both pages in headless Chromium, against the same programs run on the
// headless display (web_expected): the pictures, the keys, the saved form, the
// music, the end of a program; no page may report an error. The tests of
// keys_test.mjs (which keys stay the browser's) and phone_test.mjs (touch
// screens) run with them.
//   node tests/web/browser_test.mjs SITE_DIR WEB_EXPECTED SONGS_DIR [NAME_FILTER]
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { poll, sleep } from './lib/cdp.mjs';
import { REFUSE_ASKED_AUDIO_RATE } from './lib/refused_rate.mjs';
import {
  COURIER_FORM,
  assert,
  downloadsOf,
  expected,
  openPage,
  openProgram,
  runTests,
  siteUrl,
  test,
  typeKeys,
  waitForPicture,
} from './lib/harness.mjs';
import './keys_test.mjs';
import './phone_test.mjs';
import './reload_test.mjs';
import './tools_test.mjs';

const [siteDir, expectedTool, songsDir, filter] = process.argv.slice(2);
if (!songsDir) {
  console.error('usage: browser_test.mjs SITE_DIR WEB_EXPECTED SONGS_DIR [NAME_FILTER]');
  process.exit(2);
}

async function audio(page) {
  return page.evaluate('qtxPage.audioState()');
}

// Waits until the worklet's log holds an entry `matching`, after `from` entries.
async function logEntry(page, matching, from = 0) {
  let s;
  return poll(
    async () => {
      s = await audio(page);
      const found = s && s.ready && s.log.slice(from).find(matching);
      return found && { entry: found, state: s };
    },
    () => `no such player call in ${JSON.stringify(s && s.log)}`,
  );
}

function fingerprint(bytes) {
  let h = 0x811c9dc5;
  for (const b of bytes) h = Math.imul(h ^ b, 0x01000193) >>> 0;
  return h;
}

// The songs on F1-F10, as the program numbers them.
const SONG_TABLE = ['trakkk', 'trance', 'adthelib', 'wvbombe', 'techno', 'example', 'reverb', 'live2', 'illusion', 'rainbow'];
const HEAD_BYTES = 1587; // instruments and order list: what tells the modules apart
const TICK_HZ = 1193182 / 65536;

function expectTicks(what, ticks, ms) {
  const want = (ms * TICK_HZ) / 1000;
  if (Math.abs(ticks - want) > 1.5) throw new Error(`${what}: ${ticks} ticks, the desktop takes ${want.toFixed(1)}`);
}

// ------------------------------------------------------------ the tests

const PICTURE_CASES = [
  { name: 'apply: opening picture (80 x 25)', program: 'apply', keys: [] },
  { name: 'apply: main menu (80 x 50)', program: 'apply', keys: [' '] },
  { name: 'apply: main menu, second item lit', program: 'apply', keys: [' ', 'ArrowDown'] },
  { name: 'apply: role menu', program: 'apply', keys: [' ', 'Enter'] },
  { name: 'apply: about (back to 80 x 25)', program: 'apply', keys: [' ', 'ArrowDown', 'Enter'] },
  { name: 'apply: form with the cursor in a field', program: 'apply', keys: [' ', 'Enter', 'Enter', 'Q', 'x'] },
  { name: 'relinfo: first rows', program: 'relinfo', keys: [] },
  { name: 'relinfo: scrolled', program: 'relinfo', keys: ['PageDown', 'ArrowDown', 'ArrowDown'] },
];
for (const c of PICTURE_CASES)
  test(`picture: ${c.name}`, async () => {
    const want = expected(c.program, c.keys).pictures;
    const page = await openProgram(c.program);
    await typeKeys(page, c.keys);
    await waitForPicture(page, want, c.name);
  });

test('saving: the courier form typed key by key downloads as the desktop saves it; "N" saves nothing', async () => {
  const want = expected('apply', [...COURIER_FORM, 'y']).files['COURIER.QTX'];
  assert(want && want.length === 3444, `the desktop saves 3444 bytes, not ${want && want.length}`);
  const folder = mkdtempSync(join(tmpdir(), 'qtx-downloads-'));
  const page = await openProgram('apply');
  try {
    const seen = await downloadsOf(page, folder);
    const done = page.browser.waitFor('Browser.downloadProgress', { until: (p) => p.state === 'completed' });
    await typeKeys(page, [...COURIER_FORM, 'y']);
    await done;
    assert(seen.join() === 'COURIER.QTX', `downloads: ${seen}`);
    const got = readFileSync(join(folder, 'COURIER.QTX'));
    assert(got.equals(want), `the download differs from the desktop's file (${got.length} bytes)`);

    // The role menu is back: the same form answered "N" offers nothing.
    const again = ['Enter', ...Array(8).fill('Enter'), 'n', ...Array(6).fill('Enter')];
    await typeKeys(page, [...again, 'n']);
    await waitForPicture(page, expected('apply', [...COURIER_FORM, 'y', ...again, 'n']).pictures, 'after N0PE');
    // A download the "N" offered would begin before that of a "Y" after it.
    const next = page.browser.waitFor('Browser.downloadProgress', { until: (p) => p.state === 'completed' });
    await typeKeys(page, [...again, 'y']);
    await next;
    assert(seen.join() === 'COURIER.QTX,COURIER.QTX', `downloads after "N" and "Y": ${seen}`);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

test('saving: a download that cannot start shows the failed save on row 25', async () => {
  const keys = [...COURIER_FORM, 'y'];
  const want = expected('apply', keys, { saveFails: true, lastDelay: true }).pictures;
  const page = await openProgram('apply', {
    beforeLoad: "URL.createObjectURL = () => { throw new Error('downloads are off'); };",
  });
  await typeKeys(page, keys);
  await waitForPicture(page, want, 'the failed save');
});

const CHIP_RATE = 49716;
// Long enough that a player starting the song at the key, not where the
// program's clock has it, is many ticks behind.
const SONG_ON_BEFORE_THE_KEY_MS = 1000;

// The song chosen at start sounds from the first key on, as far into it as
// the program's clock says: at the chip's rate, or at the browser's own
// through the player module that resamples (and only then fetched).
async function firstKeyStartsTheSong(page, { atChipRate }) {
  await page.until("document.getElementById('song-name').textContent", { what: 'the program to ask for its song' });
  // The song goes on unheard until the key.
  await sleep(SONG_ON_BEFORE_THE_KEY_MS);
  assert((await audio(page)) === null, 'the audio started before a key');
  await page.press(' ');
  const first = await logEntry(page, (e) => e.type === 'play');
  const sounding = await page.until(`qtxPage.audioState().then(s => s && s.level > 0.001 && s)`, { what: 'sound' });
  assert((sounding.sampleRate === CHIP_RATE) === atChipRate, `the audio runs at ${sounding.sampleRate} Hz`);
  const fetched = await page.evaluate("performance.getEntriesByType('resource').map(e => new URL(e.name).pathname)");
  assert(fetched.includes('/player-resampling.wasm') !== atChipRate, `fetched: ${fetched}`);
  expectTicks('the song after the first key', sounding.player.ticks, sounding.position - first.entry.t);
  return sounding;
}

test('music: starts at the first key in step with the program, F1-F10 switch songs with the desktop timing, the end fades', async () => {
  const page = await openProgram('apply');
  const sounding = await firstKeyStartsTheSong(page, { atChipRate: true });

  let from = sounding.log.length;
  for (let n = 1; n <= 10; n++) {
    await page.press(`F${n}`);
    const song = fingerprint(readFileSync(join(songsDir, `${SONG_TABLE[n - 1]}.hsc`)).subarray(0, HEAD_BYTES));
    const { state } = await logEntry(page, (e) => e.type === 'play' && e.module === song, from);
    const log = state.log.slice(from);
    const fade = log.find((e) => e.type === 'fade');
    const stop = log.find((e) => e.type === 'stop');
    assert(fade && stop, `F${n}: no fade and stop before the song`);
    expectTicks(`F${n}: fade to stop`, stop.ticks - fade.ticks, 1500);
    expectTicks(`F${n}: fade steps at the stop`, stop.fadeStep, 1500);
    from = state.log.length;
  }
  const now = await page.until(`qtxPage.audioState().then(s => s.level > 0.001 && s)`, { what: 'the last song sounding' });

  // Leaving: the closing picture fades out over 2.5 s, then stops.
  await page.press('Escape');
  const { state } = await logEntry(page, (e) => e.type === 'stop', now.log.length);
  const log = state.log.slice(now.log.length);
  const fade = log.find((e) => e.type === 'fade');
  const stop = log.find((e) => e.type === 'stop');
  expectTicks('leaving: fade to stop', stop.ticks - fade.ticks, 2500);
  await page.until('qtxPage.ended()', { what: 'the end' });
  await waitForPicture(page, expected('apply', [' ', 'Escape']).pictures, 'the closing picture');
});

test('music: a browser that refuses the chip\'s rate gets the song resampled to its own', async () => {
  const page = await openProgram('apply', { beforeLoad: REFUSE_ASKED_AUDIO_RATE });
  await firstKeyStartsTheSong(page, { atChipRate: false });
});

const RELINFO_KEYS = ['ArrowDown', 'ArrowDown', 'ArrowDown', 'PageDown', 'PageDown', 'ArrowUp', 'PageUp', 'End', 'Home',
                      'P', 'P', 'Q', 'H', 'I', 'O', 'G', 'End', 'ArrowUp'];
test('relinfo: every key it knows, then Esc: the closing picture, the ended line, and a new start', async () => {
  const page = await openProgram('relinfo');
  for (let i = 1; i <= RELINFO_KEYS.length; i++) {
    await typeKeys(page, RELINFO_KEYS.slice(i - 1, i));
    await waitForPicture(page, expected('relinfo', RELINFO_KEYS.slice(0, i)).pictures, `after ${RELINFO_KEYS[i - 1]}`);
  }
  await page.press('Escape');
  await page.until('qtxPage.ended()', { what: 'the end' });
  await waitForPicture(page, expected('relinfo', [...RELINFO_KEYS, 'Escape']).pictures, 'the closing picture');
  const line = await page.evaluate("document.getElementById('ended').innerText");
  assert(/relinfo has ended/.test(line) && /Start it again/.test(line), `the line under the screen: ${line}`);
  const below = await page.evaluate(`(() => {
    const c = document.getElementById('screen').getBoundingClientRect();
    const e = document.getElementById('ended').getBoundingClientRect();
    return e.top >= c.bottom; })()`);
  assert(below, 'the ended line is not below the screen');
  await page.evaluate("document.getElementById('again').click()");
  await page.until('qtxPage.running()', { what: 'the new start' });
  await waitForPicture(page, expected('relinfo', []).pictures, 'the new start');
});

const BROWSER_KEYS = ['F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10', 'Backspace', 'Tab', 'ArrowUp',
                      'ArrowDown', 'ArrowLeft', 'ArrowRight', 'PageUp', 'PageDown', 'Home', 'End', ' ', 'Escape'];
test('browser keys reach the program, not the browser: no help, find, reload, focus move or scrolling', async () => {
  const page = await openProgram('relinfo', {
    beforeLoad: `window.keyOutcomes = [];
      addEventListener('keydown', (e) => setTimeout(() => keyOutcomes.push([e.key, e.defaultPrevented])));
      addEventListener('DOMContentLoaded', () => {
        const below = document.createElement('div'); // something to scroll to
        below.style.height = '5000px';
        document.body.append(below);
      });`,
  });
  await page.evaluate('window.stillTheSamePage = true');
  for (const k of BROWSER_KEYS) await page.press(k);
  await page.until('qtxPage.ended()', { what: 'Esc to end relinfo' });
  await page.until(`keyOutcomes.length >= ${BROWSER_KEYS.length}`, { what: 'every key seen' });
  const outcomes = await page.evaluate('keyOutcomes');
  const let_through = outcomes.filter(([, prevented]) => !prevented).map(([k]) => k);
  assert(outcomes.length === BROWSER_KEYS.length, `keys seen: ${JSON.stringify(outcomes)}`);
  assert(let_through.length === 0, `keys left to the browser: ${let_through}`);
  assert(await page.evaluate('window.stillTheSamePage === true'), 'the page was reloaded');
  assert((await page.evaluate('scrollY')) === 0, 'the page scrolled');
  assert(await page.evaluate("document.activeElement === document.getElementById('again')"), 'the focus is not on "Start it again"');
  // With the program ended the keys are the browser's again: the same page scrolls.
  await page.press('End');
  await page.until('scrollY > 0', { what: 'the page to scroll once the program ended' });
});

test('index: links both pages with a picture of each', async () => {
  const page = await openPage();
  await page.goto(siteUrl() + 'index.html');
  const links = await page.evaluate(`[...document.querySelectorAll('a')].map(a => [a.getAttribute('href'),
    a.querySelector('img') && a.querySelector('img').complete && a.querySelector('img').naturalWidth > 0])`);
  assert(JSON.stringify(links) === JSON.stringify([['apply.html', true], ['relinfo.html', true]]), JSON.stringify(links));
  for (const p of ['apply', 'relinfo'])
    assert((await page.evaluate(`fetch('${p}.html').then(r => r.text())`)).includes(`<title>`), `${p}.html`);
});

await runTests({ siteDir, expected: expectedTool, filter });
