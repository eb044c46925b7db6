// The web page in Debian's Chromium, headless, driven by playwright-core,
// the site served on 127.0.0.1 from build-web/site: its pixels against the
// native program's pictures, the drawing it saves against the native SVG,
// what ends a show and what does not, a hidden tab, a bad setting, and the
// wake lock.
// Usage: node page_test.mjs NATIVE_PROGRAM SITE_DIR
import { execFileSync } from 'node:child_process';
import * as fs from 'node:fs';
import * as os from 'node:os';
import * as path from 'node:path';
import { chromium } from 'playwright-core';

import { CanvasRgb, check, Report } from './checks.mjs';
import { ServeSite } from './serve_site.mjs';

const [native, site] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'curveshow-web-'));

// The site as a static host serves it.
const { server, url: site_url } = await ServeSite(site);

// Chromium as Debian ships it, with a profile of its own and nothing
// fetched from anywhere; device scale factor as asked. No service worker:
// each page here is served as it is asked for (app_test.mjs has the
// worker).
const profiles = [];
async function Browser(scale) {
  const profile = fs.mkdtempSync(path.join(work, 'profile-'));
  profiles.push(profile);
  return chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
    viewport: { width: 800, height: 600 },
    deviceScaleFactor: scale,
    serviceWorkers: 'block',
  });
}

async function Open(browser, query, { init } = {}) {
  const page = await browser.newPage();
  page.on('pageerror', (error) => check(false, `${query}: page error: ${error.message}`));
  if (init) await page.addInitScript(init);
  await page.goto(site_url + query);
  await page.waitForFunction(() => document.body.dataset.state !== 'loading');
  return page;
}
const State = (page) => page.evaluate(() => document.body.dataset.state);
const WaitState = (page, states, timeout = 60000) =>
  page.waitForFunction((s) => s.includes(document.body.dataset.state), states, { timeout }).then(() => true, () => false);

// The native program's picture after that scene, as R, G, B bytes.
function NativeRgb(width, height, scene) {
  const png = path.join(work, `native-${width}x${height}-${scene}.png`);
  execFileSync(native, ['--headless', '--size', `${width}x${height}`, '--until-scene', `${scene}`, '--png', png]);
  return execFileSync('convert', [png, '-depth', '8', 'rgb:-'], { maxBuffer: 1 << 30 });
}

function Differing(a, b) {
  let count = 0;
  for (let i = 0; i < a.length; i += 3) {
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) count++;
  }
  return count;
}

// --- The same pixels as the native program ------------------------------------
// At device scale 1 and 2 the canvas has the drawing area's device pixels,
// and scene 13's picture is the native one, pixel for pixel; and at an odd
// size, whose areas end in odd columns.
// The first is started by a click, full screen, as a visitor starts it.
for (const [scale, width, height, autoplay] of [[1, 640, 480, ''], [2, 640, 480, '&autoplay'], [1, 97, 151, '&autoplay']]) {
  const browser = await Browser(scale);
  const page = await Open(browser, `?size=${width}x${height}&speed=max&until-scene=13${autoplay}`);
  if (!autoplay) await page.mouse.click(10, 10);
  check(await WaitState(page, ['held']), `scale ${scale}: the show did not end on scene 13: ${await State(page)}`);
  const got = await CanvasRgb(page);
  const want = { width: width * scale, height: height * scale };
  check(got.width === want.width && got.height === want.height,
    `scale ${scale}: canvas ${got.width}x${got.height}, want ${want.width}x${want.height}`);
  if (got.width === want.width && got.height === want.height) {
    const differ = Differing(got.rgb, NativeRgb(want.width, want.height, 13));
    check(differ === 0, `scale ${scale}: ${differ} pixels differ from the native picture`);
  }
  await browser.close();
}

const browser = await Browser(1);

