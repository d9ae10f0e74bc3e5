// Browser checks of the single-file playable in headless chromium (Debian's) with a touch
// screen, opened from file:// with every request recorded: only the file itself and data:
// or blob: URLs; the game draws and a finger drag walks the miner; the end card comes after
// the slice's time and its install button calls mraid.open with the build's address, or,
// with no ad container, opens it.
//   node web/check-playable.mjs build/web-check/playable/index.html URL
// ORE_CHROMIUM names the browser (default: chromium on PATH); ORE_PLAYWRIGHT_DIR the folder
// that holds node_modules/playwright-core. Screenshots go next to the file.
import fs from 'node:fs';
import path from 'node:path';
import { launchPhone, makeChecks } from './phone.mjs';
import { pathToFileURL } from 'node:url';

const file = path.resolve(process.argv[2] ?? 'build/playable/index.html');
const url = process.argv[3];
if (!url) {
  console.error('usage: node web/check-playable.mjs PLAYABLE.html INSTALL-URL');
  process.exit(2);
}
const out = path.dirname(file);

const checks = makeChecks();
const { check } = checks;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const size = fs.statSync(file).size;
console.log(`web: playable ${(size / 1e6).toFixed(2)} MB`);
check('the playable is one file of at most 5 MB', size <= 5e6, `${(size / 1e6).toFixed(2)} MB`);

const { context, profile } = await launchPhone('oreisles-playable-');
const home = pathToFileURL(file).href;
const requests = [];
context.on('request', (r) => requests.push(r.url()));
const errors = [];
function watch(page) {
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
}
const state = (page) => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._ore_web_state())));

async function open(page, query = '') {
  await page.goto(home + query);
  await page.waitForFunction(() => window.oreIsles && window.oreIsles.firstFrameMs !== null, null, { timeout: 60000 });
  await page.waitForFunction(() => {
    try { return JSON.parse(Module.UTF8ToString(Module._ore_web_state())).player !== null; } catch (e) { return false; }
  }, null, { timeout: 60000 });
  return page.evaluate(() => window.oreIsles.firstFrameMs);
}

// A finger drag through the page's touch events, as a phone's browser sends them.
async function drag(page, from, to, ms) {
  const cdp = await page.context().newCDPSession(page);
  const steps = Math.max(2, Math.round(ms / 50));
  const point = (t) => [{ x: from.x + (to.x - from.x) * Math.min(1, t), y: from.y + (to.y - from.y) * Math.min(1, t), id: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(0) });
  for (let i = 1; i <= steps; i++) {
    await sleep(ms / steps);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(i / (steps / 3)) });
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

async function tapInstall(page) {
  const box = await page.locator('#install').boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  await sleep(300);
}

try {
  // In an ad container: mraid is there, and the end card comes after the slice's time
  // (a minute of play) with nothing shortened.
  const page = context.pages()[0] ?? await context.newPage();
  watch(page);
  await page.addInitScript(() => {
    window.mraidOpened = [];
    window.mraid = { open: (u) => window.mraidOpened.push(u), getState: () => 'default' };
  });
  const firstFrameMs = await open(page);
  console.log(`web: playable, first drawn frame ${firstFrameMs.toFixed(0)} ms after the page started loading`);
  await sleep(1000);
  const before = await state(page);
  await drag(page, { x: 195, y: 560 }, { x: 195, y: 430 }, 2500);
  await sleep(300);
  const after = await state(page);
  const moved = Math.hypot(after.player[0] - before.player[0], after.player[2] - before.player[2]);
  check('a finger drag walks the miner', moved > 1, `${moved.toFixed(2)} m`);
  await page.screenshot({ path: path.join(out, 'playing.png') });
  check('no end card while the slice plays', await page.evaluate(() => window.oreIsles.endCard) === null);
  const seconds = await page.evaluate(() => ORE.seconds);
  await page.waitForFunction(() => window.oreIsles.endCard !== null, null, { timeout: (seconds + 30) * 1000 });
  const shown = await page.evaluate(() => [window.oreIsles.endCard, (performance.now() - window.oreIsles.firstFrameMs) / 1000]);
  check('the end card shows after the slice\'s time', shown[0] === 'time' && shown[1] >= seconds,
        `${shown[0]} after ${shown[1].toFixed(1)} s (slice: ${seconds} s)`);
  await page.screenshot({ path: path.join(out, 'endcard.png') });
  await tapInstall(page);
  const opened = await page.evaluate(() => window.mraidOpened);
  check('the install button calls mraid.open with the build\'s address', opened.length === 1 && opened[0] === url,
        JSON.stringify(opened));

  // Outside an ad container (no mraid) the button opens the address; here the end card is
  // brought forward (?seconds=2) to keep the check short.
  const plain = await context.newPage();
  watch(plain);
  await plain.addInitScript(() => {
    window.windowOpened = [];
    window.open = (u) => { window.windowOpened.push(u); return null; };
  });
  await open(plain, '?seconds=2');
  await plain.waitForFunction(() => window.oreIsles.endCard !== null, null, { timeout: 30000 });
  await tapInstall(plain);
  const windowOpened = await plain.evaluate(() => window.windowOpened);
  check('without mraid the install button opens the build\'s address', windowOpened.length === 1 && windowOpened[0] === url,
        JSON.stringify(windowOpened));

  const foreign = requests.filter((r) => !r.startsWith(home) && !r.startsWith('data:') && !r.startsWith('blob:'));
  check('no request but the file itself and data: or blob: URLs', foreign.length === 0 && requests.length > 0,
        `${requests.length} requests${foreign.length ? ', ' + foreign.slice(0, 5).join(' ') : ''}`);
  check('no console errors', errors.length === 0, errors.slice(0, 5).join(' | '));
} catch (e) {
  check('the playable checks ran to the end', false, String(e && e.stack || e));
} finally {
  await context.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
console.log(`playable: ${checks.passed} passed, ${checks.failed} failed`);
process.exit(checks.failed ? 1 : 0);
