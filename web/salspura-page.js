// The page around the show's module: the first screen (what this is, loading with progress,
// Start, calm mode), the data fetched into the module, the music decoded in a worker, the
// keyboard as the show's and the viewer's keys, the touch and mouse controls, the display
// line, the canvas fitted in whole device pixels, and the music through WebAudio. It tells the
// world (window.salspura) what was shown last, for the page's tests and benchmarks.
// URL options: ?beat=N starts at beat N (0-600); ?clock=recorder runs the recorder's clock
// (frame k at music time 20k, seed 0), whose frames equal `salspura --record` frame for frame;
// ?calm=1 or ?calm=0 sets calm mode (else it follows prefers-reduced-motion).
'use strict';
(function () {
  const params = new URLSearchParams(window.location.search);
  const beat = Math.max(0, Math.min(600, parseInt(params.get('beat') || '0', 10) || 0));
  const recorderClock = params.get('clock') === 'recorder';
  const reducedMotion = window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches;
  const page = {
    state: 'loading', paused: false, frame: -1, musicTime: -1, scene: -1, shownFrames: 0, notice: '',
    startClickedAt: null, firstFrameAt: null, loadedAt: null, beat, clock: recorderClock ? 'recorder' : 'live',
    calm: params.has('calm') ? params.get('calm') === '1' : reducedMotion,
    scale: 0, controlsShown: false, hud: '', failedFile: '', loadedBytes: 0, totalBytes: 0,
    // Called after each frame is shown (tests measure the canvas with it).
    onFrame: null,
  };
  window.salspura = page;
  const $ = (id) => document.getElementById(id);
  const canvas = $('screen');
  const stage = $('stage');
  const intro = $('intro');
  const startButton = $('start');
  const retryButton = $('retry');
  const calmButton = $('calm');
  const statusText = $('status');
  const controls = $('controls');
  const hud = $('hud');
  const say = (text, error = false) => {
    statusText.textContent = text;
    statusText.classList.toggle('error', error);
  };

  // The show's virtual keys (Windows key codes) by KeyboardEvent.code.
  const keyCodes = {
    Escape: 27, ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39, ArrowDown: 40,
    F1: 112, F5: 116, F6: 117, F8: 119, F9: 120,
    Space: 32, PageUp: 33, PageDown: 34, Home: 36,
    Period: 190, Comma: 188, Equal: 187, Minus: 189, NumpadAdd: 107, NumpadSubtract: 109,
  };
  for (let c = 65; c <= 90; ++c) keyCodes['Key' + String.fromCharCode(c)] = c;
  // The native viewer's seeks, as the module numbers them.
  const Seek = { next: 1, sceneStart: 2, on: 3, back: 4, restart: 5 };

  // The music as AudioBuffers, one a part as the worker decodes it (or one for the whole), played
  // by sources scheduled back to back; the heard time is the context's less its output latency.
  // Where the parts run out before the music does, the heard time holds there until more come.
  const rate = 44100;
  const sound = {
    context: null, parts: [], frames: 0, whole: false, sources: [], gain: null, playing: false,
    startMs: 0, startedAt: 0, startedPerf: null, firstFrame: 0, starved: false,
    // A pause holds the heard time; the page's own clock leaves paused time out.
    paused: false, frozenMs: 0, pausedPerf: 0, pausedPerfAt: 0, resuming: false,
    level: 1, muted: false,
    // For the module's whole decode (recorder clock, or no worker): 0 no sound; 1 a new buffer
    // (this.buffer) for the module to fill; 2 the parts hold these samples already.
    begin(frames, sampleRate) {
      if (!this.context) return 0;
      if (this.whole && this.frames === frames) return 2;
      this.buffer = this.context.createBuffer(2, frames, sampleRate);
      this.parts = [{ first: 0, buffer: this.buffer }];
      this.frames = frames;
      this.whole = true;
      return 1;
    },
    // A part from the worker, in order, kept as its two channels: its AudioBuffer is made only
    // when the part is about to play (topUp), so taking the parts while the page loads costs the
    // main thread next to nothing and Start does not make them all at once.
    addPart(first, left, right) {
      if (first === 0) { this.parts = []; this.whole = false; this.next = 0; }
      this.frames = first + left.length;
      if (!window.AudioBuffer) return;
      this.parts.push({ first, length: left.length, left, right, buffer: null });
      if (this.starved && !this.paused) this.start(this.startMs);
      else if (this.playing) this.topUp();
    },
    finish() { this.whole = true; if (this.starved && !this.paused) this.start(this.startMs); },
    bufferOf(part) {
      if (!part.buffer) {
        try {
          part.buffer = new AudioBuffer({ length: part.length, numberOfChannels: 2, sampleRate: rate });
          part.buffer.copyToChannel(part.left, 0);
          part.buffer.copyToChannel(part.right, 1);
        } catch (e) { return null; }
        part.left = part.right = null;
      }
      return part.buffer;
    },
    // Schedules the parts that begin within aheadS of the context's clock; called as the parts
    // come, on every heard-time read (each frame) and once a second, so a hidden tab plays on.
    aheadS: 8,
    next: 0,
    topUp() {
      if (!this.playing) return;
      const horizon = this.context.currentTime + this.aheadS;
      while (this.next < this.parts.length && this.playing) {
        const part = this.parts[this.next];
        if (this.startedAt + (part.first - this.firstFrame) / rate > horizon) break;
        ++this.next;
        this.schedule(part);
      }
    },
    schedule(part) {
      const length = part.buffer ? part.buffer.length : part.length;
      const end = part.first + length;
      if (end <= this.firstFrame) return;
      const buffer = this.bufferOf(part);
      if (!buffer) return;
      const source = this.context.createBufferSource();
      source.buffer = buffer;
      source.connect(this.gain);
      const when = this.startedAt + (part.first - this.firstFrame) / rate;
      if (part.first <= this.firstFrame) source.start(this.startedAt, (this.firstFrame - part.first) / rate);
      else if (when >= this.context.currentTime) source.start(when);
      else { this.stall((1000 * part.first) / rate); this.start(this.startMs); return; }
      source.onended = () => { const i = this.sources.indexOf(source); if (i >= 0) this.sources.splice(i, 1); };
      this.sources.push(source);
    },
    start(ms) {
      this.stop();
      this.startMs = ms;
      this.startedPerf = performance.now();
      this.pausedPerf = 0;
      this.starved = false;
      this.paused = false;
      if (this.context && this.context.state !== 'running') {
        this.resuming = true;
        this.context.resume().then(() => { this.resuming = false; });
      }
      if (!this.context || !this.parts.length) return;
      this.gain = this.gain || this.context.createGain();
      this.gain.connect(this.context.destination);
      this.applyGain();
      // On a whole sample of the context's clock, so the parts meet without a gap.
      this.startedAt = Math.ceil(this.context.currentTime * rate) / rate;
      this.firstFrame = Math.round((ms * rate) / 1000);
      this.playing = true;
      this.next = 0;
      this.timer = this.timer || setInterval(() => this.topUp(), 1000);
      this.topUp();
    },
    // The parts ran out: the sound stops, and the heard time holds at the last decoded frame.
    stall(at) {
      this.stop();
      this.startMs = at;
      this.starved = true;
    },
    heardMs() {
      if (this.startedPerf === null) return 0;
      if (this.paused) return this.frozenMs;
      if (this.starved) return this.startMs;
      let ms;
      // Without sound, or with a context the browser keeps suspended, the page's clock runs.
      if (!this.playing || (this.context.state !== 'running' && !this.resuming)) {
        ms = this.startMs + (performance.now() - this.startedPerf - this.pausedPerf);
      } else {
        const latency = this.context.outputLatency || this.context.baseLatency || 0;
        ms = this.startMs + Math.max(0, this.context.currentTime - this.startedAt - latency) * 1000;
      }
      this.topUp();
      if (!this.whole && ms > (1000 * this.frames) / rate) {
        this.stall((1000 * this.frames) / rate);
        return this.startMs;
      }
      return ms;
    },
    stop() {
      for (const source of this.sources) { try { source.stop(); } catch (e) { /* not started */ } }
      this.sources = [];
      this.playing = false;
      clearInterval(this.timer);
      this.timer = 0;
    },
    volume(v) { this.showLevel = v; this.applyGain(); },
    showLevel: 1,
    applyGain() { if (this.gain) this.gain.gain.value = this.muted ? 0 : this.level * this.showLevel; },
    pause(on) {
      if (on === this.paused || this.startedPerf === null) return;
      if (on) {
        this.frozenMs = this.heardMs();
        this.paused = true;
        this.pausedPerfAt = performance.now();
        if (this.context) this.context.suspend();
      } else {
        this.pausedPerf += performance.now() - this.pausedPerfAt;
        this.paused = false;
        if (this.starved) {
          if (this.frames > Math.round((this.startMs * rate) / 1000) || this.whole) this.start(this.startMs);
        } else if (this.context && this.playing) {
          // The context's clock stood still while suspended; it goes on from there once resumed.
          this.resuming = true;
          this.context.resume().then(() => { this.resuming = false; });
        }
      }
    },
  };

  // Where each file is: build/web.sh may give the big ones content-hashed names (files.json).
  let files = { names: {}, sizes: {} };
  const urlOf = (name) => files.names[name] || name;
  let module = null;
  let scenes = [];
  let musicLengthMs = 0;

  function moduleOptions(extra) {
    return Object.assign({
      locateFile: (name) => urlOf(name),
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
    }, extra);
  }

  const callbacks = {
    salspuraCanvas: canvas,
    salspuraSound: sound,
    salspuraNotice(text) { page.notice = text; say(text, true); },
    salspuraShown(frame, musicTime, scene) {
      page.frame = frame; page.musicTime = musicTime; page.scene = scene; ++page.shownFrames;
      if (page.firstFrameAt === null) {
        page.firstFrameAt = performance.now();
        page.state = 'running';
        intro.hidden = true;
        stage.focus({ preventScroll: true });
        say('Playing.');
        showControls();
      }
      afterFrame();
      if (page.onFrame) page.onFrame(page);
    },
    salspuraStopped() {
      page.state = 'stopped';
      intro.hidden = false;
      controls.classList.add('hidden');
      $('snake').hidden = true;
      hud.hidden = true;
      startButton.textContent = 'Watch again';
      startButton.disabled = false;
      startButton.focus();
      say('Stopped.');
    },
    salspuraPaused(on) { setPaused(on !== 0, false); },
  };

  // The files the page fetches: files.json when the build wrote one, else the module's list.
  async function readFileList() {
    try {
      const response = await fetch('files.json', { cache: 'no-cache' });
      if (response.ok) files = await response.json();
    } catch (e) { /* a build without the list: the plain names */ }
  }

  // A download that arrives faster than the page takes it is read in one run of promise
  // callbacks; this lets the browser paint and answer taps once a run has gone on for a few
  // milliseconds (a task past 50 ms is one a visitor feels).
  let sliceBegan = performance.now();
  const sliceBytes = 1 << 18;
  function breather() {
    if (performance.now() - sliceBegan < 8) return null;
    return new Promise((resolve) => {
      const go = () => { sliceBegan = performance.now(); resolve(); };
      if (window.scheduler && window.scheduler.yield) window.scheduler.yield().then(go);
      else setTimeout(go, 0);
    });
  }

  // Fetches a file as a stream, counting bytes into the progress bar as they come; checks the
  // length the build wrote down (or the server says), so a cut-off file is named.
  async function fetchCounted(name) {
    let response;
    try {
      response = await fetch(urlOf(name));
    } catch (e) {
      throw Object.assign(new Error(`${name}: cannot be fetched (${e.message})`), { file: name });
    }
    if (!response.ok) throw Object.assign(new Error(`${name}: ${response.status === 404 ? 'missing' : 'refused'} (HTTP ${response.status})`), { file: name });
    const announced = response.headers.get('Content-Encoding') ? NaN : Number(response.headers.get('Content-Length'));
    const expected = files.sizes[name] !== undefined ? files.sizes[name] : announced;
    // Known short before a byte arrives: a damaged copy on the server.
    if (files.sizes[name] !== undefined && announced > 0 && announced !== files.sizes[name])
      throw Object.assign(new Error(`${name}: damaged (${announced} bytes where the build made ${files.sizes[name]})`), { file: name });
    const chunks = [];
    let got = 0;
    const take = (value) => {
      chunks.push(value);
      got += value.length;
      progress(value.length);
    };
    if (response.body && response.body.getReader) {
      const reader = response.body.getReader();
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        // A fast server hands over megabytes at a time: taken a slice at a time.
        for (let at = 0; at < value.length; at += sliceBytes) {
          take(value.subarray(at, at + sliceBytes));
          const pause = breather();
          if (pause) await pause;
        }
      }
    } else {
      take(new Uint8Array(await response.arrayBuffer()));
    }
    if (expected > 0 && got !== expected)
      throw Object.assign(new Error(`${name}: damaged (${got} bytes where ${expected} were due)`), { file: name });
    const bytes = new Uint8Array(got);
    let at = 0;
    for (const c of chunks) {
      bytes.set(c, at);
      at += c.length;
      const pause = breather();
      if (pause) await pause;
    }
    return bytes;
  }

  const mb = (n) => (n / 1048576).toFixed(1);
  // The bar and the text change once a frame at most, however many parts arrive in it.
  let progressShown = true;
  function progress(bytes) {
    page.loadedBytes += bytes;
    if (!progressShown) return;
    progressShown = false;
    requestAnimationFrame(() => {
      progressShown = true;
      const total = Math.max(page.totalBytes, page.loadedBytes);
      const percent = total ? Math.round((100 * page.loadedBytes) / total) : 0;
      $('progress-fill').style.width = percent + '%';
      $('progress').setAttribute('aria-valuenow', String(percent));
      if (page.state === 'loading')
        say(`Loading: ${mb(page.loadedBytes)} of ${mb(total)} MB, ${mb(total - page.loadedBytes)} MB to go.`);
    });
  }

  // The wasm, fetched and compiled once: the page's module and the decoding worker's both run it.
  // The worker compiles it (startWorker): a browser finishes a compile on the thread that asked
  // for it, a task of a tenth of a second on a phone that would hold the first screen still. This
  // thread compiles it only where no worker can.
  let wasmModule = null;
  const wasmRefused = (status) => Object.assign(new Error(`salspura.wasm: ${status === 404 ? 'missing' : 'refused'} (HTTP ${status})`),
    { file: 'salspura.wasm' });
  async function compileWasm() {
    const response = await fetch(urlOf('salspura.wasm'), { credentials: 'same-origin' });
    if (!response.ok) throw wasmRefused(response.status);
    if (WebAssembly.compileStreaming) {
      try {
        return await WebAssembly.compileStreaming(response.clone());
      } catch (e) { /* served with another type: compiled from the bytes below */ }
    }
    return WebAssembly.compile(await response.arrayBuffer());
  }
  const instantiate = (imports, receive) => {
    WebAssembly.instantiate(wasmModule, imports).then((instance) => receive(instance, wasmModule));
    return {};
  };

  // The show may start once this much music past its first beat is decoded, and the rest of the
  // download, at the speed seen so far, keeps ahead of the music with a fifth to spare.
  const leadMs = 6000;
  const decodedMs = () => (1000 * sound.frames) / rate;
  function enoughMusic(d) {
    if (d.whole) return true;
    const lead = decodedMs() - Math.max(0, 300 * beat - 10);
    if (lead < leadMs || !(d.size > 0)) return false;
    const rest = d.size - d.received;
    if (rest <= 0) return true;
    const downloadBytesPerMs = d.received / Math.max(1, performance.now() - d.began);
    const musicBytesPerMs = d.received / Math.max(1, decodedMs());
    return lead + rest / musicBytesPerMs >= 1.2 * (rest / downloadBytesPerMs);
  }

  // Decodes the music in a worker as its bytes arrive: each part goes into the module's music
  // and the page's sound at once. d.enough settles once the show may start (or on a failure).
  let offlineAsked = false;
  function keepForOffline() {
    if (offlineAsked || !('serviceWorker' in navigator) || window.location.protocol === 'file:' || params.has('nosw')) return;
    offlineAsked = true;
    navigator.serviceWorker.register('sw.js').catch(() => {});
  }

  // The decoding worker, started before anything else loads; w.module settles with the compiled
  // wasm when asked for (compile) or fails. Its other messages go to w.onMessage and w.onError.
  let lastWorker = null;
  function startWorker(compile) {
    if (lastWorker) lastWorker.worker.terminate();
    lastWorker = null;
    let worker;
    try {
      worker = new Worker(urlOf('salspura-decode.js'));
    } catch (e) {
      return null;
    }
    const w = { worker, onMessage: null, onError: null };
    w.module = new Promise((resolve, reject) => { w.resolveModule = resolve; w.rejectModule = reject; });
    w.module.catch(() => {});
    worker.onmessage = (e) => {
      const m = e.data;
      if (m.compiled) w.resolveModule(m.compiled);
      else if (m.compileFailed) w.rejectModule(m.compileFailed.status ? wasmRefused(m.compileFailed.status) : new Error(m.compileFailed.message));
      else if (w.onMessage) w.onMessage(m);
    };
    worker.onerror = (e) => {
      const error = new Error('the decoding worker failed: ' + (e.message || 'no reason given'));
      w.error = error;
      w.rejectModule(error);
      if (w.onError) w.onError(error);
    };
    // Ended early (the music failed): a compile it had not finished fails with the same reason.
    w.stop = (reason) => {
      worker.terminate();
      w.rejectModule(reason);
    };
    if (compile) worker.postMessage({ compile: new URL(urlOf('salspura.wasm'), window.location.href).href });
    lastWorker = w;
    return w;
  }

  function decodeAsItComes(name, compiled, w) {
    if (!w) return null;
    const worker = w.worker;
    const d = { worker, name, size: files.sizes[name] || 0, received: 0, began: performance.now(), whole: false, failure: null };
    d.enough = new Promise((resolve, reject) => { d.resolve = resolve; d.reject = reject; });
    d.enough.catch(() => {});
    const failed = (error) => {
      w.stop(error);
      d.failure = error;
      d.reject(error);
      // After Start the show keeps what it has: the music ends where the decoding stopped.
      if (page.state !== 'loading' && module) {
        module._salspura_take_pcm(0, 0, 2);
        sound.finish();
        say(`The music stopped loading: ${error.message}`, true);
      }
    };
    // The download, which the worker makes: counted into the progress bar as it comes.
    d.fetched = new Promise((resolve, reject) => { d.fetchedOk = resolve; d.fetchFailed = reject; });
    d.fetched.catch(() => {});
    const download = (m) => {
      if (m.progress) {
        d.received += m.progress;
        progress(m.progress);
      } else if (m.fetched !== undefined) {
        d.fetchedOk(m.fetched);
      } else {
        d.fetchFailed(Object.assign(new Error(m.fetchFailed), { file: name }));
      }
    };
    // The parts in order, once the page's own module is there to take them.
    w.onMessage = (m) => {
      if (m.progress || m.fetched !== undefined || m.fetchFailed) download(m);
      else compiled.then(() => took(m), () => {});
    };
    const took = (m) => {
      if (m.error) {
        failed(Object.assign(new Error(m.damaged ? `${name}: ${m.error}` : m.error), { file: name, damaged: m.damaged }));
        return;
      }
      if (m.done) {
        worker.terminate();
        d.whole = true;
        if (module._salspura_take_pcm(0, 0, 2) !== 0) { failed(Object.assign(new Error(`${name}: holds no sound`), { file: name, damaged: true })); return; }
        sound.finish();
        musicLengthMs = decodedMs();
        page.musicWhole = true;
        drawMarks();
        d.resolve();
        keepForOffline();
        return;
      }
      const at = module._malloc(m.pcm.byteLength);
      module.HEAPU8.set(new Uint8Array(m.pcm.buffer), at);
      module._salspura_take_pcm(at, m.frames, m.first === 0 ? 1 : 0);
      module._free(at);
      sound.addPart(m.first, m.left, m.right);
      page.musicDecodedMs = decodedMs();
      if (enoughMusic(d)) d.resolve();
    };
    w.onError = failed;
    // A worker that failed before this (its script did not load): decoded here instead.
    if (w.error) failed(w.error);
    worker.postMessage({ fetch: { url: new URL(urlOf(name), window.location.href).href, name, size: d.size } });
    compiled.then(() => worker.postMessage({ init: { module: wasmModule, script: urlOf('salspura.js') } }),
      (e) => failed(e));
    d.fail = failed;
    return d;
  }

  // The pictures: the build's bundle of them split by the sizes it lists, or else one by one (a
  // bundle that is missing or cut short is no reason to stop: the files themselves say which).
  async function fetchPictures(names, into) {
    const bundle = files.bundle;
    if (bundle && names.every((n) => bundle.files.some(([name]) => name === n))) {
      try {
        const bytes = await fetchCounted(bundle.name);
        let at = 0;
        for (const [name, size] of bundle.files) { into.set(name, bytes.subarray(at, at + size)); at += size; }
        return;
      } catch (e) {
        page.loadedBytes = Math.max(0, page.loadedBytes - (files.sizes[bundle.name] || 0));
      }
    }
    await Promise.all(names.map(async (name) => into.set(name, await fetchCounted(name))));
  }

  // A browser's first AudioContext waits for its audio service to start (most of a second on
  // some machines), and it must be made inside the Start tap. Asking for the device list starts
  // that service without holding this thread, while the show loads; nothing is read from it.
  let soundWarmed = false;
  function warmUpSound() {
    if (soundWarmed || !navigator.mediaDevices || !navigator.mediaDevices.enumerateDevices) return;
    soundWarmed = true;
    navigator.mediaDevices.enumerateDevices().catch(() => {});
  }

  let loading = null;
  async function load() {
    page.state = 'loading';
    page.loadedBytes = 0;
    page.failedFile = '';
    page.musicDecodedMs = 0;
    page.musicWhole = false;
    retryButton.hidden = true;
    startButton.disabled = true;
    startButton.textContent = 'Loading...';
    if (window.location.protocol === 'file:') {
      const error = new Error('This page must come from a web server, not a file. In this folder run: ' +
        'python3 -m http.server 8000   then open http://localhost:8000/');
      error.noRetry = true;
      throw error;
    }
    say('Loading the show...');
    warmUpSound();
    await readFileList();
    // The wasm compiles while the data comes: what the build listed is fetched at once, and the
    // pictures in one bundle when the build made one. The recorder's clock decodes on this thread.
    const w = recorderClock ? null : startWorker(!wasmModule);
    const compiled = (async () => {
      if (!wasmModule) {
        try {
          wasmModule = w ? await w.module : await compileWasm();
        } catch (e) {
          // A worker that cannot compile (rather than a missing file): compiled here instead.
          if (e.file || !w) throw e;
          wasmModule = await compileWasm();
        }
      }
      if (!module) {
        module = await createSalspura(moduleOptions(Object.assign({ instantiateWasm: instantiate }, callbacks)));
        // For the page's tests; not enumerable, so the page's state still prints short.
        Object.defineProperty(page, 'module', { value: module });
      }
      return module;
    })();
    compiled.catch(() => {});
    const listed = Object.keys(files.sizes).filter((n) => n.startsWith('data/'));
    let musicName = listed.find((n) => n.endsWith('.mp3'));
    if (!musicName) {
      await compiled;
      musicName = 'data/' + module.UTF8ToString(module._salspura_data_files()).split('\n').find((n) => n.endsWith('.mp3'));
    }
    page.totalBytes = listed.reduce((sum, n) => sum + files.sizes[n], 0);
    // The font is compiled in; the pictures and music go to the module's /data.
    const fetched = new Map();
    const write = (name, bytes) => {
      const path = '/' + name;
      module.FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
      // The file keeps the fetched bytes themselves: nothing else writes to them.
      module.FS.writeFile(path, bytes, { canOwn: true });
    };
    let decoding = decodeAsItComes(musicName, compiled, w);
    // The worker downloads the music it decodes; this thread does only where no worker decodes
    // (the recorder's clock, a browser without workers, a worker that failed), for the module
    // to decode the whole file.
    const fetchHere = () => fetchCounted(musicName).then(async (bytes) => {
      await compiled;
      write(musicName, bytes);
      return bytes;
    });
    let music = decoding ? decoding.fetched : fetchHere();
    music.catch((e) => { if (decoding && !decoding.failure) decoding.fail(e); });
    const early = fetchPictures(listed.filter((n) => n !== musicName), fetched);
    early.catch(() => {});
    await compiled;
    await early;
    const names = module.UTF8ToString(module._salspura_data_files()).split('\n').filter((n) => n)
      .map((n) => 'data/' + n).filter((n) => n !== musicName);
    await Promise.all(names.filter((n) => !fetched.has(n)).map(async (name) => fetched.set(name, await fetchCounted(name))));
    for (const name of names) write(name, fetched.get(name));
    if (decoding) {
      try {
        await decoding.enough;
        // The show opens the music file before the rest has come: its name is there already.
        if (!module.FS.analyzePath('/' + musicName).exists) write(musicName, new Uint8Array(0));
      } catch (e) {
        if (e.damaged || e.file) throw e;
        // The worker failed: the module decodes on this thread once the whole file is in.
        page.loadedBytes = Math.max(0, page.loadedBytes - decoding.received);
        decoding = null;
        music = fetchHere();
      }
    }
    if (!decoding) {
      await music;
      say('Decoding the music...');
      await new Promise((resolve) => setTimeout(resolve, 0));
      if (module._salspura_prepare() !== 0) throw Object.assign(new Error(page.notice), { file: musicName });
      musicLengthMs = 0;
      keepForOffline();
    }
    scenes = module.UTF8ToString(module._salspura_scenes()).split('\n').filter((l) => l).map((line) => {
      const [state, b, ms, ...name] = line.split(' ');
      return { state: Number(state), beat: Number(b), ms: Number(ms), name: name.join(' ') };
    });
    if (!(musicLengthMs > 0) && decoding && decoding.received > 0)
      musicLengthMs = (decodedMs() * decoding.size) / decoding.received;
    module._salspura_calm(page.calm ? 1 : 0);
    page.state = 'ready';
    page.loadedAt = performance.now();
    startButton.disabled = false;
    startButton.textContent = 'Start';
    const rest = decoding && !decoding.whole ? ' The rest of the music loads while it plays.' : '';
    say((beat > 0 ? `Ready: starts at beat ${beat}.` : 'Ready. Start plays the show with sound.') + rest);
  }

  function loadWithErrors() {
    loading = load().catch((e) => {
      page.state = 'failed';
      page.notice = String(e.message || e);
      page.failedFile = e.file || '';
      startButton.textContent = 'Cannot start';
      startButton.disabled = true;
      retryButton.hidden = !!e.noRetry;
      say('Cannot load the show: ' + page.notice, true);
    });
  }

  function start() {
    if (page.state === 'stopped') {
      // Straight back to the start, with the music already decoded.
      page.state = 'running';
      intro.hidden = true;
      stage.focus({ preventScroll: true });
      if (module._salspura_seek_ms(0) < 0) say('Cannot start again.', true);
      return;
    }
    if (page.state !== 'ready') return;
    page.state = 'starting';
    page.startClickedAt = performance.now();
    startButton.disabled = true;
    startButton.textContent = 'Starting...';
    say('Starting...');
    // Made inside the click, so the browser lets it sound.
    const AudioContextClass = window.AudioContext || window.webkitAudioContext;
    try {
      sound.context = new AudioContextClass({ sampleRate: 44100, latencyHint: 'interactive' });
      sound.context.resume();
    } catch (e) {
      sound.context = null;
    }
    // Let the button's new look reach the screen before the set-up holds the thread.
    setTimeout(() => {
      if (module._salspura_start(beat, recorderClock ? 1 : 0) !== 0) {
        page.state = 'failed';
        startButton.textContent = 'Failed';
        retryButton.hidden = false;
        say('Cannot start the show: ' + (page.notice || 'its set-up failed'), true);
      }
    }, 0);
  }

  function toggleFullScreen() {
    const element = document.documentElement;
    if (document.fullscreenElement) document.exitFullscreen();
    else if (element.requestFullscreen) element.requestFullscreen().catch((e) => say('Full screen refused: ' + e.message));
    else say('This browser has no full screen for pages.');
  }

  // Whole multiples of 640x400 in device pixels while they fill at least 70% of the window's
  // short side; else the largest fit, sized in whole device pixels, where nearest-neighbour
  // scaling makes each show pixel n or n + 1 device pixels wide.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const w = Math.floor(window.innerWidth * ratio);
    const h = Math.floor(window.innerHeight * ratio);
    const whole = Math.floor(Math.min(w / 640, h / 400));
    const short = Math.min(w, h);
    let width; let height;
    if (whole >= 1 && (w <= h ? 640 * whole : 400 * whole) >= 0.7 * short) {
      width = 640 * whole; height = 400 * whole;
      page.scale = whole;
    } else {
      const s = Math.min(w / 640, h / 400);
      width = Math.max(1, Math.floor(640 * s)); height = Math.max(1, Math.floor(400 * s));
      page.scale = s;
    }
    const left = Math.floor((w - width) / 2);
    const top = Math.floor((h - height) / 2);
    canvas.style.width = width / ratio + 'px';
    canvas.style.height = height / ratio + 'px';
    canvas.style.left = left / ratio + 'px';
    canvas.style.top = top / ratio + 'px';
    canvas.style.visibility = 'visible';
  }
  // A move to a screen with another pixel ratio fires no resize: watch the ratio itself.
  function watchRatio() {
    if (!window.matchMedia) return;
    const query = window.matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
    const changed = () => { query.removeEventListener('change', changed); fit(); watchRatio(); };
    query.addEventListener('change', changed);
  }

  // The display line: for 3 s after a viewer's key or control, or always after h.
  let hudPinned = false;
  let hudUntil = 0;
  function flashHud() { hudUntil = performance.now() + 3000; refreshHud(); }
  function refreshHud() {
    if (!module || page.state !== 'running' && page.state !== 'starting') return;
    const timed = performance.now() < hudUntil;
    if (!timed && !hudPinned) {
      module._salspura_message(0, 0);
      hud.hidden = !page.paused;
      hud.textContent = page.paused ? ' paused ' : '';
      return;
    }
    page.hud = module.UTF8ToString(module._salspura_hud());
    hud.textContent = page.hud;
    hud.hidden = false;
  }

  function setPaused(on, tellModule = true) {
    if (tellModule && module) on = module._salspura_pause(on ? 1 : 0) === 1;
    sound.pause(on);
    page.paused = on;
    const play = $('play');
    play.innerHTML = on ? '&#9654;' : '&#10074;&#10074;';
    play.setAttribute('aria-label', on ? 'Play' : 'Pause');
    say(on ? 'Paused.' : 'Playing.');
    refreshHud();
  }

  function seek(which) {
    if (!module || page.clock !== 'live') return;
    if (module._salspura_control(which) >= 0) page.state = 'running';
    flashHud();
  }
  function seekToMs(ms) {
    if (!module || page.clock !== 'live') return;
    if (module._salspura_seek_ms(Math.round(ms)) >= 0) page.state = 'running';
    flashHud();
  }

  function setVolume(level) {
    sound.level = Math.min(1, Math.max(0, Math.round(level * 10) / 10));
    sound.muted = false;
    sound.applyGain();
    $('volume').value = String(Math.round(sound.level * 100));
    $('mute').textContent = 'Mute';
    module._salspura_message(1, Math.round(sound.level * 100));
    say('Volume ' + Math.round(sound.level * 100) + '%.');
    flashHud();
  }
  function toggleMute() {
    sound.muted = !sound.muted;
    sound.applyGain();
    $('mute').textContent = sound.muted ? 'Unmute' : 'Mute';
    $('mute').setAttribute('aria-label', sound.muted ? 'Sound on' : 'Mute');
    module._salspura_message(sound.muted ? 2 : 1, Math.round(sound.level * 100));
    say(sound.muted ? 'Muted.' : 'Sound on.');
    flashHud();
  }

  function setCalm(on) {
    page.calm = on;
    calmButton.textContent = 'Calm mode: ' + (on ? 'on' : 'off');
    calmButton.setAttribute('aria-pressed', on ? 'true' : 'false');
    if (module) module._salspura_calm(on ? 1 : 0);
  }

  // The controls come with a tap or a mouse move and fade 3 s after the last one.
  let controlsTimer = 0;
  function showControls() {
    if (page.state !== 'running') return;
    controls.classList.remove('hidden');
    page.controlsShown = true;
    clearTimeout(controlsTimer);
    controlsTimer = setTimeout(hideControls, 3000);
  }
  function hideControls() {
    // Kept while a keyboard user is on one of its controls; a tap's focus does not keep it.
    if (controls.querySelector(':focus-visible')) {
      controlsTimer = setTimeout(hideControls, 3000);
      return;
    }
    controls.classList.add('hidden');
    page.controlsShown = false;
  }

  const snakeStates = () => scenes.filter((s) => s.beat < 0).map((s) => s.state);
  const inSnake = () => snakeStates().includes(page.scene);
  const playerState = () => (scenes.find((s) => s.name === 'snake player') || {}).state;
  // From beat 550 the end screen's snake is offered to touch; in the player's game, the pad.
  const snakeFromMs = 300 * 550 - 10;
  function afterFrame() {
    const live = page.clock === 'live';
    const offer = live && page.state === 'running' && page.musicTime >= snakeFromMs;
    $('snake').hidden = !offer;
    $('pad').hidden = !(offer && page.scene === playerState());
    $('autopilot').hidden = page.scene === playerState();
    if (!(musicLengthMs > 0) && sound.whole && sound.frames > 0) { musicLengthMs = decodedMs(); drawMarks(); }
    if (musicLengthMs > 0) {
      const percent = Math.min(100, (100 * page.musicTime) / musicLengthMs);
      $('timeline-fill').style.width = percent + '%';
      $('timeline').setAttribute('aria-valuenow', String(Math.round(percent)));
    }
    if (hudPinned || performance.now() < hudUntil) refreshHud();
  }

  function drawMarks() {
    const line = $('timeline');
    for (const m of line.querySelectorAll('.mark')) m.remove();
    if (!(musicLengthMs > 0)) return;
    for (const s of scenes) {
      if (s.ms < 0) continue;
      const mark = document.createElement('div');
      mark.className = 'mark';
      mark.style.left = (100 * s.ms) / musicLengthMs + '%';
      mark.title = s.name;
      line.appendChild(mark);
    }
  }
  // A tap on the time line goes to that time, or to a scene's start when it lands on its mark.
  function timelineTap(event) {
    if (!(musicLengthMs > 0)) return;
    const box = $('timeline').getBoundingClientRect();
    const x = Math.min(1, Math.max(0, (event.clientX - box.left) / box.width));
    let ms = x * musicLengthMs;
    const near = scenes.filter((s) => s.ms >= 0).find((s) => Math.abs(((s.ms - ms) / musicLengthMs) * box.width) <= 12);
    if (near) ms = near.ms;
    seekToMs(ms);
  }

  // A key the show itself reads, pressed and let go (a tap on a touch button).
  function tapKey(key) {
    if (!module) return;
    module._salspura_key(key, 1);
    setTimeout(() => module._salspura_key(key, 0), 60);
  }

  // The viewer's keys the page acts on itself; true when the key was one of them.
  function viewerKey(event) {
    switch (event.code) {
      case 'Space': setPaused(!page.paused); flashHud(); return true;
      case 'KeyM': toggleMute(); return true;
      case 'Equal': case 'NumpadAdd': setVolume(sound.level + 0.1); return true;
      case 'Minus': case 'NumpadSubtract': setVolume(sound.level - 0.1); return true;
      case 'KeyH': case 'F1': hudPinned = !hudPinned; hudUntil = 0; refreshHud(); return true;
      case 'KeyN': case 'PageDown': seek(Seek.next); return true;
      case 'KeyP': case 'PageUp': seek(Seek.sceneStart); return true;
      case 'Period': seek(Seek.on); return true;
      case 'Comma': seek(Seek.back); return true;
      case 'Home': seek(Seek.restart); return true;
      case 'ArrowRight': if (inSnake()) return false; seek(Seek.on); return true;
      case 'ArrowLeft': if (inSnake()) return false; seek(Seek.back); return true;
      default: return false;
    }
  }

  function onKey(event, down) {
    if (event.code === 'F11') {
      event.preventDefault();
      if (down && !event.repeat) toggleFullScreen();
      return;
    }
    // Enter and Space on a focused button or field do what it says: the browser's own click.
    const target = event.target;
    if (target && target !== stage && target.closest && target.closest('button, input, [role=slider]') &&
        (event.code === 'Enter' || event.code === 'NumpadEnter' || event.code === 'Space' ||
         (target.tagName === 'INPUT' && event.code.startsWith('Arrow')))) return;
    if (page.state === 'ready' && down && (event.code === 'Enter' || event.code === 'Space')) {
      event.preventDefault();
      start();
      return;
    }
    if (page.state === 'running' && page.clock === 'live' && down && viewerKey(event)) {
      event.preventDefault();
      return;
    }
    const key = keyCodes[event.code];
    // A key let go always reaches the module, so none stays held across a stop and a restart.
    if (key === undefined || !module || (down && page.state !== 'running')) return;
    // F5 would reload the page and the arrows scroll it: the show has them.
    event.preventDefault();
    module._salspura_key(key, down ? 1 : 0);
  }

  // Swipes on the show steer the snake in the player's game.
  let swipeFrom = null;
  function onPointerDown(event) {
    showControls();
    swipeFrom = { x: event.clientX, y: event.clientY };
  }
  function onPointerUp(event) {
    if (!swipeFrom) return;
    const dx = event.clientX - swipeFrom.x; const dy = event.clientY - swipeFrom.y;
    swipeFrom = null;
    if (page.scene !== playerState() || Math.max(Math.abs(dx), Math.abs(dy)) < 24) return;
    tapKey(Math.abs(dx) > Math.abs(dy) ? (dx > 0 ? 39 : 37) : (dy > 0 ? 40 : 38));
  }

  window.addEventListener('keydown', (e) => onKey(e, true));
  window.addEventListener('keyup', (e) => onKey(e, false));
  window.addEventListener('resize', fit);
  stage.addEventListener('pointerdown', onPointerDown);
  stage.addEventListener('pointerup', onPointerUp);
  stage.addEventListener('pointermove', (e) => { if (e.pointerType === 'mouse') showControls(); });
  controls.addEventListener('pointerdown', showControls);
  startButton.addEventListener('click', start);
  retryButton.addEventListener('click', () => {
    if (page.state === 'failed' && page.startClickedAt !== null) { window.location.reload(); return; }
    loadWithErrors();
  });
  calmButton.addEventListener('click', () => setCalm(!page.calm));
  $('fullscreen').addEventListener('click', toggleFullScreen);
  $('full2').addEventListener('click', toggleFullScreen);
  $('play').addEventListener('click', () => { setPaused(!page.paused); flashHud(); });
  $('prev').addEventListener('click', () => seek(Seek.sceneStart));
  $('next').addEventListener('click', () => seek(Seek.next));
  $('back').addEventListener('click', () => seek(Seek.back));
  $('on').addEventListener('click', () => seek(Seek.on));
  $('mute').addEventListener('click', toggleMute);
  $('volume').addEventListener('input', (e) => setVolume(Number(e.target.value) / 100));
  $('timeline').addEventListener('pointerdown', timelineTap);
  $('autopilot').addEventListener('click', () => tapKey(116));
  $('takeover').addEventListener('click', () => tapKey(117));
  for (const b of document.querySelectorAll('#pad button')) {
    const key = Number(b.dataset.key);
    b.addEventListener('pointerdown', (e) => { e.preventDefault(); module._salspura_key(key, 1); });
    for (const up of ['pointerup', 'pointercancel', 'pointerleave']) b.addEventListener(up, () => module._salspura_key(key, 0));
  }
  setCalm(page.calm);
  fit();
  watchRatio();
  loadWithErrors();
  loading.then(drawMarks);
  // The service worker keeps the page for offline visits. It fetches the page's files for its
  // cache as it installs, so it is registered once the music is all here, not while a slow
  // connection is still bringing what the show starts on.
})();
