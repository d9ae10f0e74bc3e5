// Time from navigation to the page's first drawn frame on first visits: each visit is a new
// headless chromium (Debian's) with an empty profile, so no HTTP cache, no service worker
// and no compiled shaders from an earlier visit. Several builds are visited in turn, so a
// busy machine weighs on each alike; prints each build's median and fastest, unslowed and
// with the CPU slowed 4x.
//   node web/first-frame.mjs [--runs N] build/web [other/build/web ...]
// ORE_CHROMIUM and ORE_PLAYWRIGHT_DIR as for web/check-page.mjs.
import fs from 'node:fs';
import path from 'node:path';
import { launchPhone, servePage } from './phone.mjs';

const argv = process.argv.slice(2);
let runs = 9;
if (argv[0] === '--runs') {
  runs = Number(argv[1]);
  argv.splice(0, 2);
}
const sites = (argv.length ? argv : ['build/web']).map((s) => path.resolve(s));
if (!Number.isInteger(runs) || runs < 1) throw new Error('--runs takes a whole number from 1');
for (const s of sites)
  if (!fs.existsSync(path.join(s, 'index.html'))) throw new Error(`${s}: no index.html (build the page first)`);

// One first visit: the page's own figure (performance.now() at its first drawn frame) and
// the time until the game scene has its miner (the boot scene's frame comes first).
async function visit(base, slowdown) {
  const { context, profile } = await launchPhone('oreisles-first-frame-');
  try {
    const page = context.pages()[0] ?? await context.newPage();
    if (slowdown > 1) {
      const cdp = await context.newCDPSession(page);
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: slowdown });
    }
    await page.goto(base);
    await page.waitForFunction(() => window.oreIsles && window.oreIsles.firstFrameMs !== null, null,
                               { timeout: 60000 });
    await page.waitForFunction(() => {
      try { return JSON.parse(Module.UTF8ToString(Module._ore_web_state())).player !== null; } catch (e) { return false; }
    }, null, { timeout: 60000, polling: 10 });
    return await page.evaluate(() => ({ first: window.oreIsles.firstFrameMs, game: performance.now() }));
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const served = [];
for (const s of sites) served.push(await servePage(s));
try {
  for (const slowdown of [1, 4]) {
    const times = sites.map(() => ({ first: [], game: [] }));
    for (let r = 0; r < runs; r++)
      for (let i = 0; i < sites.length; i++) {
        const t = await visit(served[i].base, slowdown);
        times[i].first.push(t.first);
        times[i].game.push(t.game);
      }
    for (let i = 0; i < sites.length; i++) {
      const f = times[i].first, g = times[i].game;
      console.log(`${sites[i]}${slowdown > 1 ? `, CPU slowed ${slowdown}x` : ''}: first drawn frame median ` +
                  `${median(f).toFixed(0)} ms (fastest ${Math.min(...f).toFixed(0)}, slowest ` +
                  `${Math.max(...f).toFixed(0)}); game scene ready by ${median(g).toFixed(0)} ms ` +
                  `(fastest ${Math.min(...g).toFixed(0)}) over ${runs} first visits`);
    }
  }
} finally {
  for (const s of served) s.server.close();
}
