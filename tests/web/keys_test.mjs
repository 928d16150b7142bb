// Which key presses the page keeps for the program and which it leaves to
// the browser: a program's key reaches the program and the browser does
// nothing with it; a browser's key reaches only the browser.
import { assert, openProgram, test } from './lib/harness.mjs';

const SHIFT = { shift: true };
const CTRL = { ctrl: true };
const ALT = { alt: true };

const LEAVES = 'leaves the page';

// [key, modifiers, the PC bytes the program gets (none: the browser's), or
// what the browser visibly does]
const KEY_TABLE = [
  ['F1', {}, 2],
  ['F5', {}, 2],
  ['F10', {}, 2],
  ['Backspace', {}, 1],
  ['Tab', {}, 1],
  ['Tab', SHIFT, 2],
  ['Enter', {}, 1],
  ['ArrowUp', {}, 2],
  ['ArrowLeft', {}, 2],
  ['PageDown', {}, 2],
  ['Home', {}, 2],
  ['End', {}, 2],
  [' ', {}, 1],
  ['a', {}, 1],
  ['A', SHIFT, 1],
  ['é', {}, 1],
  ['x', ALT, 2],
  ['1', ALT, 2],
  // Full screen, developer tools, reloads, history, zoom, copy. Alt+F4 would
  // close the test's window, and Ctrl+Tab and Ctrl+Page Down never reach a
  // page here: the table of dom_keys_test holds those.
  ['F11', {}, 0],
  ['F12', {}, 0],
  ['F5', CTRL, 0],
  ['F5', SHIFT, 0],
  ['ArrowLeft', ALT, 0],
  ['ArrowRight', ALT, 0],
  ['+', CTRL, 0],
  ['c', CTRL, 0],
  ['Insert', {}, 0],
  ['Delete', {}, 0],
  ['Home', ALT, LEAVES], // the browser's home page, so last
];

test('keys: the page keeps the program\'s keys and leaves every other to the browser', async () => {
  const page = await openProgram('relinfo', {
    beforeLoad: `window.keyOutcomes = [];
      addEventListener('keydown', (e) => setTimeout(() => keyOutcomes.push(e.defaultPrevented)));`,
  });
  // With no page to go back or forward to, the history keys leave this one.
  await page.send('Page.resetNavigationHistory');
  const wrong = [];
  for (const [key, mods, bytes] of KEY_TABLE) {
    const name = `${Object.keys(mods).join('+')}${Object.keys(mods).length ? '+' : ''}${key}`;
    await page.evaluate('window.stillTheSamePage = true');
    const before = await page.evaluate('[keyOutcomes.length, qtxPage.keyBytesIn()]');
    await page.press(key, mods);
    if (bytes === LEAVES) {
      await page.until("!location.pathname.endsWith('relinfo.html')", { what: `${name} to leave the page` });
      break;
    }
    const [prevented, bytesIn, same] = await page.until(
      `keyOutcomes.length > ${before[0]} && [keyOutcomes[${before[0]}], qtxPage.keyBytesIn(), window.stillTheSamePage]`,
      { what: `the keydown of ${name}` },
    );
    const got = bytesIn - before[1];
    if (got !== bytes || prevented !== bytes > 0 || !same)
      wrong.push(`${name}: ${got} bytes to the program, ${prevented ? 'kept from' : 'left to'} the browser${same ? '' : ', the page reloaded'}`);
  }
  assert(wrong.length === 0, wrong.join('; '));
});
