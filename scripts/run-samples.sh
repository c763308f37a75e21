#!/usr/bin/env bash
# Installs what is missing, builds scantk and decodes the bundled samples.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DSCANTK_BUILD_TESTS=OFF -DSCANTK_BUILD_BENCH=OFF >/dev/null
cmake --build build/release --target scantk
bin=build/release/bin/scantk

$bin --version
for job in samples/*.run; do
  [ -e "$job" ] || continue
  echo "== $(basename "$job" .run)"
  SCANTK="$bin" bash "$job"
done
