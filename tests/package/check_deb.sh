#!/usr/bin/env bash
# Builds the Debian package from a configured build folder, unpacks it into a
# scratch root and runs the installed velto and velto-check on an installed
# example.
# usage: check_deb.sh BUILD_DIR
set -euo pipefail
build_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$scratch/out" >/dev/null
package=$(ls "$scratch"/out/*.deb)
# (Not "dpkg-deb --info | grep -q": grep stops reading at the match, and
# with pipefail the writer's SIGPIPE would fail the check now and then.)
test "$(dpkg-deb --field "$package" Package)" = velto
dpkg -x "$package" "$scratch/root"

velto="$scratch/root/usr/bin/velto"
test -x "$velto"
test -f "$scratch/root/usr/share/man/man1/velto.1.gz"
checker="$scratch/root/usr/bin/velto-check"
test -x "$checker"
test -f "$scratch/root/usr/share/man/man1/velto-check.1.gz"
test -f "$scratch/root/usr/share/doc/velto/language.md"

# The installed tour must print what the tour's expected output says.
tour="$scratch/root/usr/share/doc/velto/examples/tour.vlq"
expected="$(dirname "$0")/../../examples/tour.stdout"
"$velto" "$tour" > "$scratch/tour.out"
cmp "$scratch/tour.out" "$expected"

# The installed checker finds the tour clean, and a faulty line where it is.
"$checker" "$tour"
printf 'let a = rin(0, 0, 0)\ntxet(a, "x")\n' > "$scratch/faulty.vlq"
status=0
(cd "$scratch" && "$checker" faulty.vlq > checked.out) || status=$?
test "$status" = 1
test "$(cat "$scratch/checked.out")" = 'faulty.vlq:2:1: Unknown statement: txet(a, "x")'
echo "installed package runs: $(basename "$package")"
