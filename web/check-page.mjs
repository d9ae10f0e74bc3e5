// Browser checks of the page in headless chromium (Debian's) with a touch screen, driven by
// playwright-core: the page draws a real picture, a finger drag walks the miner, a tap
// presses a button, saved progress survives a reload, the page is installable and plays
// offline from its service worker's cache, a new build replaces that cache, nothing is
// logged as an error. Then it measures load time to the first drawn frame and frames per
// second while the bot plays.
//   node web/check-page.mjs build/web
// ORE_CHROMIUM names the browser (default: chromium on PATH); ORE_PLAYWRIGHT_DIR the folder
// that holds node_modules/playwright-core. Screenshots go to build/web-check/.
import fs from 'node:fs';
import path from 'node:path';
import { launchPhone, makeChecks, servePage } from './phone.mjs';
import zlib from 'node:zlib';

const site = path.resolve(process.argv[2] ?? 'build/web');
const out = path.resolve(path.dirname(site), 'web-check');
fs.mkdirSync(out, { recursive: true });

// The server can play the network being off (every request is cut and recorded) and a new
// build being published (the service worker is served with another version).
const net = { off: false, cut: [], nextBuild: false };
const { server, base } = await servePage(site, {
  cut: (req) => net.off && net.cut.push(req.url) > 0,
  rewrite: (name) => name === 'sw.js' && net.nextBuild
    ? (text) => text.replace(/const VERSION = '([^']*)'/, "const VERSION = '$1-next'") : null,
});

const checks = makeChecks();
const { check } = checks;

const { context, profile } = await launchPhone('oreisles-chromium-');
const errors = [];
function watch(page) {
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
}
const state = (page) => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._ore_web_state())));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// A step that does not finish in time fails the checks with its name instead of hanging them.
const within = (ms, what, promise) => Promise.race([promise, sleep(ms).then(() => {
  throw new Error(`${what}: no answer in ${ms / 1000} s`);
})]);

// The picture of the next frame, read in the same task that drew it (a WebGL canvas is
// blank to readers once the frame is shown): how many colours, and how far apart.
async function sample(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const hook = Module.postMainLoop;
    Module.postMainLoop = function () {
      hook();
      Module.postMainLoop = hook;
      const c = document.createElement('canvas');
      c.width = 64; c.height = 64;
      const g = c.getContext('2d');
      g.drawImage(Module.canvas, 0, 0, 64, 64);
      const px = g.getImageData(0, 0, 64, 64).data;
      const colours = new Set();
      let lo = 765, hi = 0;
      for (let i = 0; i < px.length; i += 4) {
        colours.add((px[i] >> 3) << 10 | (px[i + 1] >> 3) << 5 | px[i + 2] >> 3);
        const v = px[i] + px[i + 1] + px[i + 2];
        lo = Math.min(lo, v); hi = Math.max(hi, v);
      }
      resolve({ colours: colours.size, spread: hi - lo, width: Module.canvas.width, height: Module.canvas.height });
    };
  }));
}

async function open(page, query = '', how = 'goto') {
  const t0 = Date.now();
  if (how === 'reload') await page.reload();
  else await page.goto(base + query);
  await page.waitForFunction(() => window.oreIsles && window.oreIsles.firstFrameMs !== null, null, { timeout: 60000 });
  // The boot scene loads the game; wait for the miner.
  await page.waitForFunction(() => {
    try { return JSON.parse(Module.UTF8ToString(Module._ore_web_state())).player !== null; } catch (e) { return false; }
  }, null, { timeout: 60000 });
  return { firstFrameMs: await page.evaluate(() => window.oreIsles.firstFrameMs), wallMs: Date.now() - t0 };
}

// A finger's tap: down, a tenth of a second, up (a person's tap spans a few frames).
async function tap(page, at) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: at.x, y: at.y, id: 2 }] });
  await sleep(120);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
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

