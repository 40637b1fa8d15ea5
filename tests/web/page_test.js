// The web page in headless Chromium: the canvas shows, pixel for pixel, the native program's PNG
// of the frame the page says it showed (recorder clock, started at a beat); the live clock starts
// in the scene of the beat it was given and moves on; the full-screen button and F11 switch full
// screen; Escape stops the show and "Watch again" plays at once. On a phone-sized touch screen
// Start is on screen and starts on a tap, a tap brings the controls, their pause stops the clock,
// and the end screen's snake starts and steers by touch. At a 1.25 pixel ratio every show pixel
// is the same whole number of device pixels. A missing file is named, with a Retry, before
// Start. Calm mode holds the dancers' full-screen flashes to three a second. On a slowed
// connection Ready comes on the music's opening seconds and the rest arrives while the show
// plays, decoded to the same samples as the whole file. A seek while paused shows the new place
// and stays paused, and the wasm is fetched once for the page and its decoding worker. The
// manifest names the 192 and 512 pixel icons an installable page needs.
// Usage: node page_test.js --web BUILD-WEB --native SALSPURA --data DATA [--out DIR] [--only WORDS]
// Exit status 0 passed, 1 failed, 77 skipped (no Chromium or no puppeteer-core: it says which).
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const kit = require('./pagekit.js');

const args = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
for (const needed of ['web', 'native', 'data']) {
  if (!args[needed]) { console.error(`page_test: --${needed} is missing`); process.exit(2); }
}
const puppeteer = kit.loadPuppeteer();
if (!puppeteer) {
  console.log('SKIPPED: puppeteer-core is not installed in tests/web (scripts/setup.sh test runs npm ci there)');
  process.exit(77);
}
if (!fs.existsSync(kit.chromiumPath)) {
  console.log(`SKIPPED: no Chromium at ${kit.chromiumPath} (Debian package chromium; scripts/setup.sh test installs it)`);
  process.exit(77);
}
if (!fs.existsSync(path.join(args.web, 'salspura.wasm'))) {
  console.log(`FAILED: ${args.web} holds no salspura.wasm (scripts/web.sh builds it)`);
  process.exit(1);
}
const out = args.out || fs.mkdtempSync(path.join(os.tmpdir(), 'salspura-page-'));
fs.mkdirSync(out, { recursive: true });

// The frame, music time, scene and canvas pixels of the last frame shown, read in one go.
async function shownFrame(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < pixels.length; i += 8192) text += String.fromCharCode.apply(null, pixels.subarray(i, i + 8192));
    const s = window.salspura;
    return { frame: s.frame, musicTime: s.musicTime, scene: s.scene, shownFrames: s.shownFrames, pixels: btoa(text) };
  });
}

async function openPage(browser, url, beforeStart = async () => {}, viewport = null) {
  const page = await browser.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(String(e)));
  if (viewport) await page.setViewport(viewport);
  await page.goto(url);
  await kit.waitForPage(page, () => window.salspura.state === 'ready', 30000, 'ready');
  await beforeStart(page);
  await page.click('#start');
  return { page, problems };
}

const fullScreen = (page) => page.evaluate(() => document.fullscreenElement !== null);

const tests = [];
const test = (name, fn) => tests.push({ name, fn });
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const beat = 390;  // the particle fountain: random draws, the calendar seed and the spectrum's lead-in

