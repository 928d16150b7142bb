// The pages on touch screens without a keyboard: a whole form filled with the
// strip of keys and the device's own keyboard (no key event at all), a swipe
// scrolling relinfo, and the layout at phone, tablet and desktop sizes.
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { sleep } from './lib/cdp.mjs';
import {
  COURIER_FORM,
  assert,
  downloadsOf,
  expected,
  openPage,
  openProgram,
  siteUrl,
  test,
  waitForPicture,
} from './lib/harness.mjs';

const PHONE_SIDEWAYS = { width: 844, height: 390, deviceScaleFactor: 3 };

// The strip's buttons by accessible name; the DOM key names the tests use.
const STRIP_NAMES = {
  Escape: 'Esc', Enter: 'Enter', Backspace: 'Backspace', Tab: 'Tab', ArrowUp: 'Up', ArrowDown: 'Down',
  ArrowLeft: 'Left', ArrowRight: 'Right', PageUp: 'PgUp (Page Up)', PageDown: 'PgDn (Page Down)', Home: 'Home', End: 'End',
  y: 'Y', n: 'N',
};
for (let n = 1; n <= 10; n++) STRIP_NAMES[`F${n}`] = `F${n}`;

// Counts the key events, which a visitor without a keyboard never makes.
const COUNT_KEY_EVENTS = `window.keyEvents = 0;
  for (const kind of ['keydown', 'keypress', 'keyup']) addEventListener(kind, () => keyEvents++, true);`;

const SCREEN_ROWS = "[...document.querySelectorAll('#screen-text div')].map((d) => d.textContent)";

async function emulatePhone(page, view) {
  await page.send('Emulation.setDeviceMetricsOverride', { ...view, mobile: true });
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
}

async function openTouch(program, view, beforeLoad = COUNT_KEY_EVENTS) {
  return openProgram(program, { ...view, beforeLoad, setup: (page) => emulatePhone(page, view) });
}

async function tapAt(page, x, y) {
  await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
  await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// The middle of the element `selector` finds, or of the shown strip button
// with that accessible name.
async function centreOf(page, { selector, button }) {
  const where = await page.evaluate(`(() => {
    const e = ${JSON.stringify(selector || null)} ? document.querySelector(${JSON.stringify(selector)})
      : [...document.querySelectorAll('#touch-keys button')].find((b) => b.offsetParent &&
          (b.getAttribute('aria-label') || b.textContent) === ${JSON.stringify(button)});
    if (!e) return null;
    const r = e.getBoundingClientRect();
    return [r.x + r.width / 2, r.y + r.height / 2];
  })()`);
  assert(where, `no ${selector || `button "${button}"`} to tap`);
  return where;
}

// Opens or closes the songs' keys as the button needs.
async function tapButton(page, name) {
  const song = /^F\d+$/.test(name);
  const songsShown = await page.evaluate("!document.getElementById('music-keys').hidden");
  if (song !== songsShown) await tapAt(page, ...(await centreOf(page, { button: song ? 'Music F1-10' : 'Keys' })));
  await tapAt(page, ...(await centreOf(page, { button: name })));
}

// A character from the device's keyboard: plain text, or composed with an
// input method (an accent first, then the letter it makes).
async function typeOnDevice(page, c) {
  if (c.normalize('NFD').length > 1) {
    const base = c.normalize('NFD')[0];
    await page.send('Input.imeSetComposition', { text: base, selectionStart: 1, selectionEnd: 1 });
    await page.send('Input.imeSetComposition', { text: c, selectionStart: 1, selectionEnd: 1 });
  }
  await page.send('Input.insertText', { text: c });
}

test('phone: the courier form typed with the strip and the device\'s keyboard downloads as the desktop saves it', async () => {
  // The opening picture's "any key" is a tap of the strip.
  const keys = ['Enter', ...COURIER_FORM.slice(1), 'y'];
  const want = expected('apply', keys).files['COURIER.QTX'];
  assert(want && want.length === 3444, `the desktop saves 3444 bytes, not ${want && want.length}`);
  const folder = mkdtempSync(join(tmpdir(), 'qtx-downloads-'));
  const page = await openTouch('apply', PHONE_SIDEWAYS);
  try {
    const seen = await downloadsOf(page, folder);
    const done = page.browser.waitFor('Browser.downloadProgress', { until: (p) => p.state === 'completed' });
    done.catch(() => {}); // awaited below, unless a step before fails
    // The first tap, once the program has asked for its song, starts the music.
    await page.until("document.getElementById('song-name').textContent", { what: 'the program to ask for its song' });
    await tapButton(page, 'Enter');
    await page.until('qtxPage.audioState().then((s) => s && s.level > 0.001)', { what: 'the music after the first tap' });
    await page.until(`${SCREEN_ROWS}.some((r) => r.includes('APPLY F0R Qu0RTEX'))`, { what: 'the main menu' });
    await tapAt(page, ...(await centreOf(page, { selector: '#screen' })));
    assert(await page.evaluate("document.activeElement.id === 'typing'"), 'a tap on the screen did not focus the typing field');
    for (const k of keys.slice(1)) {
      if (STRIP_NAMES[k]) await tapButton(page, STRIP_NAMES[k]);
      else await typeOnDevice(page, k);
      await sleep(20); // a fast typist's pace, not all in one go
    }
    await done;
    assert(seen.join() === 'COURIER.QTX', `downloads: ${seen}`);
    const got = readFileSync(join(folder, 'COURIER.QTX'));
    assert(got.equals(want), `the download differs from the desktop's file (${got.length} bytes)`);
    assert(await page.evaluate("document.activeElement.id === 'typing'"), 'the strip took the focus from the typing field');
    assert((await page.evaluate('keyEvents')) === 0, 'the page saw key events');
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

test('phone: a swipe up scrolls relinfo a row for every row the finger travels', async () => {
  const page = await openTouch('relinfo', PHONE_SIDEWAYS);
  const [x, y] = await centreOf(page, { selector: '#screen' });
  const rowPx = (await page.evaluate("document.getElementById('screen').getBoundingClientRect().height")) / 25;
  await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
  for (let step = 1; step <= 10; step++)
    await page.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y: y - (step * 4.4 * rowPx) / 10 }] });
  await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await waitForPicture(page, expected('relinfo', Array(4).fill('ArrowDown')).pictures, 'four rows on');
  assert(await page.evaluate("document.activeElement.id !== 'typing'"), 'the swipe opened the keyboard');
});

