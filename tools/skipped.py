#!/usr/bin/env python3
"""Prints how many tests were skipped, and which, from the reports of make test's runs.

  skipped.py REPORTS

REPORTS holds one folder per run (native, wine). In each, ctest-*.xml is ctest's JUnit report
(a skipped ctest entry, such as a native GoogleTest case that printed SKIPPED) and gtest/*.xml
the GoogleTest reports of the executables that ctest ran whole (a skipped case inside one).
"""
import glob
import os
import re
import sys
import xml.etree.ElementTree as ET


def reason_in(text):
    # GoogleTest prints "file:line: Skipped" and then the test's message on the next line.
    m = re.search(r": Skipped\r?\n(.*)", text or "")
    return m.group(1).strip() if m else ""


def skipped_in(run_folder):
    found = []
    for path in sorted(glob.glob(os.path.join(run_folder, "ctest-*.xml"))):
        for case in parse(path).iter("testcase"):
            if case.find("skipped") is None and case.get("status") != "notrun":
                continue
            found.append((case.get("name"), reason_in(case.findtext("system-out"))))
    for path in sorted(glob.glob(os.path.join(run_folder, "gtest", "*.xml"))):
        executable = os.path.splitext(os.path.basename(path))[0]
        for case in parse(path).iter("testcase"):
            skip = case.find("skipped")
            if skip is None and case.get("result") != "skipped":
                continue
            message = skip.get("message", "") if skip is not None else ""
            found.append((f"{executable}: {case.get('classname')}.{case.get('name')}",
                          message.split("\n")[-1].strip()))
    return found


def parse(path):
    try:
        return ET.parse(path).getroot()
    except (OSError, ET.ParseError) as e:
        print(f"skipped.py: cannot read {path}: {e}", file=sys.stderr)
        return ET.Element("none")


def main():
    reports = sys.argv[1]
    lines = []
    for run, label in (("native", "native"), ("wine", "Wine")):
        folder = os.path.join(reports, run)
        if not os.path.isdir(folder):
            continue
        # An executable that ran twice (qzr_seam_1.xml) names its skips twice.
        for name, why in dict.fromkeys(skipped_in(folder)):
            lines.append((label, name, why))
    print()
    print(f"skipped: {len(lines)} test{'' if len(lines) == 1 else 's'}")
    for run, name, why in lines:
        print(f"  {run}: {name}" + (f"  ({why})" if why else ""))


if __name__ == "__main__":
    main()
