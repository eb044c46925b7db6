// Main-thread time per frame of the web page in headless Chromium at
// 1920x1080, playing the whole show at the pace: the time of each call of
// the show's frame from the page's loop (page.js keeps them), the drawing's
// copy onto the canvas included. Prints the median, p99 and the worst, of
// the main thread's own time per frame (from Chromium's trace) and of the
// wall time the page measures around each frame.
// Usage: node web_frames.mjs SITE_DIR   (after scripts/test-web)
import * as fs from 'node:fs';
import * as os from 'node:os';
import * as path from 'node:path';
import { createRequire } from 'node:module';

import { ServeSite } from '../tests/web/serve_site.mjs';

const require = createRequire(new URL('../tests/web/package.json', import.meta.url));
const { chromium } = require('playwright-core');
const site = process.argv[2];
const { server, url } = await ServeSite(site);
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'curveshow-bench-'));
const browser = await chromium.launchPersistentContext(profile, {
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
  viewport: { width: 1920, height: 1080 },
  deviceScaleFactor: 1,
});
const page = await browser.newPage();
// The main thread's own time in each animation frame's callback (the
// trace's thread time), which a busy machine's other work does not swell as
// it does the wall time the page measures.
const trace = await page.context().newCDPSession(page);
const threadMs = [];
trace.on('Tracing.dataCollected', ({ value }) => {
  for (const event of value) {
    if (event.name === 'FireAnimationFrame' && event.ph === 'X' && event.tdur !== undefined) {
      threadMs.push(event.tdur / 1000);
    }
  }
});
const traced = new Promise((resolve) => trace.once('Tracing.tracingComplete', resolve));
await trace.send('Tracing.start', { categories: 'devtools.timeline', transferMode: 'ReportEvents' });
await page.goto(`${url}?size=1920x1080&autoplay${process.argv[3] || ""}`);
await page.waitForFunction(() => ['prompt', 'held', 'error'].includes(document.body.dataset.state) &&
  (window.curveshowFrameMs || []).length > 0, null, { timeout: 600000, polling: 1000 });
await trace.send('Tracing.end');
await traced;
const Summary = (what, values) => {
  const ms = [...values].sort((a, b) => a - b);
  const at = (q) => ms[Math.min(ms.length - 1, Math.floor(q * ms.length))];
  console.log(`page at 1920x1080, ${what}: ${ms.length} frames, ms per frame: median ${at(0.5).toFixed(2)}, ` +
    `p99 ${at(0.99).toFixed(2)} (target 4), max ${ms[ms.length - 1].toFixed(2)}`);
};
Summary('main-thread time (trace)', threadMs);
Summary('wall time of the show\'s frame call', await page.evaluate(() => window.curveshowFrameMs));
await browser.close();
server.close();
fs.rmSync(profile, { recursive: true, force: true });