// --- The drawing it saves ---------------------------------------------------------
// Beside "Save picture", "Save drawing (SVG)" saves the figures after the
// last scene at the canvas's size: the native --svg's, byte for byte.
{
  const page = await Open(browser, '?size=160x120&speed=max&until-scene=13&autoplay');
  check(await WaitState(page, ['held']), `save drawing: not held on scene 13: ${await State(page)}`);
  await page.evaluate(() => {
    HTMLAnchorElement.prototype.click = function () {
      fetch(this.href).then((r) => r.text()).then((text) => { window.saved = { name: this.download, text }; });
    };
  });
  await page.click('#save-drawing');
  const saved = await page.waitForFunction(() => window.saved, null, { timeout: 60000 }).then((h) => h.jsonValue(),
    () => null);
  const want = execFileSync(native, ['--headless', '--size', '160x120', '--until-scene', '13', '--svg', '-']).toString();
  check(saved && saved.name === 'curveshow-scene13-160x120.svg' && saved.text === want,
    `save drawing: ${saved ? `${saved.name}, ${saved.text.length} bytes` : 'nothing saved'}; want ${want.length} bytes`);
  await page.close();
}

// A wake lock that records what is asked of it.
const kRecordWakeLock = `
  window.wakeLog = [];
  Object.defineProperty(navigator, 'wakeLock', { configurable: true, value: {
    request(type) {
      wakeLog.push('request ' + type);
      const lock = new EventTarget();
      let held = true;
      const lose = (why) => {
        if (!held) return;
        held = false;
        wakeLog.push(why);
        lock.dispatchEvent(new Event('release'));
      };
      lock.release = () => { lose('release'); return Promise.resolve(); };
      // as browsers do, a hidden tab loses it
      document.addEventListener('visibilitychange', () => { if (document.hidden) lose('lost'); });
      return Promise.resolve(lock);
    },
  } });`;

// --- What ends a show ------------------------------------------------------------
// A click and a character key end it, the page clears and the prompt comes
// back; an arrow key does not. The gesture that starts it is a click.
for (const [name, end] of [
  ['click', (page) => page.mouse.click(400, 300)],
  ['key', (page) => page.keyboard.press('q')],
]) {
  const page = await Open(browser, '?speed=0.5');
  check(await State(page) === 'prompt', `${name}: no prompt at first: ${await State(page)}`);
  await page.mouse.click(400, 300);
  check(await WaitState(page, ['playing'], 5000), `${name}: a click did not start the show`);
  await page.waitForTimeout(500);
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('Shift');
  await page.waitForTimeout(300);
  check(await State(page) === 'playing', `${name}: an arrow key or Shift ended the show`);
  const before = await CanvasRgb(page);
  check(before.rgb.some((v) => v !== 0), `${name}: nothing drawn after 800 ms`);
  await end(page);
  check(await WaitState(page, ['prompt'], 5000), `${name}: did not end the show: ${await State(page)}`);
  const after = await CanvasRgb(page);
  check(after.rgb.every((v) => v === 0), `${name}: the canvas was not cleared at the end`);
  await page.close();
}

// --- Manners --------------------------------------------------------------------
// Reduced motion: autoplay waits for a click. A resize starts the show again
// at the new size. fps: the corner overlay, white on black, over the show.
// A drawing area that faults says so in the program's words.
{
  const page = await browser.newPage();
  await page.emulateMedia({ reducedMotion: 'reduce' });
  await page.goto(`${site_url}?autoplay`);
  await page.waitForFunction(() => document.body.dataset.state !== 'loading');
  await page.waitForTimeout(300);
  check(await State(page) === 'prompt', `reduced motion: autoplay started by itself: ${await State(page)}`);
  await page.mouse.click(400, 300);
  check(await WaitState(page, ['playing'], 5000), 'reduced motion: a click did not start the show');
  await page.close();
}
{
  const page = await Open(browser, '?autoplay&fps&speed=0.5');
  check(await WaitState(page, ['playing'], 5000), 'resize: autoplay did not start');
  await page.waitForTimeout(700);
  const corner = await page.evaluate(() =>
    Array.from(document.querySelector('canvas').getContext('2d').getImageData(8, 8, 60, 20).data));
  check(corner.some((v, i) => i % 4 === 0 && v === 255), 'fps: no overlay in the corner');
  await page.setViewportSize({ width: 500, height: 400 });
  await page.waitForTimeout(500);
  const size = await page.evaluate(() => [document.querySelector('canvas').width, document.querySelector('canvas').height]);
  check(size[0] === 500 && size[1] === 400, `resize: canvas ${size}, want 500,400`);
  check(await State(page) === 'playing', `resize: ${await State(page)}, want playing on`);
  await page.close();
}
{
  const page = await Open(browser, '?size=1x5&speed=max&autoplay');
  check(await WaitState(page, ['error'], 30000), `a fault: ${await State(page)}`);
  const message = await page.evaluate(() => document.getElementById('message').textContent);
  check(message === 'run-time fault in scene 5, step 1: division by zero', `a fault: says "${message}"`);
  await page.close();
}

