#!/usr/bin/env bash
# Installs what Seitwerk needs on Debian, with apt-get: `setup.sh run` what building and
# running the program needs, `setup.sh` (or `setup.sh test`) also what the tests, the
# benchmarks and the package build need. Safe to run again: quiet when everything is there.
set -euo pipefail

run_packages=(build-essential cmake pkg-config libcups2-dev libcairo2-dev libfontconfig-dev fonts-dejavu-core)
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev cups-daemon cups-client cups-bsd tmux
               man-db dpkg-dev enscript poppler-utils cups-ipp-utils cups-filters)

case "${1:-test}" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "Aufruf: $0 [run|test]" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Seitwerk: installiere ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
