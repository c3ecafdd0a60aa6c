#!/usr/bin/env bash
# package.sh [BUILD_DIR]: builds the Debian package (tavo_VERSION_ARCH.deb in BUILD_DIR,
# default ./build-package); with --check (as root) it then installs it on this machine, runs
# the installed tavo-tool and tavo-prepare, and removes it again.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
check=0
if [ "${1:-}" = "--check" ]; then
    check=1
    shift
fi
build=${1:-$top/build-package}
"$top/scripts/deps.sh"
"$top/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVO_TESTS=OFF -DTAVO_BENCH=OFF
(cd "$build" && cpack -G DEB)
deb=$(ls -t "$build"/tavo_*.deb | head -1)
echo "package: $deb"
[ "$check" -eq 1 ] || exit 0

dpkg -i "$deb" || { apt-get install -f -y; dpkg -i "$deb"; }
trap 'dpkg -r tavo >/dev/null' EXIT
/usr/bin/tavo-tool help
dir=$(mktemp -d)
/usr/bin/tavo-prepare "$dir/event"
test -e "$dir/event/defsym.swf"
/usr/bin/tavo-tool --dir "$dir/event" store stats
rm -rf "$dir"
echo "package check passed"
