// The page around the show: its settings from the address (or the last ones
// played, for an installed app's fixed start address), the prompt, the
// settings panel, full screen, the canvas at the screen's device pixels,
// saving a picture, the service worker, and the browser's loop, which calls
// the show a frame at a time. The show itself, its pace, what ends it and
// what every setting means are the module's, as on the desktop; the window
// backend in src/platform/web/ talks to this page through Module.page.
'use strict';

// The version the page's files were named with (index.html's ?v=): its
// module must be the same one's.
const kPageVersion = document.currentScript ? new URL(document.currentScript.src).searchParams.get('v') || '' : '';
// The settings last played from the panel, as a query without its '?'.
const kSavedSettings = 'curveshow.settings';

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

  // --- Offline and installed ---------------------------------------------------
  // The service worker keeps this version's files for when there is no
  // network. A new version's worker takes over as it comes; should it do so
  // while this page still loads, the page's files may be of two versions,
  // and the page loads again, whole from the new set.
  const workers = 'serviceWorker' in navigator && location.protocol !== 'file:' ? navigator.serviceWorker : null;
  let workerChanged = false;
  if (workers) workers.addEventListener('controllerchange', () => { workerChanged = true; });
  const LoadAgain = () => {
    if (!workerChanged) return false;
    location.reload();
    return true;
  };

  // The module, or null once the page has said why there is none: a browser
  // loads it only from a web server, never from a file.
  // Said to whoever has only the page's files (the release's zip, a copy):
  // a one-line server any Python has, on this machine only.
  const kServeIt = 'serve this page\'s folder with a static file server, such as ' +
    '"python3 -m http.server --bind 127.0.0.1 8000" run in it, and open http://127.0.0.1:8000/ (README.txt beside ' +
    'the page says more)';
  async function LoadModule() {
    if (location.protocol === 'file:') {
      Say(`the page cannot load its show from a file: ${kServeIt}`);
      return null;
    }
    try {
      if (typeof CurveShow !== 'function') throw new Error('curveshow.js did not load');
      const versioned = (file, prefix) => `${prefix}${file}${kPageVersion ? `?v=${encodeURIComponent(kPageVersion)}` : ''}`;
      return await CurveShow({ page, locateFile: versioned });
    } catch (error) {
      if (LoadAgain()) return null;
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
  body.dataset.version = names.version;
  if (kPageVersion && names.version !== kPageVersion) {
    if (!LoadAgain()) Say(`the page is version ${kPageVersion} and its show ${names.version}: load the page again`);
    return;
  }
  if (workers) workers.register('sw.js').catch(() => {});  // without one, the page plays all the same

  // --- The settings panel -------------------------------------------------------
  // A control for every setting the page takes, from the module's rows (the
  // help's). Every change is checked by the module as the address is, with
  // its messages; the link holds only what differs from the defaults, in the
  // rows' order. Play keeps the settings for a start address without any.
  const panel = document.getElementById('panel');
  const verdict = document.getElementById('verdict');
  const linkBox = document.getElementById('link');
  const copyButton = document.getElementById('copy-link');
  const playButton = document.getElementById('play-link');
  const controls = JSON.parse(Text(module._curveshow_page_rows())).map((row) => {
    const id = `setting-${row.name}`;
    const line = document.createElement('div');
    line.className = 'row';
    const label = document.createElement('label');
    label.htmlFor = id;
    label.textContent = row.name;
    const input = document.createElement('input');
    input.id = id;
    input.type = row.value ? 'text' : 'checkbox';
    if (row.value) {
      input.placeholder = row.value;
      input.autocomplete = 'off';
      input.spellcheck = false;
    }
    const help = document.createElement('small');
    help.id = `${id}-help`;
    help.textContent = row.help;
    input.setAttribute('aria-describedby', help.id);
    input.addEventListener('input', CheckPanel);
    line.append(label, input, help);
    document.getElementById('rows').append(line);
    return { name: row.name, takesValue: Boolean(row.value), input };
  });
  // The panel's settings as the address would hand them over.
  const PanelPairs = () => controls.flatMap(({ name, takesValue, input }) => {
    if (takesValue) return input.value === '' ? [] : [[name, input.value]];
    return input.checked ? [[name, '']] : [];
  });
  let panelLink = null;  // the panel's query ("?speed=2", "" for the defaults), or null while one is wrong
  function CheckPanel() {
    const texts = PanelPairs().flat();
    const answer = JSON.parse(WithTexts(texts,
      (pointers, lengths) => Text(module._curveshow_page_link(texts.length / 2, pointers, lengths))));
    const problem = answer.problem || '';
    panelLink = problem ? null : answer.link;
    verdict.textContent = problem;
    linkBox.value = problem ? '' : new URL(panelLink || location.pathname, location.href).href;
    for (const { name, input } of controls) {
      const named = problem.startsWith(`${name} `) || problem.includes(`'${name}'`);
      input.setAttribute('aria-invalid', String(named));
    }
    copyButton.disabled = playButton.disabled = Boolean(problem);
  }
  function OpenPanel(pairs) {
    for (const { name, takesValue, input } of controls) {
      const given = pairs.filter(([key]) => key === name);
      if (takesValue) input.value = given.length ? given[given.length - 1][1] : '';
      else input.checked = given.length > 0;
    }
    CheckPanel();
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    panel.showModal();
  }
  copyButton.addEventListener('click', () => {
    navigator.clipboard.writeText(linkBox.value).then(() => {
      verdict.textContent = 'The link is on the clipboard.';
    }, () => {
      linkBox.select();
      verdict.textContent = 'The browser keeps the clipboard to itself: copy the link from its box.';
    });
  });
  // Plays here and now where the page plays (playHere), or else loads the link.
  let playHere = null;
  document.getElementById('close-panel').addEventListener('click', () => panel.close());
  // Play, or Enter in any of the boxes.
  document.getElementById('panel-form').addEventListener('submit', (event) => {
    event.preventDefault();
    if (panelLink === null) return;
    Storage((storage) => (panelLink ? storage.setItem(kSavedSettings, panelLink.slice(1)) : storage.removeItem(kSavedSettings)));
    panel.close();
    if (!playHere) return location.assign(linkBox.value);
    history.replaceState(null, '', linkBox.value);
    playHere(Pairs(panelLink));
  });
  for (const button of document.querySelectorAll('.opens-panel')) {
    button.addEventListener('click', () => OpenPanel(settings));
  }

  // --- Settings ---------------------------------------------------------------
  // Each as the address has it once its escapes are undone, handed over
  // whole (a NUL too): what it means is the module's to say. An address with
  // none (an installed app's start address) plays the last settings played
  // from the panel, if they still hold.
  let settings = [...new URLSearchParams(location.search)];
  let show = 0;
  let wallpaper = false;
  let autoplay = false;
  let fixed = { width: 0, height: 0 };
  const Pairs = (query) => [...new URLSearchParams(query)];
  const Flat = (pairs) => pairs.flat();
  function NewShow(pairs) {
    const texts = Flat(pairs);
    return WithTexts(texts, (pointers, lengths) => module._curveshow_page_new(texts.length / 2, pointers, lengths));
  }
  // Takes settings for the shows to come; if they are wrong, what is wrong
  // (and the shows keep theirs).
  function Adopt(pairs) {
    const next = NewShow(pairs);
    const problem = Text(module._curveshow_page_problem(next));
    if (problem) {
      module._curveshow_page_delete(next);
      return problem;
    }
    if (show) module._curveshow_page_delete(show);
    show = next;
    settings = pairs;
    // A wallpaper plays at once and takes no input, and never full screen.
    wallpaper = module._curveshow_page_wallpaper(show) !== 0;
    autoplay = wallpaper || module._curveshow_page_autoplay(show) !== 0;
    fixed = { width: module._curveshow_page_width(show), height: module._curveshow_page_height(show) };
    stage.classList.toggle('fill', !fixed.width);
    canvas.style.width = fixed.width ? `${fixed.width}px` : '';
    canvas.style.height = fixed.width ? `${fixed.height}px` : '';
    return '';
  }
  // The last settings played from the panel, kept in this browser's storage
  // for this site (where the browser refuses storage, none).
  function Storage(write) {
    try {
      return write(localStorage);
    } catch (error) {
      return null;
    }
  }
  const saved = settings.length ? null : Storage((storage) => storage.getItem(kSavedSettings));
  if (saved && Adopt(Pairs(saved))) Storage((storage) => storage.removeItem(kSavedSettings));  // no longer hold
  if (!show) {
    const problem = Adopt(settings);
    if (problem) {
      Say(problem, { help: Text(module._curveshow_page_help()) });
      return;
    }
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
  // The drawing area follows the sizes the window really has: a resize is
  // looked at on the next animation frame, when the window's size and scale
  // are read as they stand (the observer's own sizes may come from a layout
  // between two scales). The browser's count of device pixels is taken where
  // it agrees (exact at fractional scales); else the CSS size times the
  // scale, which is capped: beyond the cap the browser scales the picture up.
  let heldPicture = false;
  let playing = false;
  let still = false;  // a still picture in place of the show
  let starting = false;  // full screen is coming, and the show after it
  let failedAtSize = false;  // the show failed: a new size tries again
  function SetCanvasSize(width, height) {
    width = Math.max(1, width);
    height = Math.max(1, height);
    if (canvas.width === width && canvas.height === height) return;
    canvas.width = width;
    canvas.height = height;
    image = null;
    // A new size is a new show, as the hack starts again in a resized
    // window (and a new still picture, and a show that could not play at
    // the last size tried again).
    if (playing || still || heldPicture || failedAtSize) {
      module._curveshow_page_stop(show);
      Start();
    }
  }
  let deviceBox = null;  // the observer's last count of the canvas's device pixels
  let sizeDue = false;
  function SizeLater() {
    if (sizeDue) return;
    sizeDue = true;
    requestAnimationFrame(() => {
      sizeDue = false;
      FollowSize();
    });
  }
  function FollowSize() {
    if (!show) return;
    const css = fixed.width ? fixed : { width: innerWidth, height: innerHeight };
    const scale = Math.min(devicePixelRatio, names.deviceScaleMost);
    const width = css.width * scale;
    const height = css.height * scale;
    if (scale === devicePixelRatio && deviceBox && Math.abs(deviceBox.width - width) <= 1 &&
        Math.abs(deviceBox.height - height) <= 1) {
      SetCanvasSize(deviceBox.width, deviceBox.height);
    } else {
      SetCanvasSize(Math.round(width), Math.round(height));
    }
  }
  const observer = new ResizeObserver(([entry]) => {
    const box = entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
    deviceBox = box ? { width: box.inlineSize, height: box.blockSize } : null;
    SizeLater();
  });
  try {
    observer.observe(canvas, { box: 'device-pixel-content-box' });
  } catch (error) {
    observer.observe(canvas);
  }
  addEventListener('resize', SizeLater);

  // --- Saving the picture ---------------------------------------------------------
  // While the show holds a scene's last picture: the canvas as it stands, at
  // its device pixels, named after the scene and the size.
  document.getElementById('save-png').addEventListener('click', () => {
    const name = `curveshow-scene${module._curveshow_page_scene(show)}-${canvas.width}x${canvas.height}.png`;
    canvas.toBlob((blob) => {
      if (!blob) return;
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = name;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    }, 'image/png');
  });

  // The figures after the last scene at the canvas's size, as the command
  // line's --svg draws them: the module runs the show out of sight.
  document.getElementById('save-drawing').addEventListener('click', () => {
    let svg;
    try {
      svg = Text(module._curveshow_page_drawing(show, canvas.width, canvas.height));
    } catch (error) {
      return Broken(error);
    }
    if (!svg) return Say(Text(module._curveshow_page_problem(show)));
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([svg], { type: 'image/svg+xml' }));
    link.download = `curveshow-scene${module._curveshow_page_scene(show)}-${canvas.width}x${canvas.height}.svg`;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  });

  // --- Prompt, start, end -------------------------------------------------------
  const frameMs = [];  // main-thread time of each frame's work, for the benchmark
  window.curveshowFrameMs = frameMs;
  const reducedMotion = matchMedia('(prefers-reduced-motion: reduce)');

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
    if (onBattery) Post(kEvent.battery);
    prompt.hidden = true;
    heldPicture = false;
    if (failedAtSize) {
      failedAtSize = false;
      document.getElementById('problem').hidden = true;
      stage.hidden = false;
    }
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
    failedAtSize = true;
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

  // The page's own controls (its buttons, the panel) take their own clicks
  // and keys; Tab moves among them while no show plays.
  const OnControl = (event) => event.target instanceof Element && event.target.closest('button, input, dialog');
  addEventListener('click', (event) => {
    if (wallpaper || body.dataset.state === 'error' || starting || OnControl(event)) return;
    event.preventDefault();
    if (playing) Post(kEvent.click);
    else if (heldPicture) { Clear(); ShowPrompt(); }
    else Begin();
  });
  addEventListener('keydown', (event) => {
    if (wallpaper || body.dataset.state === 'error' || starting || panel.open || OnControl(event)) return;
    if (!playing && event.key === 'Tab') return;
    if (!IsCharacterKey(event)) return;
    event.preventDefault();
    if (body.dataset.state === 'prompt' && event.key.toLowerCase() === 's' && !event.ctrlKey) {
      OpenPanel(settings);
      return;
    }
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
  // The battery, where the browser tells of it (the Battery Status API);
  // elsewhere the page is on mains. A show hears where it stands as it
  // starts, and of each change.
  let onBattery = false;
  if (navigator.getBattery) {
    navigator.getBattery().then((battery) => {
      const Tell = () => {
        if (onBattery === !battery.charging) return;
        onBattery = !battery.charging;
        if (playing) Post(onBattery ? kEvent.battery : kEvent.mains);
      };
      battery.addEventListener('chargingchange', Tell);
      Tell();
    }, () => {});
  }
  // A hidden tab is a covered window: nothing is drawn, the show keeps its
  // place in time, and the wake lock, which the browser lets go, is taken
  // again when the tab is seen.
  document.addEventListener('visibilitychange', () => {
    Post(document.hidden ? kEvent.hidden : kEvent.shown);
    if (!document.hidden) TakeWakeLock();
  });

  playHere = (pairs) => {
    const problem = Adopt(pairs);
    if (problem) return Say(problem, { help: Text(module._curveshow_page_help()) });
    FollowSize();
    Begin();
  };

  await Measured();
  // Where less motion is asked for, a show waits for a click; a wallpaper
  // shows a still picture instead (the module's choice).
  if (wallpaper || (autoplay && !reducedMotion.matches)) Start();
  else ShowPrompt();
})().catch((error) => Say(`the show failed: ${Why(error)}`));
