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

  const program = document.body.dataset.program;
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const endedLine = document.getElementById('ended');
  const againButton = document.getElementById('again');

  // ------------------------------------------------------------ the frame

  // The largest whole multiple of the frame in device pixels, centred; a
  // smaller 4:3 frame where not even one fits.
  function fitFrame() {
    const ratio = window.devicePixelRatio || 1;
    const width = document.documentElement.clientWidth * ratio;
    const height = Math.max(0, window.innerHeight - BELOW_FRAME_PX) * ratio;
    const k = Math.floor(Math.min(width / FRAME_WIDTH, height / FRAME_HEIGHT));
    let w, h;
    if (k >= 1) {
      w = FRAME_WIDTH * k;
      h = FRAME_HEIGHT * k;
    } else if (width * 3 < height * 4) {
      w = width;
      h = (width * 3) / 4;
    } else {
      h = height;
      w = (height * 4) / 3;
    }
    canvas.style.width = w / ratio + 'px';
    canvas.style.height = h / ratio + 'px';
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
    playerWasm: {}, // the player modules by name, fetched once needed
    replies: new Map(),
    nextRequest: 1,

    send(message) {
      if (this.node) this.node.port.postMessage(message);
      else this.waiting.push(message);
    },

    command(kind, bytes, polling) {
      this.send({ type: kind, t: performance.now(), bytes, polling });
      this.playerModule(CHIP_RATE);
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
        if (this.context && this.context.state === 'running') this.context.suspend();
      }, REST_AFTER_STOP_MS);
    },

    // The chip's own rate needs no resampling; any other rate takes the
    // module with the resampler.
    playerModule(rate) {
      const name = rate === CHIP_RATE ? 'player.wasm' : 'player-resampling.wasm';
      if (!this.playerWasm[name]) this.playerWasm[name] = fetch(name).then((r) => r.arrayBuffer());
      return this.playerWasm[name];
    },

    // At the chip's rate where the browser allows, so that the browser's own
    // resampler takes the music to the device's rate.
    makeContext() {
      // Music, not a game: the browser's playback buffers (about 23 ms, as
      // long as the desktop's) wake the audio thread half as often.
      const options = { latencyHint: 'playback' };
      try {
        return new AudioContext({ ...options, sampleRate: CHIP_RATE });
      } catch (error) {
        if (error.name !== 'NotSupportedError') throw error;
        return new AudioContext(options);
      }
    },

    syncClock() {
      this.node.port.postMessage({ type: 'sync', pageMs: performance.now(), contextTime: this.context.currentTime });
    },

    // After the first key or click, and once the program asked for music:
    // a program without music never opens the sound device.
    unlock() {
      this.gestured = true;
      if (this.used) this.open();
    },

    open() {
      if (this.context) {
        if (this.context.state !== 'running') this.context.resume();
        return;
      }
      this.context = this.makeContext();
      const ready = this.context.audioWorklet.addModule('player-worklet.js');
      Promise.all([ready, this.playerModule(this.context.sampleRate)]).then(([, wasm]) => {
        this.node = new AudioWorkletNode(this.context, 'qtx-player', {
          numberOfInputs: 0,
          outputChannelCount: [1],
          processorOptions: { wasm },
        });
        this.node.port.onmessage = (e) => {
          const reply = this.replies.get(e.data.id);
          this.replies.delete(e.data.id);
          if (reply) reply(e.data);
        };
        this.node.connect(this.context.destination);
        for (const m of this.waiting) this.node.port.postMessage(m);
        this.waiting = [];
        this.context.onstatechange = () => {
          if (this.context.state === 'running') this.syncClock();
        };
        if (this.context.state === 'running') this.syncClock();
      });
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

  const keyName = new TextEncoder();
  function pcBytesOf(event) {
    const m = running;
    const name = keyName.encode(event.key + '\0');
    if (name.length > 32) return [];
    const at = m._malloc(32 + 4);
    m.HEAPU8.set(name, at);
    const mods = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0);
    const n = m._qtx_dom_key(at, mods, at + 32);
    const bytes = Array.from(m.HEAPU8.subarray(at + 32, at + 32 + n));
    m._free(at);
    return bytes;
  }

  window.addEventListener('keydown', (event) => {
    audio.unlock();
    if (!running || event.isComposing) return;
    // The browser keeps its own shortcuts: Ctrl or Meta with a character.
    if (event.metaKey || (event.ctrlKey && [...event.key].length === 1)) return;
    const bytes = pcBytesOf(event);
    if (!bytes.length) return;
    // Help, find, reload, the menu bar, scrolling, focus moves: not here.
    event.preventDefault();
    keyBytes.push(...bytes);
    if (keyWaiter) keyWaiter();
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
      qtxText: (...screen) => window.qtxScreenText && qtxScreenText.show(...screen),
      qtxCursor: (...box) => window.qtxCursor && qtxCursor.show(...box),
      qtxKeys: keysOrTimeout,
      qtxPlayer: (kind, bytes, polling) => audio.command(kind, bytes, polling),
      qtxDownload: download,
      instantiateWasm(imports, done) {
        compiled.then((module) => WebAssembly.instantiate(module, imports)).then((i) => done(i, null));
        return {};
      },
      onExit() {
        running = null;
        endedLine.hidden = false;
        againButton.focus();
      },
    };
    qtxProgram(instance).then((m) => {
      if (!endedLine.hidden) return;
      running = m;
      canvas.focus();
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
  start();

  // For whoever looks at the page from outside (tests, measurements).
  window.qtxPage = {
    program,
    running: () => running !== null,
    ended: () => !endedLine.hidden,
    audioState: () => audio.state(),
  };
})();
