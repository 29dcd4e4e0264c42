# Sourced by the packaging tests with their arguments BUILD PROGRAM_DIR
# LAUNCHER_DIR (the folders relative to the prefix), then the tools they
# need: unless tests/lib/menu.sh did so already, makes the scratch folder
# $work (tests/lib/scratch.sh) and gives fail, then skips the test (77) when
# a tool is missing. Then what an install holds.
build=$1
program_dir=$2
launcher_dir=$3
shift 3
if [ -z "${work:-}" ]; then
  source "$(dirname "${BASH_SOURCE[0]}")/../lib/scratch.sh"
  fail() { echo "FAIL: $*"; exit 1; }
fi
need_tools "$@"

# check_layout ROOT: ROOT (a prefix) holds exactly the installed files with
# these modes, in folders everyone may enter. The program folder holds no
# other executable: the menu would list it.
check_layout() {
  local root=$1 expected actual
  expected=$(
    {
      for f in "$launcher_dir/zindle" "$launcher_dir/vorra" "$launcher_dir/vorranet" \
               "$program_dir/zindle" "$program_dir/vorra" "$program_dir/vorranet"; do
        echo "$f 755"
      done
      for f in "$program_dir"/{vorraspin,vorrastep,vorrattl,vorrachan,vorrag,vorrawait,zindle1}.wav \
               share/applications/example.corvanworks.games.desktop \
               share/metainfo/example.corvanworks.games.metainfo.xml \
               share/icons/hicolor/scalable/apps/example.corvanworks.games.svg \
               share/man/man6/zindle.6.gz share/man/man6/vorra.6.gz share/man/man6/vorranet.6.gz \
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

# check_licence ROOT: the licence of the install under ROOT (a prefix) and of
# the tree agree everywhere. The copyright file installed is the tree's, in
# the machine-readable Debian format, naming one licence GPL-N+ for every
# file; its stand-alone text points to Debian's copy of that licence, which
# LICENSE is; the AppStream data names the same licence in SPDX, the man
# pages' COPYRIGHT sections name it and the copyright file's holder, and so
# does the head of the README.
tree=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
check_licence() {
  local root=$1
  local copyright="$root/share/doc/corvanworks/copyright"
  [ -f "$copyright" ] || fail "no copyright file under $root"
  cmp -s "$copyright" "$tree/packaging/copyright" \
    || fail "the copyright file under $root is not the tree's packaging/copyright"

  # One line a paragraph: format, files (patterns, holders, licence) or
  # licence (name, text), continuation lines joined with blanks.
  local parsed
  parsed=$(awk 'BEGIN { RS = ""; FS = "\n" }
    {
      split("", value); split("", first); name = ""
      for (i = 1; i <= NF; i++) {
        line = $i
        if (line ~ /^[^ \t#][^ \t:]*:/) {
          name = tolower(substr(line, 1, index(line, ":") - 1))
          v = substr(line, index(line, ":") + 1); sub(/^[ \t]+/, "", v); sub(/[ \t]+$/, "", v)
          value[name] = v; first[name] = v
        } else if (name != "") {
          sub(/^[ \t]+/, "", line)
          if (line != ".") value[name] = value[name] " " line
        }
      }
      if (NR == 1) print "format\t" value["format"]
      else if ("files" in value) print "files\t" value["files"] "\t" value["copyright"] "\t" first["license"]
      else if ("license" in value) print "licence\t" first["license"] "\t" value["license"]
    }' "$copyright")
  local format
  format=$(awk -F '\t' '$1 == "format" { print $2 }' <<< "$parsed")
  [ "$format" = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] \
    || fail "the copyright file's first paragraph has Format '$format'"
  local whole licences
  whole=$(awk -F '\t' '$1 == "files" && $2 == "*"' <<< "$parsed")
  [ -n "$whole" ] || fail "the copyright file has no paragraph Files: *"
  licences=$(awk -F '\t' '$1 == "files" { print $4 }' <<< "$parsed" | sort -u)
  [[ $licences =~ ^GPL-([0-9]+)\+$ ]] \
    || fail "the copyright file names, for its files, not one licence GPL-N+ but: $(echo $licences)"
  local version=${BASH_REMATCH[1]} spdx="GPL-${BASH_REMATCH[1]}.0-or-later"
  local text common="/usr/share/common-licenses/GPL-${BASH_REMATCH[1]}"
  text=$(awk -F '\t' -v l="$licences" '$1 == "licence" && $2 == l { print $3 }' <<< "$parsed")
  [ -n "$text" ] || fail "the copyright file has no stand-alone paragraph License: $licences"
  for words in "either version $version of the License, or (at your option) any later version" "\"$common\""; do
    [[ $text == *"$words"* ]] || fail "the $licences text of the copyright file lacks: $words"
  done
  local holder
  holder=$(awk -F '\t' '{ print $3 }' <<< "$whole")
  [ -n "$holder" ] || fail "the copyright file names no holder for Files: *"

  # LICENSE is the licence's full text, the very one the copyright file
  # points to on Debian.
  [ -f "$tree/LICENSE" ] || fail "no LICENSE in the tree"
  head -n 3 "$tree/LICENSE" | grep -q "GNU GENERAL PUBLIC LICENSE" \
    && head -n 3 "$tree/LICENSE" | grep -q "Version $version, " \
    || fail "LICENSE is not the GNU General Public License, version $version"
  if [ -f "$common" ]; then
    cmp -s "$tree/LICENSE" "$common" || fail "LICENSE is not the text of $common"
  else
    echo "note: no $common here to hold LICENSE against"
  fi

  local metainfo="$root/share/metainfo/example.corvanworks.games.metainfo.xml"
  appstream_tag() { sed -n "s:.*<$1>\\(.*\\)</$1>.*:\\1:p" "$metainfo"; }
  [ "$(appstream_tag project_license)" = "$spdx" ] \
    || fail "the AppStream data's project_license is '$(appstream_tag project_license)', the copyright file's $licences is $spdx"
  case $(appstream_tag metadata_license) in
    FSFAP|CC0-1.0) ;;
    *) fail "the AppStream data's metadata_license is '$(appstream_tag metadata_license)', not FSFAP or CC0-1.0" ;;
  esac
  [[ $holder == *"$(appstream_tag developer_name)"* ]] \
    || fail "the AppStream developer '$(appstream_tag developer_name)' is not among the holders '$holder'"

  # The man pages' COPYRIGHT section, as words: no macros, no escaped hyphens.
  local page section
  for page in zindle vorra; do
    section=$(zcat "$root/share/man/man6/$page.6.gz" \
      | awk '/^\.SH/ { on = ($2 == "COPYRIGHT") ; next } on' \
      | sed 's/^\.[A-Z]*\( \|$\)//; s/\\-/-/g' | tr '\n' ' ')
    for words in "Copyright $holder." "version $version of the License, or (at your option) any later version" "$spdx" "$common"; do
      [[ $section == *"$words"* ]] || fail "the $page man page's COPYRIGHT section lacks: $words"
    done
  done

  sed -n '1,5p' "$tree/README.md" | grep -q "$spdx.*LICENSE" \
    || fail "the head of the README does not name $spdx and LICENSE"
}
