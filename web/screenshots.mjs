// Takes the pictures of the pages that docs/ and the index page show: apply
// in its main menu and relinfo as it opens, each the page at 880 x 660 with
// the screen in its 720 x 540 frame; then apply on a phone, held sideways in
// a form and upright in the main menu, with the keys of a touch screen.
//   node web/screenshots.mjs SITE_DIR OUT_DIR
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { launchChromium, Page, sleep } from '../tests/web/lib/cdp.mjs';
import { serve } from './serve.mjs';

const [siteDir, outDir] = process.argv.slice(2);
const DESKTOP = { width: 880, height: 660 };
const shots = [
  { name: 'web-apply', program: 'apply', keys: [' '], view: DESKTOP },
  { name: 'web-relinfo', program: 'relinfo', keys: [], view: DESKTOP },
  { name: 'web-phone-sideways', program: 'apply', keys: [' ', 'Enter', 'Enter', ...'Zero'], view: { width: 844, height: 390, phone: true } },
  { name: 'web-phone-upright', program: 'apply', keys: [' '], view: { width: 390, height: 844, phone: true } },
];

const site = await serve(siteDir);
const chromium = await launchChromium();
try {
  for (const { name, program, keys, view } of shots) {
    // Each from the start: no form kept from the shot before.
    const page = await Page.open(chromium.browser, { ...view, beforeLoad: 'localStorage.clear();' });
    if (view.phone) {
      await page.send('Emulation.setDeviceMetricsOverride', { ...view, deviceScaleFactor: 2, mobile: true });
      await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    }
    await page.goto(`${site.url}${program}.html`);
    await page.until('qtxPage.running()');
    for (const k of keys) {
      await page.press(k);
      await sleep(view.phone && k === 'Enter' ? 300 : 0);
    }
    await sleep(4000); // past the opening picture and its song change
    const { data } = await page.send('Page.captureScreenshot', { format: 'png' });
    writeFileSync(join(outDir, `${name}.png`), Buffer.from(data, 'base64'));
    await page.close();
  }
} finally {
  await chromium.close();
  site.server.close();
}
