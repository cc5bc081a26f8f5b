#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes src/printer/pcl/symbol_set_tables.cpp: the upper halves (bytes 128 to 255) of
# the Windows code pages, and of ISO 8859-9, behind the PCL symbol sets that the laser
# profile selects, as glibc's iconv maps them to Unicode. A byte that the code page
# leaves undefined is 0, and so are the control codes 128 to 159 of the ISO set. The
# lower halves are ASCII and need no table.
#
# Usage: symbol_set_tables.sh   (clang-format-14 then lays the file out as the tree is)
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
out="$here/src/printer/pcl/symbol_set_tables.cpp"

# The character of one byte in a code page, as hex, or 0 where iconv has none.
character_of() {
  local code_page=$1 byte=$2 utf32
  utf32=$(printf "\\x$(printf %02x "$byte")" | iconv -f "$code_page" -t UTF-32BE 2>/dev/null | od -An -tx1 | tr -d ' \n') || true
  if [ -z "$utf32" ]; then echo 0; else printf '0x%04X\n' "$((16#$utf32))"; fi
}

table() {
  local name=$1 code_page=$2 first=${3:-128} byte
  echo ""
  echo "// $code_page, bytes 128 to 255."
  echo "const std::array<char32_t, 128> $name = {"
  for byte in $(seq 128 255); do
    if [ "$byte" -lt "$first" ]; then printf '    0,\n'; else printf '    %s,\n' "$(character_of "$code_page" "$byte")"; fi
  done
  echo "};"
}

{
  echo "// SPDX-License-Identifier: GPL-3.0-or-later"
  echo "// Written by scripts/symbol_set_tables.sh from glibc's iconv; not to be edited by hand."
  echo "#include \"printer/pcl/symbol_set_tables.h\""
  echo ""
  echo "namespace seitwerk::symbol_set_tables {"
  table kWindows1252 CP1252
  table kWindows1250 CP1250
  table kWindows1253 CP1253
  table kWindows1251 CP1251
  table kIso8859_9 ISO-8859-9 160
  echo ""
  echo "}  // namespace seitwerk::symbol_set_tables"
} >"$out"
clang-format-14 -i "$out"
echo "$out"
