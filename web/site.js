// Readies build-web/ for any static host, after the build: content-hashed copies of the big
// files (so a host may cache them for ever), files.json naming them with their sizes (the page
// fetches by it and names a cut-off file), .gz and .br copies of whatever shrinks (for hosts
// that serve precompressed files), the icons and web app manifest, and the service worker with
// this build's version. Usage: node web/site.js OUT ICONS-DIR (ICONS-DIR: NxN/apps/salspura.png).
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const [out, iconDir] = process.argv.slice(2);
if (!out) { console.error('usage: node web/site.js OUT [ICONS-DIR]'); process.exit(2); }
const read = (name) => fs.readFileSync(path.join(out, name));
const hashOf = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex').slice(0, 10);

// Leftovers of an earlier run: hashed copies and compressed files.
const walk = (dir) => fs.readdirSync(path.join(out, dir), { withFileTypes: true }).flatMap((e) =>
  e.isDirectory() ? (['deps', 'cmake'].includes(e.name) ? [] : walk(path.join(dir, e.name))) : [path.join(dir, e.name)]);
for (const f of walk('.')) {
  if (/\.[0-9a-f]{10}\.[a-z0-9]+$/.test(f) || /\.(gz|br)$/.test(f) && !f.endsWith('.psf.gz') || /\.psf\.gz\.(gz|br)$/.test(f))
    fs.rmSync(path.join(out, f));
}

const big = ['salspura.js', 'salspura.wasm', ...fs.readdirSync(path.join(out, 'data')).map((n) => 'data/' + n)];
const files = { names: {}, sizes: {} };
for (const name of big) {
  const bytes = read(name);
  const ext = path.extname(name);
  const hashed = name.slice(0, -ext.length) + '.' + hashOf(bytes) + ext;
  fs.copyFileSync(path.join(out, name), path.join(out, hashed));
  files.names[name] = hashed;
  files.sizes[name] = bytes.length;
}

// The pictures in one file as well (pictures.bin, listed with their sizes in files.json): three
// dozen small requests cost a round trip each on a phone's connection, one costs one. The page
// falls back to the single files when the bundle is not there.
const pictures = big.filter((n) => n.startsWith('data/') && n.endsWith('.raw')).sort();
if (pictures.length) {
  const bytes = Buffer.concat(pictures.map(read));
  const hashed = 'pictures.' + hashOf(bytes) + '.bin';
  fs.writeFileSync(path.join(out, hashed), bytes);
  files.names['pictures.bin'] = hashed;
  files.sizes['pictures.bin'] = bytes.length;
  files.bundle = { name: 'pictures.bin', files: pictures.map((n) => [n, files.sizes[n]]) };
}

// The icons the native build drew from the show's emblem, under icons/: 192 and 512 pixels are
// the ones browsers ask of an installable page, the small ones serve tabs and bookmarks.
const icons = [];
fs.mkdirSync(path.join(out, 'icons'), { recursive: true });
for (const size of [32, 48, 64, 128, 192, 256, 512]) {
  const from = iconDir && path.join(iconDir, `${size}x${size}`, 'apps', 'salspura.png');
  if (from && fs.existsSync(from)) {
    fs.copyFileSync(from, path.join(out, 'icons', `icon-${size}.png`));
    icons.push({ src: `icons/icon-${size}.png`, sizes: `${size}x${size}`, type: 'image/png', purpose: 'any' });
  }
}
fs.writeFileSync(path.join(out, 'manifest.webmanifest'), JSON.stringify({
  name: 'Salspura', short_name: 'Salspura',
  description: 'A three-minute demo drawn in 80x50 coloured text characters, timed to its own music.',
  start_url: './', scope: './', display: 'fullscreen', orientation: 'landscape',
  background_color: '#000000', theme_color: '#000000', icons,
}, null, 2) + '\n');

fs.writeFileSync(path.join(out, 'files.json'), JSON.stringify(files) + '\n');
const version = hashOf(Buffer.from(JSON.stringify(files) + read('salspura-page.js') + read('index.html') + read('salspura-decode.js')));
let html = read('index.html').toString().replace('src="salspura.js"', `src="${files.names['salspura.js']}"`);
html = html.replace('href="icons/icon-32.png"', icons.length ? 'href="icons/icon-32.png"' : 'href="data:,"');
fs.writeFileSync(path.join(out, 'index.html'), html);
const shell = ['./', 'index.html', 'salspura-page.js', 'salspura-decode.js', 'files.json', 'manifest.webmanifest',
  files.names['salspura.js'], files.names['salspura.wasm'], ...icons.map((i) => i.src)];
const sw = read('sw.js').toString().replace("'dev'", `'${version}'`).replace('[/* shell */]', JSON.stringify(shell));
fs.writeFileSync(path.join(out, 'sw.js'), sw);

// Precompressed copies where they are smaller (music, fonts and pictures already compressed
// gain little and are left alone when they gain nothing).
let plain = 0; let gz = 0; let br = 0;
const served = ['index.html', 'salspura-page.js', 'salspura-decode.js', 'sw.js', 'files.json', 'manifest.webmanifest',
  ...Object.values(files.names)];
for (const name of served) {
  const bytes = read(name);
  // A quick look first: what the fastest gzip cannot shrink (the music) the slowest brotli
  // shrinks by a percent or two at most, for about 12 s of work on the mp3 alone.
  if (bytes.length > 65536 && zlib.gzipSync(bytes, { level: 1 }).length > bytes.length * 0.97) {
    plain += bytes.length; gz += bytes.length; br += bytes.length;
    continue;
  }
  const g = zlib.gzipSync(bytes, { level: 9 });
  const b = zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
    [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length } });
  plain += bytes.length;
  gz += Math.min(g.length, bytes.length); br += Math.min(b.length, bytes.length);
  if (g.length < bytes.length * 0.95) fs.writeFileSync(path.join(out, name + '.gz'), g);
  if (b.length < bytes.length * 0.95) fs.writeFileSync(path.join(out, name + '.br'), b);
}
const kib = (n) => `${Math.round(n / 1024)} KiB`;
console.log(`web: site version ${version}: ${kib(plain)} to load, ${kib(gz)} as gzip, ${kib(br)} as brotli`);
