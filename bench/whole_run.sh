#!/usr/bin/env bash
# The whole program on the largest library, beside what its files cost.
#
# Builds the Release programs (the bench preset), makes the largest library
# (65,535 records, dravolin-synthlib), converts it with every one of the 37
# columns into TeX tables (the example's TEX.LAY, T-max at 0.01 s, tau at
# 300 K), and times in the same run, with hyperfine:
#   - the conversion;
#   - the I/O floor: reading the library and writing a file of the output's
#     size (cat);
#   - dbview -b -t on the same library, when dbview is installed.
#   - another build of the program, when DRAVOLIN_REFERENCE names it.
# Prints the medians and their ratios, and the peak resident set size of a
# run on 100 and on 65,535 records. Needs hyperfine (Debian: hyperfine);
# dbview (Debian: dbview) is optional.
#
# Usage: [DRAVOLIN_REFERENCE=other/dravolin] bench/whole_run.sh [RUNS]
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

commands=("$build/dravolin ALL.CON" "cat LIBRARY.DBF >/dev/null && cat OUTPUT.COPY >FLOOR.TEX")
names=("dravolin" "I/O floor")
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
hyperfine --warmup 3 --runs "$runs" --export-json times.json "${arguments[@]}" >/dev/null

peak() { /usr/bin/time -f %M "$build/dravolin" "$1" 2>&1 >/dev/null </dev/null | tail -1; }
python3 - "$(peak SMALL.CON)" "$(peak ALL.CON)" <<'EOF'
import json, sys
results = {r['command']: r['median'] * 1000 for r in json.load(open('times.json'))['results']}
for name, ms in results.items():
    print(f"{name:14s} median {ms:8.1f} ms")
run, floor = results['dravolin'], results['I/O floor']
print(f"dravolin / I/O floor     = {run / floor:5.2f}  (target: 3 or less)")
if 'dbview -b -t' in results:
    print(f"dbview -b -t / dravolin  = {results['dbview -b -t'] / run:5.2f}  (target: 2 or more)")
if 'reference' in results:
    print(f"reference / I/O floor    = {results['reference'] / floor:5.2f}")
print(f"peak resident set size: {sys.argv[1]} KiB for 100 records, {sys.argv[2]} KiB for 65,535")
EOF
