#!/usr/bin/env bash
# What the desktop and the software centres read from an install: the
# desktop entry and the AppStream data pass their validators, and the man
# pages format without a warning.
#   installed_metadata.sh BUILD PROGRAM_DIR LAUNCHER_DIR
set -u
source "$(dirname "$0")/packaging.sh" "$@" desktop-file-validate appstreamcli man

prefix="$work/usr"
install_into "$prefix"
desktop="$prefix/share/applications/example.corvanworks.games.desktop"
desktop-file-validate "$desktop" || fail "the desktop entry is not valid"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/example.corvanworks.games.metainfo.xml" \
  || fail "the AppStream data is not valid"
# The icon the entry names is the one installed.
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -s "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no icon $icon installed"

for page in zindle vorra; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
    "$prefix/share/man/man6/$page.6.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "the $page man page: $warnings"
done
echo "ok: desktop entry, AppStream data, icon and man pages"
