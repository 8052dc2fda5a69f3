#!/usr/bin/env python3
"""Mutation driver for TORVA's input (not part of the test suite).

Takes every example and validation data file as a seed, with the side files
of its folder, mutates them (numbers to 0, -1, huge, NaN; records deleted,
doubled, swapped; keywords exchanged; files truncated; binary bytes), runs the
program on each mutant in a scratch folder with a time limit and reports
every run that

  - crashes (ends on a signal),
  - trips a sanitizer (AddressSanitizer, UndefinedBehaviorSanitizer),
  - exits with a status other than 0 or 1,
  - exits 0 while its listing or console holds an error or a NaN,
  - or runs past its time limit (a run that never ends, or one whose listing
    grows without bound, is a finding: a data file that asks for more than
    any analysis needs must be refused when read).

Every such run is kept under OUT/findings/<n>/ with its files, its console and
the reason. See README.md in this folder.
"""

import argparse
import concurrent.futures
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import threading
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]

HUGE = ["2147483647", "2147483648", "-2147483648", "99999999999", "1.E308", "1.E309", "-1.E308", "1.E-320"]
SPECIAL = ["0", "-1", "0.", "-1.", "NaN", "nan", "Inf", "1", "2", "3", "100000", "-0."]
NUMBER = re.compile(r"(?<![A-Za-z_.])[-+]?(\d+\.?\d*|\.\d+)([EeDd][-+]?\d+)?(?![A-Za-z_])")
# A value written as NaN, alone or run into the digits of the field before
# it, or a message that names one ("... is NaN."); not a name that holds the
# letters (a function file "F2NaN").
NAN = re.compile(r"(?<![A-Za-z0-9_])[-+0-9.]*(?:[EeDd][-+]?[0-9]+)?nan(?![A-Za-z0-9_])", re.IGNORECASE)
SANITIZER = re.compile(r"ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer|SUMMARY: UndefinedBehaviorSanitizer")


# --------------------------------------------------------------- mutations

def lines_of(data):
    return data.split(b"\n")


def mutate_number(data, rng):
    text = data.decode("latin-1")
    found = list(NUMBER.finditer(text))
    if not found:
        return data
    m = rng.choice(found)
    new = rng.choice(HUGE + SPECIAL + [str(rng.randint(-5, 50))])
    return (text[:m.start()] + new + text[m.end():]).encode("latin-1")


def mutate_records(data, rng):
    ls = lines_of(data)
    if len(ls) < 2:
        return data
    i = rng.randrange(len(ls))
    op = rng.choice(["delete", "double", "swap", "move"])
    if op == "delete":
        del ls[i]
    elif op == "double":
        ls.insert(i, ls[i])
    elif op == "swap":
        j = min(len(ls) - 1, i + rng.choice([1, 1, 2, 3]))
        ls[i], ls[j] = ls[j], ls[i]
    else:
        rec = ls.pop(i)
        ls.insert(rng.randrange(len(ls) + 1), rec)
    return b"\n".join(ls)


def mutate_keyword(data, rng):
    ls = lines_of(data)
    words = [l.split()[0] for l in ls if l.split() and re.match(rb"^[A-Za-z_][A-Za-z0-9_.=]*$", l.split()[0])]
    if not words:
        return data
    i = rng.randrange(len(ls))
    parts = ls[i].split()
    if not parts:
        return data
    parts[0] = rng.choice(words)
    ls[i] = b" ".join(parts)
    return b"\n".join(ls)


def mutate_values_count(data, rng):
    """Drops or adds a value on one record (short lines read on into the next)."""
    ls = lines_of(data)
    i = rng.randrange(len(ls))
    parts = ls[i].split()
    if len(parts) > 1 and rng.random() < 0.5:
        del parts[rng.randrange(1, len(parts))]
    else:
        parts.append(rng.choice([b"0", b"1", b"-1", b"7"]))
    ls[i] = b" ".join(parts)
    return b"\n".join(ls)


def mutate_truncate(data, rng):
    if not data:
        return data
    return data[:rng.randrange(len(data))]


def mutate_binary(data, rng):
    pos = rng.randrange(len(data) + 1)
    junk = bytes(rng.randrange(256) for _ in range(rng.randint(1, 8)))
    if rng.random() < 0.5 and data:
        return data[:pos] + junk + data[pos + len(junk):]
    return data[:pos] + junk + data[pos:]


MUTATIONS = [
    (mutate_number, 6),
    (mutate_records, 4),
    (mutate_keyword, 2),
    (mutate_values_count, 2),
    (mutate_truncate, 1),
    (mutate_binary, 1),
]


def mutate(data, rng):
    fns = [f for f, w in MUTATIONS for _ in range(w)]
    what = []
    for _ in range(rng.choice([1, 1, 1, 2, 2, 3])):
        f = rng.choice(fns)
        data = f(data, rng)
        what.append(f.__name__.replace("mutate_", ""))
    return data, what


