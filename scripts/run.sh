#!/usr/bin/env bash
# Builds the program and starts it on the sample catalogue (or on the file given).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j "$(nproc)" --target ralo ralo-cli
file=${1:-$root/resources/sample.rlo}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != offscreen ]; then
    echo "No display here: the window cannot open. Use $root/build/cli/ralo-cli (for example: ralo-cli dump \"$file\")."
    exit 1
fi
exec "$root/build/app/ralo" "$file"
