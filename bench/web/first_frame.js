// What a visitor waits for, measured in headless Chromium with its own performance APIs (the
// figures Lighthouse reports, where Lighthouse itself cannot run): first contentful paint, the
// largest one, layout shift, total blocking time (long tasks past 50 ms, from navigation to the
// first frame), the time to Ready and to the show's first frame (Start pressed as soon as it
// is offered), and the bytes transferred until then. TASKS=1 lists the long tasks of each run. Two visitors: a phone (390x844, pixel
// ratio 3, touch, "Fast 3G" and a CPU four times slower) and a laptop (1366x768, 10 Mbit/s
// with 40 ms round trips, CPU as is). Served as a static host set up by the README would
// serve it (precompressed copies, long-lived hashed names), each run in a fresh profile. The
// network is the server's, one link shared by the page and its decoding worker (the browser's
// throttling would reach only the page), and the bytes are the ones it sent.
// Usage: node bench/web/first_frame.js [BUILD-WEB] [RUNS] [phone|laptop|both]
'use strict';
const fs = require('fs');
const path = require('path');
const kit = require('../../tests/web/pagekit.js');

const web = path.resolve(process.argv[2] || path.join(__dirname, '../../build-web'));
const runs = Number(process.argv[3] || 3);
const which = process.argv[4] || 'both';
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const visitors = {
  phone: {
    viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    network: 'Fast 3G', cpu: 4,
  },
  laptop: {
    viewport: { width: 1366, height: 768, deviceScaleFactor: 1 },
    network: { download: (10 * 1000 * 1000) / 8, upload: (10 * 1000 * 1000) / 8, latency: 40 }, cpu: 1,
  },
};

// Observers set before the page's own scripts run, so nothing is missed.
function observe() {
  window.benchFigures = { lcp: 0, cls: 0, longTasks: [] };
  const f = window.benchFigures;
  try {
    new PerformanceObserver((list) => { for (const e of list.getEntries()) f.lcp = e.startTime; })
      .observe({ type: 'largest-contentful-paint', buffered: true });
    new PerformanceObserver((list) => { for (const e of list.getEntries()) if (!e.hadRecentInput) f.cls += e.value; })
      .observe({ type: 'layout-shift', buffered: true });
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) {
        const nodes = (e.sources || []).map((x) => (x.node && (x.node.id || x.node.nodeName)) || '?').join('/');
        f.shifts = (f.shifts || '') + ` ${e.startTime.toFixed(0)}:${e.value.toFixed(3)}:${nodes}`;
      }
    }).observe({ type: 'layout-shift', buffered: true });
    new PerformanceObserver((list) => { for (const e of list.getEntries()) f.longTasks.push([e.startTime, e.duration]); })
      .observe({ type: 'longtask', buffered: true });
  } catch (e) { /* an older browser: those figures stay 0 */ }
}

