#!/usr/bin/env bash
# The Wine suites under the load that makes a test flaky: each round runs two copies of every
# Wine suite at once, each copy in its own prefix and X server, both pinned to the same two
# cores beside a busy loop on each core. Ends with every test that failed at least once, every
# retry a test made with its evidence, every press whose effect took more than half its bound,
# and the line "N passed, M failed" (copies of the suites). Exit status non-zero on any failure.
#   RUNS=10 CPUS=0,1 WIN32_BUILD=build/win32 tools/stress.sh
# Separate CPUS sets let several stress runs share a large machine without sharing cores.
# SUITES (ctest names, separated by blanks) runs only those suites, FILTER (a GoogleTest filter)
# only those tests of them, under the same load: SUITES=e2e FILTER='BadInputs.*' RUNS=10.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
win32_build="$(realpath -m "${WIN32_BUILD:-$root/build/win32}")"
runs="${RUNS:-10}"
cpus="${CPUS:-0,1}"
only_suites="${SUITES:-}"
gtest_filter="${FILTER:-}"
work="$root/build/stress/cpus-${cpus//,/-}"
results="$work/results"
rm -rf "$results"
mkdir -p "$results"

# The Wine suites as ctest knows them: every test whose command runs under Wine, directly or in
# a prefix of its own (tools/in-prefix.sh, which makes that prefix beside each copy's own),
# with its working directory and its environment (ini_diff needs its code page). One line a
# suite: name, folder, the number of variables, the variables, the command.
mapfile -t suites < <(ctest --test-dir "$win32_build" --show-only=json-v1 | python3 -c '
import json, sys
only = sys.argv[1].split()
for t in json.load(sys.stdin)["tests"]:
    if only and t["name"] not in only:
        continue
    cmd = t.get("command") or []
    under_wine = len(cmd) >= 2 and (cmd[0].endswith("wine") or cmd[1].endswith("/in-prefix.sh"))
    if not under_wine:
        continue
    props = {p["name"]: p["value"] for p in t.get("properties", [])}
    cwd = props.get("WORKING_DIRECTORY", ".")
    env = props.get("ENVIRONMENT", [])
    print("\t".join([t["name"], cwd, str(len(env))] + env + cmd))
' "$only_suites")
[ ${#suites[@]} -gt 0 ] || { echo "error: no Wine suites${only_suites:+ named $only_suites} in $win32_build; build first" >&2; exit 1; }

busy_pids=()
stop_busy() {
  for pid in "${busy_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  busy_pids=()
}
trap stop_busy EXIT
for cpu in ${cpus//,/ }; do
  taskset -c "$cpu" bash -c 'while :; do :; done' &
  busy_pids+=($!)
done

# One copy: every suite in turn in this copy's prefix and X server, each writing an XML report.
# with-wine.status: how with-wine.sh ended (it also fails when the home folder gained files).
run_copy() {
  local copy="$1" out="$2" rc=0
  mkdir -p "$out"
  QZR_WINEPREFIX="$work/prefix-$copy" taskset -c "$cpus" bash "$root/tools/with-wine.sh" bash -c '
    out="$1"; filter="$2"; shift 2
    status=0
    for line in "$@"; do
      IFS=$'"'"'\t'"'"' read -r -a f <<<"$line"
      name="${f[0]}"; cwd="${f[1]}"; n="${f[2]}"
      env_vars=("${f[@]:3:n}")
      xml="$(winepath -w "$out/$name.xml" 2>/dev/null)"
      ( cd "$cwd" && env "${env_vars[@]}" "${f[@]:3+n}" --gtest_output="xml:$xml" ${filter:+"--gtest_filter=$filter"} ) >"$out/$name.log" 2>&1
      rc=$?
      echo "$rc" >"$out/$name.rc"
      [ "$rc" -eq 0 ] || status=1
    done
    exit $status' copy "$out" "$gtest_filter" "${suites[@]}" >"$out/with-wine.log" 2>&1 || rc=$?
  echo "$rc" >"$out/with-wine.status"
  return "$rc"
}

passed=0
failed=0
for round in $(seq "$runs"); do
  start=$(date +%s)
  pids=()
  for copy in 1 2; do
    run_copy "$copy" "$results/round-$round/copy-$copy" &
    pids+=($!)
  done
  round_status=""
  for i in 0 1; do
    if wait "${pids[$i]}"; then passed=$((passed + 1)); round_status+=" pass"
    else failed=$((failed + 1)); round_status+=" FAIL"; fi
  done
  echo "round $round/$runs:$round_status ($(( $(date +%s) - start )) s)"
done
stop_busy

# Every failed test (or a suite that failed without a report of a failed test), with how often.
python3 - "$results" <<'EOF'
import collections, glob, os, sys
import xml.etree.ElementTree as ET
results = sys.argv[1]
failures = collections.Counter()
for rc_file in glob.glob(os.path.join(results, "round-*", "copy-*", "*.rc")):
    suite = os.path.basename(rc_file)[:-3]
    if open(rc_file).read().strip() == "0":
        continue
    xml = rc_file[:-3] + ".xml"
    named = False
    try:
        for case in ET.parse(xml).getroot().iter("testcase"):
            if case.find("failure") is not None:
                failures[f"{suite}: {case.get('classname')}.{case.get('name')}"] += 1
                named = True
    except (OSError, ET.ParseError):
        pass
    if not named:
        failures[f"{suite}: (the suite failed without a failed test; see its .log)"] += 1
for copy in glob.glob(os.path.join(results, "round-*", "copy-*")):
    rcs = glob.glob(os.path.join(copy, "*.rc"))
    if not rcs:
        failures["(a copy did not run its suites; see with-wine.log)"] += 1
        continue
    try:
        copy_failed = open(os.path.join(copy, "with-wine.status")).read().strip() != "0"
    except OSError:
        copy_failed = False
    if copy_failed and all(open(rc).read().strip() == "0" for rc in rcs):
        failures["(a copy failed after its suites passed, e.g. new files in the home folder; see with-wine.log)"] += 1
if failures:
    print("failed at least once:")
    width = max(len(k) for k in failures)
    for name, n in sorted(failures.items()):
        print(f"  {name.ljust(width)}  {n}x")
EOF

# Every retry the tests made, each with the evidence that its first try was lost, and every
# press whose effect took more than half its bound.
python3 - "$results" <<'EOF'
import glob, os, re, sys
results = sys.argv[1]
retry = re.compile(r"^(press .*pressing again|attempt \d+: .*(placing|clicking) again)$")
slow = re.compile(r"^press .*: its effect came after \d+ ms, of \d+$")
found = {"retries": [], "slow presses": []}
for log in sorted(glob.glob(os.path.join(results, "round-*", "copy-*", "*.log"))):
    where = os.path.relpath(log, results)[:-4]
    for line in open(log, errors="replace"):
        line = line.rstrip("\r\n")
        if retry.match(line):
            found["retries"].append(f"  {where}: {line}")
        elif slow.match(line):
            found["slow presses"].append(f"  {where}: {line}")
for title, lines in found.items():
    print(f"{title}: {len(lines)}")
    for line in lines:
        print(line)
EOF
# A filter that matched nothing would pass every copy without running a test.
ran="$(python3 - "$results" <<'EOF'
import glob, os, sys
import xml.etree.ElementTree as ET
n = 0
for xml in glob.glob(os.path.join(sys.argv[1], "round-*", "copy-*", "*.xml")):
    try:
        n += sum(1 for _ in ET.parse(xml).getroot().iter("testcase"))
    except (OSError, ET.ParseError):
        pass
print(n)
EOF
)"
if [ "$ran" -eq 0 ]; then
  echo "error: no test ran${gtest_filter:+ (FILTER=$gtest_filter matched none)}" >&2
  failed=$((failed + 1))
fi
echo "$passed passed, $failed failed"
echo "(logs in $results)"
[ "$failed" -eq 0 ]
