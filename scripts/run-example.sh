#!/usr/bin/env bash
# Builds TORVA and runs one bundled example data file (default: the first
# listed below). The listing NAME.OUT is written next to the data file in
# build/examples/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build -j "$(nproc)" --target torva
name=${1:-header}
mkdir -p build/examples
cp examples/* build/examples/
cd build/examples
set +e
../torva "$name"
status=$?
set -e
echo "exit status $status; listing: $(pwd)/$name.OUT"
exit $status