test('the canvas equals the native PNG of the frame shown (recorder clock from a beat)', async (browser, url) => {
  const { page, problems } = await openPage(browser, `${url}index.html?beat=${beat}&clock=recorder`);
  await kit.waitForPage(page, () => window.salspura.shownFrames >= 8, 60000, '8 frames shown');
  const shown = await shownFrame(page);
  await page.close();
  const first = Math.ceil((300 * beat - 10) / 20);
  if (shown.frame < first) throw new Error(`frame ${shown.frame} shown, before beat ${beat}'s frame ${first}`);
  if (shown.musicTime !== 20 * shown.frame) throw new Error(`frame ${shown.frame} says music time ${shown.musicTime}`);
  const dir = path.join(out, 'native');
  fs.rmSync(dir, { recursive: true, force: true });
  execFileSync(args.native, ['--record', dir, '--format', 'png,cells', '--frames', `${shown.frame}:${shown.frame + 1}`,
    '--data', args.data], { stdio: ['ignore', 'ignore', 'pipe'] });
  const state = fs.readFileSync(path.join(dir, 'states.tsv'), 'utf8').trim().split('\n').pop().split('\t');
  if (Number(state[0]) !== shown.frame || Number(state[2]) !== shown.scene)
    throw new Error(`the page shows scene ${shown.scene} in frame ${shown.frame}; the native program: ${state.join(' ')}`);
  const png = kit.readPng(path.join(dir, `frame_${String(shown.frame).padStart(6, '0')}.png`));
  const canvas = Buffer.from(shown.pixels, 'base64');
  if (png.width !== 640 || png.height !== 400 || canvas.length !== png.rgba.length)
    throw new Error(`sizes differ: PNG ${png.width}x${png.height}, canvas ${canvas.length / 4} pixels`);
  let differing = 0; let firstAt = -1;
  for (let i = 0; i < canvas.length; i += 4) {
    if (canvas[i] !== png.rgba[i] || canvas[i + 1] !== png.rgba[i + 1] || canvas[i + 2] !== png.rgba[i + 2] || canvas[i + 3] !== 255) {
      if (firstAt < 0) firstAt = i / 4;
      ++differing;
    }
  }
  if (differing > 0)
    throw new Error(`${differing} pixels differ from the native frame ${shown.frame}, the first at x ${firstAt % 640}, y ${Math.floor(firstAt / 640)}`);
  if (problems.length) throw new Error(`page errors: ${problems.join('; ')}`);
  return `frame ${shown.frame} (music ${shown.musicTime} ms, scene ${shown.scene}): 256000 pixels equal`;
});

test('the live clock starts in the beat\'s scene, full screen comes and goes, Escape stops the show', async (browser, url) => {
  let byButton = false;
  const { page, problems } = await openPage(browser, `${url}index.html?beat=${beat}`, async (p) => {
    await p.click('#fullscreen');
    await kit.waitForPage(p, () => document.fullscreenElement !== null, 5000, 'full screen');
    byButton = true;
  });
  await kit.waitForPage(page, () => window.salspura.shownFrames >= 25, 60000, '25 frames shown');
  // Space pauses: no frame and no music time moves until the second Space.
  await page.keyboard.press('Space');
  await kit.waitForPage(page, () => window.salspura.paused, 5000, 'paused');
  const pausedAt = await page.evaluate(() => ({ ...window.salspura }));
  await new Promise((r) => setTimeout(r, 600));
  const stillPaused = await page.evaluate(() => ({ ...window.salspura }));
  if (stillPaused.shownFrames !== pausedAt.shownFrames || stillPaused.musicTime !== pausedAt.musicTime)
    throw new Error(`paused, yet ${stillPaused.shownFrames - pausedAt.shownFrames} frames and ` +
      `${stillPaused.musicTime - pausedAt.musicTime} ms of music went by`);
  await page.keyboard.press('Space');
  await kit.waitForPage(page, (n) => window.salspura.shownFrames > n + 5, 10000, 'frames after the pause',
    pausedAt.shownFrames);
  const resumed = await page.evaluate(() => window.salspura.musicTime);
  if (resumed < pausedAt.musicTime || resumed > pausedAt.musicTime + 2000)
    throw new Error(`music time ${resumed} after resuming from ${pausedAt.musicTime}`);
  await page.keyboard.press('F11');
  await kit.waitForPage(page, () => document.fullscreenElement === null, 5000, 'F11 leaves full screen');
  const afterF11 = await fullScreen(page);
  const running = await page.evaluate(() => ({ ...window.salspura }));
  // --start-beat's rule: the music starts 9 ms into the beat, so the fountain is on.
  if (running.scene !== 600) throw new Error(`scene ${running.scene} at beat ${beat}, not the fountain (600)`);
  if (running.musicTime < 300 * beat - 9 || running.musicTime > 300 * beat + 10000)
    throw new Error(`music time ${running.musicTime} after 25 frames from beat ${beat}`);
  await page.screenshot({ path: path.join(out, 'page.png') });
  await page.keyboard.press('Escape');
  await kit.waitForPage(page, () => window.salspura.state === 'stopped', 5000, 'stopped');
  const stoppedAt = await page.evaluate(() => window.salspura.shownFrames);
  await new Promise((r) => setTimeout(r, 400));
  const later = await page.evaluate(() => ({ frames: window.salspura.shownFrames, button: document.getElementById('start').textContent }));
  // One click on "Watch again" plays from the start at once.
  await page.click('#start');
  await kit.waitForPage(page, (n) => window.salspura.shownFrames > n + 10 && window.salspura.state === 'running',
    10000, 'frames after Watch again', later.frames);
  const again = await page.evaluate(() => window.salspura.musicTime);
  await page.close();
  if (again > 5000) throw new Error(`"Watch again" went on at music time ${again}, not from the start`);
  if (!byButton || afterF11) throw new Error('the full-screen button or F11 did nothing');
  if (later.frames !== stoppedAt) throw new Error(`${later.frames - stoppedAt} frames shown after Escape`);
  if (later.button !== 'Watch again') throw new Error(`the start button says "${later.button}" after Escape`);
  if (problems.length) throw new Error(`page errors: ${problems.join('; ')}`);
  return `scene 600 at music time ${running.musicTime} ms; stopped after ${stoppedAt} frames; screenshot ${path.join(out, 'page.png')}`;
});