# ------------------------------------------------------------------ corpus

def build_corpus(binary, examples, work, timeout):
    """Copies the examples and the validation cases into two folders of the
    corpus and runs every seed once in its folder, so that files one seed
    makes for another (the listing a restart reads, a torsion file a beam
    reads) are there; returns the seeds (folder, base name) and the baseline
    time of each."""
    corpus = work / "corpus"
    if corpus.exists():
        shutil.rmtree(corpus)
    shutil.copytree(examples, corpus / "examples", ignore=shutil.ignore_patterns("validation"))
    if (examples / "validation").is_dir():
        shutil.copytree(examples / "validation", corpus / "validation")
    seeds = []
    for folder in sorted(p for p in corpus.iterdir() if p.is_dir()):
        seeds += [(folder, p.stem) for p in sorted(folder.glob("*.IN"))]
    times = {}
    for rnd in range(2):  # twice: a run may need what a later one makes
        for folder, b in seeds:
            t0 = time.time()
            subprocess.run([str(binary), b], cwd=folder, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           timeout=max(timeout, 1800), env=run_env())
            times[seed_name(folder, b)] = time.time() - t0
    # Lines with ERROR or NaN that a seed's own listing or console holds (the
    # messages of a step failure, which ends a run normally) are not taken as
    # findings.
    known = set()
    for folder, b in seeds:
        for out in (folder / (b + ".OUT"), folder / (b + ".console")):
            if out.is_file():
                known.update(l.strip() for l in out.read_bytes().decode("latin-1").split("\n")
                             if "ERROR" in l or NAN.search(l))
    times["__known_errors__"] = known
    return seeds, times


def seed_name(folder, base):
    return f"{folder.name}/{base}"


def run_env():
    env = dict(os.environ)
    env["ASAN_OPTIONS"] = "detect_leaks=0:abort_on_error=0:halt_on_error=1"
    env["UBSAN_OPTIONS"] = "halt_on_error=1:print_stacktrace=1"
    env["OMP_NUM_THREADS"] = "1"
    return env


# ------------------------------------------------------------------- a run

def data_records(files):
    recs = set()
    for name, data in files.items():
        for l in lines_of(data):
            recs.add(l.decode("latin-1").rstrip("\r").rstrip()[:80])
    return recs


def listing_errors(listing, records):
    """Lines of the listing (or console) that report an error or hold a NaN
    and are not a copy of a record of the data files (the listing copies the
    data file)."""
    out = []
    for l in listing.decode("latin-1").split("\n"):
        if ("ERROR" in l or NAN.search(l)) and l.rstrip() not in records:
            out.append(l)
    return out


def finding_class(reason):
    """The class of a finding, for the summary."""
    if not reason:
        return None
    for c in ("sanitizer", "signal", "exit status", "exit 0 with an error", "exit 0 with a NaN", "time limit"):
        if reason.startswith(c):
            return c
    return reason


def run_one(args, seeds, times, seed, counter):
    rng = random.Random(seed)
    folder, base = rng.choice(seeds)
    files = {p.name: p.read_bytes() for p in folder.iterdir()
             if p.is_file() and p.stat().st_size < 2_000_000 and not p.name.startswith(base + ".")}
    files[base + ".IN"] = (folder / (base + ".IN")).read_bytes()
    # The data file mostly; a side file it names now and then.
    text = files[base + ".IN"].decode("latin-1")
    sides = [n for n in files if n != base + ".IN" and n in text]
    target = base + ".IN" if not sides or rng.random() < 0.75 else rng.choice(sides)
    files[target], what = mutate(files[target], rng)

    scratch = Path(args.out) / "scratch" / f"s{seed}"
    if scratch.exists():
        shutil.rmtree(scratch)
    scratch.mkdir(parents=True)
    for n, d in files.items():
        (scratch / n).write_bytes(d)
    limit = max(args.timeout, 5 * times.get(seed_name(folder, base), 0))
    t0 = time.time()
    proc = subprocess.Popen([str(args.binary), base], cwd=scratch, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=run_env(),
                            start_new_session=True)
    timed_out = False
    try:
        console, _ = proc.communicate(timeout=limit)
    except subprocess.TimeoutExpired:
        timed_out = True
        os.killpg(proc.pid, signal.SIGKILL)
        console, _ = proc.communicate()
    elapsed = time.time() - t0
    rc = proc.returncode
    listing_path = scratch / (base + ".OUT")
    listing = listing_path.read_bytes() if listing_path.is_file() else b""
    text_console = console.decode("latin-1")

    reason = None
    if timed_out:
        reason = "sanitizer" if SANITIZER.search(text_console) else f"time limit of {limit:.0f} s passed"
    elif SANITIZER.search(text_console):
        reason = "sanitizer"
    elif rc < 0:
        reason = f"signal {-rc}"
    elif rc not in (0, 1):
        reason = f"exit status {rc}"
    elif rc == 0:
        records = data_records(files)
        errs = [e for e in listing_errors(listing, records) + listing_errors(console, records)
                if e.strip() not in times["__known_errors__"]]
        if errs:
            found = "a NaN" if "ERROR" not in errs[0] else "an error"
            reason = f"exit 0 with {found} in the listing: " + errs[0].strip()
    result = {"seed": seed, "base": seed_name(folder, base), "target": target, "what": what, "rc": rc,
              "elapsed": elapsed, "reason": reason, "class": finding_class(reason)}
    if reason:
        with counter["lock"]:
            counter["findings"] += 1
            n = counter["findings"]
        keep = Path(args.out) / "findings" / f"{n:04d}"
        if keep.exists():
            shutil.rmtree(keep)
        shutil.copytree(scratch, keep)
        (keep / "console.txt").write_bytes(console)
        (keep / "REASON.txt").write_text(
            f"{reason}\ndata file: {seed_name(folder, base)}.IN\nmutated file: {target}\nmutations: {', '.join(what)}\nseed: {seed}\n"
            f"status: {rc}\nrun again: cd {keep} && {args.binary} {base}\n")
    shutil.rmtree(scratch, ignore_errors=True)
    return result


