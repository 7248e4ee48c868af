#!/usr/bin/env bash
# Runs every benchmark: the native ones (bench/native/*.cpp) directly, the Windows ones
# (bench/win32/*.cpp) under Wine. Each benchmark is an executable named after its source file.
#   NATIVE_BUILD=build/native WIN32_BUILD=build/win32 tools/bench.sh [name ...]
# With names, runs only those benchmarks. QUICK=1: shorter runs of each, the same table.
set -euo pipefail
if [ -n "${QUICK:-}" ] && [ "${QUICK}" != 0 ]; then export QZR_BENCH_QUICK=1; fi
root="$(cd "$(dirname "$0")/.." && pwd)"
native_build="$(realpath -m "${NATIVE_BUILD:-$root/build/native}")"
win32_build="$(realpath -m "${WIN32_BUILD:-$root/build/win32}")"

wanted() {
  [ $# -gt 1 ] || return 0
  local name="$1"; shift
  for w in "$@"; do [ "$w" = "$name" ] && return 0; done
  return 1
}

status=0
# Every benchmark's output also goes here; its "goal NAME: ..." lines make the closing table.
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
exec 3>&1
exec > >(tee "$log") 2>&1
for src in "$root"/bench/native/*.cpp; do
  [ -e "$src" ] || continue
  name="$(basename "$src" .cpp)"
  wanted "$name" "$@" || continue
  echo "== $name (native)"
  if [ -x "$native_build/$name" ]; then "$native_build/$name" || status=1
  else echo "not built: $native_build/$name" >&2; status=1; fi
done

exes=()
for src in "$root"/bench/win32/*.cpp; do
  [ -e "$src" ] || continue
  name="$(basename "$src" .cpp)"
  wanted "$name" "$@" || continue
  if [ -f "$win32_build/$name.exe" ]; then exes+=("$win32_build/$name.exe")
  else echo "not built: $win32_build/$name.exe" >&2; status=1; fi
done
if [ ${#exes[@]} -gt 0 ]; then
  # One Wine session for all of them: starting Wine costs seconds.
  bash "$root/tools/with-wine.sh" bash -c '
    status=0
    for exe in "$@"; do
      echo "== $(basename "$exe" .exe) (Wine)"
      wine "$exe" || status=1
    done
    exit $status' bench "${exes[@]}" || status=1
fi

# One line a goal, in one place. A goal whose benchmark printed no figure says so.
echo
echo "== summary"
# library_answer and library_counts: at 10,000 scripts 50 ms and 10 s; QUICK, at 1,000, 50 ms and 2 s.
goals=(file_read file_write recording_pace window_look window_recording_pace playback_pace wait_quiet wait_busy watcher_tick task_area image_memory image_p100 image_p95 image_slice image_bound clicker clicker_busy clicker_hold clicker_spread memory frame_memory library_answer library_counts)
for g in "${goals[@]}"; do
  # Wine's console ends its lines with CR LF.
  line="$(grep -a "^goal $g:" "$log" | tail -1 | tr -d '\r' || true)"
  [ -n "$line" ] || line="goal $g: no figure (no benchmark of this run measured it) not met"
  echo "$line"
  [[ "$line" == *" not met" ]] && status=1
done
exit $status
