// What the browser checks share: a tally of named checks and headless chromium (Debian's)
// opened as a phone with a touch screen.
// ORE_CHROMIUM names the browser (default: chromium on PATH); ORE_PLAYWRIGHT_DIR the folder
// that holds node_modules/playwright-core.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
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
