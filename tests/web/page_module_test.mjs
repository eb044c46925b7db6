// The page's module in Node, its page a stand-in that reports what the
// module asks of it: a drawing area the module cannot hold (sizes around
// 2^30 and 2^32 device pixels, whose byte counts overflow WebAssembly's
// 32-bit size_t) is refused in one line before anything is allocated; a
// show that plays writes only inside its picture (the bytes on both sides
// of it stay as they were, and every rectangle presented lies on it); and
// a page resized many times at device scale 3 keeps its memory bounded.
// Usage: node page_module_test.mjs SITE_DIR
import { execFileSync } from 'node:child_process';
import * as fs from 'node:fs';
import { createRequire } from 'node:module';
import * as path from 'node:path';

import { check, Report } from './checks.mjs';

const [site, native] = process.argv.slice(2);

// The page as the module sees it: a canvas of w x h device pixels.
const page = {
  w: 1,
  h: 1,
  presents: 0,
  outside: [],  // rectangles presented that do not lie on the picture
  running: 0,
  width: () => page.w,
  height: () => page.h,
  refreshRate: () => 60,
  takeEvent: () => -1,
  present(at, width, height, rects, count) {
    page.presents++;
    page.at = at;
    const r = module.HEAP32.subarray(rects >> 2, (rects >> 2) + 4 * count);
    for (let i = 0; i < count; ++i) {
      const [x, y, w, h] = r.subarray(4 * i, 4 * i + 4);
      if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width || y + h > height) page.outside.push([x, y, w, h]);
    }
    if (width !== page.w || height !== page.h || at + width * height * 4 > module.HEAPU8.length) {
      page.outside.push(['picture', at, width, height]);
    }
  },
  showPointer() {},
  keepAwake() {},
  run(backend) { page.running = backend; },
  halt() { page.running = 0; },
};
const CurveShow = createRequire(import.meta.url)(path.resolve(site, 'curveshow.js'));
// Its bytes read here: Node's fetch would take the file's name for an address.
const module = await CurveShow({ page, wasmBinary: fs.readFileSync(path.resolve(site, 'curveshow.wasm')) });
const Text = (pointer) => module.UTF8ToString(pointer);
const kStart = JSON.parse(Text(module._curveshow_page_names())).start;

// A show with those settings, as page.js hands them over.
function NewShow(settings) {
  const texts = settings.flat();
  const encoder = new TextEncoder();
  const pointers = module._curveshow_alloc(4 * texts.length + 4);
  const lengths = module._curveshow_alloc(4 * texts.length + 4);
  texts.forEach((text, i) => {
    const bytes = encoder.encode(text);
    const at = module._curveshow_alloc(bytes.length + 1);
    module.HEAPU8.set(bytes, at);
    module.HEAPU32[(pointers >> 2) + i] = at;
    module.HEAP32[(lengths >> 2) + i] = bytes.length;
  });
  return module._curveshow_page_new(settings.length, pointers, lengths);
}

// --- Drawing areas the module cannot hold -----------------------------------------
// CSS size x device scale; the module's memory may grow to 2 GiB.
for (const [width, height, scale, settings] of [
  [32768, 32769, 2, []],  // 2^32 + 2^17: wraps to 2^17 in 32 bits
  [32768, 32768, 2, []],  // 2^32: wraps to nothing
  [21846, 21846, 3, []],  // 2^32 + 2^18 and a little
  [65535, 65535, 1, []],  // just under 2^32
  [32768, 32768, 1, []],  // 2^30: its picture's bytes are 2^32
  [32767, 32767, 1, [['fps', '']]],  // just under 2^30
  [16384, 16384, 2, [['loop', '']]],  // 2^30
  [8192, 8192, 2, []],  // 2^28: 2 GiB at 8 bytes a pixel
]) {
  const name = `${width}x${height} at scale ${scale}`;
  page.w = width * scale;
  page.h = height * scale;
  page.presents = 0;
  const show = NewShow([['autoplay', ''], ...settings]);
  const memory = module.HEAPU8.length;
  const started = module._curveshow_page_start(show, 0);
  const want = `a drawing area of ${page.w}x${page.h} device pixels is more than the page can hold`;
  check(started === kStart.failed && Text(module._curveshow_page_problem(show)) === want,
    `${name}: start ${started}, says "${Text(module._curveshow_page_problem(show))}", want "${want}"`);
  check(module.HEAPU8.length === memory && page.presents === 0 && page.running === 0,
    `${name}: memory grew from ${memory} to ${module.HEAPU8.length}, ${page.presents} presents`);
}

