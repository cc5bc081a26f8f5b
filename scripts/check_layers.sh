#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that no include under src/ runs back up the layers: every header of src/ that a
# source file includes is in its own room or in a room that its room may use, and a
# header in quotes is one of src/. tests/ and bench/ stand above it all. The rooms
# are listed bottom first; each names the rooms right beneath it that it may use, and
# may use what they may use as well. A file is in the longest room that holds it; a file
# in no room is an error too, so that a new room is placed here.
# The build holds the order too, as far as its libraries' links say it (each library
# sees only the headers of those it links; cmake/libraries.cmake); this check holds the
# order itself, includes by a relative path or from beside the file, and the rooms of
# new files.
# Edges known to run back up, until they are mended, are listed one a line in
# scripts/layer_exceptions.txt as `FILE -> INCLUDE` (FILE from the top of the tree,
# INCLUDE as written); an edge not listed fails the check.
#
# docs/ARCHITECTURE.md is checked too, that it names no file that is not there: a name
# in backticks with a slash, or ending in .h or .cpp, is a file or folder of the tree
# (from its top or from src/, a header or source by its stem, or the end of a path), and
# a lower-case word in backticks in a room's row of its table of rooms is a file's stem
# in that room or a name that the room's files hold.
#
# Usage: check_layers.sh [TREE]   (default: the tree this script is in)
#        check_layers.sh --self-test   plants edges that run back up in a copy of the
#                                      tree, and names that are not there in a copy of
#                                      the document, and checks that each is found
set -euo pipefail

# room: the rooms right beneath it that it may use. The screen kit and the terminal are
# for the viewer and the shell alone: nothing below them draws on the screen. The
# factory of the printer outputs is a room of its own above the outputs it makes. The
# start-up choices stand beside the shell's composition root: it uses them, and they
# nothing of it.
readonly rooms=(
  "platform/paper:"
  "platform/text:"
  "platform/os:platform/text"
  "platform/screen:platform/os"
  "platform/terminal:platform/screen"
  "platform/kit:platform/screen"
  "platform/ipp:platform/os"
  "platform/pdf:platform/os platform/paper"
  "platform/syntax:platform/os"
  "printer/output:platform/ipp platform/pdf platform/paper platform/screen"
  "printer/output/open_printer_port:printer/output"
  "printer/pcl:printer/output"
  "printer/channel:printer/output"
  "printer:printer/channel printer/pcl"
  "engine:printer printer/pcl platform/syntax"
  "viewer:printer platform/kit"
  "shell/choices:engine printer/output/open_printer_port"
  "shell:shell/choices viewer engine platform/terminal printer/output/open_printer_port"
)

here="$(cd "$(dirname "$0")/.." && pwd)"

declare -A may_use  # room -> " room room ... " it may include, its own among them

