// Runs scenario cases and a short autoplay with the desktop program and with the node build
// of the same sources, and fails on the first output that differs by a byte.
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

// Cases whose traces differ in the last bits of a float: the C library's maths functions
// (musl's in wasm, glibc's on the desktop) round a few results differently, and a
// rotation read back as angles, or a contact that ends one step later, shows it. They are
// run and reported (as skipped), and fail only if the program fails.
const floatDifferences = new Set([
  'tests/scenarios/game/station_face_and_jump.case.json',
  'tests/scenarios/mining/shatter.case.json',
  'tests/scenarios/world/guard_detection.case.json',
]);

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'oreisles-web-'));
const cases = given.length ? given : findCases(path.join(root, 'tests/scenarios')).sort();
let passed = 0;
let failed = 0;
let skipped = 0;
const runs = cases.map((file) => ({ name: path.relative(root, file), args: caseArgs(file, scratch), wall: false }));
for (const seed of [1, 7])
  runs.push({
    name: `autoplay, 2 levels, seed ${seed}`,
    wall: true,
    args: ['play', '--headless', '--autoplay', '--levels', '2', '--seed', String(seed), '--data-dir',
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
                                     : firstDifference(strip(a.out), strip(b.out));
  if (diff && floatDifferences.has(r.name) && a.status === b.status) {
    skipped++;
    console.log(`differs in float rounding (known) ${r.name}: ${diff}`);
  } else if (diff) {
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
console.log(`traces: ${passed} passed, ${failed} failed, ${skipped} skipped`);
process.exit(failed ? 1 : 0);
