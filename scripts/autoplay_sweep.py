#!/usr/bin/env python3
"""Runs the autoplay bot through the sixteen levels for many seeds, a few processes at a
time, each from an empty store, and tells which seeds did not finish and why.

    python3 scripts/autoplay_sweep.py --seeds 1-64 --input direct
    python3 scripts/autoplay_sweep.py --seeds 1-16 --input touch --jobs 6

One line per seed (exit status, game seconds, purchases, CPU seconds of the whole process,
the stuck reason when there is one), then the spread over the seeds that finished. Exits 1
when any seed did not finish. `--binary` runs another build, e.g. a copy from before a
change, for a side-by-side spread; `--levels` runs fewer levels.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
import threading
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TOTAL = re.compile(r"^autoplay: (\d+) levels in ([0-9.]+) s of game time .*?, (\d+) purchases")


def seed_list(text):
    seeds = []
    for part in text.split(","):
        low, _, high = part.partition("-")
        seeds.extend(range(int(low), int(high or low) + 1))
    return seeds


def run(binary, seed, args):
    with tempfile.TemporaryDirectory(prefix="oreisles-sweep-") as data:
        command = [binary, "play", "--headless", "--autoplay", "--input", args.input, "--levels",
                   str(args.levels), "--seed", str(seed), "--data-dir", data, "--content", args.content]
        with open(os.path.join(data, "out"), "w+") as out, open(os.path.join(data, "err"), "w+") as err:
            child = subprocess.Popen(command, stdout=out, stderr=err)
            _, status, usage = os.wait4(child.pid, 0)
            child.returncode = os.waitstatus_to_exitcode(status)
            out.seek(0)
            err.seek(0)
            stdout, stderr = out.read(), err.read()
    result = {"seed": seed, "status": child.returncode, "cpu": usage.ru_utime + usage.ru_stime,
              "game": None, "purchases": None, "levels": stdout.count("\nlevel ") + stdout.startswith("level "),
              "reason": ""}
    for line in stdout.splitlines():
        match = TOTAL.match(line)
        if match and int(match.group(1)) == args.levels:
            result["game"], result["purchases"] = float(match.group(2)), int(match.group(3))
    if child.returncode != 0:
        lines = stderr.strip().splitlines()
        stuck = [line for line in lines if line.startswith("autoplay:")]
        result["reason"] = stuck[-1] if stuck else (lines[-1] if lines else "")
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--seeds", default="1-64", help="seeds, e.g. 1-64 or 1,3,15 (default 1-64)")
    parser.add_argument("--input", choices=["direct", "touch"], default="direct")
    parser.add_argument("--levels", type=int, default=16)
    parser.add_argument("--jobs", type=int, default=6, help="processes at a time (at most 6: a shared machine)")
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "default", "apps", "oreisles"))
    parser.add_argument("--content", default=os.path.join(ROOT, "content"))
    args = parser.parse_args()
    args.jobs = max(1, min(args.jobs, 6))
    seeds = seed_list(args.seeds)
    lock = threading.Lock()
    results = []

    def one(seed):
        result = run(args.binary, seed, args)
        with lock:
            results.append(result)
            game = f"{result['game']:.1f} s" if result["game"] is not None else "-"
            print(f"seed {seed:3d}  exit {result['status']}  levels {result['levels']:2d}  game {game}  "
                  f"purchases {result['purchases'] if result['purchases'] is not None else '-'}  "
                  f"cpu {result['cpu']:.2f} s  {result['reason']}", flush=True)

    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        list(pool.map(one, seeds))
    done = [r for r in results if r["status"] == 0 and r["game"] is not None]
    failed = sorted((r for r in results if r not in done), key=lambda r: r["seed"])
    print(f"sweep: {len(done)} of {len(seeds)} seeds finished {args.levels} levels with --input {args.input}")
    if done:
        games = [r["game"] for r in done]
        buys = [r["purchases"] for r in done]
        cpu = sum(r["cpu"] for r in done)
        print(f"sweep: game time {min(games):.1f} to {max(games):.1f} s (mean {sum(games) / len(games):.1f}), "
              f"purchases {min(buys)} to {max(buys)}, {sum(games) / cpu:.0f} game s per CPU s")
    for r in failed:
        print(f"sweep: seed {r['seed']} failed (exit {r['status']}): {r['reason']}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