# -------------------------------------------------------------------- main

def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--binary", default=str(ROOT / "build-san" / "torva"),
                    help="program to run (default: the sanitizer build, build-san/torva)")
    ap.add_argument("--examples", default=str(ROOT / "examples"), help="folder of the example data files")
    ap.add_argument("--out", default=str(ROOT / "build-san" / "fuzz"), help="work and findings folder")
    ap.add_argument("--minutes", type=float, default=20.0, help="length of the campaign")
    ap.add_argument("--runs", type=int, default=0, help="stop after this many runs (0: no limit)")
    ap.add_argument("--jobs", type=int, default=4, help="parallel runs (default 4)")
    ap.add_argument("--timeout", type=float, default=30.0,
                    help="time limit of a run in seconds (at least 5 x the example's own time)")
    ap.add_argument("--seed", type=int, default=1, help="first seed; run k uses seed + k")
    args = ap.parse_args()

    args.binary = Path(args.binary).resolve()
    if not args.binary.is_file():
        sys.exit(f"no program at {args.binary}: build it first (see README.md)")
    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    for kind in ("findings", "slow"):
        if (out / kind).exists():
            shutil.rmtree(out / kind)
    print(f"corpus: running the examples and validation cases of {args.examples} ...", flush=True)
    seeds, times = build_corpus(args.binary, Path(args.examples), out, args.timeout)
    for folder, b in seeds:
        print(f"  {seed_name(folder, b):36s} {times[seed_name(folder, b)]:7.1f} s")

    counter = {"lock": threading.Lock(), "findings": 0}
    deadline = time.time() + args.minutes * 60.0
    stats = {"runs": 0, "status0": 0, "status1": 0}
    classes = {}
    seed = args.seed
    t0 = time.time()
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        pending = set()
        while True:
            while len(pending) < args.jobs and time.time() < deadline and (not args.runs or seed - args.seed < args.runs):
                pending.add(pool.submit(run_one, args, seeds, times, seed, counter))
                seed += 1
            if not pending:
                break
            done, pending = concurrent.futures.wait(pending, return_when=concurrent.futures.FIRST_COMPLETED)
            for f in done:
                r = f.result()
                stats["runs"] += 1
                if r["rc"] == 0:
                    stats["status0"] += 1
                elif r["rc"] == 1:
                    stats["status1"] += 1
                if r["reason"]:
                    classes[r["class"]] = classes.get(r["class"], 0) + 1
                    print(f"FINDING seed {r['seed']} {r['base']} ({r['target']}: {', '.join(r['what'])}): "
                          f"{r['reason']}", flush=True)
                if stats["runs"] % 200 == 0:
                    print(f"  {stats['runs']} runs, {counter['findings']} findings, "
                          f"{(time.time() - t0) / 60:.1f} min", flush=True)

    minutes = (time.time() - t0) / 60
    print()
    print(f"runs: {stats['runs']} in {minutes:.1f} min ({args.jobs} parallel), seeds {args.seed} .. {seed - 1}")
    print(f"  status 0: {stats['status0']}, status 1: {stats['status1']}")
    print(f"findings: {counter['findings']}")
    for k, v in sorted(classes.items()):
        print(f"  {k}: {v}")
    if counter["findings"]:
        print(f"kept in {out / 'findings'}")
    return 1 if counter["findings"] else 0


if __name__ == "__main__":
    sys.exit(main())
