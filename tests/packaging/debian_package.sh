#!/usr/bin/env bash
# The Debian package CPack makes of this build: its files are the install's,
# under /usr and owned by root; its launchers and desktop entry name its own
# folders; it depends on the package of every library the programs link and
# on the voices; its version is the changelog's and the AppStream release's;
# its copyright file is the tree's and names the licence the rest names;
# lintian finds neither an error nor a warning.
#   debian_package.sh BUILD PROGRAM_DIR LAUNCHER_DIR
set -u
source "$(dirname "$0")/packaging.sh" "$@" dpkg-deb dpkg-shlibdeps dpkg-parsechangelog lintian readelf cpack

cpack --config "$build/CPackConfig.cmake" -B "$work/out" > "$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; fail "cpack failed"; }
arch=$(dpkg --print-architecture)
debs=("$work"/out/corvanworks_*_"$arch".deb)
[ ${#debs[@]} -eq 1 ] && [ -s "${debs[0]}" ] || fail "no single corvanworks package for $arch: $(ls "$work/out")"
deb=${debs[0]}
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

# Contents.
owners=$(dpkg-deb -c "$deb" | awk '$2 != "root/root"')
[ -z "$owners" ] || fail "entries not owned by root: $owners"
dpkg-deb -x "$deb" "$work/root"
[ "$(ls -A "$work/root")" = usr ] || fail "the package installs outside /usr: $(ls -A "$work/root")"
check_layout "$work/root/usr"
check_licence "$work/root/usr"
folder=$(sed -n "s/^folder='\\(.*\\)'\$/\\1/p" "$work/root/usr/$launcher_dir/zindle")
[ "$folder" = "/usr/$program_dir" ] || fail "the launcher names the folder '$folder'"
exec_line=$(grep '^Exec=' "$work/root/usr/share/applications/example.corvanworks.games.desktop")
[ "$exec_line" = "Exec=/usr/$launcher_dir/zindle" ] || fail "the desktop entry has $exec_line"

# Dependencies: the package that holds each library the programs need.
field() { dpkg-deb -f "$deb" "$1"; }
depends=$(field Depends)
echo "depends: $depends"
names=$(echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/[ (].*//')
needed=$(for p in zindle vorra vorranet; do readelf -d "$work/root/usr/$program_dir/$p"; done \
  | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort -u)
[ -n "$needed" ] || fail "the programs need no library?"
for lib in $needed; do
  path=$(ldconfig -p | awk -v l="$lib" '$1 == l { print $NF; exit }')
  [ -n "$path" ] || fail "$lib is not a library of this system"
  owner=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | head -n 1 | sed 's/[:,].*//')
  [ -n "$owner" ] || owner=$(dpkg -S "$path" 2>/dev/null | head -n 1 | sed 's/[:,].*//')
  [ -n "$owner" ] || fail "no package holds $path"
  grep -qx -- "$owner" <<< "$names" || fail "$lib comes from $owner, which the package does not depend on"
done
grep -qx espeak-ng-data <<< "$names" || fail "no dependency on espeak-ng-data"
[ "$(field Package)" = corvanworks ] || fail "package name $(field Package)"
[ "$(field Architecture)" = "$arch" ] || fail "architecture $(field Architecture)"
[ "$(field Section)" = games ] || fail "section $(field Section)"

# One version everywhere.
version=$(field Version)
zcat "$work/root/usr/share/doc/corvanworks/changelog.gz" > "$work/changelog"
changelog_version=$(dpkg-parsechangelog -l "$work/changelog" -S Version)
[ "$changelog_version" = "$version" ] || fail "the changelog is at $changelog_version, the package at $version"
release=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' \
  "$work/root/usr/share/metainfo/example.corvanworks.games.metainfo.xml" | head -n 1)
[ "$release" = "$version" ] || fail "the AppStream data's latest release is $release, the package $version"

# lintian, as root here: its warning about that is not the package's.
lintian --fail-on error,warning --display-info "$deb" > "$work/lintian.txt" 2>&1
status=$?
grep -v '^running with root privileges' "$work/lintian.txt"
[ $status -eq 0 ] || fail "lintian found errors or warnings"
echo "ok: package contents, dependencies, version, licence and lintian"
