// The web page in headless Chromium: the canvas shows, pixel for pixel, the native program's PNG
// of the frame the page says it showed (recorder clock, started at a beat); the live clock starts
// in the scene of the beat it was given and moves on; the full-screen button and F11 switch full
// screen; Escape stops the show.
// Usage: node page_test.js --web BUILD-WEB --native SALSPURA --data DATA [--out DIR]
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

async function openPage(browser, url, beforeStart = async () => {}) {
  const page = await browser.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(String(e)));
  await page.goto(url);
  await kit.waitForPage(page, () => window.salspura.state === 'ready', 30000, 'ready');
  await beforeStart(page);
  await page.click('#start');
  return { page, problems };
}

const fullScreen = (page) => page.evaluate(() => document.fullscreenElement !== null);

const tests = [];
const test = (name, fn) => tests.push({ name, fn });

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
  await page.close();
  if (!byButton || afterF11) throw new Error('the full-screen button or F11 did nothing');
  if (later.frames !== stoppedAt) throw new Error(`${later.frames - stoppedAt} frames shown after Escape`);
  if (later.button !== 'Watch again') throw new Error(`the start button says "${later.button}" after Escape`);
  if (problems.length) throw new Error(`page errors: ${problems.join('; ')}`);
  return `scene 600 at music time ${running.musicTime} ms; stopped after ${stoppedAt} frames; screenshot ${path.join(out, 'page.png')}`;
});

(async () => {
  const { server, url } = await kit.serve(path.resolve(args.web));
  const { browser, close } = await kit.launch(puppeteer);
  let failed = 0;
  try {
    for (const t of tests) {
      try {
        const note = await t.fn(browser, url);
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
