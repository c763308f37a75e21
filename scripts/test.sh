#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice:
# optimised, and with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
jobs=$(nproc)

run_suite() {  # <build dir> <extra cmake arguments...>
  local dir=$1; shift
  # Tests on explicitly: run-samples.sh shares build/release with them off.
  cmake -S . -B "$dir" -G Ninja -DSCANTK_BUILD_TESTS=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 600 --no-tests=error
}

echo "== optimised build"
run_suite build/release -DCMAKE_BUILD_TYPE=Release -DSCANTK_BUILD_BENCH=ON
echo "== sanitizer build"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSCANTK_SANITIZE=ON -DSCANTK_BUILD_BENCH=OFF
