#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what Seitwerk needs on Debian, with apt-get: `setup.sh run` what building and
# running the program needs, `setup.sh` (or `setup.sh test`) also what the tests, the
# benchmarks and the package build need, and clang with libFuzzer for the fuzz targets
# when they can be had; `setup.sh fuzz` clang with libFuzzer alone. Safe to run again:
# quiet when everything is there.
set -euo pipefail

# The PDF's characters that DejaVu lacks: WenQuanYi Micro Hei for Chinese, Japanese and
# Korean, Symbola for the symbols and emoji (8 MB installed, where Noto's CJK alone is 91).
# GNU Source-highlight for --syntax: its headers build the module, its library and
# language definitions run it.
run_packages=(build-essential cmake pkg-config gettext libcups2-dev libcairo2-dev libfontconfig-dev fonts-dejavu-core
              fonts-wqy-microhei fonts-symbola libsource-highlight-dev)
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev cups-daemon cups-client cups-bsd tmux lintian
               man-db dpkg-dev enscript poppler-utils cups-ipp-utils cups-filters dbus-daemon cups-ppdc
               clang-format-14 clang-tidy-14 locales)
# clang's libFuzzer and its sanitizer run-times come with libclang-rt-dev.
fuzz_packages=(clang libclang-rt-dev)

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
updated=""

install() {
  local missing=() package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Seitwerk: installiere ${missing[*]}"
  if [ -z "$updated" ]; then
    $sudo apt-get update -qq
    updated=yes
  fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

case "${1:-test}" in
  run) install "${run_packages[@]}" ;;
  test)
    install "${run_packages[@]}" "${test_packages[@]}"
    install "${fuzz_packages[@]}" ||
      echo "Seitwerk: clang mit libFuzzer ist nicht installierbar; scripts/fuzz.sh fuzzt dann nicht"
    ;;
  fuzz) install "${fuzz_packages[@]}" ;;
  *) echo "Aufruf: $0 [run|test|fuzz]" >&2; exit 2 ;;
esac
