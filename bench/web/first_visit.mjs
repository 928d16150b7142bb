// What a visitor's first visit to apply.html costs the network, counted at
// the server (requests, and bytes written to the sockets, headers included):
// the page's own loads, with no service worker, beside a first visit whose
// service worker keeps the site. Each visit has a server of its own, on a
// port of its own: an origin the browser has nothing of. (A browser context
// of its own would be like a private window, where the browser does not
// fetch the icon it offers to install with.)
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { Page, sleep } from '../../tests/web/lib/cdp.mjs';
import { serve } from '../../web/serve.mjs';

const GOAL_RATIO = 1.2;
const QUIET_MS = 1500; // no request for this long: the visit has fetched all it will
const BROWSERS_OWN_REQUEST = '/.well-known/appspecific/com.chrome.devtools.json';
const NO_SERVICE_WORKER = 'delete Navigator.prototype.serviceWorker;';

// One visit: apply.html to its first picture, a key (the music's worklet and
// player load with it), and, with a worker, until the worker is in charge.
async function visit(chromium, siteDir, withWorker) {
  const site = await serve(siteDir);
  const sockets = new Set();
  const requests = [];
  site.server.on('connection', (s) => sockets.add(s));
  site.server.on('request', (request, response) => {
    if (request.url === BROWSERS_OWN_REQUEST) return;
    const seen = { what: `${request.method} ${request.url}`, at: Date.now() };
    requests.push(seen);
    // The browser sends one request at a time on a connection.
    const { socket } = response;
    const before = socket.bytesWritten;
    response.on('finish', () => {
      seen.status = response.statusCode;
      seen.bytes = socket.bytesWritten - before;
    });
  });
  try {
    const page = await Page.open(chromium.browser, { beforeLoad: withWorker ? null : NO_SERVICE_WORKER });
    await page.goto(`${site.url}apply.html`);
    await page.until("performance.getEntriesByName('qtx-first-picture').length", { what: 'the first picture' });
    await page.press(' ');
    await page.until('qtxPage.audioState().then((s) => s && s.ready)', { what: 'the music' });
    if (withWorker)
      await page.until('navigator.serviceWorker.controller !== null', { what: 'the service worker', timeoutMs: 30000 });
    for (;;) {
      const last = requests.length ? requests[requests.length - 1].at : 0;
      if (Date.now() - last >= QUIET_MS) break;
      await sleep(100);
    }
    await page.close();
  } finally {
    site.server.close();
    site.server.closeAllConnections();
  }
  let bytes = 0;
  for (const s of sockets) bytes += s.bytesWritten;
  return { requests, bytes };
}

// The files the site's service worker keeps after a visit, and those it keeps
// only once a page has fetched them.
export function workerFiles(siteDir) {
  const worker = readFileSync(join(siteDir, 'sw.js'), 'utf8');
  const names = (list) => [...worker.match(new RegExp(`const ${list} = \\{([^}]*)\\}`))[1].matchAll(/'\.\/([^']*)':/g)].map(([, f]) => f);
  return { kept: names('FILES'), onDemand: names('ON_DEMAND') };
}

const kb = (n) => `${(n / 1024).toFixed(1)} KB`;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const range = (xs, show) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[0] === s[s.length - 1] ? show(s[0]) : `${show(s[0])} / ${show(median(s))} / ${show(s[s.length - 1])}`;
};

export async function reportFirstVisit(chromium, siteDir, rounds) {
  const kept = workerFiles(siteDir).kept.length;
  console.log(`== the first visit to apply.html with a key pressed, counted at the server (${rounds} rounds, min / median / max where they differ)`);
  const own = [];
  const first = [];
  for (let i = 0; i < rounds; i++) {
    own.push(await visit(chromium, siteDir, false));
    first.push(await visit(chromium, siteDir, true));
  }
  const line = (runs) => `${range(runs.map((r) => r.requests.length), String)} requests, ${range(runs.map((r) => r.bytes), kb)}`;
  console.log(`  the page's own loads (no service worker): ${line(own)}`);
  console.log(`  the first visit, the worker keeping the site (${kept} files): ${line(first)}`);
  const ratios = first.map((r, i) => r.bytes / own[i].bytes);
  const ratio = median(ratios);
  console.log(`  first visit / the page's own, bytes: ${range(ratios, (x) => `${x.toFixed(2)}x`)}: ` +
    `${ratio <= GOAL_RATIO ? 'within the goal' : 'OVER THE GOAL'} (${GOAL_RATIO}x)`);
  // What the worker asked for beyond the page's own requests, by status.
  const left = own[0].requests.map((r) => r.what);
  const byStatus = {};
  for (const r of first[0].requests) {
    const i = left.indexOf(r.what);
    if (i >= 0) left.splice(i, 1);
    else (byStatus[r.status] ||= []).push(r);
  }
  for (const [status, extra] of Object.entries(byStatus)) {
    const bytes = extra.reduce((n, r) => n + r.bytes, 0);
    const names = extra.map((r) => r.what.replace(/^GET \//, '') || '/');
    console.log(`    beyond the page's own, ${status}, ${kb(bytes)}: ${names.join(' ')}`);
  }
}
