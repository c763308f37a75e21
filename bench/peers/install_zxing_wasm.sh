#!/usr/bin/env bash
# Installs zxing-cpp 3 as the npm registry's zxing-wasm package into
# <build folder>/peers/node_modules, where the benchmarks look for it when
# ZXING_WASM_MODULES is not set. Does nothing when it is there already or
# npm is missing.
#   bench/peers/install_zxing_wasm.sh [build folder, default build]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
[ -f "$build/peers/node_modules/zxing-wasm/package.json" ] && exit 0
if ! command -v npm >/dev/null; then
  echo "npm not found: zxing-cpp 3 is left out of the benchmarks" >&2
  exit 0
fi
mkdir -p "$build/peers"
npm install --prefix "$build/peers" --no-save --no-audit --no-fund "zxing-wasm@3"
