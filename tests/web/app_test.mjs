// The page as an app, in Debian's Chromium, headless, driven by
// playwright-core, the site served on 127.0.0.1: installable (Chromium's own
// check, the manifest, icons that are the program's pictures), offline after
// one visit, a new version replacing the old whole, the settings panel and
// its link, the saved picture, accessibility (axe-core), and a window
// resized fast at several scales.
// Usage: node app_test.mjs NATIVE_PROGRAM SITE_DIR
import { execFileSync } from 'node:child_process';
import * as fs from 'node:fs';
import { createRequire } from 'node:module';
import * as os from 'node:os';
import * as path from 'node:path';
import { chromium } from 'playwright-core';

import { CanvasRgb, check, Report } from './checks.mjs';
import { ServeSite } from './serve_site.mjs';

const [native, site] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'curveshow-app-'));
const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

// Chromium as Debian ships it, on a profile of its own that lives on disk
// (an installable app and a service worker need one).
async function Browser({ scale = 1, width = 800, height = 600 } = {}) {
  const profile = fs.mkdtempSync(path.join(work, 'profile-'));
  const browser = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
    viewport: { width, height },
    deviceScaleFactor: scale,
    acceptDownloads: true,
  });
  browser.on('page', (page) => {
    page.on('pageerror', (error) => check(false, `page error: ${error.message}`));
    page.on('crash', () => check(false, 'the page crashed'));
  });
  return browser;
}
const State = (page) => page.evaluate(() => document.body.dataset.state);
const WaitState = (page, states, timeout = 60000) =>
  page.waitForFunction((s) => s.includes(document.body.dataset.state), states, { timeout }).then(() => true, () => false);
async function Open(browser, url) {
  const page = browser.pages()[0] || await browser.newPage();
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.state !== 'loading');
  return page;
}

// A picture's pixels as R, G, B bytes (ImageMagick decodes it).
const Rgb = (png) => execFileSync('convert', [png, '-depth', '8', 'rgb:-'], { maxBuffer: 1 << 30 });
function NativeRgb(width, height, scene) {
  const png = path.join(work, `native-${width}x${height}-${scene}.png`);
  if (!fs.existsSync(png)) {
    execFileSync(native, ['--headless', '--size', `${width}x${height}`, '--until-scene', `${scene}`, '--png', png]);
  }
  return Rgb(png);
}

// --- Installable --------------------------------------------------------------------
// Chromium finds nothing missing; the manifest says what an app needs; the
// icons are the program's own pictures of scene 1, and the maskable one's
// figure lies inside the circle every mask leaves whole.
{
  const { server, url } = await ServeSite(site);
  const browser = await Browser();
  const page = await Open(browser, url);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 })
    .catch(() => check(false, 'install: no service worker took the page'));
  const cdp = await browser.newCDPSession(page);
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  check(installabilityErrors.length === 0, `install: Chromium says ${JSON.stringify(installabilityErrors)}`);
  const { errors, data } = await cdp.send('Page.getAppManifest');
  check(errors.length === 0, `install: the manifest: ${JSON.stringify(errors)}`);
  const manifest = JSON.parse(data);
  check(manifest.name === 'curveshow' && manifest.short_name === 'curveshow' && manifest.description &&
    manifest.start_url === './' && manifest.scope === './' && manifest.display === 'fullscreen' &&
    manifest.background_color === '#000000' && manifest.theme_color === '#000000',
  `install: the manifest's fields: ${data}`);
  const icons = manifest.icons.map((icon) => `${icon.src} ${icon.sizes} ${icon.purpose}`).sort();
  check(JSON.stringify(icons) === JSON.stringify(['icon-192.png 192x192 any', 'icon-512.png 512x512 any',
    'icon-512.png 512x512 maskable']), `install: the icons: ${icons}`);
  for (const side of [192, 512]) {
    const file = path.join(site, `icon-${side}.png`);
    const size = fs.statSync(file).size;
    check(Rgb(file).equals(NativeRgb(side, side, 1)), `install: icon-${side}.png is not the program's picture`);
    check(size <= 24 * 1024, `install: icon-${side}.png is ${size} bytes`);
  }
  const big = Rgb(path.join(site, 'icon-512.png'));
  let outside = 0;
  for (let y = 0; y < 512; ++y) {
    for (let x = 0; x < 512; ++x) {
      const at = 3 * (y * 512 + x);
      const lit = big[at] || big[at + 1] || big[at + 2];
      if (lit && Math.hypot(x + 0.5 - 256, y + 0.5 - 256) > 0.4 * 512) outside++;
    }
  }
  check(outside === 0, `install: ${outside} pixels of the maskable icon's figure outside its safe zone`);
  await browser.close();
  server.close();
}