// FNV-1a over the prepared music's 16-bit samples, read through the module, in the page.
const musicDigest = (page) => page.evaluate(() => {
  const m = window.salspura.module;
  const frames = Math.round((window.salspura.musicDecodedMs * 44100) / 1000);
  const block = 1 << 16;
  const at = m._malloc(block * 4);
  let h = 0x811c9dc5;
  for (let first = 0; first < frames; first += block) {
    const n = Math.min(block, frames - first);
    m._salspura_decoded_read(first, n, at);
    const bytes = m.HEAPU8.subarray(at, at + 4 * n);
    for (let i = 0; i < bytes.length; ++i) h = Math.imul(h ^ bytes[i], 0x01000193) >>> 0;
  }
  m._free(at);
  return { frames, hash: h };
});

test('the show starts on the music\'s opening seconds and the rest arrives as it plays, the same samples as a whole decode', async (browser, fastUrl, web) => {
  // A profile of its own: no service worker or cache of the other tests' visits.
  const context = await browser.createIncognitoBrowserContext();
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(String(e)));
  // 400 kB/s from the server: the music takes about 11 s to arrive, the opening seconds a
  // fraction of that.
  const { server, url } = await kit.serve(web, { rate: 400000 });
  try {
    await page.goto(`${url}index.html?nosw`);
    await kit.waitForPage(page, () => window.salspura.state === 'ready', 60000, 'ready');
    const atReady = await page.evaluate(() => ({ decoded: window.salspura.musicDecodedMs, whole: window.salspura.musicWhole,
      loaded: window.salspura.loadedBytes, total: window.salspura.totalBytes, status: document.getElementById('status').textContent }));
    await page.click('#start');
    await kit.waitForPage(page, () => window.salspura.shownFrames >= 10, 60000, '10 frames');
    const early = await page.evaluate(() => ({ whole: window.salspura.musicWhole, time: window.salspura.musicTime }));
    await kit.waitForPage(page, () => window.salspura.musicWhole, 120000, 'the whole music decoded');
    const t0 = await page.evaluate(() => ({ time: window.salspura.musicTime, at: performance.now() }));
    await sleep(1500);
    const t1 = await page.evaluate(() => ({ time: window.salspura.musicTime, at: performance.now(), state: window.salspura.state }));
    await page.close();
    if (atReady.whole || atReady.loaded >= atReady.total) throw new Error(`Ready only once the music was all in (${JSON.stringify(atReady)})`);
    if (atReady.decoded < 6000) throw new Error(`Ready with only ${atReady.decoded} ms of music decoded`);
    if (early.whole) throw new Error('the first frames came only after the whole music was decoded');
    const went = t1.time - t0.time; const wall = t1.at - t0.at;
    if (went < 0.5 * wall || went > 1.5 * wall) throw new Error(`the music time went ${went} ms in ${wall.toFixed(0)} ms once all of it had come`);
    if (problems.length) throw new Error(`page errors: ${problems.join('; ')}`);

    // The samples: decoded in parts as they came, then the module's own whole decode of the file
    // (which the page, whose worker downloads the music, never hands the module: put there here).
    const again = await context.newPage();
    await again.goto(`${fastUrl}index.html?nosw`);
    await kit.waitForPage(again, () => window.salspura.musicWhole, 60000, 'the whole music decoded');
    const parts = await musicDigest(again);
    const prepared = await again.evaluate(async () => {
      const m = window.salspura.module;
      const name = m.UTF8ToString(m._salspura_data_files()).split('\n').find((n) => n.endsWith('.mp3'));
      const files = await (await fetch('files.json')).json();
      const bytes = new Uint8Array(await (await fetch(files.names['data/' + name] || 'data/' + name)).arrayBuffer());
      m.FS.writeFile('/data/' + name, bytes);
      return m._salspura_prepare();
    });
    if (prepared !== 0) throw new Error('the whole decode failed');
    const whole = await musicDigest(again);
    if (parts.frames !== whole.frames || parts.hash !== whole.hash)
      throw new Error(`decoded in parts: ${parts.frames} frames, hash ${parts.hash}; whole: ${whole.frames}, ${whole.hash}`);
    return `Ready with ${(atReady.decoded / 1000).toFixed(1)} s decoded and ${(atReady.loaded / 1048576).toFixed(1)} of ` +
      `${(atReady.total / 1048576).toFixed(1)} MB in ("${atReady.status}"); playing at ${early.time} ms before the rest came; ` +
      `${parts.frames} frames, the same as a whole decode`;
  } finally {
    await context.close();
    server.close();
  }
});

