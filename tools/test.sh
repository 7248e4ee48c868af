#!/usr/bin/env bash
# make test: the native unit tests, a short run of every fuzz target, then the Windows tests under
# Wine in a virtual X server. Stops at the first step that fails, with its status, and in any
# case ends with the number of skipped tests and their names (tools/skipped.py).
#   tools/test.sh NATIVE_BUILD WIN32_BUILD FUZZ_BUILD FUZZ_SECONDS JOBS
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
native="$(realpath -m "$1")"
win32="$(realpath -m "$2")"
fuzz="$3"
fuzz_seconds="$4"
jobs="$5"
reports="$root/build/test-reports"
rm -rf "$reports"
mkdir -p "$reports/native" "$reports/wine/gtest"
trap 'python3 "$root/tools/skipped.py" "$reports"' EXIT

ctest --test-dir "$native" --output-on-failure -j "$jobs" --output-junit "$reports/native/ctest-native.xml"
bash "$root/tools/fuzz.sh" "$fuzz" "$fuzz_seconds"
# ctest runs each Windows test executable whole, so a case it skips shows only in the
# executable's own report. The folder as a Windows path: GoogleTest under Wine would take a
# Unix one as relative to the test's folder.
bash "$root/tools/with-wine.sh" bash -c '
  GTEST_OUTPUT="xml:$(winepath -w "$1")\\" exec ctest --test-dir "$2" --output-on-failure \
    --output-junit "$3"' wine-tests "$reports/wine/gtest" "$win32" "$reports/wine/ctest-wine.xml"
