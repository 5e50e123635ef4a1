#!/usr/bin/env bash
# Builds the Debian package from a configured build folder and runs lintian
# on it with the pedantic tags: any error or warning fails. Informational
# tags are shown but pass.
# usage: lintian_deb.sh BUILD_DIR
set -euo pipefail
build_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$scratch/out" >/dev/null
package=$(ls "$scratch"/out/*.deb)
status=0
# lintian leaves a file of its own in the temporary folder on every run; it
# goes with the scratch folder.
mkdir "$scratch/tmp"
TMPDIR="$scratch/tmp" lintian --pedantic --display-info --fail-on error,warning "$package" > "$scratch/report" \
  2>"$scratch/errors" || status=$?
cat "$scratch/report"
if grep -E '^[EW]: ' "$scratch/report" >/dev/null; then
  echo "lintian reports errors or warnings for $(basename "$package")"
  exit 1
fi
if ((status != 0)); then
  echo "lintian failed (status $status) without reporting an error or a warning:"
  cat "$scratch/errors"
  exit 1
fi
echo "lintian: no error and no warning for $(basename "$package")"
