#!/usr/bin/env bash
# The licence of an install and of the tree: the copyright file installed is
# the tree's, and it, LICENSE, the AppStream data, the man pages and the
# README name the same licence and holder (the package itself is held to the
# same by debian_package.sh).
#   licence.sh BUILD PROGRAM_DIR LAUNCHER_DIR
set -u
source "$(dirname "$0")/packaging.sh" "$@" zcat

prefix="$work/usr"
install_into "$prefix"
check_licence "$prefix"
echo "ok: copyright file, LICENSE, AppStream data, man pages and README agree"
