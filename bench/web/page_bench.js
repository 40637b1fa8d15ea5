// Measures the web page in headless Chromium: time from navigation to the page being ready and
// to the first frame shown (start pressed as soon as it is ready), main-thread CPU per show
// frame (DevTools Performance metrics: TaskDuration and ScriptDuration over 5 s of the live
// show), and the bytes the page loads (the wasm alone, everything, and both gzip-compressed).
// Usage: node bench/web/page_bench.js [BUILD-WEB] [RUNS] [BEAT] [phone]   (BEAT: the show
// starts there, 420 for the spectrum; phone: a 360x740 touch screen at pixel ratio 2.
// scripts/web.sh builds build-web; puppeteer-core comes from tests/web/node_modules.)
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const kit = require('../../tests/web/pagekit.js');

const web = path.resolve(process.argv[2] || path.join(__dirname, '../../build-web'));
const runs = Number(process.argv[3] || 3);
const beat = Number(process.argv[4] || 0);
const phone = process.argv[5] === 'phone';
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

(async () => {
  const puppeteer = kit.loadPuppeteer();
  if (!puppeteer) throw new Error('puppeteer-core is missing: run scripts/setup.sh test');
  if (!fs.existsSync(path.join(web, 'salspura.wasm'))) throw new Error(`${web}: no salspura.wasm; run scripts/web.sh`);
  const { server, stats, url } = await kit.serve(web);
  const { browser, close } = await kit.launch(puppeteer);
  const ready = []; const first = []; const decode = []; const task = []; const script = [];
  let loaded = 0;
  try {
    for (let r = 0; r < runs; ++r) {
      const page = await browser.newPage();
      const before = stats.bytes;
      if (phone) await page.setViewport({ width: 360, height: 740, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
      await page.goto(`${url}index.html?nosw&beat=${beat}`);
      await kit.waitForPage(page, () => window.salspura.state === 'ready', 60000, 'ready');
      await page.click('#start');
      await kit.waitForPage(page, () => window.salspura.firstFrameAt !== null, 60000, 'first frame');
      const t = await page.evaluate(() => ({ ...window.salspura }));
      loaded = stats.bytes - before;
      ready.push(t.loadedAt); first.push(t.firstFrameAt); decode.push(t.firstFrameAt - t.startClickedAt);
      // One second in, then 5 s of frames.
      await new Promise((res) => setTimeout(res, 1000));
      const m0 = await page.metrics(); const f0 = await page.evaluate(() => window.salspura.shownFrames);
      await new Promise((res) => setTimeout(res, 5000));
      const m1 = await page.metrics(); const f1 = await page.evaluate(() => window.salspura.shownFrames);
      task.push(((m1.TaskDuration - m0.TaskDuration) * 1000) / (f1 - f0));
      script.push(((m1.ScriptDuration - m0.ScriptDuration) * 1000) / (f1 - f0));
      console.log(`run ${r + 1}: ready ${t.loadedAt.toFixed(0)} ms, first frame ${t.firstFrameAt.toFixed(0)} ms ` +
        `(start to frame ${(t.firstFrameAt - t.startClickedAt).toFixed(0)} ms), ${(f1 - f0) / 5} frames/s, ` +
        `CPU ${task[r].toFixed(2)} ms a frame (script ${script[r].toFixed(2)} ms)`);
      await page.close();
    }
  } finally {
    await close();
    server.close();
  }
  const files = ['index.html', 'salspura-page.js', 'salspura-decode.js', 'salspura.js', 'salspura.wasm',
    ...fs.readdirSync(path.join(web, 'data')).filter((n) => !/\.[0-9a-f]{10}\.|\.(gz|br)$/.test(n) || n.endsWith('.psf.gz'))
      .map((n) => 'data/' + n)];
  let raw = 0; let gz = 0;
  for (const f of files) {
    const body = fs.readFileSync(path.join(web, f));
    raw += body.length; gz += zlib.gzipSync(body, { level: 9 }).length;
  }
  const wasm = fs.readFileSync(path.join(web, 'salspura.wasm'));
  const kib = (n) => `${(n / 1024).toFixed(0)} KiB`;
  console.log(`\nmedian of ${runs}: navigation to ready ${median(ready).toFixed(0)} ms, to first frame ` +
    `${median(first).toFixed(0)} ms (start to first frame ${median(decode).toFixed(0)} ms)`);
  console.log(`CPU a frame (main thread, TaskDuration): ${median(task).toFixed(2)} ms; script alone ${median(script).toFixed(2)} ms`);
  console.log(`wasm ${kib(wasm.length)} (gzip ${kib(zlib.gzipSync(wasm, { level: 9 }).length)}); page weight ${kib(raw)} ` +
    `in ${files.length} files (gzip ${kib(gz)}); one load fetched ${kib(loaded)}`);
})().catch((e) => { console.error(`page_bench: ${e.message}`); process.exit(1); });
