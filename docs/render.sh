#!/usr/bin/env bash
# Renders the first page of the sample catalogue's label and film-list printouts into docs/labels.png
# and docs/filmlist.png, through ralo-cli and pdftoppm (poppler-utils), with the default settings.
#   docs/render.sh [path/to/ralo-cli]    (default: build/cli/ralo-cli)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cli=$(realpath "${1:-$root/build/cli/ralo-cli}")
sample="$root/resources/sample.rlo"
[ -x "$cli" ] || { echo "render.sh: $cli: not built" >&2; exit 1; }
[ -f "$sample" ] || { echo "render.sh: $sample: missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# An empty folder as the current directory: no ralo.ini there, so the printouts use the defaults.
cd "$work"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
"$cli" print-labels "$sample" -o labels.pdf
"$cli" print-list "$sample" -o filmlist.pdf
for name in labels filmlist; do
    pdftoppm -png -r 60 -f 1 -l 1 -singlefile "$name.pdf" "$name"
    cp "$name.png" "$root/docs/$name.png"
done
echo "docs/labels.png and docs/filmlist.png rendered from resources/sample.rlo"
