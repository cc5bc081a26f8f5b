#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that every catalogue under po/ answers every text that the program passes
# through tr(), with its context where it has one: the texts are gathered from src/ with xgettext and compared with each
# catalogue by msgcmp, which fails on a text that a catalogue lacks or leaves untranslated
# or fuzzy. `check_catalogue.sh --pot FILE` writes the gathered texts to FILE instead.
set -euo pipefail
cd "$(dirname "$0")/.."
gathered=$(mktemp --suffix=.pot)
trap 'rm -f "$gathered"' EXIT
find src -name '*.cpp' -o -name '*.h' | sort |
  xgettext --language=C++ --from-code=UTF-8 --keyword= --keyword=tr:1,1t --keyword=tr:1c,2,2t --no-location --sort-output \
           --package-name=seitwerk -f - -o "$gathered"
if [ "${1:-}" = --pot ]; then
  cp "$gathered" "$2"
  exit 0
fi
status=0
for catalogue in po/*.po; do
  msgcmp "$catalogue" "$gathered" || status=1
  msgfmt --check -o /dev/null "$catalogue" || status=1
done
exit $status