// --- A show that plays writes only on its picture ---------------------------------
// The picture and the canvas's copy of it are one block of 8 bytes a pixel,
// kept from show to show: a first show at a large size leaves a block that
// each smaller show after it takes again, so the rest of that block, past
// the smaller picture, is memory nothing else may use. Filled with a canary
// once the show starts, it is as it was after many frames, and every
// rectangle presented lies on the picture. (A second show, smaller, finds
// where the block is: its first frame presents the picture.)
{
  const first = NewShow([['until-scene', '1']]);
  page.w = 1400;
  page.h = 1001;
  check(module._curveshow_page_start(first, 0) === kStart.playing, 'the first show did not play');
  const end = 8 * page.w * page.h;  // from the block's start
  module._curveshow_page_stop(first);
  page.w = 1400;
  page.h = 1000;
  check(module._curveshow_page_start(first, 0) === kStart.playing, 'the second show did not play');
  module._curveshow_page_frame(first);
  const block = page.at - 4 * page.w * page.h;
  module._curveshow_page_stop(first);
  for (const [width, height, scale] of [[97, 151, 3], [640, 480, 2], [4097, 1, 1], [1, 2049, 2], [1399, 999, 1]]) {
    const name = `${width}x${height} at scale ${scale}`;
    page.w = width * scale;
    page.h = height * scale;
    page.outside = [];
    const show = NewShow([['speed', 'max'], ['until-scene', '2']]);
    check(module._curveshow_page_start(show, 0) === kStart.playing, `${name}: did not play`);
    const pixels = page.w * page.h;
    const canary = block + 8 * pixels;
    module.HEAPU8.fill(0xa5, canary, block + end);
    let frames = 0;
    while (module._curveshow_page_frame(show) >= 0 && ++frames < 60);
    check(page.at === block + 4 * pixels, `${name}: the picture is not in the block the first show left`);
    check(module.HEAPU8.subarray(canary, block + end).every((byte) => byte === 0xa5),
      `${name}: the canary past the picture changed in ${frames} frames`);
    check(page.outside.length === 0, `${name}: presented off the picture: ${JSON.stringify(page.outside.slice(0, 3))}`);
    module._curveshow_page_stop(show);
  }
}

// --- Resized many times, the memory stays bounded ---------------------------------
// 200 sizes at scale 3, growing as a window is dragged larger and then at
// random, each a new show with a few frames: the module's memory ends
// within twice the largest show's (its memory can grow but never shrink).
{
  const show = NewShow([['fps', '']]);
  let seed = 1;
  const Random = (n) => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed % n;
  };
  let largest = 0;
  for (let i = 0; i < 200; ++i) {
    const [width, height] = i < 100 ? [400 + 9 * i, 300 + 5 * i] : [400 + Random(900), 300 + Random(500)];
    page.w = 3 * width;
    page.h = 3 * height;
    module._curveshow_page_stop(show);
    if (module._curveshow_page_start(show, 0) !== kStart.playing) {
      check(false, `resizing: ${width}x${height} did not play: ${Text(module._curveshow_page_problem(show))}`);
      break;
    }
    for (let frame = 0; frame < 3; ++frame) module._curveshow_page_frame(show);
    largest = Math.max(largest, page.w * page.h * 12);  // the window's 8 bytes a pixel, and the picture's 4 (fps)
  }
  const mib = (bytes) => (bytes / 1048576).toFixed(0);
  console.log(`memory after 200 resizes at scale 3: ${mib(module.HEAPU8.length)} MiB; ` +
    `the largest show's pictures ${mib(largest)} MiB`);
  check(module.HEAPU8.length <= 2 * largest,
    `resizing: ${mib(module.HEAPU8.length)} MiB of memory, the largest show's ${mib(largest)} MiB`);
}

// --- The drawing the page saves ----------------------------------------------------
// The same size and last scene through the native program's --svg: a trace
// scene that leaves the drawing, and the dots of a figure.
for (const [width, height, scene] of [[200, 150, 2], [150, 200, 5]]) {
  const show = NewShow([['until-scene', String(scene)]]);
  const drawing = Text(module._curveshow_page_drawing(show, width, height));
  const want = execFileSync(native, ['--headless', '--size', `${width}x${height}`, '--until-scene', String(scene),
    '--svg', '-']).toString();
  check(drawing.length > 1000 && drawing === want,
    `the page's drawing of scene ${scene} at ${width}x${height}: ${drawing.length} bytes, the native ${want.length}`);
}

Report();
