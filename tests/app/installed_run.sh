#!/bin/sh
# installed_run.sh BUILD_DIR: installs the build into an empty prefix and plays the installed
# program headless for a minute from another directory, with nothing pointing at its data.
set -eu
build=$1
prefix=$(mktemp -d "${TMPDIR:-/tmp}/idlechop-prefix-XXXXXX")
elsewhere=$(mktemp -d "${TMPDIR:-/tmp}/idlechop-elsewhere-XXXXXX")
trap 'rm -rf "$prefix" "$elsewhere"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/idlechop"
test -f "$prefix/share/idlechop/station.json"
cd "$elsewhere"
env -u IDLECHOP_DATA "$prefix/bin/idlechop" --headless --seconds 60 --autoplay >summary.json
grep -q '"frames":3600' summary.json
grep -q '"slices":[1-9]' summary.json
echo "installed program played a minute from $elsewhere"