// The devices of the layout test, with the share of the height their
// keyboard takes when it opens; and a desktop, which has none.
const DEVICES = [
  { width: 360, height: 640, deviceScaleFactor: 3, keyboard: 0.42 },
  { width: 390, height: 844, deviceScaleFactor: 3, keyboard: 0.42 },
  { ...PHONE_SIDEWAYS, keyboard: 0.55 },
  { width: 412, height: 915, deviceScaleFactor: 2.625, keyboard: 0.42 },
  { width: 768, height: 1024, deviceScaleFactor: 2, keyboard: 0.42 },
];

// A device with its keyboard open or not: the screen stays as it is, the view
// loses the keyboard's height.
async function emulateDevice(page, d, keyboardOpen) {
  const height = keyboardOpen ? Math.round(d.height * (1 - d.keyboard)) : d.height;
  const sideways = d.width > d.height;
  await page.send('Emulation.setDeviceMetricsOverride', {
    width: d.width, height, deviceScaleFactor: d.deviceScaleFactor, mobile: true,
    screenWidth: d.width, screenHeight: d.height,
    screenOrientation: { type: sideways ? 'landscapePrimary' : 'portraitPrimary', angle: sideways ? 90 : 0 },
  });
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
}

// The frame, the screen inside it, the cursor, and every button of the strip
// with its songs shown and not; the view and whether the page scrolls.
const MEASURE = `(() => {
  const box = (e) => { const r = e.getBoundingClientRect(); return { x: r.x, y: r.y, right: r.right, bottom: r.bottom, w: r.width, h: r.height }; };
  const buttons = () => [...document.querySelectorAll('#touch-keys button')].filter((b) => b.offsetParent)
    .map((b) => ({ name: b.getAttribute('aria-label') || b.textContent, ...box(b) }));
  const shown = buttons();
  const music = document.querySelector('[aria-label="Music F1-10"]');
  if (music) music.click();
  const songs = buttons();
  if (music) document.querySelector('#music-keys button:last-child').click();
  const root = document.documentElement;
  const cursor = document.getElementById('cursor');
  const tools = [...document.querySelectorAll('#tools button, #tools input')].filter((b) => b.offsetParent)
    .map((b) => ({ name: b.getAttribute('aria-label') || b.textContent, ...box(b) }));
  return { frame: box(document.getElementById('frame')), tools, screen: box(document.getElementById('screen')),
           cursor: cursor && !cursor.hidden ? box(cursor) : null, buttons: [...shown, ...songs],
           view: [innerWidth, innerHeight], smooth: getComputedStyle(document.getElementById('screen')).imageRendering === 'auto', sideways: document.body.classList.contains('sideways'),
           scrolls: root.scrollWidth > innerWidth || root.scrollHeight > innerHeight };
})()`;

const overlap = (a, b) => a.x < b.right && b.x < a.right && a.y < b.bottom && b.y < a.bottom;
const inside = (a, [w, h]) => a.x >= -0.5 && a.y >= -0.5 && a.right <= w + 0.5 && a.bottom <= h + 0.5;
const within = (a, b) => a.x >= b.x - 0.5 && a.y >= b.y - 0.5 && a.right <= b.right + 0.5 && a.bottom <= b.bottom + 0.5;
// Layout rounds to 1/64 CSS px: within that of a whole number.
const whole = (x, ratio = 1) => Math.abs(x - Math.round(x)) <= ratio / 64 + 1e-6;

