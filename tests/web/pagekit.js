// What the page test and the web benchmark share: a static file server for build-web/, headless
// Chromium from the system (never a downloaded one) in an empty profile, and a PNG reader for the
// native program's frames. Node's own modules plus puppeteer-core.
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.mp3': 'audio/mpeg', '.raw': 'application/octet-stream', '.gz': 'application/octet-stream',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
};

// Serves dir on 127.0.0.1 at a free port; counts the bytes it sends. With precompressed, a
// file's .br or .gz copy goes out when the browser takes that encoding, and the content-hashed
// names are cached for a year, as a static host set up by the README would. With rate (bytes a
// second) the responses share one link of that speed, each starting latency ms after its
// request: a slow network for the page and its workers alike (the browser's own throttling
// reaches only the page).
function serve(dir, { precompressed = false, rate = 0, latency = 0 } = {}) {
  return new Promise((resolve, reject) => {
    // paths: how many times each path was asked for.
    const stats = { bytes: 0, requests: 0, paths: {} };
    let linkFreeAt = 0;
    const server = http.createServer((req, res) => {
      const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
      stats.paths[name] = (stats.paths[name] || 0) + 1;
      const file = path.join(dir, name.endsWith('/') ? name + 'index.html' : name);
      if (!file.startsWith(dir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
        res.writeHead(404);
        res.end();
        return;
      }
      const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' };
      let body = fs.readFileSync(file);
      if (precompressed) {
        const accepts = String(req.headers['accept-encoding'] || '');
        for (const [encoding, ext] of [['br', '.br'], ['gzip', '.gz']]) {
          if (accepts.includes(encoding) && !file.endsWith('.gz') && fs.existsSync(file + ext)) {
            body = fs.readFileSync(file + ext);
            headers['Content-Encoding'] = encoding;
            break;
          }
        }
        headers['Cache-Control'] = /\.[0-9a-f]{10}\.[a-z0-9]+$/.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache';
      }
      headers['Content-Length'] = body.length;
      ++stats.requests;
      if (!rate) {
        stats.bytes += body.length;
        res.writeHead(200, headers);
        res.end(body);
        return;
      }
      // Each slice waits for the link: responses in flight share it, in turns of a slice.
      const slice = 16384;
      let at = 0;
      const next = () => {
        if (res.destroyed) return;
        if (at >= body.length) { res.end(); return; }
        const part = body.subarray(at, at + slice);
        at += slice;
        const now = Date.now();
        linkFreeAt = Math.max(now, linkFreeAt) + (1000 * part.length) / rate;
        setTimeout(() => {
          if (res.destroyed) return;
          stats.bytes += part.length;
          res.write(part);
          next();
        }, linkFreeAt - now);
      };
      setTimeout(() => { res.writeHead(200, headers); next(); }, latency);
    });
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => resolve({ server, stats, url: `http://127.0.0.1:${server.address().port}/` }));
  });
}

const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';

// puppeteer-core from tests/web/node_modules (scripts/setup.sh test runs npm ci), or null.
function loadPuppeteer() {
  try {
    return require('puppeteer-core');
  } catch (e) {
    return null;
  }
}

async function launch(puppeteer, extraArgs = []) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'salspura-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: chromiumPath,
    headless: 'new',
    args: ['--headless=new', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      `--user-data-dir=${profile}`, '--autoplay-policy=no-user-gesture-required',
      '--force-color-profile=srgb', '--window-size=1300,860', ...extraArgs],
    defaultViewport: { width: 1280, height: 800 },
  });
  const close = async () => {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

// A PNG as RGBA pixels: palette (bit depths 1-8), RGB and RGBA 8-bit, no interlace.
function readPng(file) {
  return readPngBuffer(fs.readFileSync(file), file);
}

function readPngBuffer(data, file = 'the PNG') {
  let at = 8;
  let width = 0; let height = 0; let depth = 0; let type = 0; let palette = null;
  const idat = [];
  while (at < data.length) {
    const length = data.readUInt32BE(at);
    const kind = data.toString('latin1', at + 4, at + 8);
    const body = data.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0); height = body.readUInt32BE(4); depth = body[8]; type = body[9];
      if (body[12] !== 0) throw new Error(`${file}: interlaced PNG`);
    } else if (kind === 'PLTE') palette = body;
    else if (kind === 'IDAT') idat.push(body);
    at += 12 + length;
  }
  const channels = { 3: 1, 2: 3, 6: 4 }[type];
  if (!channels || (type !== 3 && depth !== 8)) throw new Error(`${file}: PNG colour type ${type} depth ${depth}`);
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const bpp = Math.max(1, (channels * depth) >> 3);
  const stride = Math.ceil((width * channels * depth) / 8);
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= bpp ? rows[y * stride + x - bpp] : 0;
      const b = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const c = x >= bpp && y > 0 ? rows[(y - 1) * stride + x - bpp] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c; const pa = Math.abs(p - a); const pb = Math.abs(p - b); const pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      rows[y * stride + x] = v & 255;
    }
  }
  const rgba = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const o = (y * width + x) * 4;
      if (type === 3) {
        const bit = x * depth;
        const index = (rows[y * stride + (bit >> 3)] >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
        rgba[o] = palette[index * 3]; rgba[o + 1] = palette[index * 3 + 1]; rgba[o + 2] = palette[index * 3 + 2];
        rgba[o + 3] = 255;
      } else {
        const i = y * stride + x * channels;
        rgba[o] = rows[i]; rgba[o + 1] = rows[i + 1]; rgba[o + 2] = rows[i + 2];
        rgba[o + 3] = channels === 4 ? rows[i + 3] : 255;
      }
    }
  }
  return { width, height, rgba };
}

// Waits until fn(window.salspura) holds in the page, at most ms.
async function waitForPage(page, predicate, ms, what, ...args) {
  try {
    await page.waitForFunction(predicate, { timeout: ms, polling: 20 }, ...args);
  } catch (e) {
    const s = await page.evaluate(() => JSON.stringify(window.salspura));
    throw new Error(`the page did not reach "${what}" in ${ms} ms; it says ${s}`);
  }
}

module.exports = { serve, loadPuppeteer, launch, readPng, readPngBuffer, waitForPage, chromiumPath };
