#!/usr/bin/env bash
# Builds TORVA and runs one bundled example data file (default: section_iso;
# give another base name from examples/ as the argument, e.g. concrete_column or
# validation/slab_steady). The example runs in build/examples/ (or its
# subdirectory), where its listing NAME.OUT and side files are written.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build -j "${JOBS:-$(nproc)}" --target torva
name=${1:-section_iso}
if [ ! -f "examples/$name.IN" ]; then
  echo "no example examples/$name.IN; the examples are:" >&2
  (cd examples && ls *.IN */*.IN) | sed 's|\.IN$||' >&2
  exit 2
fi
torva=$(pwd)/build/torva
mkdir -p build/examples
cp -r examples/. build/examples/
cd "build/examples/$(dirname "$name")"
name=$(basename "$name")
set +e
"$torva" "$name"
status=$?
set -e
echo
echo "torva $name ended with exit status $status"
if [ -f "$name.OUT" ]; then
  echo "listing: $(pwd)/$name.OUT"
  exit 0
fi
exit "$status"