async function visit(puppeteer, browser, visitor) {
  const network = typeof visitor.network === 'string' ? puppeteer.PredefinedNetworkConditions[visitor.network] : visitor.network;
  const { server, stats, url } = await kit.serve(web, { precompressed: true, rate: network.download, latency: network.latency });
  const context = await browser.createIncognitoBrowserContext();
  const page = await context.newPage();
  await page.setViewport(visitor.viewport);
  await page.emulateCPUThrottling(visitor.cpu);
  // The decoding worker runs on the same slow phone.
  page.on('workercreated', (worker) => {
    worker.client.send('Emulation.setCPUThrottlingRate', { rate: visitor.cpu }).catch(() => {});
  });
  await page.evaluateOnNewDocument(observe);
  await page.goto(`${url}index.html`);
  await kit.waitForPage(page, () => window.salspura.state === 'ready', 600000, 'ready');
  if (visitor.viewport.hasTouch) await page.tap('#start');
  else await page.click('#start');
  await kit.waitForPage(page, () => window.salspura.firstFrameAt !== null, 600000, 'first frame');
  const figures = await page.evaluate(() => {
    const s = window.salspura;
    const paint = performance.getEntriesByName('first-contentful-paint')[0];
    const fcp = paint ? paint.startTime : 0;
    // Lighthouse counts the blocking part of each long task after the first paint.
    let tbt = 0;
    for (const [start, duration] of window.benchFigures.longTasks) if (start >= fcp && start < s.firstFrameAt) tbt += duration - 50;
    let bytes = performance.getEntriesByType('navigation')[0].transferSize;
    for (const e of performance.getEntriesByType('resource')) if (e.responseEnd <= s.firstFrameAt) bytes += e.transferSize;
    return { fcp, lcp: window.benchFigures.lcp, cls: window.benchFigures.cls, tbt, ready: s.loadedAt,
      first: s.firstFrameAt, startToFrame: s.firstFrameAt - s.startClickedAt, bytes,
      musicMs: s.musicDecodedMs || 0, whole: !!s.musicWhole, tasks: window.benchFigures.longTasks.map(([a, b]) => `${a.toFixed(0)}+${b.toFixed(0)}`).join(" "), clicked: s.startClickedAt, shifts: window.benchFigures.shifts || '' };
  });
  // What the server sent until the first frame (the responses still coming are cut off here).
  figures.bytes = stats.bytes;
  await context.close();
  server.close();
  return figures;
}

(async () => {
  const puppeteer = kit.loadPuppeteer();
  if (!puppeteer) throw new Error('puppeteer-core is missing: run scripts/setup.sh test');
  if (!fs.existsSync(path.join(web, 'salspura.wasm'))) throw new Error(`${web}: no salspura.wasm; run scripts/web.sh`);
  const { browser, close } = await kit.launch(puppeteer);
  try {
    for (const name of which === 'both' ? ['phone', 'laptop'] : [which]) {
      const all = [];
      for (let r = 0; r < runs; ++r) {
        const f = await visit(puppeteer, browser, visitors[name]);
        all.push(f);
        console.log(`${name} run ${r + 1}: FCP ${f.fcp.toFixed(0)} ms, LCP ${f.lcp.toFixed(0)} ms, CLS ${f.cls.toFixed(3)}, ` +
          `TBT ${f.tbt.toFixed(0)} ms, ready ${f.ready.toFixed(0)} ms (music decoded ${(f.musicMs / 1000).toFixed(1)} s${f.whole ? ', whole' : ''}), ` +
          `first frame ${f.first.toFixed(0)} ms (${f.startToFrame.toFixed(0)} ms after Start), ${(f.bytes / 1024).toFixed(0)} KiB transferred`);
        if (process.env.TASKS) console.log(`  clicked ${f.clicked.toFixed(0)}; long tasks ${f.tasks}; shifts${f.shifts}`);
      }
      // The harness's tap comes late on a throttled page (its polling and input are slowed
      // too): a visitor who taps as Start appears sees the first frame at ready + start to frame.
      for (const f of all) f.atOnce = f.ready + f.startToFrame;
      const m = (key) => median(all.map((f) => f[key]));
      console.log(`${name} median of ${runs}: FCP ${m('fcp').toFixed(0)} ms, LCP ${m('lcp').toFixed(0)} ms, CLS ${m('cls').toFixed(3)}, ` +
        `TBT ${m('tbt').toFixed(0)} ms, ready ${m('ready').toFixed(0)} ms, start to frame ${m('startToFrame').toFixed(0)} ms, ` +
        `first frame ${m('atOnce').toFixed(0)} ms with Start tapped at once (${m('first').toFixed(0)} ms as tapped here), ` +
        `${(m('bytes') / 1024).toFixed(0)} KiB transferred by then`);
    }
  } finally {
    await close();
  }
})().catch((e) => { console.error(`first_frame: ${e.message}`); process.exit(1); });
