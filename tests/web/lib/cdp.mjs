// Drives the system's Chromium over its DevTools protocol: start it headless,
// open pages, press keys, read values back.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { WebSocketClient } from './websocket.mjs';

class Connection {
  constructor(url) {
    this.url = url;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = new Set();
  }

  async open() {
    const onmessage = (text) => this.receive(JSON.parse(text));
    this.ws = await WebSocketClient.open(this.url, { onmessage }).catch((e) => {
      throw new Error(`DevTools connection failed: ${e.message}`);
    });
  }

  receive(m) {
    if (m.id !== undefined) {
      const p = this.pending.get(m.id);
      this.pending.delete(m.id);
      if (!p) return;
      if (m.error) p.reject(new Error(`${p.method}: ${m.error.message}`));
      else p.resolve(m.result);
      return;
    }
    for (const l of [...this.listeners]) l(m);
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.ws.send(JSON.stringify(message));
    });
  }

  // Calls `fn(params)` for every event `method` of the session.
  on(method, fn, sessionId = undefined) {
    const l = (m) => {
      if (m.method === method && m.sessionId === sessionId) fn(m.params);
    };
    this.listeners.add(l);
    return () => this.listeners.delete(l);
  }

  waitFor(method, { sessionId, until = () => true, timeoutMs = PATIENCE_MS } = {}) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        off();
        reject(new Error(`no ${method} within ${timeoutMs} ms`));
      }, timeoutMs);
      const off = this.on(
        method,
        (p) => {
          if (!until(p)) return;
          clearTimeout(timer);
          off();
          resolve(p);
        },
        sessionId,
      );
    });
  }

  close() {
    this.ws.close();
  }
}

export async function launchChromium({ args = [] } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'qtx-chromium-'));
  const chromium = spawn(
    process.env.CHROMIUM || '/usr/bin/chromium',
    [
      '--headless=new',
      '--no-sandbox',
      '--disable-gpu',
      '--no-first-run',
      '--no-default-browser-check',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--remote-debugging-port=0',
      `--user-data-dir=${profile}`,
      ...args,
      'about:blank',
    ],
    { stdio: ['ignore', 'ignore', 'pipe'] },
  );
  const url = await new Promise((resolve, reject) => {
    let seen = '';
    const timer = setTimeout(() => reject(new Error('Chromium did not open its DevTools port')), 30000);
    chromium.stderr.on('data', (d) => {
      seen += d;
      const m = seen.match(/DevTools listening on (ws:\/\/\S+)/);
      if (m) {
        clearTimeout(timer);
        resolve(m[1]);
      }
    });
    chromium.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`Chromium ended (${code}) before it listened:\n${seen}`));
    });
  });
  const browser = new Connection(url);
  await browser.open();
  return {
    browser,
    pid: chromium.pid,
    async close() {
      const ended = new Promise((r) => (chromium.exitCode !== null ? r() : chromium.once('exit', r)));
      await browser.send('Browser.close').catch(() => {});
      browser.close();
      const timer = setTimeout(() => chromium.kill('SIGKILL'), 5000);
      await ended;
      clearTimeout(timer);
      rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
    },
  };
}

// The keys as DevTools types them: DOM key name, code and Windows key code.
const NAMED_KEYS = {
  Enter: ['Enter', 13, '\r'],
  Escape: ['Escape', 27],
  Backspace: ['Backspace', 8],
  Tab: ['Tab', 9],
  ArrowUp: ['ArrowUp', 38],
  ArrowDown: ['ArrowDown', 40],
  ArrowLeft: ['ArrowLeft', 37],
  ArrowRight: ['ArrowRight', 39],
  PageUp: ['PageUp', 33],
  PageDown: ['PageDown', 34],
  Home: ['Home', 36],
  End: ['End', 35],
  Insert: ['Insert', 45],
  Delete: ['Delete', 46],
  ' ': ['Space', 32, ' '],
};
for (let n = 1; n <= 12; n++) NAMED_KEYS[`F${n}`] = [`F${n}`, 111 + n];

// Chromium asks a page's origin for this file by itself while DevTools is
// attached; what becomes of that request is no fault of the page.
const BROWSERS_OWN_REQUEST = '/.well-known/appspecific/com.chrome.devtools.json';