// --- A hidden tab -----------------------------------------------------------------
// Scenes 1 and 2 take 2.8 s at speed 5 (0.7 million steps). Hidden after
// 0.3 s for 4 s, the page presents nothing; seen again, it has kept its place
// in time and catches up at once to the end (a show that stood still while
// hidden would need 2.5 s more).
{
  const page = await Open(browser, '?speed=5&until-scene=2');
  await page.mouse.click(400, 300);
  await page.waitForTimeout(300);
  const SetHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await SetHidden(true);
  await page.waitForTimeout(100);
  const presents = await page.evaluate(() => window.curveshowPresents);
  await page.waitForTimeout(4000);
  check(await page.evaluate(() => window.curveshowPresents) === presents, 'hidden: the page presented while hidden');
  check(await State(page) === 'playing', `hidden: ${await State(page)} while hidden, want playing`);
  const shown = Date.now();
  await SetHidden(false);
  check(await WaitState(page, ['held'], 5000), 'hidden: did not reach the end once shown');
  const late = Date.now() - shown;
  check(late < 1200, `hidden: took ${late} ms to catch up once shown, want at once`);
  await page.close();
}

// --- A bad setting ---------------------------------------------------------------
// Named as the address spells it, in one wording for each kind of mistake,
// the settings the page takes (in its own words), and nothing played.
for (const [query, words] of [
  ['?speed=fast', "speed wants a factor from 0.01 to 1000 or 'max', not 'fast'"],
  ['?until-scene=21&autoplay', "until-scene wants a scene number from 1 to 20, not '21'"],
  ['?frame-rate=5', "frame-rate wants a whole number of frames a second from 10 to 240, not '5'"],
  ['?size=640', "size wants WxH, each side 1 to 65535, not '640'"],
  ['?speed', "setting 'speed' needs a value"],
  ['?loop=1', "setting 'loop' takes no value"],
  ['?autoplay=0', "setting 'autoplay' takes no value"],
  ['?wallpaper=yes', "setting 'wallpaper' takes no value"],
  ['?speed=2&speed=3', "setting 'speed' is given twice"],
  ['?loop&fps&loop', "setting 'loop' is given twice"],
  ['?speed=1%00garbage', "speed wants a factor from 0.01 to 1000 or 'max', not '1\\x00garbage'"],
  ['?loop%00junk=', "the page has no setting 'loop\\x00junk'"],
  ['?log=x', "the page has no setting 'log'"],
]) {
  const page = await Open(browser, query);
  await page.mouse.click(400, 300);
  await page.waitForTimeout(300);
  const seen = await page.evaluate(() => ({
    state: document.body.dataset.state,
    message: document.getElementById('message').textContent,
    accepted: document.getElementById('accepted').textContent,
    presents: window.curveshowPresents || 0,
    visible: !document.getElementById('problem').hidden,
  }));
  check(seen.state === 'error' && seen.visible, `${query}: state ${seen.state}, message shown ${seen.visible}`);
  check(seen.message === words, `${query}: says "${seen.message}", want "${words}"`);
  check(/speed=X: .*'max'/.test(seen.accepted) && /size=WxH: /.test(seen.accepted) &&
    /\nwallpaper: /.test(seen.accepted) && !/--|record|daemon/.test(seen.accepted),
  `${query}: the page's settings are not shown in its own words: ${seen.accepted}`);
  check(seen.presents === 0, `${query}: played (${seen.presents} presents)`);
  await page.close();
}

