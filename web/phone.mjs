// What the browser checks share: a tally of named checks, a local server for a built page and
// headless chromium (Debian's) opened as a phone with a touch screen.
// ORE_CHROMIUM names the browser (default: chromium on PATH); ORE_PLAYWRIGHT_DIR the folder
// that holds node_modules/playwright-core.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

const require = createRequire(path.join(path.resolve(process.env.ORE_PLAYWRIGHT_DIR ?? 'build/web-tools'), 'x.js'));
const { chromium } = require('playwright-core');

// check(name, ok, detail) prints one line; passed and failed count them.
export function makeChecks() {
  const tally = { passed: 0, failed: 0 };
  tally.check = (name, ok, detail = '') => {
    if (ok) tally.passed++; else tally.failed++;
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
  };
  return tally;
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json',
                '.png': 'image/png' };

// Serves the files of the built page in `site` (nothing outside it, never cached) on a free
// port of 127.0.0.1: { server, base }. `cut(req)` true drops the request's connection, as a
// network that is off would; `rewrite(name)` may return a function that changes a file's
// text before it is sent.
export async function servePage(site, { cut = () => false, rewrite = () => null } = {}) {
  const server = http.createServer((req, res) => {
    if (cut(req)) {
      req.socket.destroy();
      return;
    }
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.join(site, name);
    if (!file.startsWith(site + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'content-type': types[path.extname(file)] ?? 'application/octet-stream',
                         'cache-control': 'no-store' });
    const change = rewrite(name);
    if (change) res.end(change(fs.readFileSync(file, 'utf8')));
    else fs.createReadStream(file).pipe(res);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, base: `http://127.0.0.1:${server.address().port}/` };
}

// A phone-sized browser (390x780 at twice the density, touch) in a fresh profile folder whose
// name starts with `prefix`: { context, profile }, the folder for the caller to remove.
export async function launchPhone(prefix) {
  const executablePath = process.env.ORE_CHROMIUM ||
    execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath,
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
    viewport: { width: 390, height: 780 },
    deviceScaleFactor: 2,
    hasTouch: true,
    isMobile: true,
  });
  return { context, profile };
}