export class Page {
  constructor(browser, sessionId, targetId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.targetId = targetId;
    this.problems = []; // errors the page reported
    this.dialogs = []; // the dialogs it opened, each answered yes at once
    browser.on(
      'Page.javascriptDialogOpening',
      (d) => {
        this.dialogs.push(d.type);
        this.send('Page.handleJavaScriptDialog', { accept: true }).catch(() => {});
      },
      sessionId,
    );
    browser.on(
      'Runtime.exceptionThrown',
      (p) => this.problems.push(`exception: ${p.exceptionDetails.exception?.description || p.exceptionDetails.text}`),
      sessionId,
    );
    browser.on(
      'Runtime.consoleAPICalled',
      (p) => {
        const text = p.args.map((a) => a.value ?? a.description).join(' ');
        if ((p.type === 'error' || p.type === 'assert') && !text.includes(BROWSERS_OWN_REQUEST))
          this.problems.push(`console.${p.type}: ${text}`);
      },
      sessionId,
    );
    browser.on(
      'Log.entryAdded',
      (p) => {
        const text = `${p.entry.text} ${p.entry.url || ''}`;
        if (p.entry.level === 'error' && !text.includes(BROWSERS_OWN_REQUEST)) this.problems.push(`log: ${text}`);
      },
      sessionId,
    );
  }

  static async open(browser, { width = 1024, height = 768, beforeLoad = null, browserContextId = undefined } = {}) {
    const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank', browserContextId });
    const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(browser, sessionId, targetId);
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    await page.send('Log.enable');
    await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: false });
    // In front and focused, as a page someone looks at: a page in the
    // background gets its timers slowed down.
    await page.send('Page.bringToFront');
    await page.send('Emulation.setFocusEmulationEnabled', { enabled: true });
    if (beforeLoad) await page.send('Page.addScriptToEvaluateOnNewDocument', { source: beforeLoad });
    return page;
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  waitFor(method, options = {}) {
    return this.browser.waitFor(method, { ...options, sessionId: this.sessionId });
  }

  async goto(url) {
    const loaded = this.waitFor('Page.loadEventFired');
    await this.send('Page.navigate', { url });
    await loaded;
  }

  async evaluate(expression) {
    const r = await this.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description}`);
    return r.result.value;
  }

  // Waits until `expression` is truthy in the page; returns its value. A page
  // that is navigating has no context to ask, which only means "not yet".
  until(expression, { timeoutMs = PATIENCE_MS, everyMs = 50, what = expression } = {}) {
    return poll(
      () => this.evaluate(expression).catch((e) => {
        if (!NAVIGATING.test(e.message)) throw e;
      }),
      () => `timed out waiting for ${what}`,
      { timeoutMs, everyMs },
    );
  }

  // Presses and releases a key: a DOM key name ("F1", "Enter", "é", "a"),
  // with modifiers Shift, Control, Alt.
  async press(key, { shift = false, ctrl = false, alt = false } = {}) {
    const modifiers = (alt ? 1 : 0) | (ctrl ? 2 : 0) | (shift ? 8 : 0);
    const named = NAMED_KEYS[key];
    let down;
    if (named) {
      const [code, vk, text] = named;
      down = { key, code, windowsVirtualKeyCode: vk, nativeVirtualKeyCode: vk, modifiers };
      if (text && !ctrl && !alt) down.text = text;
    } else {
      const upper = key.toUpperCase();
      const letter = /^[a-z]$/i.test(key);
      down = {
        key,
        code: letter ? `Key${upper}` : '',
        windowsVirtualKeyCode: letter ? upper.charCodeAt(0) : 0,
        modifiers,
      };
      if (!ctrl && !alt) down.text = key;
    }
    await this.send('Input.dispatchKeyEvent', { type: down.text ? 'keyDown' : 'rawKeyDown', ...down });
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', ...down, text: undefined });
  }

  async click(x, y) {
    for (const type of ['mousePressed', 'mouseReleased'])
      await this.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1 });
  }

  async close() {
    await this.browser.send('Target.closeTarget', { targetId: this.targetId });
  }
}

// What DevTools answers while the page's document is being replaced.
const NAVIGATING = /navigated or closed|Cannot find context|context was destroyed/;

// How long a wait for something that must happen may take: enough for a
// loaded two-processor machine. A pass never waits for it.
export const PATIENCE_MS = 30000;

// Calls `probe()` until it gives something truthy, and returns that; else
// fails with what `failure()` says was seen.
export async function poll(probe, failure, { timeoutMs = PATIENCE_MS, everyMs = 50 } = {}) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    // A probe that never answers (a page stuck in a loop) is a no, not a hang.
    let timer;
    const gaveUp = new Promise((r) => (timer = setTimeout(r, Math.max(0, end - Date.now()) + everyMs)));
    const v = await Promise.race([probe(), gaveUp]).finally(() => clearTimeout(timer));
    if (v) return v;
    if (Date.now() > end) throw new Error(failure());
    await sleep(everyMs);
  }
}

export function sleep(ms) {
  return new Promise((r) => setTimeout(r, ms));
}
