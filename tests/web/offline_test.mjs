// The site with no network: after one visit its service worker has kept every
// file, so both pages open, draw, take keys and play; and a changed build
// replaces what was kept. Each test serves its own copy of the site.
//   node tests/web/offline_test.mjs SITE_DIR [NAME_FILTER]
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from '../../web/serve.mjs';
import { assert, runTests, test } from './lib/harness.mjs';

const [siteDir, filter] = process.argv.slice(2);
if (!siteDir) {
  console.error('usage: offline_test.mjs SITE_DIR [NAME_FILTER]');
  process.exit(2);
}
const WEB = join(dirname(fileURLToPath(import.meta.url)), '../../web');

async function servedCopy() {
  const dir = mkdtempSync(join(tmpdir(), 'qtx-site-'));
  cpSync(siteDir, dir, { recursive: true });
  const site = await serve(dir);
  return {
    dir,
    url: site.url,
    // No server at all any more, not only a page told it is offline.
    gone() {
      site.server.close();
      site.server.closeAllConnections();
    },
    remove() {
      this.gone();
      rmSync(dir, { recursive: true, force: true });
    },
  };
}

// The worker in charge of the page, with every file of the site kept.
async function untilKept(page) {
  const files = await page.until(`navigator.serviceWorker.ready.then(() => navigator.serviceWorker.controller &&
    caches.keys().then((names) => names.length === 1 && caches.open(names[0]).then((c) => c.keys())).then((k) => k && k.length))`,
  { what: 'the worker to keep the site', timeoutMs: 20000 });
  return files;
}

const cacheNames = (page) => page.evaluate('caches.keys()');

async function goOffline(page) {
  await page.send('Network.enable');
  await page.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
}

async function screenText(page, includes) {
  return page.until(`[...document.querySelectorAll('#screen-text div')].some((r) => r.textContent.includes(${JSON.stringify(includes)}))`,
    { what: `a row with ${includes}` });
}

test('offline: after one visit both pages and the index open with no network, draw, take keys and play', async (context) => {
  const copy = await servedCopy();
  try {
    const page = await context.open();
    await page.goto(copy.url + 'index.html');
    const kept = await untilKept(page);
    const inSite = readFileSync(join(copy.dir, 'sw.js'), 'utf8').match(/'\.\/[^']*'/g).length;
    assert(kept === inSite, `${kept} files kept of ${inSite}`);
    copy.gone();
    await goOffline(page);

    await page.goto(copy.url + 'apply.html');
    await page.until('window.qtxPage && qtxPage.running()', { what: 'apply to run' });
    await page.until("performance.getEntriesByName('qtx-first-picture').length", { what: "apply's first picture" });
    await page.press(' ');
    await screenText(page, 'APPLY F0R Qu0RTEX');
    await page.until('qtxPage.audioState().then((s) => s && s.ready && s.level > 0.001)', { what: 'the music' });

    await page.goto(copy.url + 'relinfo.html');
    await page.until('window.qtxPage && qtxPage.running()', { what: 'relinfo to run' });
    await screenText(page, 'RELEASE iNF0 #11');
    await page.press('End');
    await page.until(`![...document.querySelectorAll('#screen-text div')].some((r) => r.textContent.includes('NAME : Qu0RTEX'))`, { what: 'relinfo to scroll' });

    await page.goto(copy.url + 'index.html');
    const pictures = await page.evaluate("[...document.images].every((i) => i.complete && i.naturalWidth > 0)");
    assert(pictures, 'the index lost its pictures');
  } finally {
    copy.remove();
  }
});

test('offline: a changed build replaces the kept copy, and the older cache goes', async (context) => {
  const copy = await servedCopy();
  try {
    const page = await context.open();
    await page.goto(copy.url + 'index.html');
    await untilKept(page);
    const [before] = await cacheNames(page);

    // A new build: a page changes, and the build lists the site again.
    const index = join(copy.dir, 'index.html');
    writeFileSync(index, readFileSync(index, 'utf8').replace('<h1>', '<h1 data-build="new">'));
    execFileSync('cmake', [`-DSITE=${copy.dir}`, `-DTEMPLATE=${WEB}/pages/sw.js.in`, '-P', `${WEB}/service_worker.cmake`]);

    await page.goto(copy.url + 'index.html');
    await page.until(`caches.keys().then((n) => n.length === 1 && n[0] !== ${JSON.stringify(before)})`, { what: 'the new cache alone', timeoutMs: 20000 });
    await page.goto(copy.url + 'index.html');
    await page.until("document.querySelector('h1[data-build=new]')", { what: 'the new page' });

    // And it is the new page that was kept.
    copy.gone();
    await goOffline(page);
    await page.goto(copy.url + 'index.html');
    await page.until("document.querySelector('h1[data-build=new]')", { what: 'the new page offline' });
  } finally {
    copy.remove();
  }
});

test('offline: the manifest names the site, its icons and a black standalone window', async (context) => {
  const page = await context.open();
  for (const p of ['index.html', 'apply.html', 'relinfo.html']) {
    await page.goto(context.site.url + p);
    const { url, errors } = await page.send('Page.getAppManifest');
    assert(url.endsWith('/qtx.webmanifest') && errors.length === 0, `${p}: manifest ${url} ${JSON.stringify(errors)}`);
  }
  const m = JSON.parse(readFileSync(join(siteDir, 'qtx.webmanifest'), 'utf8'));
  assert(m.name && m.short_name && m.display === 'standalone' && m.theme_color === '#000000' && m.background_color === '#000000', JSON.stringify(m));
  for (const icon of m.icons) {
    const size = await page.evaluate(`new Promise((ok) => { const i = new Image(); i.onload = () => ok(i.naturalWidth + 'x' + i.naturalHeight); i.onerror = () => ok('none'); i.src = ${JSON.stringify(icon.src)}; })`);
    assert(size === icon.sizes, `${icon.src}: ${size}, the manifest says ${icon.sizes}`);
  }
});

await runTests({ siteDir, filter });
