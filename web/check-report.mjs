// Browser check of a balance report (oreisles balance): the page opens in headless chromium
// from the file alone, asks for nothing outside itself, logs no error, and every chart on it
// draws marks the reader can see.
//   node web/check-report.mjs DIR/report.html [--screenshot FILE.png [--height PX]]
// ORE_CHROMIUM names the browser (default: chromium on PATH); ORE_PLAYWRIGHT_DIR the folder
// that holds node_modules/playwright-core (default build/web-tools). Exit 0 when every check
// passes, 1 otherwise.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { createRequire } from 'node:module';

const args = process.argv.slice(2);
const shotAt = args.indexOf('--screenshot');
const screenshot = shotAt >= 0 ? path.resolve(args.splice(shotAt, 2)[1]) : null;
const heightAt = args.indexOf('--height');
const height = heightAt >= 0 ? Number(args.splice(heightAt, 2)[1]) : 0;
if (args.length !== 1) {
  console.error('usage: node web/check-report.mjs REPORT.html [--screenshot FILE.png [--height PX]]');
  process.exit(2);
}
const report = path.resolve(args[0]);
const require = createRequire(path.join(path.resolve(process.env.ORE_PLAYWRIGHT_DIR ?? 'build/web-tools'), 'x.js'));
const { chromium } = require('playwright-core');

let failed = 0;
function check(name, ok, detail = '') {
  if (!ok) failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
}

const executablePath = process.env.ORE_CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'oreisles-report-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath,
  headless: true,
  args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
         '--disable-sync'],
  viewport: { width: 1040, height: 900 },
});
try {
  const page = context.pages()[0] ?? await context.newPage();
  const errors = [];
  const outside = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  const url = pathToFileURL(report).href;
  await page.route('**/*', (route) => {
    if (route.request().url() === url) return route.continue();
    outside.push(route.request().url());
    return route.abort();
  });
  await page.goto(url, { waitUntil: 'load' });
  const charts = await page.evaluate(() => [...document.querySelectorAll('svg.chart')].map((svg) => {
    const box = svg.getBoundingClientRect();
    const marks = [...svg.querySelectorAll('.mark')].filter((m) => {
      const r = m.getBoundingClientRect();
      return (r.width > 0 || r.height > 0) && getComputedStyle(m).visibility !== 'hidden';
    });
    return { name: svg.dataset.chart, width: box.width, height: box.height, marks: marks.length };
  }));
  check('charts on the page', charts.length > 0, `${charts.length}`);
  for (const c of charts)
    check(`chart ${c.name} drawn`, c.width > 100 && c.height > 50 && c.marks > 0,
          `${Math.round(c.width)} x ${Math.round(c.height)} px, ${c.marks} marks`);
  check('table of every figure', await page.locator('table#figures tr').count() > 1);
  check('nothing asked for outside the file', outside.length === 0, outside.join(' '));
  check('no errors logged', errors.length === 0, errors.join(' | '));
  if (screenshot) {
    // The whole page, or its top `height` pixels.
    const clip = height > 0 ? { x: 0, y: 0, width: page.viewportSize().width, height } : undefined;
    await page.screenshot({ path: screenshot, fullPage: true, clip });
    console.log(`screenshot: ${screenshot}`);
  }
} finally {
  await context.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
