// Takes the pictures of both pages that docs/ and the index page show:
// apply in its main menu, relinfo as it opens. Each is the page at 760 x 600
// with the screen in its 720 x 540 frame.
//   node web/screenshots.mjs SITE_DIR OUT_DIR
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { launchChromium, Page, sleep } from '../tests/web/lib/cdp.mjs';
import { serve } from './serve.mjs';

const [siteDir, outDir] = process.argv.slice(2);
const shots = [
  { program: 'apply', keys: [' '] },
  { program: 'relinfo', keys: [] },
];

const site = await serve(siteDir);
const chromium = await launchChromium();
try {
  for (const { program, keys } of shots) {
    const page = await Page.open(chromium.browser, { width: 760, height: 600 });
    await page.goto(`${site.url}${program}.html`);
    await page.until('qtxPage.running()');
    for (const k of keys) await page.press(k);
    await sleep(4000); // past the opening picture and its song change
    const { data } = await page.send('Page.captureScreenshot', { format: 'png' });
    writeFileSync(join(outDir, `web-${program}.png`), Buffer.from(data, 'base64'));
    await page.close();
  }
} finally {
  await chromium.close();
  site.server.close();
}