// --- Offline after one visit ----------------------------------------------------------
// Once its service worker controls it, the page plays with no server at all,
// to the same pixels.
{
  const { server, url } = await ServeSite(site);
  const browser = await Browser();
  const query = '?size=320x240&until-scene=1&speed=max&autoplay';
  const page = await Open(browser, url + query);
  check(await WaitState(page, ['held']), `offline: the first visit did not play: ${await State(page)}`);
  const online = await CanvasRgb(page);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 })
    .catch(() => check(false, 'offline: no service worker took the page'));
  server.closeAllConnections();
  await new Promise((resolve) => server.close(resolve));
  await page.reload();
  check(await WaitState(page, ['held']), `offline: the page did not play: ${await State(page)}`);
  const offline = await CanvasRgb(page);
  check(offline.width === 320 && offline.rgb.equals(online.rgb), 'offline: not the online picture');
  check(offline.rgb.equals(NativeRgb(320, 240, 1)), 'offline: not the native picture');
  await browser.close();
}

// --- A new version --------------------------------------------------------------------
// Version A cached, version B served (the same site, its version text
// changed wherever it is written, the module's included): after B's first
// load B's worker holds B's set alone, A's is gone, and the next load is B's
// throughout. No page ever runs with files of two versions.
{
  const version = /const kVersion = '([^']+)'/.exec(fs.readFileSync(path.join(site, 'sw.js'), 'utf8'))[1];
  const next = version.slice(0, -1) + (version.endsWith('9') ? '8' : '9');
  const siteB = path.join(work, 'site-b');
  fs.mkdirSync(siteB);
  for (const file of fs.readdirSync(site)) {
    const bytes = fs.readFileSync(path.join(site, file));
    const from = Buffer.from(version);
    const parts = [];
    let at = 0;
    for (let found = bytes.indexOf(from); found >= 0; found = bytes.indexOf(from, at)) {
      parts.push(bytes.subarray(at, found), Buffer.from(next));
      at = found + from.length;
    }
    parts.push(bytes.subarray(at));
    fs.writeFileSync(path.join(siteB, file), Buffer.concat(parts));
  }
  const { server, url, serve } = await ServeSite(site);
  const browser = await Browser();
  const Seen = async (page) => page.evaluate(async () => ({
    state: document.body.dataset.state,
    page: new URL(document.querySelector('script[src^="page.js"]').src).searchParams.get('v'),
    module: document.body.dataset.version,
    caches: await caches.keys(),
  }));
  const page = await Open(browser, url);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
  const a = await Seen(page);
  check(a.page === version && a.module === version && a.caches.join() === `curveshow-${version}`,
    `update: version A: ${JSON.stringify(a)}`);
  serve(siteB);
  const loads = [];
  page.on('load', () => loads.push(Seen(page).catch(() => null)));
  await page.reload();
  // The browser looks for a new worker as a page is opened; this Chromium,
  // its background networking off, is asked to.
  await page.evaluate(() => navigator.serviceWorker.getRegistration().then((registration) => registration.update()));
  for (let tries = 0; tries < 300 && (await page.evaluate(() => caches.keys())).join() !== `curveshow-${next}`; ++tries) {
    await page.waitForTimeout(100);
  }
  await page.reload();
  await page.waitForFunction(() => document.body.dataset.state !== 'loading');
  const b = await Seen(page);
  check(b.state === 'prompt' && b.page === next && b.module === next && b.caches.join() === `curveshow-${next}`,
    `update: version B: ${JSON.stringify(b)}`);
  const cached = await page.evaluate(async (name) => {
    const cache = await caches.open(name);
    const texts = [];
    for (const file of ['', 'index.html', 'sw.js', 'curveshow.wasm']) {
      const response = await cache.match(new URL(file, location.href).href);
      texts.push(response ? new TextDecoder('latin1').decode(await response.arrayBuffer()) : '');
    }
    return texts;
  }, `curveshow-${next}`);
  check(cached[0].includes(`?v=${next}`) && cached[1].includes(`?v=${next}`) && cached[3].includes(`curveshow ${next}`) &&
    !cached.some((text) => text.includes(version)), 'update: the new set holds files of the old version');
  for (const seen of await Promise.all(loads)) {
    check(!seen || seen.state === 'loading' || (seen.page === seen.module && seen.state !== 'error'),
      `update: a load of two versions: ${JSON.stringify(seen)}`);
  }
  await browser.close();
  server.close();
}

