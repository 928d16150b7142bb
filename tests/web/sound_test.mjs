// apply in a browser that gives it no sound: no Web Audio at all, one that
// refuses to start, a worklet that will not load, a context that may not
// resume. The program must take its keys all the same, and the page must say
// once, in sight and in a status region, that there is no sound; no error may
// reach the console.
//   node tests/web/sound_test.mjs SITE_DIR [NAME_FILTER]
import { assert, openProgram, runTests, test } from './lib/harness.mjs';

const [siteDir, filter] = process.argv.slice(2);
if (!siteDir) {
  console.error('usage: sound_test.mjs SITE_DIR [NAME_FILTER]');
  process.exit(2);
}

// Page scripts, run before the page's own, that take the sound away.
const NO_SOUND = [
  ['no AudioContext', 'window.AudioContext = undefined; window.webkitAudioContext = undefined;'],
  ['an AudioContext that throws', "window.AudioContext = function () { throw new DOMException('Web Audio is disabled', 'NotAllowedError'); };"],
  ['a refused worklet', "AudioWorklet.prototype.addModule = () => Promise.reject(new DOMException('refused', 'AbortError'));"],
  ['no worklet (an insecure page)', "Object.defineProperty(BaseAudioContext.prototype, 'audioWorklet', { get: () => undefined });"],
  [
    'a resume the browser blocks',
    `window.AudioContext = class extends AudioContext {
      constructor(options) { super(options); super.suspend(); }
      resume() { return Promise.reject(new DOMException('blocked', 'NotAllowedError')); }
    };`,
  ],
];

const ROWS = "[...document.querySelectorAll('#screen-text div')].map((r) => r.textContent).join('\\n')";

// What the page says in status regions about the sound, and whether it shows.
const NOTICE = `[...document.querySelectorAll('[role=status]')].filter((e) => /sound/i.test(e.textContent)).map((e) => {
  const box = e.getBoundingClientRect();
  const style = getComputedStyle(e);
  return { text: e.textContent, shown: box.width > 0 && box.height > 0 && box.top >= 0 && box.bottom <= innerHeight &&
    style.visibility === 'visible' && style.opacity !== '0' && !e.closest('[hidden], [aria-hidden=true]') };
})`;

for (const [what, script] of NO_SOUND)
  test(`no sound, ${what}: the keys work and the page says so once`, async () => {
    const page = await openProgram('apply', { beforeLoad: script });
    await page.press(' ');
    await page.until(`${ROWS}.includes('[APPLY·F0R·Qu0RTEX]')`, { what: 'the main menu' });
    const [notice, ...more] = await page.until(`(${NOTICE}).length && ${NOTICE}`, { what: 'the notice' });
    assert(more.length === 0 && notice.shown, `the notice: ${JSON.stringify([notice, ...more])}`);

    // More music asked for, and more keys: nothing said again.
    await page.evaluate(`window.noticeChanges = 0;
      for (const e of document.querySelectorAll('[role=status]'))
        new MutationObserver((m) => (window.noticeChanges += m.length)).observe(e, { childList: true, characterData: true, subtree: true });`);
    const menu = await page.evaluate(ROWS);
    for (const key of ['F2', 'F3', 'Enter']) await page.press(key);
    await page.until(`${ROWS} !== ${JSON.stringify(menu)}`, { what: 'the next menu' });
    assert((await page.evaluate('window.noticeChanges')) === 0, 'the notice was said again');
    assert((await page.evaluate('qtxPage.audioState()')) === null || what.includes('resume'), 'music where there is no sound');
  });

await runTests({ siteDir, filter });
