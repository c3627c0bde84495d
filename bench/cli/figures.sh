#!/usr/bin/env bash
# Start-up and end-to-end figures of wordvane-cli, as a user meets them:
#   1. a one-line `synonymize`, the first call on a fresh data folder and
#      then the second and later calls on the same folder (wall time);
#   2. the 6 MB English prose of bench_autorun end to end through the CLI
#      (wall time and peak memory, from /usr/bin/time -v);
#   3. with --launcher, the time until the desktop program's launcher window
#      is on the screen (under xvfb-run).
#
#   bench/cli/figures.sh [BUILD_DIR] [--repeat N] [--launcher]
#
# The prose is made once by bench_autorun (see bench/autorun) and kept in
# /tmp; every run uses its own temporary data folder.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD="$ROOT/build"
REPEAT=5
LAUNCHER=0
while [ $# -gt 0 ]; do
    case "$1" in
        --repeat) REPEAT="$2"; shift 2 ;;
        --launcher) LAUNCHER=1; shift ;;
        *) BUILD="$1"; shift ;;
    esac
done
CLI="$BUILD/bin/wordvane-cli"
CORPUS="${TMPDIR:-/tmp}/wordvane-bench-prose-6mb.txt"
[ -x "$CLI" ] || { echo "no $CLI: build first (./wv build)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (package time)" >&2; exit 1; }

HOME_DIR="$(mktemp -d)"
OUT_DIR="$(mktemp -d)"
trap 'rm -rf "$HOME_DIR" "$OUT_DIR"' EXIT
export WORDVANE_HOME="$HOME_DIR"

# One command's "wall-seconds peak-KiB cpu-seconds" (CPU: user + system; on
# a machine shared with builds the wall clock says little on its own).
measure() {
    /usr/bin/time -f '%e %M %U %S' -o "$OUT_DIR/time" "$@" >/dev/null 2>"$OUT_DIR/stderr" </dev/null || {
        cat "$OUT_DIR/stderr" >&2
        return 1
    }
    awk '{ printf "%s %s %.2f\n", $1, $2, $3 + $4 }' "$OUT_DIR/time"
}

# the best and the median of REPEAT runs
summary() {
    sort -n | awk '{ v[NR] = $1 } END { printf "best %.3f s, median %.3f s (%d runs)", v[1], v[int((NR + 1) / 2)], NR }'
}

echo "The big house stands on the hill." >"$OUT_DIR/line.txt"

read -r first _ firstCpu < <(measure "$CLI" synonymize "$OUT_DIR/line.txt" --seed 1)
echo "one line, first call on a fresh data folder: $first s, CPU $firstCpu s (copies the databases, builds the index)"
: >"$OUT_DIR/line-times"
for _ in $(seq "$REPEAT"); do
    measure "$CLI" synonymize "$OUT_DIR/line.txt" --seed 1 >>"$OUT_DIR/line-times"
done
cut -d' ' -f1 "$OUT_DIR/line-times" | summary | sed 's/^/one line, later calls: /'
cut -d' ' -f3 "$OUT_DIR/line-times" | summary | sed 's/^/; CPU /'
echo
echo

if [ ! -f "$CORPUS" ]; then
    echo "making $CORPUS ..."
    "$BUILD/bin/bench_autorun" --make-corpus --corpus "$CORPUS" --megabytes 6
fi
echo "corpus: $CORPUS ($(stat -c %s "$CORPUS") bytes)"
: >"$OUT_DIR/corpus-times"
for _ in $(seq "$REPEAT"); do
    measure "$CLI" synonymize "$CORPUS" -o "$OUT_DIR/corpus-out.txt" --seed 1 >>"$OUT_DIR/corpus-times"
done
cut -d' ' -f1 "$OUT_DIR/corpus-times" | summary | sed 's/^/6 MB corpus end to end: /'
cut -d' ' -f3 "$OUT_DIR/corpus-times" | summary | sed 's/^/; CPU /'
echo ", peak memory $(cut -d' ' -f2 "$OUT_DIR/corpus-times" | sort -n | tail -1 | awk '{ printf "%d MB", $1 / 1024 }')"

if [ "$LAUNCHER" = 1 ]; then
    echo
    for _ in $(seq "$REPEAT"); do
        xvfb-run -a bash -c '
            start=$(date +%s.%N)
            "$0" >/dev/null 2>&1 &
            pid=$!
            for _ in $(seq 2000); do
                if xwininfo -root -tree 2>/dev/null | grep -q "\"Wordvane\""; then
                    end=$(date +%s.%N)
                    echo "$end - $start" | bc
                    break
                fi
                sleep 0.005
            done
            kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
        ' "$BUILD/bin/wordvane"
    done | summary | sed 's/^/launcher window on screen: /'
    echo
fi
