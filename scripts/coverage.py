#!/usr/bin/env python3
"""Coverage of the plug-in: builds the coverage tree (build-coverage, the plug-in compiled for gcov),
runs the Linux tests in it but the Windows and long ones, and prints the lines and branches of
plugin/ that they reached, per file and per room, as the rows of the table in docs/reliability.md.
The HTML report goes to build-coverage/coverage/index.html; the lines and branches no test reached
to build-coverage/coverage/unreached.txt.

  scripts/coverage.py [--jobs N] [--report-only]
"""
import argparse
import json
import os
import subprocess
import sys
from collections import defaultdict
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
TREE = ROOT / "build-coverage"
OUT = TREE / "coverage"
# Branches a test cannot choose: the compiler's own for unwinding and for throwing.
GCOVR = ["gcovr", "--root", str(ROOT), "--filter", str(ROOT / "plugin") + "/",
         "--exclude-unreachable-branches", "--exclude-throw-branches", str(TREE)]


def run(command, **kwargs):
    print("coverage:", " ".join(command), flush=True)
    subprocess.run(command, check=True, **kwargs)


def build(jobs):
    run(["cmake", "--preset", "linux32-coverage"], cwd=ROOT, stdout=subprocess.DEVNULL)
    run(["cmake", "--build", "--preset", "linux32-coverage", "-j", str(jobs)], cwd=ROOT)


def run_tests(jobs):
    for counts in TREE.rglob("*.gcda"):
        counts.unlink()
    # A failing test still leaves its counts; the run says so and goes on to the report.
    result = subprocess.run(["ctest", "-LE", "windows|slow", "-j", str(jobs), "--output-on-failure"],
                            cwd=TREE)
    if result.returncode:
        print("coverage: some tests failed; the figures below count what ran", file=sys.stderr)
    return result.returncode


def percent(hit, total):
    return f"{100 * hit // total}%" if total else "-"


def row(name, lines, branches):
    return (f"| {name} | {lines[0]}/{lines[1]} ({percent(*lines)}) "
            f"| {branches[0]}/{branches[1]} ({percent(*branches)}) |")


def report():
    OUT.mkdir(exist_ok=True)
    run(GCOVR + ["--html-details", str(OUT / "index.html"), "--json", str(OUT / "coverage.json"),
                 "--json-summary", str(OUT / "summary.json")], cwd=ROOT)
    summary = json.loads((OUT / "summary.json").read_text())
    files = {f["filename"]: f for f in summary["files"]}
    rooms = defaultdict(lambda: [0, 0, 0, 0])
    print("| File | Lines | Branches |\n|---|---|---|")
    sources = sorted(str(p.relative_to(ROOT)) for p in (ROOT / "plugin").rglob("*")
                     if p.suffix in (".cpp", ".h"))
    for name in sources:
        f = files.get(name)
        if f is None:
            # gcov lists a file only by the code in it: a header of declarations, or a source of
            # data alone (its notes file shows that it was built), has none.
            built = name.endswith(".h") or any(TREE.rglob(Path(name).name + ".gcno"))
            print(f"| `{name}` | {'no code to run' if built else 'not built'} | - |")
            continue
        lines, branches = (f["line_covered"], f["line_total"]), (f["branch_covered"], f["branch_total"])
        print(row(f"`{name}`", lines, branches))
        totals = rooms[str(Path(name).parent)]
        for i, value in enumerate(lines + branches):
            totals[i] += value
    print("\n| Room | Lines | Branches |\n|---|---|---|")
    for room, t in sorted(rooms.items()):
        print(row(f"`{room}/`", (t[0], t[1]), (t[2], t[3])))
    everything = [sum(t[i] for t in rooms.values()) for i in range(4)]
    print(row("all of `plugin/`", everything[:2], everything[2:]))
    write_unreached()
    print(f"\ncoverage: {OUT / 'index.html'}; not reached: {OUT / 'unreached.txt'}")


def write_unreached():
    """Each line no test ran, and each branch taken one way only, as FILE:LINE and what is missing."""
    details = json.loads((OUT / "coverage.json").read_text())
    notes = []
    for f in sorted(details["files"], key=lambda f: f["file"]):
        for line in f["lines"]:
            if line.get("gcovr/noncode"):
                continue
            where = f"{f['file']}:{line['line_number']}"
            if line["count"] == 0:
                notes.append(f"{where}: line not reached")
                continue
            untaken = [b for b in line["branches"] if b["count"] == 0]
            if untaken:
                notes.append(f"{where}: {len(untaken)} of {len(line['branches'])} branches never taken")
    (OUT / "unreached.txt").write_text("".join(n + "\n" for n in notes))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    parser.add_argument("--report-only", action="store_true", help="report the counts of the last run")
    args = parser.parse_args()
    status = 0
    if not args.report_only:
        build(args.jobs)
        status = run_tests(args.jobs)
    report()
    return status


if __name__ == "__main__":
    sys.exit(main())