# Fills may_use from the table; the table must name only rooms listed before.
read_rooms() {
  local entry room below dependency
  for entry in "${rooms[@]}"; do
    room=${entry%%:*}
    below=${entry#*:}
    may_use[$room]=" $room "
    for dependency in $below; do
      if [ -z "${may_use[$dependency]+set}" ]; then
        echo "Schichtenprüfung: der Raum $room nennt $dependency, das nicht vor ihm steht" >&2
        exit 2
      fi
      may_use[$room]+="${may_use[$dependency]# } "
    done
  done
}

# The room of a path under src/ into REPLY: the longest room that holds it, a folder or
# a header with its source.
room_of() {
  local path=$1 entry room
  REPLY=""
  for entry in "${rooms[@]}"; do
    room=${entry%%:*}
    if [[ ($path == "$room"/* || $path == "$room".*) && ${#room} -gt ${#REPLY} ]]; then REPLY=$room; fi
  done
}

# A path under the tree's src/ into REPLY, with its . and .. taken away (the tree is the
# one being checked).
normalised() {
  REPLY=$1
  if [[ $REPLY == *./* ]]; then REPLY=$(realpath -m --relative-to="$tree/src" "$tree/src/$REPLY"); fi
}

# Checks the tree; prints each edge that runs back up and returns 1 when there is one.
check_tree() {
  local tree=$1 exceptions="$1/scripts/layer_exceptions.txt" failed=0 file relative room header target
  local target_room resolved quoted line
  declare -A listed=()
  if [ -f "$exceptions" ]; then
    while IFS= read -r line; do
      line=${line%%#*}
      line=${line#"${line%%[![:space:]]*}"}
      line=${line%"${line##*[![:space:]]}"}
      [ -n "$line" ] && listed[$line]=unused
    done <"$exceptions"
  fi
  while IFS= read -r -d '' file; do
    relative=${file#"$tree/src/"}
    room_of "$relative"
    room=$REPLY
    if [ -z "$room" ]; then
      echo "Schichtenprüfung: src/$relative liegt in keinem Raum (scripts/check_layers.sh nennt die Räume)" >&2
      failed=1
      continue
    fi
    while read -r quoted header; do
      # As the compiler looks: a header in quotes beside the file first, then any from
      # the top of src/; a header in angle brackets not there is the system's.
      resolved=""
      if [ "$quoted" = '"' ] && [ -e "${file%/*}/$header" ]; then
        normalised "${relative%/*}/$header"
        resolved=$REPLY
      elif [ -e "$tree/src/$header" ]; then
        normalised "$header"
        resolved=$REPLY
      fi
      [ -z "$resolved" ] && [ "$quoted" = '<' ] && continue
      target="src/$relative -> $header"
      if [ -n "${listed[$target]+set}" ]; then
        listed[$target]=used
        continue
      fi
      if [ -z "$resolved" ] || [[ $resolved == ../* ]]; then
        echo "Schichtenprüfung: src/$relative bindet \"$header\" ein, das es unter src/ nicht gibt" >&2
        failed=1
        continue
      fi
      room_of "$resolved"
      target_room=$REPLY
      if [[ ${may_use[$room]} != *" $target_room "* ]]; then
        echo "Schichtenprüfung: src/$relative bindet \"$header\" ein: ${room} darf ${target_room:-keinen Raum} nicht benutzen" >&2
        failed=1
      fi
    done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*(["<])([^">]+)[">].*/\1 \2/p' "$file")
  done < <(find "$tree/src" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)
  for target in "${!listed[@]}"; do
    if [ "${listed[$target]}" = unused ]; then
      echo "Schichtenprüfung: die Ausnahme \"$target\" gibt es nicht mehr; sie kann aus scripts/layer_exceptions.txt gestrichen werden" >&2
    fi
  done
  return $failed
}

# Whether the tree holds what the document names as NAME, a path or the end of one.
names_a_path() {
  local tree=$1 name=${2%/} path
  for path in "$tree/$name" "$tree/src/$name" "$tree/src/$name.h" "$tree/src/$name.cpp"; do
    [ -e "$path" ] && return 0
  done
  for path in "${tree_paths[@]}"; do
    [[ $path == */"$name" ]] && return 0
  done
  return 1
}

# Checks the document against the tree; prints each name that is not there and returns 1
# when there is one.
check_document() {
  local document=$1 tree=$2 failed=0 line name room words
  local -a tree_paths  # every path of the tree, for names_a_path
  [ -f "$document" ] || return 0
  mapfile -t tree_paths < <(cd "$tree" && find . -path './build*' -prune -o -path ./.git -prune -o -print)
  while IFS= read -r line; do
    while IFS= read -r name; do
      [[ $name =~ ^[A-Za-z0-9_.][A-Za-z0-9_./-]*$ && ($name == */* || $name =~ \.(h|cpp)$) ]] || continue
      if ! names_a_path "$tree" "$name"; then
        echo "Schichtenprüfung: docs/ARCHITECTURE.md nennt \`$name\`, das es nicht gibt" >&2
        failed=1
      fi
    done < <(grep -o '`[^`]*`' <<<"$line" | tr -d '`')
    # A row of the table of rooms: | `room/` | what it holds |
    [[ $line =~ ^\|\ \`([a-z/_]+)\`\ \|(.*)$ ]] || continue
    room=${BASH_REMATCH[1]%/}
    words=${BASH_REMATCH[2]}
    [ -d "$tree/src/$room" ] || continue
    while IFS= read -r name; do
      [[ $name =~ ^[a-z][a-z0-9_]*$ ]] || continue
      [ -e "$tree/src/$room/$name.h" ] || [ -e "$tree/src/$room/$name.cpp" ] && continue
      grep -rqw -- "$name" "$tree/src/$room" && continue
      echo "Schichtenprüfung: docs/ARCHITECTURE.md nennt \`$name\` in $room, das es dort nicht gibt" >&2
      failed=1
    done < <(grep -o '`[^`]*`' <<<"$words" | tr -d '`')
  done <"$document"
  return $failed
}

# Whether a planted fault was found: the check failed, and said the message expected.
found_planted() {
  local what=$1 message=$2 status=$3 output=$4
  if [ "$status" -eq 0 ] || [[ $output != *"$message"* ]]; then
    echo "Schichtenprüfung, Selbsttest: $what wird nicht gefunden; erwartet: $message" >&2
    echo "$output" >&2
    return 1
  fi
  echo "Selbsttest: $what wird gefunden"
}

# Plants one include in a copy of the tree's sources and exceptions, and expects the
# check to fail with the message given.
expect_found() {
  local what=$1 file=$2 include=$3 message=$4 copy output status=0
  copy=$(mktemp -d)
  cp -r "$here/src" "$copy/src"
  mkdir -p "$copy/scripts" "$(dirname "$copy/src/$file")"
  cp "$here/scripts/layer_exceptions.txt" "$copy/scripts/"
  [[ $include == \<* ]] || include="\"$include\""
  printf '#include %s\n' "$include" >>"$copy/src/$file"
  output=$(check_tree "$copy" 2>&1) || status=$?
  rm -rf "$copy"
  found_planted "$what" "$message" "$status" "$output"
}

# Plants one line in a copy of the document, and expects the check to fail with the
# message given.
expect_named() {
  local what=$1 planted=$2 message=$3 copy output status=0
  copy=$(mktemp -d)
  cp "$here/docs/ARCHITECTURE.md" "$copy/"
  printf '%s\n' "$planted" >>"$copy/ARCHITECTURE.md"
  output=$(check_document "$copy/ARCHITECTURE.md" "$here" 2>&1) || status=$?
  rm -rf "$copy"
  found_planted "$what" "$message" "$status" "$output"
}

self_test() {
  check_tree "$here"
  check_document "$here/docs/ARCHITECTURE.md" "$here"
  expect_found "die Shell unter der Plattform" platform/text/cp437.cpp shell/app.h \
    'src/platform/text/cp437.cpp bindet "shell/app.h" ein: platform/text darf shell nicht benutzen'
  expect_found "die Maschine unter dem Drucker" printer/pcl/command_sender.cpp engine/formatter.h \
    'src/printer/pcl/command_sender.cpp bindet "engine/formatter.h" ein: printer/pcl darf engine nicht benutzen'
  expect_found "der Bausatz unter der Maschine" engine/print_runs.cpp platform/kit/kit.h \
    'src/engine/print_runs.cpp bindet "platform/kit/kit.h" ein: engine darf platform/kit nicht benutzen'
  expect_found "der Text über dem OS" platform/text/utf8.h platform/os/program_end.h \
    'src/platform/text/utf8.h bindet "platform/os/program_end.h" ein: platform/text darf platform/os nicht benutzen'
  expect_found "PDF neben IPP" platform/ipp/ipp_message.cpp platform/pdf/pdf_rendering.h \
    'src/platform/ipp/ipp_message.cpp bindet "platform/pdf/pdf_rendering.h" ein: platform/ipp darf platform/pdf nicht benutzen'
  expect_found "ein Kopf in spitzen Klammern" printer/channel/printer_channel.cpp '<engine/formatter.h>' \
    'src/printer/channel/printer_channel.cpp bindet "engine/formatter.h" ein: printer/channel darf engine nicht benutzen'
  expect_found "ein Kopf der Tests" engine/formatter.cpp support/manual_clock.h \
    'src/engine/formatter.cpp bindet "support/manual_clock.h" ein, das es unter src/ nicht gibt'
  expect_found "ein Raum, den es nicht gibt" extras/extra.cpp platform/os/program_end.h \
    'src/extras/extra.cpp liegt in keinem Raum'
  expect_named "ein Kopf, den es nicht gibt" 'The pages go through `engine/page_store.h`.' \
    'docs/ARCHITECTURE.md nennt `engine/page_store.h`, das es nicht gibt'
  expect_named "ein Stamm mit Raum, den es nicht gibt" 'The store (`engine/page_store`) holds them.' \
    'docs/ARCHITECTURE.md nennt `engine/page_store`, das es nicht gibt'
  expect_named "eine Quelle, die es nicht gibt" 'Its end is in `page_store.cpp`.' \
    'docs/ARCHITECTURE.md nennt `page_store.cpp`, das es nicht gibt'
  expect_named "ein Stamm in der Tabelle der Räume" '| `engine/` | `formatter`, `page_store` |' \
    'docs/ARCHITECTURE.md nennt `page_store` in engine, das es dort nicht gibt'
}

read_rooms
if [ "${1:-}" = --self-test ]; then
  self_test
else
  tree="$(cd "${1:-$here}" && pwd)"
  status=0
  check_tree "$tree" || status=1
  check_document "$tree/docs/ARCHITECTURE.md" "$tree" || status=1
  exit $status
fi
