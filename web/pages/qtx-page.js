// Runs the program named by <body data-program> in this page: its screen on
// the canvas, the page's keys as its keyboard, its music in an audio worklet,
// its saved files as downloads, and a way to start it again once it ended.
'use strict';

(function () {
  const FRAME_WIDTH = 720; // the 720 x 400 picture fills a 4:3 frame of 720 x 540
  const FRAME_HEIGHT = 540;
  const BELOW_FRAME_PX = 48; // room for the line under the screen
  const REST_AFTER_STOP_MS = 500;
  const CHIP_RATE = 49716; // the OPL2's own output rate, as the player renders it
  const AUDIO_BUFFER_S = 0.08;
  const QUANTUM_FRAMES = 4096; // about one buffer at the chip's rate

  const program = document.body.dataset.program;
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const endedLine = document.getElementById('ended');
  const againButton = document.getElementById('again');

  // What the page's other scripts follow: 'screen' (the screen as text),
  // 'keys' (bytes given to the program), 'keydown' (a key the page may take
  // first), 'saved' (a file offered), 'start' (with the program's module)
  // and 'exit'.
  const listeners = {};
  const on = (kind, fn) => (listeners[kind] = listeners[kind] || []).push(fn);
  const emit = (kind, ...args) => (listeners[kind] || []).forEach((fn) => fn(...args));

  // ------------------------------------------------------------ the frame

  const READABLE_COLUMN_PX = 8;
  const READABLE_WIDTH = 80 * READABLE_COLUMN_PX;
  const PICTURE_SHAPE = 400 / 720; // the picture's own proportions
  const WHOLE_SHARE = 0.8; // a whole multiple may leave this much of the room unused
  const frame = document.getElementById('frame');
  const bar = document.getElementById('bar');

  // The room the screen may take, in CSS px; the touch keys take theirs first.
  // Full screen or fitted to the window, the screen has all of it.
  let frameRoom = () => {
    const whole = document.body.classList.contains('whole');
    const taken = whole ? 0 : BELOW_FRAME_PX + (bar ? bar.offsetHeight : 0);
    return { width: document.documentElement.clientWidth, height: Math.max(0, window.innerHeight - taken) };
  };
  // Where typing shows only the part around the cursor, readable.
  let zoomed = false;

  // A length in CSS px that ends on a device pixel.
  const snap = (px, ratio) => Math.floor(px * ratio + 1e-6) / ratio;

  // The 4:3 frame as a whole multiple of device pixels, centred, where that
  // keeps 80 columns readable, or takes most of the room where none could
  // be; else as large as
  // the room allows, ending on device pixels, drawn smooth where a picture
  // pixel would be one or two device pixels unevenly; in the picture's own
  // proportions where a 4:3 frame could not be read.
  function fitFrame() {
    const ratio = window.devicePixelRatio || 1;
    const room = frameRoom();
    if (zoomed) return zoomIn(room, ratio);
    const widest = (shape) => Math.max(0, Math.min(room.width, room.height / shape));
    let shape = FRAME_HEIGHT / FRAME_WIDTH;
    if (widest(shape) < READABLE_WIDTH && widest(PICTURE_SHAPE) > widest(shape)) shape = PICTURE_SHAPE;
    const largest = widest(shape);
    const k = Math.floor((ratio * largest) / FRAME_WIDTH + 1e-6);
    const crisp = (k * FRAME_WIDTH) / ratio;
    const takesRoom = crisp >= READABLE_WIDTH || (largest < READABLE_WIDTH && crisp >= WHOLE_SHARE * largest);
    const w = k >= 1 && takesRoom ? crisp : snap(largest, ratio);
    const h = snap(w * shape, ratio);
    const scale = (w * ratio) / FRAME_WIDTH;
    canvas.classList.toggle('smooth', scale < 2 && Math.abs(scale - Math.round(scale)) > 0.01);
    setSize(canvas, w, h);
    setSize(frame, w, h);
    canvas.style.transform = '';
    shown();
    return w >= READABLE_WIDTH;
  }

  // The least whole multiple of device pixels that gives a column 8 CSS px
  // or more; the frame shows what fits of it, the cursor kept in view.
  function zoomIn(room, ratio) {
    const k = Math.ceil((READABLE_WIDTH * ratio) / FRAME_WIDTH - 1e-6);
    const w = (k * FRAME_WIDTH) / ratio;
    const h = w * PICTURE_SHAPE;
    canvas.classList.remove('smooth');
    setSize(canvas, w, h);
    setSize(frame, snap(Math.min(room.width, w), ratio), snap(Math.min(room.height, h), ratio));
    followCursor();
    shown();
    return true;
  }

  function followCursor() {
    if (!zoomed) return;
    const at = (window.qtxCursor && qtxCursor.at()) || { x: 0, y: 0, w: 0, h: 0 };
    const scale = parseFloat(canvas.style.width) / FRAME_WIDTH;
    const ratio = window.devicePixelRatio || 1;
    const offset = (centre, seen, whole) => snap(Math.max(0, Math.min(whole - seen, centre - seen / 2)), ratio);
    const x = offset((at.x + at.w / 2) * scale, frame.clientWidth, parseFloat(canvas.style.width));
    const y = offset((at.y + at.h / 2) * (parseFloat(canvas.style.height) / 400), frame.clientHeight, parseFloat(canvas.style.height));
    canvas.style.transform = `translate(${-x}px, ${-y}px)`;
    if (window.qtxCursor) qtxCursor.place();
  }

  function setSize(e, w, h) {
    e.style.width = w + 'px';
    e.style.height = h + 'px';
  }

  // The frame is shown once it has its size, so nothing moves after the
  // first paint; the frame may have moved without changing its size.
  function shown() {
    document.body.classList.add('fitted');
    if (window.qtxCursor) qtxCursor.place();
  }
  window.addEventListener('resize', fitFrame);
  fitFrame();

  // The program's picture; x, y, w, h is where it changed.
  let picture = null;
  function show(pixels, width, height, x, y, w, h) {
    if (!picture || picture.width !== width || picture.height !== height) picture = new ImageData(width, height);
    const rows = [y * width * 4, (y + h) * width * 4];
    picture.data.set(pixels.subarray(rows[0], rows[1]), rows[0]);
    context.putImageData(picture, 0, 0, x, y, w, h);
    if (!performance.getEntriesByName('qtx-first-picture').length) performance.mark('qtx-first-picture');
  }

  // ------------------------------------------------------------ no sound

  // Said once where the browser gives the page no sound; the program goes on
  // without its music. A status region, there from the start, so that a
  // screen reader says it too; in sight for a while, then only for readers.
  const NOTICE_SHOWN_MS = 10000;
  const noSoundLine = document.createElement('p');
  noSoundLine.id = 'no-sound';
  noSoundLine.setAttribute('role', 'status');
  // After what the other scripts add to the page: their words come first.
  const placeNotice = () => document.querySelector('main').append(noSoundLine);
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', placeNotice);
  else placeNotice();
  function sayNoSound(error) {
    if (noSoundLine.textContent) return;
    console.warn(`${program}: no sound: ${error}`);
    noSoundLine.textContent = 'No sound: this browser will not play the music here. The program goes on without it.';
    setTimeout(() => noSoundLine.classList.add('unseen'), NOTICE_SHOWN_MS);
    window.dispatchEvent(new Event('qtx-no-sound'));
  }

  // ------------------------------------------------------------ the music

  // The audio context may only start from a key or a click. Until then the
  // program's player calls wait here with their times; the worklet plays the
  // song on from where the program's clock says it is.
  const audio = {
    context: null,
    node: null,
    waiting: [],
    gestured: false,
    used: false,
    silent: false, // no Web Audio, or no worklet: the music is left out
    playerWasm: {}, // the player modules by name, fetched once needed
    replies: new Map(),
    nextRequest: 1,

    send(message) {
      if (this.silent) return;
      if (this.node) this.node.port.postMessage(message);
      else this.waiting.push(message);
    },

    command(kind, bytes, polling) {
      if (this.silent) return;
      this.send({ type: kind, t: performance.now(), bytes, polling });
      // Fetched ahead; a failure is met where the module is used.
      this.playerModule(CHIP_RATE).catch(() => {});
      this.used = true;
      if (kind === 'stop') this.restSoon();
      else if (kind === 'play') clearTimeout(this.restTimer);
      if (this.gestured) this.open();
    },

    // Silence needs no audio thread: once a stop has been played out and no
    // song followed, the context rests until the next song.
    restSoon() {
      clearTimeout(this.restTimer);
      this.restTimer = setTimeout(() => {
        if (this.context && this.context.state === 'running') this.context.suspend().catch(() => {});
      }, REST_AFTER_STOP_MS);
    },

    // The chip's own rate needs no resampling; any other rate takes the
    // module with the resampler.
    playerModule(rate) {
      const name = rate === CHIP_RATE ? 'player.wasm' : 'player-resampling.wasm';
      if (!this.playerWasm[name])
        this.playerWasm[name] = fetch(name).then((r) => {
          if (!r.ok) throw new Error(`${name}: ${r.status} ${r.statusText}`);
          return r.arrayBuffer();
        });
      return this.playerWasm[name];
    },

    // At the chip's rate where the browser allows, so that the browser's own
    // resampler takes the music to the device's rate.
    makeContext() {
      // Music, not a game: buffers of about 80 ms, each rendered as one
      // quantum where the browser takes a quantum's size, wake the audio
      // threads a dozen times a second and call the worklet once for each.
      // The worklet plays each call a fixed time after it was made (a
      // buffer, more where the browser renders further ahead), so the song
      // keeps the program's timing, that much behind it.
      // The chip's rate matters more than the quantum: without it the page
      // fetches and runs a resampler.
      const tries = [
        { latencyHint: AUDIO_BUFFER_S, renderSizeHint: QUANTUM_FRAMES, sampleRate: CHIP_RATE },
        { latencyHint: AUDIO_BUFFER_S, sampleRate: CHIP_RATE },
        { latencyHint: AUDIO_BUFFER_S, renderSizeHint: QUANTUM_FRAMES },
        { latencyHint: AUDIO_BUFFER_S },
      ];
      for (const [i, options] of tries.entries()) {
        try {
          return new AudioContext(options);
        } catch (error) {
          if (error.name !== 'NotSupportedError' || i === tries.length - 1) throw error;
        }
      }
    },

    syncClock() {
      const c = this.context;
      // A context renders up to a buffer, or a quantum where that is longer,
      // ahead of its clock.
      const lateMs = 1000 * Math.max(c.baseLatency || 0, (c.renderQuantumSize || 128) / c.sampleRate);
      this.node.port.postMessage({ type: 'sync', pageMs: performance.now(), contextTime: c.currentTime, lateMs });
    },

    // After the first key or click, and once the program asked for music:
    // a program without music never opens the sound device.
    unlock() {
      this.gestured = true;
      if (this.used) this.open();
    },

    // The music is left out for good; the keys go on as before.
    giveUp(error) {
      if (this.silent) return;
      this.silent = true;
      this.waiting = [];
      clearTimeout(this.restTimer);
      if (this.context) this.context.close().catch(() => {});
      this.context = null;
      this.node = null;
      sayNoSound(error);
    },

    // A browser may refuse to let the context run; it may allow it at a
    // later key, so the music is not given up for it.
    resume() {
      this.context.resume().catch(sayNoSound);
    },

    open() {
      if (this.silent) return;
      if (this.context) {
        if (this.context.state !== 'running') this.resume();
        return;
      }
      try {
        this.context = this.makeContext();
      } catch (error) {
        this.giveUp(error);
        return;
      }
      const context = this.context;
      this.resume();
      // An insecure page has no audioWorklet: a failure like a refused module.
      const worklet = Promise.resolve().then(() => context.audioWorklet.addModule('player-worklet.js'));
      Promise.all([worklet, this.playerModule(context.sampleRate)])
        .then(([, wasm]) => {
          if (this.context !== context) return;
          this.node = new AudioWorkletNode(context, 'qtx-player', {
            numberOfInputs: 0,
            outputChannelCount: [1],
            processorOptions: { wasm },
          });
          this.node.onprocessorerror = () => this.giveUp(new Error('the player stopped with an error'));
          this.node.port.onmessage = (e) => {
            const reply = this.replies.get(e.data.id);
            this.replies.delete(e.data.id);
            if (reply) reply(e.data);
          };
          this.node.connect(window.qtxMusic ? qtxMusic.output(context) : context.destination);
          for (const m of this.waiting) this.node.port.postMessage(m);
          this.waiting = [];
          context.onstatechange = () => {
            if (context.state === 'running' && this.node) this.syncClock();
          };
          if (context.state === 'running') this.syncClock();
        })
        .catch((error) => this.giveUp(error));
    },

    // What the worklet's player is doing and how loud its output is.
    state() {
      if (!this.node) return Promise.resolve(null);
      return new Promise((resolve) => {
        const id = this.nextRequest++;
        this.replies.set(id, resolve);
        this.node.port.postMessage({ type: 'state', id });
      });
    },
  };

  // ------------------------------------------------------------ the keys

  let running = null; // the program's module while it runs
  let keyBytes = [];
  let keyWaiter = null;

  function takeKeys(room) {
    const taken = keyBytes.slice(0, room);
    keyBytes = keyBytes.slice(taken.length);
    return new Uint8Array(taken);
  }

  function keysOrTimeout(timeoutMs, room) {
    if (keyBytes.length || timeoutMs === 0) return Promise.resolve(takeKeys(room));
    return new Promise((resolve) => {
      const timer = timeoutMs > 0 ? setTimeout(done, timeoutMs) : null;
      function done() {
        clearTimeout(timer);
        keyWaiter = null;
        resolve(takeKeys(room));
      }
      keyWaiter = done;
    });
  }

  let keyBytesIn = 0;
  function giveKeys(bytes) {
    keyBytesIn += bytes.length;
    keyBytes.push(...bytes);
    if (bytes.length) emit('keys', bytes);
    if (keyWaiter) keyWaiter();
  }

  // The PC's bytes for a key by its DOM name; none where the program has no
  // use for it, so the browser keeps it.
  const keyName = new TextEncoder();
  function pcBytesOf(key, { shift = false, ctrl = false, alt = false } = {}) {
    const m = running;
    const name = keyName.encode(key + '\0');
    if (!m || name.length > 32) return [];
    const at = m._malloc(32 + 4);
    m.HEAPU8.set(name, at);
    const n = m._qtx_dom_key(at, (shift ? 1 : 0) | (ctrl ? 2 : 0) | (alt ? 4 : 0), at + 32);
    const bytes = Array.from(m.HEAPU8.subarray(at + 32, at + 32 + n));
    m._free(at);
    return bytes;
  }

  // A key by its DOM name, or typed text, from elsewhere than a key event
  // (the touch keys, a phone's own keyboard).
  function pressKey(name) {
    audio.unlock();
    giveKeys(pcBytesOf(name));
  }
  function typeText(text) {
    audio.unlock();
    for (const c of text) giveKeys(c === '\n' ? pcBytesOf('Enter') : pcBytesOf(c));
  }

  window.addEventListener('keydown', (event) => {
    audio.unlock();
    if (!running || event.isComposing || event.metaKey) return;
    // The page's own controls keep their keys.
    if (event.target.closest && event.target.closest('.page-controls')) return;
    // A key the page takes for itself first (the key help).
    emit('keydown', event);
    if (event.defaultPrevented) return;
    // AltGr types a character; some systems report it as Ctrl and Alt.
    const typed = event.getModifierState('AltGraph');
    const bytes = pcBytesOf(event.key, {
      shift: event.shiftKey,
      ctrl: event.ctrlKey && !typed,
      alt: event.altKey && !typed,
    });
    if (!bytes.length) return;
    event.preventDefault();
    giveKeys(bytes);
  });
  for (const kind of ['pointerdown', 'touchend']) window.addEventListener(kind, () => audio.unlock());

  // ------------------------------------------------------------ saving

  function download(name, bytes) {
    try {
      const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      const link = document.createElement('a');
      link.href = url;
      link.download = name;
      link.style.display = 'none';
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(url), 60000);
      emit('saved', name, bytes);
      return true;
    } catch (error) {
      console.warn(`${program}: could not offer ${name} for download: ${error}`);
      return false;
    }
  }

  // ------------------------------------------------------------ running

  const compiled = WebAssembly.compileStreaming(fetch(program + '.wasm'));

  function start() {
    endedLine.hidden = true;
    if (window.qtxCursor) qtxCursor.hide();
    keyBytes = [];
    keyWaiter = null;
    const instance = {
      qtxShow: show,
      qtxText: (...screen) => emit('screen', ...screen),
      qtxCursor: (...box) => {
        if (window.qtxCursor) qtxCursor.show(...box);
        followCursor();
      },
      qtxKeys: keysOrTimeout,
      qtxPlayer: (kind, bytes, polling) => audio.command(kind, window.qtxMusic ? qtxMusic.played(kind, bytes) : bytes, polling),
      qtxDownload: download,
      instantiateWasm(imports, done) {
        compiled.then((module) => WebAssembly.instantiate(module, imports)).then((i) => done(i, null));
        return {};
      },
      onExit() {
        running = null;
        if (window.qtxCursor) qtxCursor.hide();
        emit('exit');
        endedLine.hidden = false;
        againButton.focus();
      },
    };
    qtxProgram(instance).then((m) => {
      if (!endedLine.hidden) return;
      running = m;
      canvas.focus();
      emit('start', m);
    });
  }

  // A program's exit unwinds its stack with this value; it is no error.
  const isExit = (value) => value && value.name === 'ExitStatus';
  window.addEventListener('error', (e) => isExit(e.error) && e.preventDefault());
  window.addEventListener('unhandledrejection', (e) => isExit(e.reason) && e.preventDefault());

  againButton.addEventListener('click', () => {
    audio.unlock();
    start();
  });
  // Once every script of the page is in, so that all hear the first screen.
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
  else start();

  // For whoever looks at the page from outside (tests, measurements).
  window.qtxPage = {
    program,
    on,
    running: () => running !== null,
    ended: () => !endedLine.hidden,
    audioState: () => audio.state(),
    // True once the page has said there is no sound (also the event
    // 'qtx-no-sound' on window).
    noSound: () => noSoundLine.textContent !== '',
    keyBytesIn: () => keyBytesIn,
    pressKey,
    typeText,
    // Bytes as the program's keyboard gives them (a kept form typed again).
    giveBytes: (bytes) => {
      audio.unlock();
      giveKeys([...bytes]);
    },
    // Where the screen may go: `room()` gives its width and height. True
    // where 80 columns are readable there.
    placeScreen(room, { zoom = false } = {}) {
      frameRoom = room;
      zoomed = zoom;
      return fitFrame();
    },
    fitScreen: () => fitFrame(),
  };
})();