// --- The settings panel --------------------------------------------------------------
const { server, url } = await ServeSite(site);
const browser = await Browser();
await browser.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: url });
const page = await Open(browser, url);
const Axe = async (where) => {
  await page.addScriptTag({ path: axePath });
  const violations = await page.evaluate(async () => (await axe.run()).violations
    .filter((v) => ['serious', 'critical'].includes(v.impact)).map((v) => `${v.id}: ${v.nodes.map((n) => n.target)}`));
  check(violations.length === 0, `axe, ${where}: ${violations.join('; ')}`);
};
await Axe('the prompt');

// Opened by its key; every setting in it, labelled.
await page.keyboard.press('s');
check(await page.evaluate(() => document.getElementById('panel').open), 'panel: the S key did not open it');
const labels = await page.evaluate(() => [...document.querySelectorAll('#rows input')].map((input) => input.labels[0].textContent));
check(['speed', 'until-scene', 'loop', 'fps', 'frame-rate', 'autoplay', 'wallpaper', 'size'].every((name) => labels.includes(name)),
  `panel: its settings: ${labels}`);
await Axe('the panel');

// A table of settings typed in: the link keeps what differs from the
// defaults, in the table's order; a bad value says the address's message.
async function Enter(values) {
  await page.evaluate(() => {
    for (const input of document.querySelectorAll('#rows input')) {
      if (input.type === 'checkbox') input.checked = false;
      else input.value = '';
    }
  });
  for (const [name, value] of Object.entries(values)) {
    if (value === true) await page.check(`#setting-${name}`);
    else await page.fill(`#setting-${name}`, value);
  }
  return page.evaluate(() => ({
    link: document.getElementById('link').value,
    verdict: document.getElementById('verdict').textContent,
    copy: !document.getElementById('copy-link').disabled,
  }));
}
for (const [values, want] of [
  [{}, ''],
  [{ speed: '1', 'until-scene': '20' }, ''],
  [{ size: '320x240', loop: true, speed: 'max' }, '?speed=max&loop&size=320x240'],
  [{ wallpaper: true, fps: true, speed: '1', 'frame-rate': '30' }, '?fps&frame-rate=30&wallpaper'],
  [{ speed: 'fast' }, { verdict: "speed wants a factor from 0.01 to 1000 or 'max', not 'fast'" }],
  [{ size: '640', loop: true }, { verdict: "size wants WxH, each side 1 to 65535, not '640'" }],
]) {
  const got = await Enter(values);
  if (typeof want === 'string') {
    check(got.link === new URL(want || '/', url).href && got.verdict === '' && got.copy,
      `panel: ${JSON.stringify(values)} gave ${JSON.stringify(got)}, want ${want}`);
  } else {
    check(got.link === '' && got.verdict === want.verdict && !got.copy,
      `panel: ${JSON.stringify(values)} gave ${JSON.stringify(got)}, want ${want.verdict}`);
  }
}
await Axe('the panel with a wrong value');

// Copy link: the link on the clipboard.
const chosen = await Enter({ size: '97x151', 'until-scene': '1', speed: 'max' });
await page.click('#copy-link');
await page.waitForFunction(() => document.getElementById('verdict').textContent !== '').catch(() => {});
const copied = await page.evaluate(() => navigator.clipboard.readText());
check(copied === chosen.link, `panel: copied "${copied}", want "${chosen.link}"`);

