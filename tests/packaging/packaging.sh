# Sourced by the packaging tests with their arguments BUILD PROGRAM_DIR
# LAUNCHER_DIR (the folders relative to the prefix), then the tools they
# need: skips the test (77) when one is missing and, unless tests/lib/menu.sh
# did so already, makes the scratch folder $work (removed at the end) and
# gives fail. Then what an install holds.
build=$1
program_dir=$2
launcher_dir=$3
shift 3
for tool in "$@"; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done
if [ -z "${work:-}" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  fail() { echo "FAIL: $*"; exit 1; }
fi

# check_layout ROOT: ROOT (a prefix) holds exactly the installed files with
# these modes, in folders everyone may enter. The program folder holds no
# other executable: the menu would list it.
check_layout() {
  local root=$1 expected actual
  expected=$(
    {
      for f in "$launcher_dir/zindle" "$launcher_dir/vorra" "$program_dir/zindle" "$program_dir/vorra"; do
        echo "$f 755"
      done
      for f in "$program_dir"/{vorraspin,vorrastep,vorrattl,vorrachan,vorrag,zindle1}.wav \
               share/applications/example.corvanworks.games.desktop \
               share/metainfo/example.corvanworks.games.metainfo.xml \
               share/icons/hicolor/scalable/apps/example.corvanworks.games.svg \
               share/man/man6/zindle.6.gz share/man/man6/vorra.6.gz \
               share/doc/corvanworks/copyright share/doc/corvanworks/changelog.gz; do
        echo "$f 644"
      done
    } | sort)
  actual=$(cd "$root" && find . ! -type d -printf '%P %m\n' | sort)
  [ "$actual" = "$expected" ] \
    || fail "the install under $root differs from the layout:$(diff <(echo "$expected") <(echo "$actual") | sed -n 's/^[<>]/\n&/p')"
  local dirs
  dirs=$(cd "$root" && find . -type d ! -perm 755 -printf '%P %m\n')
  [ -z "$dirs" ] || fail "folders without mode 755: $dirs"
}

# install_into PREFIX: cmake --install of the build into PREFIX.
install_into() {
  cmake --install "$build" --prefix "$1" > "$work/install.log" 2>&1 \
    || { cat "$work/install.log"; fail "cmake --install into $1 failed"; }
}