// --- Where the page cannot play ---------------------------------------------------
// Opened from a file, or with its module missing: one line that says how to
// serve it. A drawing area larger than the module can hold (its bytes
// overflow 32 bits at scale 2): the page's one line, nothing played.
{
  const page = await browser.newPage();
  await page.goto(`file://${path.resolve(site, 'index.html')}?autoplay`);
  check(await WaitState(page, ['error'], 10000), `from a file: ${await State(page)}`);
  const message = await page.evaluate(() => document.getElementById('message').textContent);
  check(/^the page cannot load its show from a file: serve .*python3 -m http\.server --bind 127\.0\.0\.1/.test(message) && !message.includes('\n'),
    `from a file: says "${message}"`);
  await page.close();
}
{
  const page = await browser.newPage();
  await page.route('**/curveshow.wasm?*', (route) => route.abort());
  await page.goto(`${site_url}?autoplay`);
  check(await WaitState(page, ['error'], 10000), `no module: ${await State(page)}`);
  const message = await page.evaluate(() => document.getElementById('message').textContent);
  check(/^the page's show did not load \(.*\): serve .*python3 -m http\.server --bind 127\.0\.0\.1/.test(message) && !message.includes('\n'),
    `no module: says "${message}"`);
  await page.close();
}
for (const [scale, width, height] of [[2, 32768, 32769], [1, 32768, 32768]]) {
  const big = await Browser(scale);
  const page = await Open(big, `?size=${width}x${height}&autoplay`);
  check(await WaitState(page, ['error'], 10000), `${width}x${height} at scale ${scale}: ${await State(page)}`);
  const message = await page.evaluate(() => document.getElementById('message').textContent);
  const want = `a drawing area of ${width * scale}x${height * scale} device pixels is more than the page can hold`;
  check(message === want, `${width}x${height} at scale ${scale}: says "${message}", want "${want}"`);
  await big.close();
}

// --- A wallpaper -------------------------------------------------------------------
// It plays at once, with no prompt and no full screen, forever; a click and
// a key do not end it; it never asks for a wake lock. Where less motion is
// asked for it shows a still picture: the first scene's last, as the
// native program draws it.
{
  const page = await Open(browser, '?wallpaper&speed=5', { init: kRecordWakeLock });
  check(await WaitState(page, ['playing'], 5000), `wallpaper: did not play at once: ${await State(page)}`);
  await page.mouse.click(400, 300);
  await page.keyboard.press('q');
  await page.keyboard.press('Enter');
  await page.waitForTimeout(300);
  const seen = await page.evaluate(() => ({
    state: document.body.dataset.state,
    full: Boolean(document.fullscreenElement),
    prompt: !document.getElementById('prompt').hidden,
    wake: window.wakeLog.join(', '),
    presents: window.curveshowPresents || 0,
  }));
  check(seen.state === 'playing' && !seen.full && !seen.prompt,
    `wallpaper: after a click and keys: ${JSON.stringify(seen)}`);
  check(seen.wake === '', `wallpaper: asked for a wake lock: ${seen.wake}`);
  await page.waitForTimeout(500);
  const later = await page.evaluate(() => window.curveshowPresents || 0);
  check(later > seen.presents, `wallpaper: stopped drawing (${seen.presents}, then ${later} presents)`);
  await page.close();
}
{
  const page = await browser.newPage();
  await page.addInitScript(kRecordWakeLock);
  await page.emulateMedia({ reducedMotion: 'reduce' });
  await page.goto(`${site_url}?wallpaper`);
  check(await WaitState(page, ['still'], 30000), `wallpaper, reduced motion: ${await State(page)}`);
  // Drawn whole at once, then nothing more.
  await page.waitForTimeout(300);
  const presents = await page.evaluate(() => window.curveshowPresents);
  await page.waitForTimeout(500);
  const more = await page.evaluate(() => window.curveshowPresents);
  check(more === presents, `wallpaper, reduced motion: ${presents} presents, then ${more}`);
  const got = await CanvasRgb(page);
  const differ = Differing(got.rgb, NativeRgb(got.width, got.height, 1));
  check(differ === 0, `wallpaper, reduced motion: ${differ} pixels differ from scene 1's picture`);
  check(await page.evaluate(() => window.wakeLog.join(', ')) === '', 'wallpaper, reduced motion: a wake lock');
  // Resized, it is drawn again at the new size.
  await page.setViewportSize({ width: 500, height: 400 });
  await page.waitForFunction((n) => window.curveshowPresents > n, more, { timeout: 30000 }).catch(() => {});
  const resized = await CanvasRgb(page);
  check(resized.width === 500 && resized.height === 400 && await State(page) === 'still',
    `wallpaper, reduced motion, resized: ${resized.width}x${resized.height}, ${await State(page)}`);
  const differ500 = Differing(resized.rgb, NativeRgb(500, 400, 1));
  check(differ500 === 0, `wallpaper, reduced motion, resized: ${differ500} pixels differ from scene 1's picture`);
  await page.close();
}