test('a seek while paused shows the new place and stays paused; the wasm is fetched once', async (browser, url) => {
  const { server, stats, url: countedUrl } = await kit.serve(path.resolve(args.web));
  try {
    const { page, problems } = await openPage(browser, `${countedUrl}index.html?beat=${beat}&nosw`);
    await kit.waitForPage(page, () => window.salspura.shownFrames >= 10, 60000, '10 frames');
    await page.keyboard.press('Space');
    await kit.waitForPage(page, () => window.salspura.paused, 3000, 'paused');
    await sleep(200);
    const paused = await page.evaluate(() => ({ ...window.salspura }));
    await page.keyboard.press('Period');
    await kit.waitForPage(page, (n) => window.salspura.shownFrames > n, 5000, 'the new place shown', paused.shownFrames);
    const moved = await page.evaluate(() => ({ ...window.salspura }));
    await sleep(800);
    const still = await page.evaluate(() => ({ ...window.salspura, hud: document.getElementById('hud').textContent }));
    await page.keyboard.press('Space');
    await kit.waitForPage(page, (n) => window.salspura.shownFrames > n + 10, 10000, 'frames after resuming', still.shownFrames);
    const resumed = await page.evaluate(() => window.salspura.musicTime);
    await page.close();
    if (problems.length) throw new Error(`page errors: ${problems.join('; ')}`);
    if (moved.musicTime < paused.musicTime + 9000 || moved.musicTime > paused.musicTime + 11000)
      throw new Error(`paused at ${paused.musicTime} ms, the seek on showed ${moved.musicTime} ms`);
    if (!still.paused || still.shownFrames !== moved.shownFrames || still.musicTime !== moved.musicTime || !still.hud.includes('paused'))
      throw new Error(`after the seek: paused ${still.paused}, ${still.shownFrames - moved.shownFrames} more frames, ` +
        `music ${moved.musicTime} then ${still.musicTime} ms, line "${still.hud}"`);
    if (resumed < moved.musicTime || resumed > moved.musicTime + 3000) throw new Error(`resumed at ${resumed} ms from ${moved.musicTime}`);
    const wasm = Object.entries(stats.paths).filter(([p]) => /\.wasm$/.test(p));
    const worker = stats.paths['/salspura-decode.js'] || 0;
    if (!worker) throw new Error('no decoding worker was started');
    if (wasm.length !== 1 || wasm[0][1] !== 1) throw new Error(`the wasm was fetched ${JSON.stringify(wasm)}`);
    return `paused at ${paused.musicTime} ms, the seek showed ${moved.musicTime} ms and stayed; resumed at ${resumed} ms; ` +
      `${wasm[0][0]} fetched once for the page and its worker`;
  } finally {
    server.close();
  }
});

