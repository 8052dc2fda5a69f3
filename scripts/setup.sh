#!/usr/bin/env bash
# Installs every Debian package TORVA needs to build, test and benchmark.
# Safe to run more than once: apt-get skips what is already installed.
set -euo pipefail

PACKAGES=(
  g++ cmake make pkg-config
  libgtest-dev googletest
  libgomp1
  libmumps-seq-dev
  libmetis-dev
  libsuitesparse-dev
  libncarg-dev
  libopenblas0-pthread libopenblas-pthread-dev
  gfortran libgfortran5
)

need=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    need+=("$p")
  fi
done

if [ ${#need[@]} -eq 0 ]; then
  echo "setup: every package is already installed"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${need[@]}"
echo "setup: installed ${need[*]}"
