// The page around the show: its settings from the address, the prompt, full
// screen, the canvas at the screen's device pixels, and the browser's loop,
// which calls the show a frame at a time. The show itself, its pace and what
// ends it are the module's, as on the desktop; the window backend in
// src/platform/web/ talks to this page through Module.page.
'use strict';

// What went wrong, in place of the show, in one line (with the settings the
// page takes, when a setting was wrong).
function Say(message, { help = '' } = {}) {
  if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  document.getElementById('message').textContent = message;
  document.getElementById('accepted').textContent = help;
  document.getElementById('settings').hidden = !help;
  document.getElementById('problem').hidden = false;
  document.getElementById('stage').hidden = true;
  document.body.dataset.state = 'error';
}
const Why = (error) => String((error && error.message) || error).split('\n')[0];

(async () => {
  const body = document.body;
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('show');
  const prompt = document.getElementById('prompt');
  const context = canvas.getContext('2d', { alpha: false });

  const setState = (state) => { body.dataset.state = state; };

  // The module itself failed (a trap, an abort): said, never a silent
  // black page.
  function Broken(error) {
    running = 0;
    playing = false;
    Say(`the show failed: ${Why(error)}`);
  }

  // The module, or null once the page has said why there is none: a browser
  // loads it only from a web server, never from a file.
  const kServeIt = 'serve the page\'s folder with scripts/serve-web (or any static file server) and open the ' +
    'address it prints';
  async function LoadModule() {
    if (location.protocol === 'file:') {
      Say(`the page cannot load its show from a file: ${kServeIt}`);
      return null;
    }
    try {
      if (typeof CurveShow !== 'function') throw new Error('curveshow.js did not load');
      return await CurveShow({ page });
    } catch (error) {
      Say(`the page's show did not load (${Why(error)}): ${kServeIt}, with curveshow.js and curveshow.wasm ` +
        'beside index.html');
      return null;
    }
  }

  // --- What the backend asks of the page -----------------------------------
  const events = [];  // window events waiting for the backend, as kinds
  // The window system's news: the show hears of it at the next frame.
  const Post = (kind) => {
    events.push(kind);
    dueAt = 0;
  };
  let kEvent = null;  // the events' numbers, from the module
  let image = null;  // an ImageData over the module's picture memory
  let wakeLock = null;
  let wantAwake = false;
  let running = 0;  // the backend whose show the loop plays
  let dueAt = 0;  // its next call, in performance.now() time

  const page = {
    // The drawing area in device pixels.
    width: () => canvas.width,
    height: () => canvas.height,
    takeEvent: () => (events.length ? events.shift() : -1),
    // Puts rectangles [x, y, w, h]... of the RGBA picture at `at` on the canvas.
    present(at, width, height, rects, count) {
      const bytes = width * height * 4;
      if (!image || image.data.buffer !== module.HEAPU8.buffer || image.data.byteOffset !== at ||
          image.width !== width || image.height !== height) {
        image = new ImageData(new Uint8ClampedArray(module.HEAPU8.buffer, at, bytes), width, height);
      }
      const r = module.HEAP32.subarray(rects >> 2, (rects >> 2) + 4 * count);
      window.curveshowPresents = (window.curveshowPresents || 0) + 1;  // for the tests
      for (let i = 0; i < count; ++i) {
        context.putImageData(image, 0, 0, r[4 * i], r[4 * i + 1], r[4 * i + 2], r[4 * i + 3]);
      }
    },
    showPointer(visible) { body.classList.toggle('no-pointer', !visible); },
    refreshRate: () => refreshHz,
    // The browser's loop plays the show whose backend is at `backend`.
    run(backend) {
      running = backend;
      dueAt = 0;
      Animate();
    },
    halt() { running = 0; },
    // The Screen Wake Lock while the plain show plays; where the browser has
    // none, or refuses it, the show plays on all the same.
    keepAwake(on) {
      wantAwake = on;
      if (on) TakeWakeLock();
      else if (wakeLock) {
        wakeLock.release().catch(() => {});
        wakeLock = null;
      }
    },
  };
  function TakeWakeLock() {
    if (!wantAwake || wakeLock || document.hidden || !navigator.wakeLock) return;
    Promise.resolve().then(() => navigator.wakeLock.request('screen')).then((lock) => {
      if (!wantAwake) {
        lock.release().catch(() => {});
        return;
      }
      wakeLock = lock;
      lock.addEventListener('release', () => { if (wakeLock === lock) wakeLock = null; });
    }).catch(() => {});
  }

  // The display's rate, from the time between animation frames (the median
  // of the last few): the show's frames come at that rate, whatever it is.
  // One loop of animation frames measures it and plays the show; it stops
  // when it has nothing to do, and a show or a new measure starts it again.
  let refreshHz = 0;
  const gaps = [];
  let lastFrame = 0;
  let animating = false;
  function Animate() {
    if (animating) return;
    animating = true;
    lastFrame = 0;
    requestAnimationFrame(Loop);
  }
  function Loop(now) {
    if (lastFrame) {
      gaps.push(now - lastFrame);
      if (gaps.length > 31) gaps.shift();
      if (gaps.length >= 7) {
        const sorted = [...gaps].sort((a, b) => a - b);
        refreshHz = 1000 / sorted[sorted.length >> 1];
      }
    }
    lastFrame = now;
    try {
      if (running) Tick(now);
    } catch (error) {
      Broken(error);
    }
    animating = Boolean(running) || gaps.length < 7;
    if (animating) requestAnimationFrame(Loop);
  }
  Animate();
  const Measured = () => new Promise((resolve) => {
    const check = () => (refreshHz || document.hidden ? resolve() : setTimeout(check, 20));
    check();
  });

  const module = await LoadModule();
  if (!module) return;
  const Text = (pointer) => module.UTF8ToString(pointer);
  // How the page's events and a show's ends are numbered: the module says.
  const names = JSON.parse(Text(module._curveshow_page_names()));
  kEvent = names.event;
  const kEnd = names.end;
  const kStart = names.start;

  // --- Settings ---------------------------------------------------------------
  // Each as the address has it once its escapes are undone, handed over
  // whole (a NUL too): what it means is the module's to say.
  const texts = [];
  for (const [name, value] of new URLSearchParams(location.search)) texts.push(name, value);
  const show = WithTexts(texts, (pointers, lengths) => module._curveshow_page_new(texts.length / 2, pointers, lengths));
  const problem = Text(module._curveshow_page_problem(show));
  if (problem) {
    Say(problem, { help: Text(module._curveshow_page_help()) });
    return;
  }
  // A wallpaper plays at once and takes no input, and never full screen.
  const wallpaper = module._curveshow_page_wallpaper(show) !== 0;
  const autoplay = wallpaper || module._curveshow_page_autoplay(show) !== 0;
  const fixed = { width: module._curveshow_page_width(show), height: module._curveshow_page_height(show) };
  if (fixed.width) {
    stage.classList.remove('fill');
    canvas.style.width = `${fixed.width}px`;
    canvas.style.height = `${fixed.height}px`;
  }

  // Texts into the module's memory for one call: an array of pointers and
  // one of lengths in bytes.
  function WithTexts(list, call) {
    const encoder = new TextEncoder();
    const pointers = module._curveshow_alloc(4 * list.length + 4);
    const lengths = module._curveshow_alloc(4 * list.length + 4);
    const held = list.map((text, i) => {
      const bytes = encoder.encode(text);
      const at = module._curveshow_alloc(bytes.length + 1);
      module.HEAPU8.set(bytes, at);
      module.HEAPU32[(pointers >> 2) + i] = at;
      module.HEAP32[(lengths >> 2) + i] = bytes.length;
      return at;
    });
    try {
      return call(pointers, lengths);
    } finally {
      held.forEach((at) => module._curveshow_free(at));
      module._curveshow_free(pointers);
      module._curveshow_free(lengths);
    }
  }

  // --- The canvas at device pixels --------------------------------------------
  // The browser's own count of device pixels where it gives one (exact at
  // fractional scales); else the CSS size times devicePixelRatio.
  let playing = false;
  let still = false;  // a still picture in place of the show
  let starting = false;  // full screen is coming, and the show after it
  function SetCanvasSize(width, height) {
    width = Math.max(1, width);
    height = Math.max(1, height);
    if (canvas.width === width && canvas.height === height) return;
    canvas.width = width;
    canvas.height = height;
    image = null;
    // A new size is a new show, as the hack starts again in a resized
    // window (and a new still picture).
    if (playing || still) {
      module._curveshow_page_stop(show);
      Start();
    }
  }
  const observer = new ResizeObserver(([entry]) => {
    const css = entry.contentBoxSize[0];
    const width = css.inlineSize * devicePixelRatio;
    const height = css.blockSize * devicePixelRatio;
    // The browser's count is the pixels the canvas really covers; one that
    // disagrees with the ratio by more than rounding (a browser emulating
    // another scale) is not taken.
    const box = entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
    if (box && Math.abs(box.inlineSize - width) <= 1 && Math.abs(box.blockSize - height) <= 1) {
      SetCanvasSize(box.inlineSize, box.blockSize);
    } else {
      SetCanvasSize(Math.round(width), Math.round(height));
    }
  });
  try {
    observer.observe(canvas, { box: 'device-pixel-content-box' });
  } catch (error) {
    observer.observe(canvas);
  }

  // --- Prompt, start, end -------------------------------------------------------
  const frameMs = [];  // main-thread time of each frame's work, for the benchmark
  window.curveshowFrameMs = frameMs;
  const reducedMotion = matchMedia('(prefers-reduced-motion: reduce)');
  let heldPicture = false;

  function ShowPrompt() {
    playing = false;
    heldPicture = false;
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    prompt.hidden = false;
    setState('prompt');
  }

  function Clear() {
    context.fillStyle = '#000';
    context.fillRect(0, 0, canvas.width, canvas.height);
  }

  function Start() {
    events.length = 0;  // what the last show left unheard is not this one's
    prompt.hidden = true;
    let started;
    try {
      started = module._curveshow_page_start(show, reducedMotion.matches ? 1 : 0);
    } catch (error) {
      return Broken(error);
    }
    if (started === kStart.failed) return Failed();
    playing = started === kStart.playing;
    still = started === kStart.still;
    setState(playing ? 'playing' : 'still');
  }

  // A show that cannot start, or that faulted: what went wrong, in place
  // of the show.
  function Failed() {
    playing = false;
    running = 0;
    Say(Text(module._curveshow_page_problem(show)));
  }

  // The browser's loop: once a display frame, the show's frame when it is
  // due. The time it takes is kept for the benchmark.
  function Tick(now) {
    if (now + 1 >= dueAt) {
      const started = performance.now();
      const wait = module._curveshow_page_frame(show);
      frameMs.push(performance.now() - started);
      if (frameMs.length > 1 << 17) frameMs.splice(0, 1 << 16);  // a looping show plays for days
      if (wait < 0) {
        running = 0;
        return Ended(module._curveshow_page_outcome(show));
      }
      dueAt = started + wait;
    }
  }

  // The show is over: on its last scene's picture (held, full screen as it
  // was, until a click or a key), or by itself after its closing clear, or
  // by its user, after which the page clears; then the prompt again.
  function Ended(outcome) {
    playing = false;
    module._curveshow_page_stop(show);
    if (outcome === kEnd.faulted) return Failed();
    if (outcome === kEnd.held) {
      heldPicture = true;
      setState('held');
      return;
    }
    if (outcome === kEnd.byUser) Clear();
    ShowPrompt();
  }

  // The user's gesture: full screen (which only a gesture may ask for),
  // then the show at the size full screen gives. Where full screen is
  // refused the show plays in the page.
  function Begin() {
    if (autoplay || !stage.requestFullscreen) return Start();
    starting = true;
    stage.requestFullscreen().catch(() => {}).then(() => {
      starting = false;
      Start();
    });
  }

  // A key that produces a character, as the desktop window takes it:
  // printable characters, Enter, Escape, Backspace, Tab, Ctrl with a letter.
  function IsCharacterKey(event) {
    if (event.ctrlKey && /^[a-z]$/i.test(event.key)) return true;
    if (event.altKey || event.metaKey) return false;
    return event.key.length === 1 || ['Enter', 'Escape', 'Backspace', 'Tab'].includes(event.key);
  }

  // The figures after the last scene at the canvas's size, as the command
  // line's --svg draws them: the module runs the show out of sight.
  document.getElementById('save-drawing').addEventListener('click', (event) => {
    event.stopPropagation();
    let svg;
    try {
      svg = Text(module._curveshow_page_drawing(show, canvas.width, canvas.height));
    } catch (error) {
      return Broken(error);
    }
    if (!svg) return Say(Text(module._curveshow_page_problem(show)));
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([svg], { type: 'image/svg+xml' }));
    link.download = `curveshow-${canvas.width}x${canvas.height}.svg`;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  });

  addEventListener('click', (event) => {
    if (wallpaper || body.dataset.state === 'error' || starting) return;
    event.preventDefault();
    if (playing) Post(kEvent.click);
    else if (heldPicture) { Clear(); ShowPrompt(); }
    else Begin();
  });
  addEventListener('keydown', (event) => {
    if (wallpaper || body.dataset.state === 'error' || starting || !IsCharacterKey(event)) return;
    event.preventDefault();
    if (playing) Post(kEvent.key);
    else if (heldPicture) { Clear(); ShowPrompt(); }
    else Begin();
  });
  // Escape leaves full screen before the page sees the key: leaving it is
  // the window closing.
  document.addEventListener('fullscreenchange', () => {
    if (document.fullscreenElement || autoplay) return;
    if (playing) Post(kEvent.close);
    else if (heldPicture) {
      Clear();
      ShowPrompt();
    }
  });
  // A hidden tab is a covered window: nothing is drawn, the show keeps its
  // place in time, and the wake lock, which the browser lets go, is taken
  // again when the tab is seen.
  document.addEventListener('visibilitychange', () => {
    Post(document.hidden ? kEvent.hidden : kEvent.shown);
    if (!document.hidden) TakeWakeLock();
  });

  await Measured();
  // Where less motion is asked for, a show waits for a click; a wallpaper
  // shows a still picture instead (the module's choice).
  if (wallpaper || (autoplay && !reducedMotion.matches)) Start();
  else ShowPrompt();
})().catch((error) => Say(`the show failed: ${Why(error)}`));
