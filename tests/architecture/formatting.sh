#!/usr/bin/env bash
# The C++ of the tree at ROOT as .clang-format lays it out: names each file
# that clang-format would change. Skipped without clang-format or outside a
# git checkout (the files to check are the ones git keeps).
#   formatting.sh ROOT
set -u
root=${1:?usage: formatting.sh ROOT}
cd "$root" || exit 2
command -v clang-format > /dev/null || { echo "SKIP: clang-format is missing (scripts/install-deps --tests installs it)"; exit 77; }
files=$(git ls-files '*.cpp' '*.h' 2> /dev/null) || { echo "SKIP: $root is not a git checkout"; exit 77; }
status=0
while read -r file; do
  [ -f "$file" ] || continue
  clang-format --dry-run --Werror "$file" > /dev/null 2>&1 ||
    { echo "not as .clang-format lays it out: $file (clang-format -i $file)"; status=1; }
done <<< "$files"
[ "$status" -eq 0 ] && echo "every C++ file as .clang-format lays it out"
exit "$status"
