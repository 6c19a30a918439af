#!/usr/bin/env bash
# Builds the Debian package from a build tree and checks it as a user's system would meet it:
# its control fields and file list, lintian, and the programs, desktop entry and AppStream
# metadata unpacked into a root of their own. Nothing is installed into this system.
# usage: package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "package test: $*" >&2
  exit 1
}

if ! cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  fail "cpack failed"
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

# Errors and warnings fail; the overrides the package installs give the reason for each one
# it is allowed.
# Lintian's temporary files go into the test's own folder, which goes with it.
if ! TMPDIR=$work lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1; then
  grep -v '^running with root privileges' "$work/lintian.log"
  fail "lintian found problems (above)"
fi

root=$work/root
dpkg-deb -x "$deb" "$root"
bin=$root/usr/bin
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
