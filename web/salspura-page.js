// The page around the show's module: loads the module and the data, maps the keyboard to the
// show's virtual keys, plays the music through WebAudio, scales the canvas, and tells the
// world (window.salspura) what was shown last, for the page's tests and benchmarks.
// URL options: ?beat=N starts at beat N (0-600); ?clock=recorder runs the recorder's clock
// (frame k at music time 20k, seed 0), whose frames equal `salspura --record` frame for frame.
'use strict';
(function () {
  const params = new URLSearchParams(window.location.search);
  const beat = Math.max(0, Math.min(600, parseInt(params.get('beat') || '0', 10) || 0));
  const recorderClock = params.get('clock') === 'recorder';
  const page = {
    state: 'loading', paused: false, frame: -1, musicTime: -1, scene: -1, shownFrames: 0, notice: '',
    startClickedAt: null, firstFrameAt: null, beat, clock: recorderClock ? 'recorder' : 'live',
  };
  window.salspura = page;
  const canvas = document.getElementById('screen');
  const startButton = document.getElementById('start');
  const fullButton = document.getElementById('fullscreen');
  const statusText = document.getElementById('status');
  const panel = document.getElementById('panel');
  const say = (text) => { statusText.textContent = text; };

  // The show's virtual keys (Windows key codes) by KeyboardEvent.code.
  const keyCodes = {
    Escape: 27, ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39, ArrowDown: 40,
    F1: 112, F5: 116, F6: 117, F8: 119, F9: 120,
    Space: 32, PageUp: 33, PageDown: 34, Home: 36,
    Period: 190, Comma: 188, Equal: 187, Minus: 189, NumpadAdd: 107, NumpadSubtract: 109,
  };
  for (let c = 65; c <= 90; ++c) keyCodes['Key' + String.fromCharCode(c)] = c;

  // The whole music in one AudioBuffer; the heard time is the context's less its output latency.
  const sound = {
    context: null, buffer: null, source: null, gain: null,
    startMs: 0, startedAt: 0, startedPerf: null,
    // A pause holds the heard time; the page's own clock leaves paused time out.
    paused: false, frozenMs: 0, pausedPerf: 0, pausedPerfAt: 0, resuming: false,
    level: 1, muted: false,
    begin(frames, rate) {
      if (!this.context) return false;
      this.buffer = this.context.createBuffer(2, frames, rate);
      return true;
    },
    start(ms) {
      this.startMs = ms;
      this.startedPerf = performance.now();
      if (!this.buffer) return;
      this.gain = this.gain || this.context.createGain();
      this.gain.connect(this.context.destination);
      this.applyGain();
      this.source = this.context.createBufferSource();
      this.source.buffer = this.buffer;
      this.source.connect(this.gain);
      this.startedAt = this.context.currentTime;
      this.source.start(this.startedAt, ms / 1000);
    },
    heardMs() {
      if (this.startedPerf === null) return 0;
      // Without sound, or with a context the browser keeps suspended, the page's clock runs.
      if (this.paused) return this.frozenMs;
      if (!this.source || (this.context.state !== 'running' && !this.resuming))
        return this.startMs + (performance.now() - this.startedPerf - this.pausedPerf);
      const latency = this.context.outputLatency || this.context.baseLatency || 0;
      return this.startMs + Math.max(0, this.context.currentTime - this.startedAt - latency) * 1000;
    },
    stop() {
      if (this.source) { try { this.source.stop(); } catch (e) { /* not started */ } }
    },
    volume(v) { this.level = v; this.applyGain(); },
    applyGain() { if (this.gain) this.gain.gain.value = this.muted ? 0 : this.level; },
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
        if (this.context && this.source) {
          // The context's clock stood still while suspended; it goes on from there once resumed.
          this.resuming = true;
          this.context.resume().then(() => { this.resuming = false; });
        }
      }
    },
  };

  let module = null;
  const moduleReady = createSalspura({
    salspuraCanvas: canvas,
    salspuraSound: sound,
    salspuraNotice(text) { page.notice = text; say(text); },
    salspuraShown(frame, musicTime, scene) {
      page.frame = frame; page.musicTime = musicTime; page.scene = scene; ++page.shownFrames;
      if (page.firstFrameAt === null) {
        page.firstFrameAt = performance.now();
        page.state = 'running';
        say('Playing. Space pauses, m mutes, + and - set the volume, Esc stops; F11: full screen.');
        panel.classList.add('hidden');
      }
    },
    salspuraStopped() {
      page.state = 'stopped';
      panel.classList.remove('hidden');
      startButton.textContent = 'Watch again';
      startButton.disabled = false;
      say('Stopped.');
    },
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  });

  // The data the module reads, fetched into its /data folder (the font is compiled in).
  async function fetchInto(path, url) {
    const response = await fetch(url);
    if (!response.ok) throw new Error(url + ': ' + response.status + ' ' + response.statusText);
    const bytes = new Uint8Array(await response.arrayBuffer());
    module.FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
    module.FS.writeFile(path, bytes);
  }

  async function load() {
    module = await moduleReady;
    const names = module.UTF8ToString(module._salspura_data_files()).split('\n').filter((n) => n);
    await Promise.all(names.map((name) => fetchInto('/data/' + name, 'data/' + name)));
    say('Decoding the music...');
    // Let the words reach the screen before the decode holds the thread.
    await new Promise((resolve) => setTimeout(resolve, 0));
    module._salspura_prepare();
    page.state = 'ready';
    page.loadedAt = performance.now();
    startButton.disabled = false;
    startButton.textContent = 'Start';
    say(beat > 0 ? 'Ready: starts at beat ' + beat + '.' : 'Ready.');
  }

  function start() {
    if (page.state === 'stopped') { window.location.reload(); return; }
    if (page.state !== 'ready') return;
    page.state = 'starting';
    page.startClickedAt = performance.now();
    startButton.disabled = true;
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
      }
    }, 0);
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch((e) => say('Full screen refused: ' + e.message));
  }

  // The biggest whole multiple of 640x400 that fits, else the biggest fit.
  function fit() {
    const w = window.innerWidth; const h = window.innerHeight;
    let scale = Math.min(w / 640, h / 400);
    if (scale >= 1) scale = Math.floor(scale);
    canvas.style.width = Math.round(640 * scale) + 'px';
    canvas.style.height = Math.round(400 * scale) + 'px';
  }

  // The viewer's keys the page keeps for itself: Space pauses, m mutes, + and - set the volume.
  function viewerKey(event) {
    if (event.code === 'Space') {
      const paused = module._salspura_pause(sound.paused ? 0 : 1) === 1;
      sound.pause(paused);
      page.paused = paused;
      say(paused ? 'Paused. Space goes on.' : 'Playing. Space pauses, m mutes, + and - set the volume, Esc stops; F11: full screen.');
      return true;
    }
    if (event.code === 'KeyM') {
      sound.muted = !sound.muted;
      sound.applyGain();
      say(sound.muted ? 'Muted.' : 'Sound on.');
      return true;
    }
    const step = event.code === 'Equal' || event.code === 'NumpadAdd' ? 0.1
      : event.code === 'Minus' || event.code === 'NumpadSubtract' ? -0.1 : 0;
    if (step === 0) return false;
    sound.level = Math.min(1, Math.max(0, Math.round((sound.level + step) * 10) / 10));
    sound.applyGain();
    say('Volume ' + Math.round(sound.level * 100) + '%.');
    return true;
  }

  function onKey(event, down) {
    if (event.code === 'F11') {
      event.preventDefault();
      if (down && !event.repeat) toggleFullScreen();
      return;
    }
    if (page.state === 'ready' && down && (event.code === 'Enter' || event.code === 'Space')) {
      event.preventDefault();
      start();
      return;
    }
    if (page.state === 'running' && down && !event.repeat && viewerKey(event)) {
      event.preventDefault();
      return;
    }
    const key = keyCodes[event.code];
    if (key === undefined || !module) return;
    // F5 would reload the page and the arrows scroll it: the show has them.
    event.preventDefault();
    module._salspura_key(key, down ? 1 : 0);
  }

  window.addEventListener('keydown', (e) => onKey(e, true));
  window.addEventListener('keyup', (e) => onKey(e, false));
  window.addEventListener('resize', fit);
  startButton.addEventListener('click', start);
  fullButton.addEventListener('click', toggleFullScreen);
  fit();
  load().catch((e) => {
    page.state = 'failed';
    page.notice = String(e.message || e);
    say('Cannot load the show: ' + page.notice);
  });
})();