// --- On battery ----------------------------------------------------------------
// The Battery Status API stubbed: a wallpaper on a discharging battery
// stands still, its picture kept (not black); charging, it plays again.
// Asked to play on battery, it plays.
const kBattery = `
  window.battery = new EventTarget();
  battery.charging = false;
  Object.defineProperty(navigator, 'getBattery', { configurable: true, value: () => Promise.resolve(battery) });`;
const Presents = (page) => page.evaluate(() => window.curveshowPresents || 0);
const Charging = (page, charging) => page.evaluate((c) => {
  window.battery.charging = c;
  window.battery.dispatchEvent(new Event('chargingchange'));
}, charging);
{
  const page = await Open(browser, '?wallpaper&speed=5', { init: kBattery });
  check(await WaitState(page, ['playing'], 5000), `on battery: the wallpaper did not start: ${await State(page)}`);
  await page.waitForTimeout(500);
  const paused = await Presents(page);
  await page.waitForTimeout(1000);
  check(await Presents(page) === paused, `on battery: ${await Presents(page) - paused} presents in a second`);
  const { rgb } = await CanvasRgb(page);
  check(rgb.some((byte) => byte !== 0), 'on battery: the picture is black');
  await Charging(page, true);
  await page.waitForTimeout(500);
  check(await Presents(page) > paused, 'charging: the wallpaper does not play again');
  await Charging(page, false);
  await page.waitForTimeout(300);
  const again = await Presents(page);
  await page.waitForTimeout(700);
  check(await Presents(page) === again, 'unplugged again: the wallpaper plays on');
  await page.close();
}
{
  const page = await Open(browser, '?wallpaper&speed=5&on-battery=play', { init: kBattery });
  check(await WaitState(page, ['playing'], 5000), `on-battery=play: ${await State(page)}`);
  await page.waitForTimeout(300);
  const before = await Presents(page);
  await page.waitForTimeout(500);
  check(await Presents(page) > before, 'on-battery=play: the wallpaper stood still');
  await page.close();
}

// --- The wake lock ---------------------------------------------------------------
// Asked for by the plain show, taken again when the tab is seen again (the
// browser lets it go when hidden), let go at the end; never asked for with
// loop; and where the browser has none, the show plays all the same.

{
  const page = await Open(browser, '?speed=2&until-scene=1', { init: kRecordWakeLock });
  await page.mouse.click(400, 300);
  await page.waitForTimeout(300);
  const Log = () => page.evaluate(() => window.wakeLog.join(', '));
  check(await Log() === 'request screen', `wake lock, plain show: ${await Log()}`);
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    document.dispatchEvent(new Event('visibilitychange'));
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => false });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await page.waitForTimeout(100);
  check(await Log() === 'request screen, lost, request screen',
    `wake lock, hidden and seen again: ${await Log()}`);
  await page.keyboard.press('Enter');
  await WaitState(page, ['prompt'], 5000);
  await page.waitForTimeout(100);
  check(await Log() === 'request screen, lost, request screen, release', `wake lock, at the end: ${await Log()}`);
  await page.close();
}
{
  const page = await Open(browser, '?loop&speed=2', { init: kRecordWakeLock });
  await page.mouse.click(400, 300);
  await page.waitForTimeout(500);
  check(await State(page) === 'playing', `wake lock, loop: ${await State(page)}`);
  const log = await page.evaluate(() => window.wakeLog.join(', '));
  check(log === '', `wake lock, loop: ${log}, want no request`);
  await page.close();
}
{
  const page = await Open(browser, '?speed=max&until-scene=1&autoplay',
    { init: 'Object.defineProperty(Navigator.prototype, "wakeLock", { value: undefined });' });
  check(await WaitState(page, ['held'], 30000), `no wake lock API: ${await State(page)}`);
  await page.close();
}

await browser.close();
server.close();
fs.rmSync(work, { recursive: true, force: true });
Report();
