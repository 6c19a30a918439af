#!/usr/bin/env bash
# Builds the Debian package as script/package does, from the `programs` preset built in a tree of
# its own, and checks it as a user's system would meet it: its control fields and file list,
# lintian, the programs' hardening, and the programs, desktop entry and AppStream metadata
# unpacked into a root of their own. Nothing is installed into this system.
# usage: package_test.sh SOURCE_DIR BUILD_DIR VERSION
set -euo pipefail
source=$1
build=$2
version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "package test: $*" >&2
  exit 1
}

if ! (cd "$source" && cmake --preset programs -B "$build" && cmake --build "$build" --parallel 2 &&
  cpack --config "$build/CPackConfig.cmake" -B "$work/out") >"$work/build.log" 2>&1; then
  tail -n 40 "$work/build.log"
  fail "building the package failed"
fi
deb=$work/out/quorvel-editor_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $deb; cpack made: $(ls "$work/out")"

field() {
  dpkg-deb --field "$deb" "$1"
}
[ "$(field Package)" = quorvel-editor ] || fail "Package is $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version is $(field Version), not $version"
# Found by dpkg-shlibdeps from what the programs link, not listed by hand, but for the platform
# plugin and the font, which no link shows.
for library in libc6 libstdc++6 libqt6widgets6 qt6-qpa-plugins fonts-liberation; do
  [[ "$(field Depends)" =~ (^|, )"$library"( |,|$) ]] ||
    fail "Depends lacks $library: $(field Depends)"
done

# Every file the package holds, and no other.
expected="./usr/bin/quorvel-cli
./usr/bin/quorvel-editor
./usr/bin/quorvel-make-track
./usr/share/applications/org.quorvel.QuorvelEditor.desktop
./usr/share/bash-completion/completions/quorvel-cli
./usr/share/bash-completion/completions/quorvel-editor
./usr/share/doc/quorvel-editor/changelog.gz
./usr/share/doc/quorvel-editor/copyright
./usr/share/icons/hicolor/128x128/apps/org.quorvel.QuorvelEditor.png
./usr/share/icons/hicolor/16x16/apps/org.quorvel.QuorvelEditor.png
./usr/share/icons/hicolor/32x32/apps/org.quorvel.QuorvelEditor.png
./usr/share/icons/hicolor/64x64/apps/org.quorvel.QuorvelEditor.png
./usr/share/icons/hicolor/scalable/apps/org.quorvel.QuorvelEditor.svg
./usr/share/man/man1/quorvel-cli.1.gz
./usr/share/man/man1/quorvel-editor.1.gz
./usr/share/man/man1/quorvel-make-track.1.gz
./usr/share/metainfo/org.quorvel.QuorvelEditor.metainfo.xml"
files=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
[ "$files" = "$expected" ] || fail "the files differ:
$(diff <(echo "$expected") <(echo "$files") || true)"

# Lintian's errors, warnings and notes all fail, but one: the editor makes no libc call whose
# buffer size the compiler knows and whose length it doesn't (each is either checked while
# compiling or sized at run time), so no call of it is fortified, and lintian can't tell that
# from a build without the flag. Its temporary files go into the test's own folder.
TMPDIR=$work lintian --fail-on none --display-info "$deb" >"$work/lintian.log" 2>&1 || {
  cat "$work/lintian.log"
  fail "lintian did not run"
}
if grep -E '^[EWI]: ' "$work/lintian.log" |
  grep -v -x 'I: quorvel-editor: hardening-no-fortify-functions \[usr/bin/quorvel-editor\]'; then
  fail "lintian found problems (above)"
fi

root=$work/root
dpkg-deb -x "$deb" "$root"
bin=$root/usr/bin

# Hardened as Debian's own packages are. Control flow protection shows only where the C library's
# start files carry it too, which Debian 12's don't; fortification is checked on the two programs
# that make a call it can check at run time, and for the editor by its compile lines.
checks=()
readelf -n "$(c++ -print-file-name=Scrt1.o)" | grep -q 'x86 feature: IBT, SHSTK' ||
  checks+=(--nocfprotection)
for program in quorvel-cli quorvel-make-track; do
  hardening-check --quiet "${checks[@]}" "$bin/$program" || fail "$program is not hardened"
done
hardening-check --quiet "${checks[@]}" --nofortify "$bin/quorvel-editor" ||
  fail "the editor is not hardened"
compiled=$(grep -c '"command":' "$build/compile_commands.json")
fortified=$(grep -c '"command":.* -D_FORTIFY_SOURCE=[1-9]' "$build/compile_commands.json")
[ "$compiled" -eq "$fortified" ] ||
  fail "only $fortified of $compiled sources were compiled with _FORTIFY_SOURCE"

"$bin/quorvel-cli" --help | grep -q '^usage: quorvel-cli ' || fail "quorvel-cli --help"
[ "$("$bin/quorvel-cli" --version | head -n 1)" = "quorvel-cli $version" ] ||
  fail "quorvel-cli --version"
[ "$("$bin/quorvel-make-track" --version | head -n 1)" = "quorvel-make-track $version" ] ||
  fail "quorvel-make-track --version"
"$bin/quorvel-make-track" "$work/TRACK.DAT" 5 || fail "quorvel-make-track wrote no track"
"$bin/quorvel-cli" check "$work/TRACK.DAT" || fail "quorvel-cli check on a made-up track"

desktop-file-validate "$root/usr/share/applications/org.quorvel.QuorvelEditor.desktop" ||
  fail "the installed desktop entry is not valid"
# validate-tree also finds the desktop entry that the metadata names as its launchable.
appstreamcli validate-tree --no-net "$root" >"$work/appstream.log" 2>&1 || {
  cat "$work/appstream.log"
  fail "the installed AppStream metadata is not valid"
}
# What a software centre's catalogue is made of; it takes the component only with an icon of at
# least 64 pixels.
appstreamcli compose --no-net --origin=quorvel --result-root="$work/catalog" "$root" \
  >"$work/compose.log" 2>&1 || {
  cat "$work/compose.log"
  fail "appstreamcli compose refused the package"
}
[ -f "$work/catalog/usr/share/swcatalog/icons/quorvel/128x128/org.quorvel.QuorvelEditor.png" ] ||
  fail "the software centre's catalogue has no icon: $(cat "$work/compose.log")"
