#!/usr/bin/env bash
# Renders every man page that the build made (BUILD_DIR/man/NAME.SECTION)
# for UTF-8 and for ASCII and fails on any groff warning, on a quoted tag
# too wide for its list (groff then sets its text on the next line without a
# word), on a placeholder left unfilled, and on a header that does not carry
# the project's version.
# usage: check_man_pages.sh BUILD_DIR VERSION
set -euo pipefail
build_dir=$1
version=$2

shopt -s nullglob
pages=("$build_dir"/man/*.[1-9])
if ((${#pages[@]} == 0)); then
  echo "no man page in $build_dir/man"
  exit 1
fi
status=0
for page in "${pages[@]}"; do
  name=$(basename "$page")
  # A UTF-8 terminal, and one with ASCII only (man in the C locale), where a
  # character without a glyph would drop out of the page.
  for device in utf8 ascii; do
    warnings=$(groff -man -T"$device" -ww -z "$page" 2>&1) || true
    if [[ -n "$warnings" ]]; then
      echo "$name: groff warns (-T$device):"
      echo "$warnings"
      status=1
    fi
    if LC_ALL=C.UTF-8 groff -man -T"$device" -P-cbou "$page" 2>/dev/null |
      LC_ALL=C.UTF-8 grep -nE '^[[:space:]]*("|“)[^"”]*("|”)[[:space:]]*$'; then
      echo "$name: a tag too wide for its list (above, -T$device)"
      status=1
    fi
  done
  if grep -n '@[A-Z_]*@' "$page"; then
    echo "$name: placeholders left unfilled (above)"
    status=1
  fi
  header=$(grep -m1 '^\.TH ' "$page" || true)
  if [[ "$header" != *"\"velto $version\""* ]]; then
    echo "$name: the header does not name velto $version: $header"
    status=1
  fi
  ((status)) || echo "$name renders cleanly: $header"
done
exit "$status"
