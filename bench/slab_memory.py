#!/usr/bin/env python3
"""Peak memory of static runs of layered-shell slabs (not a test).

Square slabs of N x N shells, 4 m a side, 100 mm of siliceous concrete with
two layers of bars, clamped on their edges and with the drilling rotation
held at every node, so that every node has an imposed equation and the
coupling of the imposed equations with the free ones spans the whole slab.
Each size runs with every build given, side by side, under /usr/bin/time -v;
the table gives the whole run's wall time, the peak resident memory and the
memory per shell, and the ratio of the peaks of the first build over the
others.

  bench/slab_memory.py [--sizes 40,80,160] [--ncores 1] BUILD/torva [OTHER/torva ...]
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

SECTION = (
    "Concrete slab 100 mm with two layers of bars\n"
    "\n"
    "THICKNESS 0.1\nMATERIAL 1\nREBARS 2\n"
    "MATERIAL 2\nSECTION 3.93E-4\nLEVEL -0.030\nANGLE 0.\n"
    "MATERIAL 2\nSECTION 3.93E-4\nLEVEL -0.020\nANGLE 90.\n"
    "      COLD\n")


def slab(n, ncores):
    m = n + 1

    def node(i, j):
        return 1 + i + m * j

    out = [f"Slab {n} x {n}, drilling rotations held.\n\nNNODE {m * m}\nNDIM 3\nNDOFMAX 6\nEVERY_NODE 6\n"
           f"END_NDOF\nNCORES {ncores}\nSTATIC PURE_NR\nNLOAD 1\nNO_OBLIQUE\nNOCOMEBACK\nNORENUM\nNMAT 2\n"
           f"ELEMENTS\nSHELL {n * n} 1\nNGTHICK 8\nNGAREA 2\nNREBARS 2\nEND_ELEM\nNODES\n"]
    for j in range(m):
        for i in range(m):
            out.append(f"NODE {node(i, j)} {4.0 * i / n} {4.0 * j / n} 0.0\n")
    out.append("FIXATIONS\n")
    for j in range(m):
        for i in range(m):
            edge = i in (0, n) or j in (0, n)
            out.append(f"BLOCK {node(i, j)} " + ("F0 F0 F0 F0 F0 F0\n" if edge else "NO NO NO NO NO F0\n"))
    out.append("END_FIX\nNODOFSHELL\nslab.tsh\nTRANSLATE 1 1\nTRANSLATE 2 2\nEND_TRANS\n")
    e = 0
    for j in range(n):
        for i in range(n):
            e += 1
            out.append(f"ELEM {e} {node(i, j)} {node(i + 1, j)} {node(i + 1, j + 1)} {node(i, j + 1)} 1\n")
    out.append(f"PRECISION 1.0E-4\nLOADS\nFUNCTION F1PS\nDISTRSH 1 0. 0. -1000.\nGDISTRSH {n * n} 0. 0. -1000. 1\n"
               "END_LOAD\nMATERIALS\nSILCONC2D\n 0.2 30.E6 3.E6 0.\nSTEELEC3\n 2.1E11 0.3 500.E6 1200. 0.\n"
               "TIME\n 1. 2.\nEND_TIME\nNOEPSTH\nOUTPUT\nTIMEPRINT\n 2. 2.\nEND_TIMEPR\n")
    return "".join(out)


def measure(torva, n, ncores, root):
    d = tempfile.mkdtemp(prefix=f"slab{n}_", dir=root)
    with open(os.path.join(d, "S.IN"), "w") as f:
        f.write(slab(n, ncores))
    with open(os.path.join(d, "slab.tsh"), "w") as f:
        f.write(SECTION)
    p = subprocess.run(["/usr/bin/time", "-v", os.path.abspath(torva), "S"], cwd=d, stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE, text=True)
    rss = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", p.stderr).group(1))
    wall = re.search(r"Elapsed \(wall clock\) time \(h:mm:ss or m:ss\): (\S+)", p.stderr).group(1)
    secs = 0.0
    for part in wall.split(":"):
        secs = 60.0 * secs + float(part)
    status = int(re.search(r"Exit status: (\d+)", p.stderr).group(1))
    return rss / 1024.0, secs, status


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--sizes", default="40,80,160")
    ap.add_argument("--ncores", type=int, default=1)
    ap.add_argument("builds", nargs="+")
    a = ap.parse_args()
    sizes = [int(s) for s in a.sizes.split(",")]
    root = tempfile.mkdtemp(prefix="torva_slab_memory_")
    print("Static runs of N x N shell slabs, drilling rotations held at every node, NCORES", a.ncores)
    print(f"{'N':>5} {'shells':>7} {'build':<34} {'wall[s]':>8} {'peak[MB]':>9} {'kB/shell':>9} {'peak/first':>10}")
    for n in sizes:
        first = None
        for b in a.builds:
            mb, secs, status = measure(b, n, a.ncores, root)
            first = first or mb
            print(f"{n:5d} {n * n:7d} {b[-34:]:<34} {secs:8.1f} {mb:9.1f} {1024.0 * mb / (n * n):9.2f} "
                  f"{mb / first:10.3f}{'' if status == 0 else '  (run failed, status %d)' % status}")
            sys.stdout.flush()
    subprocess.run(["rm", "-rf", root])


if __name__ == "__main__":
    main()
