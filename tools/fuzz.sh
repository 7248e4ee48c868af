#!/usr/bin/env bash
# Runs every fuzz target for the given number of seconds, from the seed corpora in tests/fuzz
# (a copy under the build folder grows; the seeds in the repository stay as they are).
# Prints executions and coverage per target; fails on the first crash, hang or leak.
set -uo pipefail
build=${1:-build/fuzz}
seconds=${2:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
status=0
printf '%-18s %12s %10s %8s %8s\n' target executions exec/s cov ft
for exe in "$build"/*_fuzz; do
  name=$(basename "$exe" _fuzz)
  work="$build/corpus/$name"
  mkdir -p "$work" "$build/crashes"
  log="$build/$name.log"
  "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/crashes/$name-" "$work" "$root/tests/fuzz/corpus/$name" >"$log" 2>&1
  rc=$?
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
  rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$')
  last=$(grep -E '#[0-9]+' "$log" | grep -o 'cov: [0-9]* ft: [0-9]*' | tail -1)
  printf '%-18s %12s %10s %8s %8s\n' "$name" "${execs:-?}" "${rate:-?}" \
    "$(echo "$last" | awk '{print $2}')" "$(echo "$last" | awk '{print $4}')"
  if [ $rc -ne 0 ]; then
    echo "$name failed (exit $rc); see $log and $build/crashes" >&2
    grep -E 'ERROR|SUMMARY|Test unit written' "$log" | head -5 >&2
    status=1
  fi
done
exit $status
