#!/usr/bin/env bash
# The whole program on the largest library, beside what its files cost.
#
# Builds the Release programs (the bench preset), makes the largest library
# (65,535 records, dravolin-synthlib), converts it with every one of the 37
# columns into TeX tables (the example's TEX.LAY, T-max at 0.01 s, tau at
# 300 K), and times in the same run, with hyperfine:
#   - the conversion with the workers a run starts on this machine;
#   - the conversion on one thread (DRAVOLIN_THREADS=0);
#   - the I/O floor: reading the library and writing a file of the output's
#     size (cat);
#   - dbview -b -t on the same library, when dbview is installed;
#   - another build of the program, when DRAVOLIN_REFERENCE names it.
# Prints the load of the machine, the medians and the processor time (user
# and system) of each, their ratios, and the peak resident set size of a run
# on 100 and on 65,535 records; with DRAVOLIN_CALLGRIND=1, also the
# instructions of a run on one thread and with three workers, which a busy
# machine changes less than times. Needs hyperfine (Debian: hyperfine);
# dbview and valgrind (Debian packages of those names) are optional.
#
# Usage: [DRAVOLIN_REFERENCE=other/dravolin] [DRAVOLIN_CALLGRIND=1] bench/whole_run.sh [RUNS]
#        (RUNS per command, default 20)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-20}
command -v hyperfine >/dev/null || { echo "whole_run.sh: hyperfine is needed (apt-get install hyperfine)" >&2; exit 1; }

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

commands=("$build/dravolin ALL.CON" "DRAVOLIN_THREADS=0 $build/dravolin ALL.CON"
          "cat LIBRARY.DBF >/dev/null && cat OUTPUT.COPY >FLOOR.TEX")
names=("dravolin" "one thread" "I/O floor")
if command -v dbview >/dev/null; then
  commands+=("dbview -b -t LIBRARY.DBF")
  names+=("dbview -b -t")
fi
if [[ -n "${DRAVOLIN_REFERENCE:-}" ]]; then
  commands+=("$DRAVOLIN_REFERENCE ALL.CON")
  names+=("reference")
fi
arguments=()
for i in "${!commands[@]}"; do arguments+=(--command-name "${names[$i]}" "${commands[$i]}"); done
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
hyperfine --warmup 3 --runs "$runs" --export-json times.json "${arguments[@]}" >/dev/null
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

peak() { /usr/bin/time -f %M "$build/dravolin" "$1" 2>&1 >/dev/null </dev/null | tail -1; }
# Instructions of a run with so many workers, when asked for and valgrind is there.
instructions() {
  if [[ "${DRAVOLIN_CALLGRIND:-}" != 1 ]] || ! command -v valgrind >/dev/null; then echo -; return; fi
  env DRAVOLIN_THREADS="$1" valgrind --tool=callgrind --callgrind-out-file=/dev/null \
    "$build/dravolin" ALL.CON 2>&1 >/dev/null </dev/null | sed -n 's/.*Collected : //p'
}
python3 - "$(peak SMALL.CON)" "$(peak ALL.CON)" "$(instructions 0)" "$(instructions 3)" \
  "$load_before" "$load_after" "$(nproc)" <<'EOF'
import json, sys
results = {r['command']: r for r in json.load(open('times.json'))['results']}
print(f"load average before {sys.argv[5]}, after {sys.argv[6]}; {sys.argv[7]} processors")
for name, r in results.items():
    print(f"{name:14s} median {r['median'] * 1000:8.1f} ms, processor time {(r['user'] + r['system']) * 1000:8.1f} ms")
ms = {name: r['median'] * 1000 for name, r in results.items()}
cpu = {name: (r['user'] + r['system']) * 1000 for name, r in results.items()}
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
    print(f"instructions: {one:,} on one thread, {helped:,} with three workers ({helped / one:4.2f} times)")
EOF
