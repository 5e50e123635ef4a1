#!/usr/bin/env bash
# Builds the Debian package from a configured build folder, unpacks it into a
# scratch root and runs the installed velto on an installed example.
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
test -f "$scratch/root/usr/share/doc/velto/language.md"

# The installed tour must print what the tour's expected output says.
tour="$scratch/root/usr/share/doc/velto/examples/tour.vlq"
expected="$(dirname "$0")/../../examples/tour.stdout"
"$velto" "$tour" > "$scratch/tour.out"
cmp "$scratch/tour.out" "$expected"

# The editor files sit where Debian's Vim and nano look for them.
for file in vim/vimfiles/ftdetect/velto.vim vim/vimfiles/syntax/velto.vim vim/vimfiles/ftplugin/velto.vim \
            vim/vimfiles/compiler/velto.vim nano/velto.nanorc velto/vscode/package.json \
            velto/vscode/syntaxes/velto.tmLanguage.json velto/vscode/language-configuration.json; do
  test -f "$scratch/root/usr/share/$file"
done
echo "installed package runs: $(basename "$package")"