try {
  const page = context.pages()[0] ?? await context.newPage();
  watch(page);
  const load = await open(page);
  console.log(`web: first drawn frame ${load.firstFrameMs.toFixed(0)} ms after the page started loading`);
  await sleep(1500);
  const pic = await sample(page);
  check('the canvas fills the screen at the device pixel ratio', pic.width === 780 && pic.height === 1560,
        `${pic.width}x${pic.height}`);
  check('the page draws a picture', pic.colours >= 24 && pic.spread >= 120, `${pic.colours} colours, spread ${pic.spread}`);
  await page.screenshot({ path: path.join(out, 'page.png') });

  const before = await state(page);
  await drag(page, { x: 195, y: 560 }, { x: 195, y: 430 }, 2500);
  await sleep(300);
  const after = await state(page);
  const moved = Math.hypot(after.player[0] - before.player[0], after.player[2] - before.player[2]);
  check('a finger drag walks the miner', moved > 1, `${moved.toFixed(2)} m`);
  await page.screenshot({ path: path.join(out, 'after-drag.png') });

  const sound = after.buttons.find((b) => b.name === 'SoundButton');
  check('the sound button is on screen', !!sound);
  const wasMuted = after.prefs.SETTINGS_MUTE === 1;
  if (sound) {
    const ratio = await page.evaluate(() => Module.canvas.width / Module.canvas.clientWidth);
    const [x, y, w, h] = sound.rect;
    await tap(page, { x: (x + w / 2) / ratio, y: (y + h / 2) / ratio });
    await sleep(400);
  }
  const tapped = await state(page);
  const label = tapped.buttons.find((b) => b.name === 'SoundButton')?.label;
  check('a tap presses the sound button', label === (wasMuted ? 'SOUND' : 'MUTED'), `label ${label}`);

  // The game's own render scale setting, by finger: AUTO, SHARP (all of the screen's pixels:
  // two a point here), FAST (one a point), and back to AUTO.
  const ratio = await page.evaluate(() => Module.canvas.width / Module.canvas.clientWidth);
  const quality = [];
  for (let i = 0; i < 3; i++) {
    const button = (await state(page)).buttons.find((b) => b.name === 'QualityButton');
    if (!button) break;
    const [x, y, w, h] = button.rect;
    await tap(page, { x: (x + w / 2) / ratio, y: (y + h / 2) / ratio });
    await sleep(400);
    const now = await state(page);
    quality.push(`${now.buttons.find((b) => b.name === 'QualityButton')?.label} ` +
                 `${await page.evaluate(() => `${Module.canvas.width}x${Module.canvas.height}`)}`);
  }
  check('the quality button steps the render scale', quality.join(', ') === 'SHARP 780x1560, FAST 390x780, AUTO 780x1560',
        quality.join(', '));
  const saved = (await state(page)).prefs;

  await within(30000, 'writing the saved progress back', page.evaluate(() => window.oreIsles.persist()));
  await page.reload();
  await page.waitForFunction(() => {
    try { return JSON.parse(Module.UTF8ToString(Module._ore_web_state())).player !== null; } catch (e) { return false; }
  }, null, { timeout: 60000 });
  await sleep(500);
  const reloaded = await state(page);
  const same = Object.keys(saved).every((k) => reloaded.prefs[k] === saved[k]);
  check('saved progress survives a reload', same && Object.keys(saved).length > 0,
        JSON.stringify(reloaded.prefs));
  check('the reloaded game shows the saved sound setting',
        reloaded.buttons.find((b) => b.name === 'SoundButton')?.label === label);
  check('storage is IndexedDB', await page.evaluate(() => window.oreIsles.storage) === 'indexeddb');

  // Installable: the manifest names the game, portrait and standalone, with icons the
  // browser can read at their stated sizes.
  const app = await page.evaluate(async () => {
    const manifest = await (await fetch(document.querySelector('link[rel=manifest]').href)).json();
    const icons = await Promise.all(manifest.icons.map(async (icon) => {
      const bitmap = await createImageBitmap(await (await fetch(icon.src)).blob());
      return `${bitmap.width}x${bitmap.height}` === icon.sizes;
    }));
    return { manifest, icons };
  });
  const sizes = app.manifest.icons.map((i) => i.sizes);
  check('the manifest makes the page installable',
        app.manifest.name === 'Ore Isles' && app.manifest.display === 'standalone' &&
        app.manifest.orientation === 'portrait' && sizes.includes('192x192') && sizes.includes('512x512') &&
        app.icons.every(Boolean), JSON.stringify({ sizes, read: app.icons }));

  // Offline: once the service worker has cached this build, a reload with the network off
  // starts the game, which draws and walks.
  const cached = await within(60000, 'the service worker caching the build', page.evaluate(async () => {
    await window.oreIsles.offline;
    const keys = await caches.keys();
    const cache = await caches.open(keys[0]);
    return { keys, files: (await cache.keys()).map((r) => new URL(r.url).pathname) };
  }));
  check('the service worker caches the download under the build\'s version',
        cached.keys.length === 1 && /^oreisles-[0-9a-f]{16}$/.test(cached.keys[0]) &&
        ['/', '/oreisles.js', '/oreisles.wasm', '/oreisles.data'].every((f) => cached.files.includes(f)),
        JSON.stringify(cached));
  net.off = true;
  await context.setOffline(true);
  const offlineLoad = await open(page, '', 'reload');
  await sleep(1000);
  const offlinePic = await sample(page);
  const offlineBefore = await state(page);
  await drag(page, { x: 195, y: 560 }, { x: 195, y: 430 }, 2500);
  await sleep(300);
  const offlineAfter = await state(page);
  const offlineMoved = Math.hypot(offlineAfter.player[0] - offlineBefore.player[0],
                                  offlineAfter.player[2] - offlineBefore.player[2]);
  await page.screenshot({ path: path.join(out, 'offline.png') });
  await context.setOffline(false);
  net.off = false;
  console.log(`web: offline reload, first drawn frame ${offlineLoad.firstFrameMs.toFixed(0)} ms`);
  check('offline, the reloaded game draws', offlinePic.colours >= 24 && offlinePic.spread >= 120,
        `${offlinePic.colours} colours, spread ${offlinePic.spread}`);
  check('offline, a finger drag walks the miner', offlineMoved > 1, `${offlineMoved.toFixed(2)} m`);
  check('offline, no request reached the network', net.cut.length === 0, net.cut.join(' '));

  // A browser that refuses storage: the game runs from memory and the page says so once.
  const refused = await context.newPage();
  watch(refused);
  await refused.addInitScript(() => Object.defineProperty(window, 'indexedDB', { value: undefined }));
  await open(refused);
  await sleep(1500);
  const told = await refused.evaluate(() => [window.oreIsles.storage, window.oreIsles.notices]);
  check('refused storage keeps progress in memory and says so once', told[0] === 'memory' && told[1].length === 1,
        JSON.stringify(told));
  await refused.close();

  // Frames per second while the bot plays, in a fresh page.
  const bot = await context.newPage();
  watch(bot);
  await open(bot, '?autoplay');
  await sleep(1000);
  const f0 = await bot.evaluate(() => [window.oreIsles.frames, performance.now()]);
  const p0 = (await state(bot)).player;
  await sleep(10000);
  const f1 = await bot.evaluate(() => [window.oreIsles.frames, performance.now()]);
  const p1 = (await state(bot)).player;
  const fps = (f1[0] - f0[0]) / ((f1[1] - f0[1]) / 1000);
  console.log(`web: ${fps.toFixed(1)} frames per second while the bot plays (headless, software GL)`);
  await bot.screenshot({ path: path.join(out, 'autoplay.png') });
  // Software GL on a loaded machine draws a few frames a second: what counts is that the
  // frames go on and the bot walks the miner.
  const walked = Math.hypot(p1[0] - p0[0], p1[2] - p0[2]);
  check('the bot plays on', fps >= 1 && walked > 1, `${fps.toFixed(1)} fps, the miner walked ${walked.toFixed(1)} m`);

  // A phone at 390x844 points and three pixels a point with the CPU slowed four times: the
  // canvas at the full device ratio (the page's setting, ?render-scale=3) and at the
  // default (capped at two), the time to the first drawn frame and the frames per second
  // while the bot plays.
  const phone = {};
  for (const [name, query] of [['full', '?autoplay&render-scale=3'], ['default', '?autoplay']]) {
    const p = await context.newPage();
    watch(p);
    const cdp = await context.newCDPSession(p);
    await cdp.send('Emulation.setDeviceMetricsOverride', { width: 390, height: 844, deviceScaleFactor: 3, mobile: true });
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    const loaded = await open(p, query);
    await sleep(1000);
    const g0 = await p.evaluate(() => [window.oreIsles.frames, performance.now()]);
    await sleep(8000);
    const g1 = await p.evaluate(() => [window.oreIsles.frames, performance.now(), Module.canvas.width, Module.canvas.height]);
    phone[name] = { fps: (g1[0] - g0[0]) / ((g1[1] - g0[1]) / 1000), canvas: `${g1[2]}x${g1[3]}`,
                    firstFrameMs: loaded.firstFrameMs };
    console.log(`web: 390x844 x3, CPU slowed 4x, ${name} render scale: canvas ${phone[name].canvas}, ` +
                `first drawn frame ${loaded.firstFrameMs.toFixed(0)} ms, ${phone[name].fps.toFixed(1)} frames per second`);
    // The slowdown holds for the renderer process, which the other pages of the site and
    // the service worker share.
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    await cdp.detach();
    await p.close();
  }
  check('the canvas draws at the page\'s render scale and at two pixels a point by default',
        phone.full.canvas === '1170x2532' && phone.default.canvas === '780x1688',
        `${phone.full.canvas}, ${phone.default.canvas}`);

  // A new build: the browser finds the new worker, which fetches it into a cache of its
  // own; once the old build's pages are closed it takes over and the old cache goes.
  const oldCache = cached.keys[0];
  net.nextBuild = true;
  // (In front: a page in the background has its timers slowed down.)
  await page.bringToFront();
  const installed = await page.evaluate(async () => {
    const reg = await navigator.serviceWorker.getRegistration();
    await reg.update();
    const end = Date.now() + 60000;
    while (!reg.waiting && Date.now() < end) await new Promise((r) => setTimeout(r, 100));
    return reg.waiting ? 'waiting' : JSON.stringify({ installing: reg.installing?.state, active: reg.active?.state });
  });
  if (installed !== 'waiting') throw new Error(`the new build did not install: ${installed}`);
  for (const p of context.pages()) await p.close();
  // The new worker takes over once no page of the old build is open; a page opened in the
  // moment before that is still the old build's, and the launch after it is the new one's.
  let nextKeys = [];
  for (let launch = 0; launch < 3 && !(nextKeys.length === 1 && nextKeys[0].endsWith('-next')); launch++) {
    await sleep(2000);
    const next = await context.newPage();
    watch(next);
    await open(next);
    nextKeys = await next.evaluate(async () => {
      for (const end = Date.now() + 15000; Date.now() < end;) {
        const keys = await caches.keys();
        if (keys.length === 1 && keys[0].endsWith('-next')) return keys;
        await new Promise((r) => setTimeout(r, 100));
      }
      return caches.keys();
    });
    await next.close();
  }
  check('a new build replaces the old cache', nextKeys[0] === `${oldCache}-next`, JSON.stringify(nextKeys));

  check('no console errors', errors.length === 0, errors.slice(0, 5).join(' | '));
} catch (e) {
  check('the browser checks ran to the end', false, String(e && e.stack || e));
} finally {
  await context.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}

// Download size: what a phone fetches, gzipped.
let raw = 0;
let packed = 0;
for (const f of ['index.html', 'oreisles.js', 'oreisles.wasm', 'oreisles.data']) {
  const b = fs.readFileSync(path.join(site, f));
  const z = zlib.gzipSync(b, { level: 9 }).length;
  raw += b.length;
  packed += z;
  console.log(`web: ${f} ${(b.length / 1e6).toFixed(2)} MB, ${(z / 1e6).toFixed(2)} MB gzipped`);
}
console.log(`web: download ${(raw / 1e6).toFixed(2)} MB, ${(packed / 1e6).toFixed(2)} MB gzipped`);
// The page must stay within 1.5 MB gzipped (zlib's level 9, as a server would send it; it
// was 1.496 MB when this guard was set; docs/measurements.md says what each step bought).
check('the download is at most 1.5 MB gzipped', packed <= 1.5e6, `${(packed / 1e6).toFixed(3)} MB`);
console.log(`browser: ${checks.passed} passed, ${checks.failed} failed`);
process.exit(checks.failed ? 1 : 0);
