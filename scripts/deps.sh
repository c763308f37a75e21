#!/usr/bin/env bash
# Installs the Debian packages scantk needs that are not installed yet.
#   scripts/deps.sh          build and test dependencies
#   scripts/deps.sh --bench  also the reference decoders the benchmarks compare with
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config libopencv-dev libzint-dev libpng-dev libjpeg-dev libtiff-dev
          libgtest-dev libgmock-dev libbenchmark-dev
          python3-dev python3-pybind11 python3-pytest python3-numpy python3-pil
          python3-dask python3-distributed)
# The fuzz targets (clang with libFuzzer) and the ThreadSanitizer run (gcc's
# libtsan) of scripts/test.sh.
packages+=(clang libclang-rt-14-dev libtsan2)
# WebP and GIF pages in the image loader.
packages+=(libwebp-dev libgif-dev)
# The machine-readable zone reader: its country codes (iso-codes), the OCR-B
# typeface its character templates are rendered from, and FreeType to render it.
packages+=(iso-codes fonts-ocr-b libfreetype-dev)
if [ "${1:-}" = "--bench" ]; then
  packages+=(libzxing-dev libzbar-dev libopencv-contrib-dev)
fi
# Tesseract, the zone reader's peer in bench/mrz.
if [ "${1:-}" = "--bench" ]; then
  packages+=(tesseract-ocr)
fi
# zxing-cpp 3, the newest peer, runs under node (bench/peers); its npm
# package is installed into build/peers once the Debian packages are there.
if [ "${1:-}" = "--bench" ]; then
  packages+=(nodejs npm)
  trap 'bash "$(dirname "$0")/../bench/peers/install_zxing_wasm.sh"' EXIT
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
