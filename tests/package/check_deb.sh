#!/usr/bin/env bash
# Builds the Debian package from a configured build folder, unpacks it into a
# scratch root and runs the installed velto and velto-check on an installed example; checks
# the package's version, documents and the paths its man page names. Then
# installs the same build under another prefix, where the man page must name
# that prefix's manual.
# usage: check_deb.sh BUILD_DIR VERSION RELEASE
# (VERSION is the build's, RELEASE the one project() names.)
set -euo pipefail
build_dir=$1
version=$2
release=$3
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "$*"
  exit 1
}

cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$scratch/out" >/dev/null
package=$(ls "$scratch"/out/*.deb)
# (Not "dpkg-deb --info | grep -q": grep stops reading at the match, and
# with pipefail the writer's SIGPIPE would fail the check now and then.)
test "$(dpkg-deb --field "$package" Package)" = velto || fail "the package is not called velto"
test "$(dpkg-deb --field "$package" Version)" = "$version" || fail "the package's version is not $version"
dpkg -x "$package" "$scratch/root"

root="$scratch/root"
doc="$root/usr/share/doc/velto"
velto="$root/usr/bin/velto"
test -x "$velto" || fail "no usr/bin/velto"
for file in "$root/usr/share/man/man1/velto.1.gz" "$doc/copyright" "$doc/changelog.gz" "$doc/README.md" \
            "$doc/docs/language.md"; do
  test -f "$file" || fail "the package lacks ${file#"$root"/}"
done
if readelf -S "$velto" | grep -F .comment >/dev/null; then
  fail "usr/bin/velto keeps its .comment section"
fi

# Every example comes with its expected output, and the installed tour
# prints what its expected output says.
for script in "$source_dir"/examples/*.vlq; do
  name=$(basename "$script" .vlq)
  cmp "$doc/examples/$name.vlq" "$script" || fail "examples/$name.vlq differs from the source"
  cmp "$doc/examples/$name.stdout" "$source_dir/examples/$name.stdout" || fail "examples/$name.stdout differs"
done
"$velto" "$doc/examples/tour.vlq" > "$scratch/tour.out"
cmp "$scratch/tour.out" "$source_dir/examples/tour.stdout" || fail "the installed tour prints something else"

# The copyright file is machine-readable and holds the whole licence.
head -1 "$doc/copyright" | grep -F 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' >/dev/null \
  || fail "copyright is not in the machine-readable format"
grep -F ' THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR' "$doc/copyright" >/dev/null \
  || fail "copyright lacks the licence text"
# The changelog parses as Debian's, and its newest entry is this version.
zcat "$doc/changelog.gz" > "$scratch/changelog"
test "$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)" = "$version" \
  || fail "changelog.gz does not begin with version $version"
# Built while CHANGELOG.md lists unreleased changes, the package is a snapshot
# that sorts after the release it builds on and before any release after it;
# otherwise it is that release.
sed -n '/^## \[Unreleased\]/,/^## \[[0-9]/p' "$source_dir/CHANGELOG.md" | grep '^- ' > "$scratch/unreleased" || true
IFS=. read -r major minor patch <<< "$release"
if [[ -s "$scratch/unreleased" ]]; then
  dpkg --compare-versions "$version" gt "$release" || fail "the snapshot $version does not sort after $release"
  dpkg --compare-versions "$version" lt "$major.$minor.$((patch + 1))" \
    || fail "the snapshot $version does not sort before the next release"
  first_change=$(head -1 "$scratch/unreleased" | cut -c3-)
  dpkg-parsechangelog -l "$scratch/changelog" -S Changes | grep -F "$first_change" >/dev/null \
    || fail "the snapshot's changelog entry lacks the unreleased changes"
else
  test "$version" = "$release" || fail "a release build carries $version, not $release"
fi

# The README's relative links lead to installed files.
grep -o '](\([^)#:]*\))' "$doc/README.md" | sed 's/^](//; s/)$//' > "$scratch/links"
while read -r link; do
  test -e "$doc/$link" || fail "README.md links to $link, which is not installed beside it"
done < "$scratch/links"

# The man pages name the manual and the examples where the package puts them.
man_paths() {
  zcat "$1" | grep -o '/[^ "]*/share/doc/velto/[^ "]*' | sed 's/[.]$//' | sort -u
}
for page in velto velto-check; do
  man_paths "$root/usr/share/man/man1/$page.1.gz" > "$scratch/man-paths"
  test -s "$scratch/man-paths" || fail "the man page of $page names no installed document"
  while read -r path; do
    [[ "$path" == /usr/share/doc/velto/* ]] || fail "the package's man page of $page names $path"
    test -e "$root$path" || fail "the package's man page of $page names $path, which the package lacks"
  done < "$scratch/man-paths"
done

# Installed under another prefix, the man page names that prefix.
prefix="$scratch/prefix with space"
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
test -f "$prefix/share/doc/velto/docs/language.md" || fail "no manual under $prefix"
zcat "$prefix/share/man/man1/velto.1.gz" > "$scratch/prefix.1"
grep -F "\"$prefix/share/doc/velto/docs/language.md\"" "$scratch/prefix.1" >/dev/null || {
  zcat "$prefix/share/man/man1/velto.1.gz" | grep -n 'share/doc' || true
  fail "the man page installed under $prefix names the manual elsewhere"
}

# The editor files sit where Debian's Vim and nano look for them.
for file in vim/vimfiles/ftdetect/velto.vim vim/vimfiles/syntax/velto.vim vim/vimfiles/ftplugin/velto.vim \
            vim/vimfiles/compiler/velto.vim nano/velto.nanorc velto/vscode/package.json \
            velto/vscode/syntaxes/velto.tmLanguage.json velto/vscode/language-configuration.json; do
  test -f "$root/usr/share/$file" || fail "the package lacks /usr/share/$file"
done
grep -F "\"version\": \"$version\"," "$root/usr/share/velto/vscode/package.json" >/dev/null \
  || fail "the VS Code extension's manifest does not carry version $version"

# The installed checker finds the tour clean, and a faulty line where it is.
checker="$root/usr/bin/velto-check"
test -x "$checker" || fail "no usr/bin/velto-check"
test -f "$root/usr/share/man/man1/velto-check.1.gz" || fail "the package lacks the velto-check man page"
"$checker" "$doc/examples/tour.vlq" || fail "velto-check finds the installed tour faulty"
printf 'let a = rin(0, 0, 0)\ntxet(a, "x")\n' > "$scratch/faulty.vlq"
status=0
(cd "$scratch" && "$checker" faulty.vlq > checked.out) || status=$?
test "$status" = 1 || fail "velto-check ends a faulty script with status $status"
test "$(cat "$scratch/checked.out")" = 'faulty.vlq:2:1: Unknown statement: txet(a, "x")' \
  || fail "velto-check reports: $(cat "$scratch/checked.out")"
echo "installed package runs: $(basename "$package")"
