// Lighthouse's performance and accessibility scores of the page, mobile and desktop, served as a
// static host set up by the README would serve it (precompressed copies, long-lived hashed
// names). Lighthouse is not one of the tests' packages: install it anywhere with npm (version 12
// runs on the node 20 of Debian 12; 13 wants node 22.19) and name its command. Its mobile run
// throttles as Lighthouse simulates a slow phone; each run takes about half a minute here.
// Usage: node bench/web/lighthouse.js BUILD-WEB LIGHTHOUSE-CLI [?QUERY]
'use strict';
const { execFile } = require('child_process');
const { promisify } = require('util');
const fs = require('fs');
const os = require('os');
const path = require('path');
const kit = require('../../tests/web/pagekit.js');

const web = path.resolve(process.argv[2] || path.join(__dirname, '../../build-web'));
const cli = process.argv[3];
const query = process.argv[4] || '';
if (!cli) { console.error('usage: node bench/web/lighthouse.js BUILD-WEB LIGHTHOUSE-CLI'); process.exit(2); }

(async () => {
  const { server, url } = await kit.serve(web, { precompressed: true });
  const out = fs.mkdtempSync(path.join(os.tmpdir(), 'salspura-lighthouse-'));
  try {
    for (const preset of ['mobile', 'desktop']) {
      const report = path.join(out, `${preset}.json`);
      const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'salspura-lighthouse-profile-'));
      // Run apart from this process: the page's server answers from this process's event loop.
      await promisify(execFile)(cli, [`${url}index.html${query}`, '--quiet', '--output=json', `--output-path=${report}`,
        '--only-categories=performance,accessibility', '--max-wait-for-load=120000', '--disable-full-page-screenshot', ...(preset === 'desktop' ? ['--preset=desktop'] : []),
        `--chrome-flags=--headless=new --no-sandbox --disable-gpu --user-data-dir=${profile}`],
      { env: { ...process.env, CHROME_PATH: kit.chromiumPath }, maxBuffer: 64 << 20 });
      fs.rmSync(profile, { recursive: true, force: true });
      const r = JSON.parse(fs.readFileSync(report, 'utf8'));
      const a = (id) => r.audits[id] ? r.audits[id].displayValue : '-';
      console.log(`${preset}: performance ${Math.round(r.categories.performance.score * 100)}, accessibility ` +
        `${Math.round(r.categories.accessibility.score * 100)}; FCP ${a('first-contentful-paint')}, LCP ` +
        `${a('largest-contentful-paint')}, TBT ${a('total-blocking-time')}, CLS ${a('cumulative-layout-shift')}, ` +
        `speed index ${a('speed-index')}`);
    }
  } finally {
    server.close();
    fs.rmSync(out, { recursive: true, force: true });
  }
})().catch((e) => { console.error(`lighthouse: ${e.message}`); process.exit(1); });
