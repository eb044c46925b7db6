// A site folder as a static host serves it, on 127.0.0.1, opened in Debian's
// headless Chromium: its module loads and plays scene 1 to its end. For the
// release's check of its unpacked site archive.
// Usage: node site_plays.mjs SITE_DIR
import * as fs from 'node:fs';
import * as os from 'node:os';
import * as path from 'node:path';
import { chromium } from 'playwright-core';

import { ServeSite } from './serve_site.mjs';

const [site] = process.argv.slice(2);
const { server, url } = await ServeSite(site);
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'curveshow-site-'));
const browser = await chromium.launchPersistentContext(profile, {
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});
const errors = [];
let state = 'not opened';
try {
  const page = await browser.newPage();
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(url + '?autoplay&speed=max&until-scene=1');
  await page.waitForFunction(() => ['held', 'error'].includes(document.body.dataset.state), null, { timeout: 120000 })
    .catch(() => {});
  state = await page.evaluate(() => document.body.dataset.state);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
if (state !== 'held' || errors.length) {
  console.log(`the page from ${site} ends in state '${state}', not 'held'${errors.length ? ': ' + errors.join('; ') : ''}`);
  process.exit(1);
}
console.log(`the page from ${site} loads its module and plays scene 1`);
