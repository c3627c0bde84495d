#!/usr/bin/env bash
# The language analyzer end to end against the tools a writer would use
# instead, on the 6 MB English prose of bench_autorun:
#   - `wordvane-cli analyze --json` (every figure of the analyzer window),
#   - GNU `style` (package diction): its readability report,
#   - a `tr | sort | uniq -c` pipeline: word frequencies only.
# Wall time (best and median of REPEAT runs) and CPU time (user + system).
#
#   bench/analyzer/figures.sh [BUILD_DIR] [--repeat N]
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD="$ROOT/build"
REPEAT=5
while [ $# -gt 0 ]; do
    case "$1" in
        --repeat) REPEAT="$2"; shift 2 ;;
        *) BUILD="$1"; shift ;;
    esac
done
CLI="$BUILD/bin/wordvane-cli"
CORPUS="${TMPDIR:-/tmp}/wordvane-bench-prose-6mb.txt"
[ -x "$CLI" ] || { echo "no $CLI: build first (./wv build)" >&2; exit 1; }
command -v style >/dev/null || { echo "needs GNU style (package diction)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (package time)" >&2; exit 1; }

HOME_DIR="$(mktemp -d)"
OUT_DIR="$(mktemp -d)"
trap 'rm -rf "$HOME_DIR" "$OUT_DIR"' EXIT
export WORDVANE_HOME="$HOME_DIR"

if [ ! -f "$CORPUS" ]; then
    echo "making $CORPUS ..."
    "$BUILD/bin/bench_autorun" --make-corpus --corpus "$CORPUS" --megabytes 6
fi
echo "corpus: $CORPUS ($(stat -c %s "$CORPUS") bytes, $(wc -w <"$CORPUS") words)"

# "wall-seconds peak-KiB cpu-seconds" of one command line (run by bash).
measure() {
    /usr/bin/time -f '%e %M %U %S' -o "$OUT_DIR/time" bash -c "$1" >/dev/null 2>"$OUT_DIR/stderr" </dev/null || {
        cat "$OUT_DIR/stderr" >&2
        return 1
    }
    awk '{ printf "%s %s %.2f\n", $1, $2, $3 + $4 }' "$OUT_DIR/time"
}

summary() {
    sort -n | awk '{ v[NR] = $1 } END { printf "best %.2f s, median %.2f s", v[1], v[int((NR + 1) / 2)] }'
}

run() {
    local name="$1" command="$2"
    : >"$OUT_DIR/times"
    for _ in $(seq "$REPEAT"); do
        measure "$command" >>"$OUT_DIR/times"
    done
    printf '%-44s %s; CPU %s; peak %d MB\n' "$name" "$(cut -d' ' -f1 "$OUT_DIR/times" | summary)" \
        "$(cut -d' ' -f3 "$OUT_DIR/times" | summary)" "$(cut -d' ' -f2 "$OUT_DIR/times" | sort -n | tail -1 | awk '{ print int($1 / 1024) }')"
}

# The first call copies the bundled databases and writes the index snapshot.
"$CLI" analyze --json "$CORPUS" >"$OUT_DIR/analysis.json"
echo "wordvane-cli analyze: $(grep -m1 total_words "$OUT_DIR/analysis.json" | tr -d ' ,')"
echo
run "wordvane-cli analyze --json (all figures)" "'$CLI' analyze --json '$CORPUS'"
run "GNU style (readability report)" "style '$CORPUS'"
run "tr | sort | uniq -c (word frequencies)" "tr -cs \"A-Za-z'\" '\\n' <'$CORPUS' | tr A-Z a-z | sort | uniq -c | sort -rn"
run "LC_ALL=C tr | sort | uniq -c" "export LC_ALL=C; tr -cs \"A-Za-z'\" '\\n' <'$CORPUS' | tr A-Z a-z | sort | uniq -c | sort -rn"
