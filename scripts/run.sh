#!/usr/bin/env bash
# Builds Tavo and starts the draw screen in a ready program directory
# (./tavo-run, or $TAVO_DIR), which gets the default presentation files when missing.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"
"$top/scripts/build.sh" "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo

progdir=${TAVO_DIR:-$top/tavo-run}
mkdir -p "$progdir"
for f in "$top"/build/defaults/*; do
    [ -e "$f" ] || continue
    [ -e "$progdir/$(basename "$f")" ] || cp "$f" "$progdir/"
done
cd "$progdir"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found; starting the draw screen on a virtual one (Xvfb :99)." >&2
    Xvfb :99 -screen 0 1920x1080x24 >/dev/null 2>&1 &
    export DISPLAY=:99
    sleep 1
fi
exec "$top/build/src/app/tavo"
