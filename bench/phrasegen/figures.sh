#!/usr/bin/env bash
# Phrase generation to a file: `wordvane-cli phrases` against a Python
# itertools.product script writing the same lines (the outputs are compared
# byte for byte), to a file and to /dev/null. Prints user and system CPU
# seconds (the machine may be shared: wall time says little then), wall seconds
# and peak memory of each, for two sizes, so that constant memory shows, and
# the ratios python / cli of wall and user time.
#
#   bench/phrasegen/figures.sh [BUILD_DIR]
set -euo pipefail

HERE="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
BUILD="${1:-$ROOT/build}"
CLI="$BUILD/bin/wordvane-cli"
[ -x "$CLI" ] || { echo "no $CLI: build first (./wv build)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (package time)" >&2; exit 1; }

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export WORDVANE_HOME="$WORK/home"
mkdir -p "$WORDVANE_HOME"

measure() { # label, command...: "label  user-s  sys-s  wall-s  peak-MiB"
    local label="$1"; shift
    /usr/bin/time -f '%U %S %e %M' -o "$WORK/time" "$@" >/dev/null
    read -r user sys wall kib <"$WORK/time"
    printf '%-34s %7.2f %7.2f %7.2f %9.1f\n' "$label" "$user" "$sys" "$wall" "$(echo "$kib / 1024" | bc -l)"
    echo "$user" >"$WORK/last-user"
    echo "$wall" >"$WORK/last-wall"
}

# A time of 0.00 s (below the clock's resolution) counts as 0.01 s.
ratio() { echo "scale=1; $1 / ($2 + ($2 == 0) * 0.01)" | bc -l; }

printf '%-34s %7s %7s %7s %9s\n' "run" "user s" "sys s" "wall s" "peak MiB"
for size in 10 40; do
    phrases=$((100000 * size))
    python3 "$HERE/makeinput.py" "$WORK/in.pgf" "$WORK/in.json" "$size"
    measure "wordvane-cli ${phrases} to a file" "$CLI" phrases "$WORK/in.pgf" -o "$WORK/cli.txt"
    cli_user="$(cat "$WORK/last-user")" cli_wall="$(cat "$WORK/last-wall")"
    measure "python ${phrases} to a file" python3 "$HERE/reference.py" "$WORK/in.json" "$WORK/py.txt"
    py_user="$(cat "$WORK/last-user")" py_wall="$(cat "$WORK/last-wall")"
    cmp -s "$WORK/cli.txt" "$WORK/py.txt" || { echo "outputs differ for $phrases phrases" >&2; exit 1; }
    rm -f "$WORK/cli.txt" "$WORK/py.txt"
    measure "wordvane-cli ${phrases} to /dev/null" "$CLI" phrases "$WORK/in.pgf"
    cli_null_wall="$(cat "$WORK/last-wall")"
    measure "python ${phrases} to /dev/null" python3 "$HERE/reference.py" "$WORK/in.json" /dev/null
    py_null_wall="$(cat "$WORK/last-wall")"
    printf '  identical output; python / cli: wall to a file %sx, wall to /dev/null %sx, user to a file %sx\n' \
        "$(ratio "$py_wall" "$cli_wall")" "$(ratio "$py_null_wall" "$cli_null_wall")" "$(ratio "$py_user" "$cli_user")"
done
