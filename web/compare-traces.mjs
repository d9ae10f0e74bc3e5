// Runs scenario cases and the bot's sixteen levels (narrated, two seeds) with the desktop
// program and with the node build of the same sources, and fails on the first output that
// differs by a byte.
//   node web/compare-traces.mjs DESKTOP-PROGRAM NODE-PROGRAM.js [CASE.case.json ...]
// Without cases it takes every tests/scenarios/**/*.case.json. The autoplay report's wall
// time and fresh random user ids are what may differ; the wall time is also what the speed
// comparison reads.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const [desktop, nodeProgram, ...given] = process.argv.slice(2);
if (!desktop || !nodeProgram) {
  console.error('usage: node web/compare-traces.mjs DESKTOP-PROGRAM NODE-PROGRAM.js [CASE ...]');
  process.exit(2);
}
const root = process.cwd();

function findCases(dir) {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((d) => {
    const p = path.join(dir, d.name);
    if (d.isDirectory()) return findCases(p);
    return d.name.endsWith('.case.json') ? [p] : [];
  });
}

function run(args, onNode) {
  const [cmd, argv] = onNode ? [process.execPath, ['--no-experimental-fetch', nodeProgram, ...args]] : [desktop, args];
  const started = process.hrtime.bigint();
  const r = spawnSync(cmd, argv, { cwd: root, encoding: 'utf8', maxBuffer: 1 << 28 });
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  return { status: r.status, out: r.stdout ?? '', err: r.stderr ?? '', seconds };
}

function firstDifference(a, b) {
  const la = a.split('\n');
  const lb = b.split('\n');
  for (let i = 0; i < Math.max(la.length, lb.length); i++)
    if (la[i] !== lb[i]) return `line ${i + 1}:\n  desktop: ${la[i] ?? '(end)'}\n  node:    ${lb[i] ?? '(end)'}`;
  return '';
}

// The same command line as the scenario test builds from a case.
function caseArgs(file, scratch) {
  const c = JSON.parse(fs.readFileSync(file, 'utf8'));
  let scene = c.scene;
  if (fs.existsSync(path.join(path.dirname(file), scene))) scene = path.join(path.dirname(file), scene);
  const args = ['sim', scene, '--content', path.join(root, c.content ?? 'content'), ...(c.args ?? [])];
  if (c.script) {
    const script = path.join(scratch, path.basename(file, '.case.json') + '.script.json');
    fs.writeFileSync(script, JSON.stringify(c.script));
    args.push('--script', script);
  }
  return args;
}

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'oreisles-web-'));
const cases = given.length ? given : findCases(path.join(root, 'tests/scenarios')).sort();
let passed = 0;
let failed = 0;
const runs = cases.map((file) => ({ name: path.relative(root, file), args: caseArgs(file, scratch), wall: false }));
// The bot through all sixteen levels, telling every goal and purchase on stderr: one
// rounding of a maths function that differed would show as a different game.
for (const seed of [1, 7])
  runs.push({
    name: `autoplay, 16 levels narrated, seed ${seed}`,
    wall: true,
    narrated: true,
    args: ['play', '--headless', '--autoplay', '--narrate', '--levels', '16', '--seed', String(seed), '--data-dir',
           path.join(scratch, `autoplay-${seed}`)],
  });

let nativeSeconds = 0;
let nodeSeconds = 0;
for (const r of runs) {
  const a = run(r.args, false);
  if (r.wall) fs.rmSync(r.args[r.args.length - 1], { recursive: true, force: true });
  const b = run(r.args, true);
  // A new user id is random on every run, on either build.
  const uuid = /[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}/g;
  const strip = (s) => (r.wall ? s.replace(/\(\d+(\.\d+)? s wall\)/g, '(wall)') : s).replace(uuid, '<uuid>');
  const diff = a.status !== b.status ? `exit ${a.status} on the desktop, ${b.status} under node\n${b.err}`
                                     : firstDifference(strip(a.out), strip(b.out)) ||
                                       (r.narrated ? firstDifference(strip(a.err), strip(b.err)) : '');
  if (diff) {
    failed++;
    console.log(`FAIL ${r.name}: ${diff}`);
  } else {
    passed++;
    if (r.wall) {
      nativeSeconds += a.seconds;
      nodeSeconds += b.seconds;
    }
  }
}
fs.rmSync(scratch, { recursive: true, force: true });
if (nodeSeconds > 0)
  console.log(`web: autoplay ${nativeSeconds.toFixed(1)} s native, ${nodeSeconds.toFixed(1)} s under node ` +
              `(node runs at ${(nativeSeconds / nodeSeconds).toFixed(2)}x native speed)`);
console.log(`traces: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