// What holds for every layout: the frame and every key in the view, no key
// over the frame, nothing to scroll, the frame on device pixels.
function checkLayout(name, m, ratio, wrong) {
  if (!inside(m.frame, m.view)) wrong.push(`${name}: the frame leaves the view`);
  if (m.scrolls) wrong.push(`${name}: the page scrolls`);
  if (m.buttons.length !== 15 + 11) wrong.push(`${name}: ${m.buttons.length} buttons, not 15 and 11`);
  for (const b of m.buttons) {
    if (!inside(b, m.view)) wrong.push(`${name}: ${b.name} leaves the view`);
    if (overlap(b, m.frame)) wrong.push(`${name}: ${b.name} is over the frame`);
  }
  // The page's tools too, where they show, clear of the keys and the frame.
  for (const t of m.tools) {
    if (!inside(t, m.view)) wrong.push(`${name}: the tool ${t.name} leaves the view`);
    if (overlap(t, m.frame) || m.buttons.some((b) => overlap(b, t))) wrong.push(`${name}: the tool ${t.name} is over the frame or a key`);
  }
  if (!whole(m.screen.w * ratio, ratio) || !whole(m.frame.w * ratio, ratio)) wrong.push(`${name}: ${m.screen.w} px is no whole number of device pixels`);
}

test('layout: phones and a tablet, keyboard closed and open: every key in view, the whole screen or the part round the cursor readable', async () => {
  const wrong = [];
  for (const d of DEVICES) {
    const name = `${d.width} x ${d.height}`;
    const page = await openProgram('apply', { ...d, setup: (p) => emulateDevice(p, d, false) });
    await page.evaluate("['Enter', 'Enter', 'Enter'].forEach((k) => qtxPage.pressKey(k))");
    await page.until("!document.getElementById('cursor').hidden", { what: `${name}: the cursor in the form` });
    const closed = await page.evaluate(MEASURE);
    checkLayout(`${name}, keyboard closed`, closed, d.deviceScaleFactor, wrong);
    if (!within(closed.screen, closed.frame)) wrong.push(`${name}: the whole screen is not shown`);
    // A picture pixel on a whole number of device pixels, or drawn smooth
    // where it would be one or two of them unevenly.
    const scale = (closed.screen.w * d.deviceScaleFactor) / 720;
    if (!whole(scale, d.deviceScaleFactor / 720) && scale < 2 && !closed.smooth) wrong.push(`${name}: ${scale} device px a pixel, drawn sharp`);
    // The keyboard opens for a tap on the screen.
    await tapAt(page, ...(await centreOf(page, { selector: '#frame' })));
    await emulateDevice(page, d, true);
    await page.until("document.body.classList.contains('typing')", { what: `${name}: the layout for typing` });
    const open = await page.evaluate(MEASURE);
    checkLayout(`${name}, keyboard open`, open, d.deviceScaleFactor, wrong);
    const column = open.screen.w / 80;
    if (column < 8) wrong.push(`${name}: ${column} CSS px a column with the keyboard open`);
    if (!open.cursor || !within(open.cursor, open.frame)) wrong.push(`${name}: the cursor is not in the frame with the keyboard open`);
    if (open.sideways !== closed.sideways) wrong.push(`${name}: the layout turned when the keyboard opened`);
    console.log(`      ${name} at ${d.deviceScaleFactor}: keyboard closed ${(closed.screen.w / 80).toFixed(2)} CSS px a column, ` +
      `${(closed.screen.w * d.deviceScaleFactor / 720).toFixed(2)} device px a pixel; open ${column.toFixed(2)} CSS px a column, ` +
      `${open.frame.w.toFixed(0)} x ${open.frame.h.toFixed(0)} shown`);
    await page.close();
  }
  assert(wrong.length === 0, wrong.join('; '));
});

test('layout: a desktop shows the whole screen at a whole multiple, with no keys', async () => {
  const page = await openProgram('apply', { width: 1280, height: 800 });
  const m = await page.evaluate(MEASURE);
  assert(m.buttons.length === 0 && !m.scrolls, `${m.buttons.length} strip buttons, scrolls ${m.scrolls}`);
  assert(m.screen.w === 720 && m.screen.h === 540 && within(m.screen, m.frame), `the screen is ${m.screen.w} x ${m.screen.h}`);
});

test('phone: the index page fits a phone, says what a touch visitor does, and a tap on a picture opens its page', async () => {
  const view = { width: 360, height: 640, deviceScaleFactor: 3 };
  const page = await openPage(view);
  await emulatePhone(page, view);
  await page.goto(siteUrl() + 'index.html');
  const m = await page.evaluate(`({ scrollsSideways: document.documentElement.scrollWidth > innerWidth,
    pictures: [...document.querySelectorAll('.programs img')].map((i) => i.getBoundingClientRect().right <= innerWidth && i.naturalWidth > 0),
    text: document.body.innerText })`);
  assert(!m.scrollsSideways, 'the index scrolls sideways');
  assert(m.pictures.join() === 'true,true', `pictures inside the width: ${m.pictures}`);
  assert(/touch screen/.test(m.text) && /tap/.test(m.text) && /swipe/.test(m.text), 'the index says nothing for a touch visitor');
  const opened = page.waitFor('Page.loadEventFired');
  await tapAt(page, ...(await centreOf(page, { selector: '.programs img' })));
  await opened;
  await page.until("location.pathname.endsWith('/apply.html') && window.qtxPage && qtxPage.running()", { what: 'apply.html from the tap' });
});
