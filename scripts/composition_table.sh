#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes src/platform/text/composition_table.cpp: every pair of a character and a
# combining mark that Unicode's canonical composition (NFC) turns into one character,
# as Python's unicodedata knows them, sorted by the pair.
#
# Usage: composition_table.sh   (clang-format-14 then lays the file out as the tree is)
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
out="$here/src/platform/text/composition_table.cpp"

python3 - "$out" <<'PY'
import sys, unicodedata
pairs = []
for code in range(0x110000):
    d = unicodedata.decomposition(chr(code))
    if not d or d.startswith('<'):
        continue
    parts = [int(p, 16) for p in d.split()]
    if len(parts) != 2:
        continue
    if unicodedata.normalize('NFC', chr(parts[0]) + chr(parts[1])) != chr(code):
        continue  # excluded from composition
    pairs.append((parts[0], parts[1], code))
pairs.sort()
with open(sys.argv[1], 'w') as f:
    f.write('// SPDX-License-Identifier: GPL-3.0-or-later\n')
    f.write('// Written by scripts/composition_table.sh from Unicode %s: do not edit.\n' % unicodedata.unidata_version)
    f.write('#include "platform/text/composition_table.h"\n\n')
    f.write('namespace seitwerk::composition_table {\n\n')
    f.write('namespace {\n\nconst Composition kTable[] = {\n')
    for base, mark, composed in pairs:
        f.write('    {0x%04X, 0x%04X, 0x%04X},\n' % (base, mark, composed))
    f.write('};\n\n}  // namespace\n\n')
    f.write('const std::span<const Composition> kCompositions(kTable);\n\n}  // namespace seitwerk::composition_table\n')
print(len(pairs))
PY