test('the web app manifest names 192 and 512 pixel icons, drawn by the build', async (browser, url, web) => {
  const page = await browser.newPage();
  try {
    await page.goto(`${url}index.html?nosw`);
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel=manifest]');
      return link ? (await fetch(link.href)).json() : null;
    });
    if (!manifest) throw new Error('the page links no manifest');
    const found = [];
    for (const size of [192, 512]) {
      const icon = (manifest.icons || []).find((i) => i.sizes === `${size}x${size}` && i.type === 'image/png');
      if (!icon) throw new Error(`the manifest names no ${size}x${size} PNG icon: ${JSON.stringify(manifest.icons)}`);
      const png = kit.readPng(path.join(web, icon.src));
      if (png.width !== size || png.height !== size) throw new Error(`${icon.src} is ${png.width}x${png.height}`);
      // Drawn, not blank: opaque pixels in the middle, clear corners.
      const alpha = (x, y) => png.rgba[(y * size + x) * 4 + 3];
      if (alpha(size / 2, size / 2) !== 255 || alpha(0, 0) !== 0) throw new Error(`${icon.src} is not the round badge`);
      found.push(icon.src);
    }
    return found.join(', ');
  } finally {
    await page.close();
  }
});

const phone = { width: 360, height: 740, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

// The canvas's pixels inside a box of the show (x, y, w, h in show pixels) as bytes.
async function canvasBox(page, box) {
  const b64 = await page.evaluate(({ x, y, w, h }) => {
    const data = document.getElementById('screen').getContext('2d').getImageData(x, y, w, h).data;
    let text = '';
    for (let i = 0; i < data.length; i += 8192) text += String.fromCharCode.apply(null, data.subarray(i, i + 8192));
    return btoa(text);
  }, box);
  return Buffer.from(b64, 'base64');
}

// The box (in the field's pixels) holding every pixel that differs between two pictures.
function changedBox(a, b, width) {
  let x0 = Infinity; let y0 = Infinity; let x1 = -1; let y1 = -1;
  for (let i = 0; i < a.length; i += 4) {
    if (a[i] === b[i] && a[i + 1] === b[i + 1] && a[i + 2] === b[i + 2]) continue;
    const x = (i / 4) % width; const y = Math.floor(i / 4 / width);
    x0 = Math.min(x0, x); y0 = Math.min(y0, y); x1 = Math.max(x1, x); y1 = Math.max(y1, y);
  }
  return x1 < 0 ? null : { x0, y0, x1, y1, w: x1 - x0 + 1, h: y1 - y0 + 1 };
}

test('on a 360x740 touch screen: Start on screen and tapped, the controls, pause, the snake by touch', async (browser, url) => {
  const page = await browser.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(String(e)));
  await page.setViewport(phone);
  await page.goto(`${url}index.html?beat=557`);
  await kit.waitForPage(page, () => window.salspura.state === 'ready', 60000, 'ready');
  const start = await page.evaluate(() => {
    const r = document.getElementById('start').getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, w: window.innerWidth, h: window.innerHeight };
  });
  if (start.left < 0 || start.top < 0 || start.right > start.w || start.bottom > start.h)
    throw new Error(`Start is at ${JSON.stringify(start)}, not wholly inside ${start.w}x${start.h}`);
  await page.tap('#start');
  await kit.waitForPage(page, () => window.salspura.shownFrames >= 10, 60000, '10 frames after the tap');
  await kit.waitForPage(page, () => !window.salspura.controlsShown, 6000, 'the controls fade');
  await page.touchscreen.tap(180, 370);
  await kit.waitForPage(page, () => window.salspura.controlsShown, 2000, 'controls after a tap on the show');
  const bar = await page.evaluate(() => getComputedStyle(document.getElementById('controls')).opacity);
  await page.tap('#play');
  await kit.waitForPage(page, () => window.salspura.paused, 3000, 'paused from the bar');
  const pausedAt = await page.evaluate(() => ({ ...window.salspura }));
  await sleep(700);
  const still = await page.evaluate(() => ({ ...window.salspura }));
  if (still.musicTime !== pausedAt.musicTime || still.shownFrames !== pausedAt.shownFrames)
    throw new Error(`paused from the bar, yet the music went from ${pausedAt.musicTime} to ${still.musicTime} ms`);
  await page.tap('#play');
  await kit.waitForPage(page, () => !window.salspura.paused, 3000, 'playing again');
  // The snake: offered on the end screen, taken over by touch, steered with the pad.
  await kit.waitForPage(page, () => !document.getElementById('snake').hidden, 10000, 'the snake offered');
  await page.tap('#takeover');
  await kit.waitForPage(page, () => !document.getElementById('pad').hidden, 5000, 'the pad in the player\'s game');
  const player = await page.evaluate(() => window.salspura.scene);
  // The snake's head is the field's only yellow: where it goes before and after a tap on the
  // pad's arrow at right angles to its way, away from the nearer wall.
  const field = { x: 8, y: 8, w: 384, h: 384 };
  const head = async () => {
    const p = await canvasBox(page, field);
    let n = 0; let sx = 0; let sy = 0;
    for (let i = 0; i < p.length; i += 4) {
      if (p[i] === 0xff && p[i + 1] === 0xff && p[i + 2] === 0x55) { ++n; sx += (i / 4) % field.w; sy += Math.floor(i / 4 / field.w); }
    }
    return n ? { x: sx / n, y: sy / n } : null;
  };
  await sleep(200);
  const h0 = await head(); await sleep(300); const h1 = await head();
  if (!h0 || !h1) throw new Error('no snake head in the field');
  const across = Math.abs(h1.x - h0.x) > Math.abs(h1.y - h0.y);
  const key = across ? (h1.y < field.h / 2 ? 40 : 38) : (h1.x < field.w / 2 ? 39 : 37);
  await page.tap(`#pad button[data-key="${key}"]`);
  await sleep(150);
  const h2 = await head(); await sleep(300); const h3 = await head();
  if (!h2 || !h3) throw new Error('the snake\'s head went from the field after the tap');
  const way = { 37: [-1, 0], 38: [0, -1], 39: [1, 0], 40: [0, 1] }[key];
  const moved = (h3.x - h2.x) * way[0] + (h3.y - h2.y) * way[1];
  const before = `${Math.round(h1.x - h0.x)},${Math.round(h1.y - h0.y)}`;
  const after = `${Math.round(h3.x - h2.x)},${Math.round(h3.y - h2.y)}`;
  const scene = await page.evaluate(() => window.salspura.scene);
  await page.close();
  if (problems.length) throw new Error(`page errors: ${problems.join('; ')}`);
  if (bar !== '1' && Number(bar) < 0.5) throw new Error(`the controls show at opacity ${bar}`);
  if (scene !== player) throw new Error(`scene ${scene} after steering, not the player's game (${player})`);
  if (moved < 8) throw new Error(`the head moved ${before} px, then ${after} px after the arrow ${key}`);
  return `Start at ${Math.round(start.top)}-${Math.round(start.bottom)} px of ${start.h}; paused at ${pausedAt.musicTime} ms; ` +
    `the snake's head moved ${before} px, then ${after} px after the pad's arrow ${key}`;
});

