#!/usr/bin/env bash
# The whole program on the largest library, beside what its files cost.
#
# Builds the Release programs (the bench preset), makes the largest library
# (65,535 records, dravolin-synthlib), converts it with every one of the 37
# columns into TeX tables (the example's TEX.LAY, T-max at 0.01 s, tau at
# 300 K), and times in the same run, each command in turn in every round:
#   - the conversion with the workers a run starts on this machine;
#   - the conversion on one thread (DRAVOLIN_THREADS=0);
#   - the I/O floor: reading the library and writing a file of the output's
#     size (cat);
#   - dbview -b -t on the same library, when dbview is installed;
#   - another build of the program, when DRAVOLIN_REFERENCE names it.
# Prints the load of the machine, the medians and the processor time (user
# and system) of each, their ratios, and the peak resident set size of a run
# on 100 and on 65,535 records; with DRAVOLIN_CALLGRIND=1, also the
# instructions of a run on one thread and with two workers, which a busy
# machine changes less than times. dbview and valgrind (Debian packages of
# those names) are used when they are installed.
#
# Usage: [DRAVOLIN_REFERENCE=other/dravolin] [DRAVOLIN_CALLGRIND=1] bench/whole_run.sh [RUNS]
#        (RUNS rounds, default 20)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-20}

cd "$root"
cmake --preset bench >/dev/null
cmake --build --preset bench --target dravolin dravolin-synthlib --parallel >/dev/null
build="$root/build-bench"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$build/tools/dravolin-synthlib" LIBRARY.DBF 65535
"$build/tools/dravolin-synthlib" SMALL.DBF 100
cp "$root/examples/TEX.LAY" .
# The example configuration with the library and output named and all 37
# columns in their order; its lines end in CR LF.
python3 - "$root/examples/DRAVOLIN.CON" <<'EOF'
import sys
lines = open(sys.argv[1], 'rb').read().split(b'\r\n')[:74]
for name, library in (('ALL.CON', b'LIBRARY.DBF'), ('SMALL.CON', b'SMALL.DBF')):
    lines[3] = library
    lines[4] = b'VORTAB.TEX'
    columns = [b'37'] + [str(n).encode() for n in range(1, 38)]
    open(name, 'wb').write(b'\r\n'.join(lines + columns) + b'\r\n')
EOF
"$build/dravolin" ALL.CON </dev/null
cp VORTAB.TEX OUTPUT.COPY
echo "library: $(stat -c %s LIBRARY.DBF) bytes, output: $(stat -c %s VORTAB.TEX) bytes"

# Each command once a round, in turn, so that a change in the machine's
# load falls on all of them alike; the first two rounds warm the caches.
names=("dravolin" "one thread" "I/O floor")
commands=("$build/dravolin ALL.CON" "DRAVOLIN_THREADS=0 $build/dravolin ALL.CON"
          "cat LIBRARY.DBF >/dev/null && cat OUTPUT.COPY >FLOOR.TEX")
if command -v dbview >/dev/null; then
  names+=("dbview -b -t")
  commands+=("dbview -b -t LIBRARY.DBF >/dev/null")
fi
if [[ -n "${DRAVOLIN_REFERENCE:-}" ]]; then
  names+=("reference")
  commands+=("$DRAVOLIN_REFERENCE ALL.CON")
fi
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
python3 - "$runs" "${#names[@]}" "${names[@]}" "${commands[@]}" >times.json <<'EOF'
import json, resource, subprocess, sys, time
runs, count = int(sys.argv[1]), int(sys.argv[2])
names, commands = sys.argv[3:3 + count], sys.argv[3 + count:]
times = {name: [] for name in names}
for round in range(runs + 2):
    for name, command in zip(names, commands):
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        start = time.perf_counter()
        subprocess.run(['sh', '-c', command], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, check=True)
        wall = time.perf_counter() - start
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        cpu = after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime
        if round >= 2:
            times[name].append((wall, cpu))
json.dump(times, sys.stdout)
EOF
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

peak() { /usr/bin/time -f %M "$build/dravolin" "$1" 2>&1 >/dev/null </dev/null | tail -1; }
# Instructions of a run with so many workers, when asked for and valgrind is there.
instructions() {
  if [[ "${DRAVOLIN_CALLGRIND:-}" != 1 ]] || ! command -v valgrind >/dev/null; then echo -; return; fi
  env DRAVOLIN_THREADS="$1" valgrind --tool=callgrind --callgrind-out-file=/dev/null \
    "$build/dravolin" ALL.CON 2>&1 >/dev/null </dev/null | sed -n 's/.*Collected : //p'
}
python3 - "$(peak SMALL.CON)" "$(peak ALL.CON)" "$(instructions 0)" "$(instructions 2)" \
  "$load_before" "$load_after" "$(nproc)" <<'EOF'
import json, statistics, sys
times = json.load(open('times.json'))
print(f"load average before {sys.argv[5]}, after {sys.argv[6]}; {sys.argv[7]} processors")
ms = {name: statistics.median(w for w, _ in runs) * 1000 for name, runs in times.items()}
cpu = {name: statistics.median(c for _, c in runs) * 1000 for name, runs in times.items()}
for name in times:
    print(f"{name:14s} median {ms[name]:8.1f} ms, processor time {cpu[name]:8.1f} ms")
floor = ms['I/O floor']
print(f"dravolin / I/O floor                 = {ms['dravolin'] / floor:5.2f}  (target: 2 or less)")
print(f"its processor time / one thread's    = {cpu['dravolin'] / cpu['one thread']:5.2f}  (target: 2 or less)")
print(f"one thread / I/O floor               = {ms['one thread'] / floor:5.2f}  (target: 3 or less)")
if 'dbview -b -t' in ms:
    print(f"dbview -b -t / dravolin              = {ms['dbview -b -t'] / ms['dravolin']:5.2f}  (target: 2 or more)")
if 'reference' in ms:
    print(f"reference / I/O floor                = {ms['reference'] / floor:5.2f}; "
          f"its processor time / one thread's = {cpu['reference'] / cpu['one thread']:5.2f}")
print(f"peak resident set size: {sys.argv[1]} KiB for 100 records, {sys.argv[2]} KiB for 65,535")
if sys.argv[3] != '-':
    one, helped = int(sys.argv[3].replace(',', '')), int(sys.argv[4].replace(',', ''))
    print(f"instructions: {one:,} on one thread, {helped:,} with two workers ({helped / one:4.2f} times)")
EOF
