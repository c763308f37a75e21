#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite:
#   1. optimised, every test;
#   2. with AddressSanitizer and UndefinedBehaviorSanitizer, every test;
#   3. with ThreadSanitizer (gcc), the tests that start threads;
#   4. every libFuzzer target (clang) for a bounded time on its seed corpus.
# Before them, scripts/check_layers.py fails the run on an include that runs
# from a library's stage folder to a stage above it.
#
# Threaded tests are the GoogleTest cases whose suite or test name contains
# "Thread", "Concurren" or "Parallel": tests/CMakeLists.txt gives them the
# CTest label "threads" and makes the target `threaded_tests` build the
# programs that hold them. Stage 3 builds only that target (each program
# from just its threaded test files and helpers) and runs
# `ctest -L threads`. OpenCV's own thread pool is not instrumented, so it is
# held to one thread there (OPENCV_FOR_THREADS_NUM=1, and cv::setNumThreads(1)
# at start-up for the TBB build, tests/support/threads/). To add a threaded
# test, put one of those words in its suite or test name.
#
# Stage 4 builds only the target `fuzz_targets` and runs each fuzzer listed
# in build/fuzz/fuzz/fuzz_targets.txt (see fuzz/CMakeLists.txt) for
# SCANTK_FUZZ_SECONDS seconds (default 20) on a copy of its seed corpus; a
# crash, a leak, an undefined-behaviour report or an input running longer
# than SCANTK_FUZZ_TIMEOUT seconds (default 30) fails the run.
#
# SCANTK_CI_STAGES (default "release sanitize threads fuzz") picks stages.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
# Each library's stage folders include only their own stage and those below.
python3 scripts/check_layers.py
jobs=$(nproc)
stages=${SCANTK_CI_STAGES:-release sanitize threads fuzz}
fuzz_seconds=${SCANTK_FUZZ_SECONDS:-20}
fuzz_timeout=${SCANTK_FUZZ_TIMEOUT:-30}

wants() { [[ " $stages " == *" $1 "* ]]; }

timed() {  # <stage name> <command...>: runs it and says how long it took
  local name=$1 start=$SECONDS; shift
  "$@"
  echo "== $name took $((SECONDS - start)) s"
}

# The sanitizer builds optimise lightly and keep only line tables: that
# halves their compile time, and reports still name files and lines.
light_debug=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
             "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG")

run_suite() {  # <build dir> <extra cmake arguments...>
  local dir=$1; shift
  # Tests on explicitly: run-samples.sh shares build/release with them off.
  cmake -S . -B "$dir" -G Ninja -DSCANTK_BUILD_TESTS=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 600 --no-tests=error
}

run_threaded() {  # <build dir>
  local dir=$1
  cmake -S . -B "$dir" -G Ninja -DSCANTK_BUILD_TESTS=ON -DSCANTK_BUILD_BENCH=OFF \
    "${light_debug[@]}" -DSCANTK_SANITIZE_THREADS=ON >/dev/null
  cmake --build "$dir" -j "$jobs" --target threaded_tests
  # Not ours and not instrumented: GDAL (under the image writer of the
  # command-line tests) takes its own two mutexes in both orders on one
  # thread, and TBB's workers (OpenCV's pool inside the command-line tool,
  # a program of its own that the one-thread setting does not reach) touch
  # their own task memory.
  printf 'deadlock:libgdal.so\nrace:libtbb.so\n' >"$dir/tsan.supp"
  OPENCV_FOR_THREADS_NUM=1 \
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/$dir/tsan.supp" \
    ctest --test-dir "$dir" -L threads -j "$jobs" --output-on-failure --timeout 600 --no-tests=error
}

run_fuzzers() {  # <build dir>
  local dir=$1
  CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja "${light_debug[@]}" \
    -DSCANTK_BUILD_FUZZ=ON -DSCANTK_BUILD_TESTS=OFF -DSCANTK_BUILD_BENCH=OFF >/dev/null
  cmake --build "$dir" -j "$jobs" --target fuzz_targets
  local runs="$dir/fuzz/runs"
  rm -rf "$runs"
  mkdir -p "$runs"
  # One fuzzer per core at a time; each writes its log and any crash input
  # into runs/.
  local pids=() names=() name corpus options
  while IFS='|' read -r name corpus options; do
    [ -n "$name" ] || continue
    mkdir -p "$runs/$name.corpus"
    [ -z "$corpus" ] || cp -r "$corpus"/. "$runs/$name.corpus/"
    # shellcheck disable=SC2086  # options are separate words
    ( cd "$runs" &&
      UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ASAN_OPTIONS=detect_leaks=1 \
        "../$name" -max_total_time="$fuzz_seconds" -timeout="$fuzz_timeout" -rss_limit_mb=2560 \
        -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$name-" $options "$name.corpus" \
        >"$name.log" 2>&1 ) &
    pids+=($!)
    names+=("$name")
    if [ ${#pids[@]} -ge "$jobs" ]; then
      wait_fuzzer "${pids[0]}" "${names[0]}" "$runs"
      pids=("${pids[@]:1}")
      names=("${names[@]:1}")
    fi
  done <"$dir/fuzz/fuzz_targets.txt"
  local i
  for i in "${!pids[@]}"; do wait_fuzzer "${pids[$i]}" "${names[$i]}" "$runs"; done
  [ "$fuzz_failures" -eq 0 ] || { echo "fuzzing: $fuzz_failures target(s) failed" >&2; return 1; }
}

fuzz_failures=0
wait_fuzzer() {  # <pid> <name> <runs dir>
  if wait "$1"; then
    echo "fuzz $2: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$3/$2.log" | grep -o '[0-9]*$') runs, no failure"
  else
    echo "fuzz $2 FAILED (log $3/$2.log):" >&2
    tail -n 40 "$3/$2.log" >&2
    fuzz_failures=$((fuzz_failures + 1))
  fi
}

if wants release; then
  echo "== optimised build"
  timed "optimised build" run_suite build/release -DCMAKE_BUILD_TYPE=Release -DSCANTK_BUILD_BENCH=ON
fi
if wants sanitize; then
  echo "== sanitizer build"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    timed "sanitizer build" run_suite build/sanitize "${light_debug[@]}" -DSCANTK_SANITIZE=ON -DSCANTK_BUILD_BENCH=OFF
fi
if wants threads; then
  echo "== thread sanitizer build (threaded tests)"
  timed "thread sanitizer build" run_threaded build/tsan
fi
if wants fuzz; then
  echo "== fuzz targets (${fuzz_seconds} s each)"
  timed "fuzzing" run_fuzzers build/fuzz
fi