test('at 1536x730 with a 1.25 pixel ratio every show pixel is the same whole number of device pixels', async (browser, url) => {
  const ratio = 1.25;
  const { page, problems } = await openPage(browser, `${url}index.html?beat=${beat}`, async () => {},
    { width: 1536, height: 730, deviceScaleFactor: ratio });
  await kit.waitForPage(page, () => window.salspura.shownFrames >= 10, 60000, '10 frames');
  await page.keyboard.press('Space');
  await kit.waitForPage(page, () => window.salspura.paused, 3000, 'paused');
  // The picture alone: the control bar faded, the display line away.
  await kit.waitForPage(page, () => !window.salspura.controlsShown, 6000, 'the controls fade');
  await sleep(600);
  await page.evaluate(() => { document.getElementById('hud').hidden = true; });
  const rect = await page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return { x: r.left, y: r.top, w: r.width, h: r.height };
  });
  const shot = kit.readPngBuffer(await page.screenshot({ type: 'png' }));
  const canvas = await canvasBox(page, { x: 0, y: 0, w: 640, h: 400 });
  await page.close();
  const left = Math.round(rect.x * ratio); const top = Math.round(rect.y * ratio);
  const width = Math.round(rect.w * ratio); const height = Math.round(rect.h * ratio);
  const k = width / 640;
  if (!Number.isInteger(k) || height !== 400 * k || Math.abs(rect.x * ratio - left) > 0.01)
    throw new Error(`the canvas covers ${width}x${height} device pixels at ${rect.x * ratio},${rect.y * ratio}: not a whole multiple on the grid`);
  if (height < 0.7 * shot.height) throw new Error(`the show fills ${height} of ${shot.height} device pixels`);
  let wrong = 0; let firstWrong = '';
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const s = ((top + y) * shot.width + left + x) * 4;
      const c = (Math.floor(y / k) * 640 + Math.floor(x / k)) * 4;
      if (shot.rgba[s] !== canvas[c] || shot.rgba[s + 1] !== canvas[c + 1] || shot.rgba[s + 2] !== canvas[c + 2]) {
        if (!wrong) firstWrong = `device ${x},${y}`;
        ++wrong;
      }
    }
  }
  if (problems.length) throw new Error(`page errors: ${problems.join('; ')}`);
  if (wrong) throw new Error(`${wrong} device pixels are not their show pixel's colour, the first at ${firstWrong}`);
  return `${k}x${k} device pixels a show pixel: ${width}x${height} of ${shot.width}x${shot.height}`;
});

