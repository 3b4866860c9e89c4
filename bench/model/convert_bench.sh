#!/usr/bin/env bash
# Whole processes: `ralo-cli convert` of a generated catalogue (a durable save: fsync and rename) against
# a durable copy of the same bytes with dd, run after run in turn; prints the medians and their ratio.
#   bench/model/convert_bench.sh [RALO_CLI] [FILMS] [RUNS]
set -euo pipefail
cli=${1:-build-rel/cli/ralo-cli}
films=${2:-100000}
runs=${3:-21}
[ -x "$cli" ] || { echo "no ralo-cli at $cli (build the Release configuration first)" >&2; exit 2; }

work=$(mktemp -d "${RALO_BENCH_DIR:-/tmp}/ralo-convert-XXXXXX")
trap 'rm -rf "$work"' EXIT

# The text form, ten films a cassette with titles of varying length; converted once to the binary form,
# which is what the runs read.
awk -v films="$films" 'BEGIN {
    cassettes = int((films + 9) / 10)
    printf "%d\n", cassettes
    split("Pelisky Obecna skola Vesnicko ma stredisko Kolja Tri orisky pro Popelku Return of the Jedi Matrix", w, " ")
    for (c = 1; c <= cassettes; c++) {
        printf "%d\tKazeta %d\t240\n10\n", c, c
        pos = 0
        for (f = 0; f < 10; f++) {
            title = ""
            n = 2 + (c * 7 + f * 3) % 5
            for (k = 0; k < n; k++) title = title (k ? " " : "") w[1 + (c + f + k) % length(w)]
            end = pos + 600 + (c * 131 + f * 977) % 7200
            printf "%d\t%s\t%d\tKomedie\t%s\n", int(pos / 60) "m", title, int(end / 60) "m", (f % 4 ? "SP" : "LP")
            pos = end
        }
        printf "\n"
    }
}' > "$work/source.txt"
"$cli" convert "$work/source.txt" "$work/source.rlo"
bytes=$(stat -c %s "$work/source.rlo")

now() { date +%s%N; }
convert_times=()
dd_times=()
for ((i = 0; i < runs; i++)); do
    t0=$(now)
    "$cli" convert "$work/source.rlo" "$work/out.rlo"
    t1=$(now)
    dd if="$work/source.rlo" of="$work/dd.out" bs=1M conv=fsync status=none
    t2=$(now)
    convert_times+=($((t1 - t0)))
    dd_times+=($((t2 - t1)))
done
cmp -s "$work/source.rlo" "$work/out.rlo" || { echo "convert changed the bytes" >&2; exit 1; }

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
mc=$(median "${convert_times[@]}")
md=$(median "${dd_times[@]}")
awk -v films="$films" -v bytes="$bytes" -v runs="$runs" -v mc="$mc" -v md="$md" 'BEGIN {
    printf "%d films, %d bytes, %d runs each (medians)\n", films, bytes, runs
    printf "ralo-cli convert   %8.2f ms\n", mc / 1e6
    printf "dd conv=fsync      %8.2f ms\n", md / 1e6
    met = mc / md <= 3
    printf "convert / dd       %8.2fx (target <= 3x: %s)\n", mc / md, met ? "met" : "MISSED"
    exit !met
}'
