#!/usr/bin/env bash
# Runs every validation case of examples/validation/ with the optimised build,
# sets the results against their references and writes VALIDATION.md anew.
# The test suite runs the same cases and fails when VALIDATION.md is not what
# the current build writes, so commit the file this script writes.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build -j "${JOBS:-$(nproc)}" --target torva torva_tests
TORVA_WRITE_VALIDATION=1 build/torva_tests --gtest_filter='Validation.*'
grep '^\*\*Summary' VALIDATION.md