// With the keyboard alone: Tab to Play, Enter: the show plays those
// settings, and the address is the link.
for (let i = 0; i < 40 && await page.evaluate(() => document.activeElement.id) !== 'play-link'; ++i) {
  await page.keyboard.press('Tab');
}
await page.keyboard.press('Enter');
check(await WaitState(page, ['held']), `panel: Play did not play: ${await State(page)}`);
const played = await CanvasRgb(page);
check(played.width === 97 && played.height === 151 && page.url() === chosen.link,
  `panel: played ${played.width}x${played.height} at ${page.url()}`);

// The picture saved where the show holds it: its device pixels, named
// after the scene and the size.
const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save-png')]);
const saved = path.join(work, 'saved.png');
await download.saveAs(saved);
check(download.suggestedFilename() === 'curveshow-scene1-97x151.png', `save: named ${download.suggestedFilename()}`);
check(Rgb(saved).equals(NativeRgb(97, 151, 1)), 'save: not the native picture');

// The start address plays the settings last played; an address with its
// own wins over them.
await Open(browser, url);
check(await State(page) === 'prompt', `saved settings: ${await State(page)} at the start address`);
await page.mouse.click(10, 10);
check(await WaitState(page, ['held']), `saved settings: not played at the start address: ${await State(page)}`);
const start = await CanvasRgb(page);
check(start.width === 97 && start.height === 151, `saved settings: ${start.width}x${start.height}`);
await Open(browser, `${url}?size=64x48&until-scene=1&speed=max&autoplay`);
check(await WaitState(page, ['held']), `an address's settings: ${await State(page)}`);
const own = await CanvasRgb(page);
check(own.width === 64 && own.height === 48, `an address's settings: ${own.width}x${own.height}`);
await browser.close();

// --- Resized fast --------------------------------------------------------------------
// Hundreds of window sizes 30 ms apart at device scales 1 to 3: the show plays
// on without an error and ends on the last size's picture. A scale beyond
// what the page draws smoothly is drawn at its cap.
{
  const resized = await Browser();
  const page = await Open(resized, `${url}?until-scene=1&speed=max&autoplay`);
  const cdp = await resized.newCDPSession(page);
  const errors = [];
  let seed = 35;
  const Next = (n) => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed % n;
  };
  for (let i = 0; i < 300; ++i) {
    const size = { width: 200 + Next(1000), height: 150 + Next(750), deviceScaleFactor: 1 + Next(3), mobile: false };
    await cdp.send('Emulation.setDeviceMetricsOverride', size);
    await page.waitForTimeout(30);
    if (i % 20 === 0 && await State(page) === 'error') errors.push(await page.evaluate(() => document.getElementById('message').textContent));
  }
  await cdp.send('Emulation.setDeviceMetricsOverride', { width: 400, height: 300, deviceScaleFactor: 2, mobile: false });
  await page.waitForFunction(() => document.querySelector('canvas').width === 800, null, { timeout: 10000 }).catch(() => {});
  check(await WaitState(page, ['held']), `resized: ${await State(page)}: ${await page.evaluate(() => document.getElementById('message').textContent)}`);
  check(errors.length === 0, `resized: errors on the way: ${errors.join('; ')}`);
  const last = await CanvasRgb(page);
  check(last.width === 800 && last.height === 600 && last.rgb.equals(NativeRgb(800, 600, 1)),
    `resized: ended on ${last.width}x${last.height}, not the last size's picture`);
  await cdp.send('Emulation.setDeviceMetricsOverride', { width: 800, height: 600, deviceScaleFactor: 16, mobile: false });
  const started = Date.now();
  await page.waitForFunction(() => document.querySelector('canvas').width !== 800, null, { timeout: 10000 }).catch(() => {});
  check(await WaitState(page, ['held'], 30000), `scale 16: ${await State(page)}`);
  const capped = await page.evaluate(() => [document.querySelector('canvas').width, document.querySelector('canvas').height]);
  check(capped.join('x') === '3200x2400', `scale 16: a canvas of ${capped.join('x')}, want 3200x2400`);
  console.log(`scale 16: held after ${Date.now() - started} ms`);
  await resized.close();
}

server.close();
fs.rmSync(work, { recursive: true, force: true });
Report();