// The site's files as links in a folder of their own, for one case to break.
function linkedCopy(web) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'salspura-missing-'));
  const walk = (rel) => {
    for (const e of fs.readdirSync(path.join(web, rel), { withFileTypes: true })) {
      const name = path.join(rel, e.name);
      if (e.isDirectory()) {
        if (['deps', 'cmake'].includes(e.name)) continue;
        fs.mkdirSync(path.join(dir, name)); walk(name);
      } else fs.symlinkSync(path.resolve(web, name), path.join(dir, name));
    }
  };
  walk('.');
  return dir;
}

// A file and its content-hashed copy (NAME.0123456789.EXT) in folder sub of dir.
const withHashed = (dir, sub, file) => {
  const stem = file.replace(/\.[^.]+$/, ''); const ext = file.slice(stem.length);
  return fs.readdirSync(path.join(dir, sub)).filter((n) => n === file || new RegExp(`^${stem}\\.[0-9a-f]{10}\\${ext}$`).test(n))
    .map((n) => path.join(sub, n));
};

test('a missing or damaged file is named, with a Retry, before Start; Retry loads it once it is back', async (browser, url, web) => {
  // Each case breaks one file (and its hashed copy): a picture the page fetches, the wasm and the
  // music the decoding worker fetches, the music cut short.
  const cases = [
    { what: 'a missing picture', broken: (dir) => withHashed(dir, 'data', fs.readdirSync(path.join(dir, 'data')).find((n) => /^[^.]+\.raw$/.test(n))),
      says: (name) => `${name}: missing` },
    { what: 'the missing wasm', broken: (dir) => withHashed(dir, '.', 'salspura.wasm'), says: () => 'salspura.wasm: missing' },
    { what: 'the missing music', broken: (dir) => withHashed(dir, 'data', 'dodozidi5.mp3'), says: (name) => `${name}: missing` },
    { what: 'the music cut short', broken: (dir) => withHashed(dir, 'data', 'dodozidi5.mp3'), says: (name) => `${name}: damaged`, cut: true },
  ];
  const notes = [];
  for (const c of cases) {
    const dir = linkedCopy(web);
    // Without the pictures' bundle, so the page fetches them one by one and meets the missing one.
    for (const n of fs.readdirSync(dir).filter((n) => /^pictures\./.test(n))) fs.rmSync(path.join(dir, n));
    const broken = c.broken(dir);
    for (const n of broken) {
      fs.rmSync(path.join(dir, n));
      if (c.cut) fs.writeFileSync(path.join(dir, n), fs.readFileSync(path.join(web, n)).subarray(0, 100000));
    }
    const { server, url: brokenUrl } = await kit.serve(dir);
    const page = await browser.newPage();
    try {
      await page.setViewport(phone);
      await page.goto(`${brokenUrl}index.html?nosw`);
      await kit.waitForPage(page, () => window.salspura.state === 'failed', 30000, `failed (${c.what})`);
      const seen = await page.evaluate(() => ({
        status: document.getElementById('status').textContent,
        retry: !document.getElementById('retry').hidden,
        start: document.getElementById('start').disabled,
        live: document.getElementById('status').getAttribute('aria-live'),
      }));
      const name = broken.map((n) => path.basename(n)).find((n) => !/\.[0-9a-f]{10}\./.test(n));
      const expected = c.says(`${path.dirname(broken[0]) === '.' ? '' : 'data/'}${name}`);
      if (!seen.status.includes(expected)) throw new Error(`${c.what}: the page says "${seen.status}", not "${expected}"`);
      if (!seen.retry || !seen.start || seen.live !== 'polite') throw new Error(`${c.what}: Retry shown ${seen.retry}, Start disabled ${seen.start}, aria-live ${seen.live}`);
      for (const n of broken) {
        fs.rmSync(path.join(dir, n), { force: true });
        fs.symlinkSync(path.resolve(web, n), path.join(dir, n));
      }
      await page.tap('#retry');
      await kit.waitForPage(page, () => window.salspura.state === 'ready', 60000, `ready after Retry (${c.what})`);
      notes.push(`${c.what}: "${seen.status}"`);
    } finally {
      await page.close();
      server.close();
      fs.rmSync(dir, { recursive: true, force: true });
    }
  }
  return `${notes.join('; ')}; each ready after Retry`;
});

// Full-screen brightness changes in the dancers' scene: each frame's mean luminance (0-1), and
// the most changes of more than a tenth of white within any 50 frames (one second).
async function flashesPerSecond(browser, url, calm) {
  const { page, problems } = await openPage(browser, `${url}index.html?beat=108&clock=recorder&calm=${calm}`, async (p) => {
    await p.evaluate(() => {
      window.levels = [];
      const probe = document.createElement('canvas');
      probe.width = 80; probe.height = 50;
      const context = probe.getContext('2d', { willReadFrequently: true });
      window.salspura.onFrame = (s) => {
        context.drawImage(document.getElementById('screen'), 0, 0, 80, 50);
        const d = context.getImageData(0, 0, 80, 50).data;
        let sum = 0;
        for (let i = 0; i < d.length; i += 4) sum += 0.2126 * d[i] + 0.7152 * d[i + 1] + 0.0722 * d[i + 2];
        window.levels.push({ frame: s.frame, level: sum / (255 * 4000) });
      };
    });
  });
  await kit.waitForPage(page, () => window.levels.length >= 250, 120000, '250 frames measured');
  const levels = await page.evaluate(() => window.levels);
  await page.close();
  if (problems.length) throw new Error(`page errors: ${problems.join('; ')}`);
  const changes = [];
  for (let i = 1; i < levels.length; ++i) {
    if (levels[i].frame !== levels[i - 1].frame + 1) throw new Error(`frame ${levels[i - 1].frame} then ${levels[i].frame}`);
    if (Math.abs(levels[i].level - levels[i - 1].level) > 0.1) changes.push(levels[i].frame);
  }
  let most = 0;
  for (let i = 0; i < changes.length; ++i) most = Math.max(most, changes.filter((f) => f >= changes[i] && f < changes[i] + 50).length);
  return { most, total: changes.length, frames: levels.length };
}

test('calm mode holds the dancers\' full-screen flashes to three a second', async (browser, url) => {
  const wild = await flashesPerSecond(browser, url, 0);
  const calm = await flashesPerSecond(browser, url, 1);
  if (wild.most <= 3) throw new Error(`without calm mode the dancers flash only ${wild.most} times a second: nothing to calm`);
  if (calm.most > 3) throw new Error(`calm mode let ${calm.most} flashes through in one second (${calm.total} in ${calm.frames} frames)`);
  return `${wild.most} a second at most without calm mode, ${calm.most} with it (${wild.total} and ${calm.total} in ${calm.frames} frames)`;
});

(async () => {
  const { server, url } = await kit.serve(path.resolve(args.web));
  const { browser, close } = await kit.launch(puppeteer);
  let failed = 0;
  try {
    for (const t of tests.filter((t) => !args.only || t.name.includes(args.only))) {
      try {
        const note = await t.fn(browser, url, path.resolve(args.web));
        console.log(`PASS ${t.name}: ${note}`);
      } catch (e) {
        ++failed;
        console.log(`FAIL ${t.name}: ${e.message}`);
      }
    }
  } finally {
    await close();
    server.close();
  }
  process.exit(failed ? 1 : 0);
})().catch((e) => { console.log(`FAILED: ${e.stack || e}`); process.exit(1); });
