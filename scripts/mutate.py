#!/usr/bin/env python3
"""The mutation run: small changes to plugin/, one at a time, and whether any test notices.

Each mutant changes one line of one file (a comparison turned around or made strict or non-strict,
== and != swapped, + and - swapped, && and || swapped, a constant off by one, a condition negated, a
statement removed, a return value replaced). It is built by recompiling the changed file (or every
file that includes a changed header) into a copy of the plug-in, then the plain tree's tests that
reach the changed line run against that copy (PQ_TEST_PLUGIN), quickest first, stopping at the first
failure. A mutant no test kills is tried once more in the sanitizer tree. Mutants listed in
tests/mutation/equivalent.txt (changes no program could tell apart) are skipped.

Which test reaches which line comes from the coverage tree (scripts/coverage.py builds it), one test
at a time; the map is kept in build-mutate/reach.json until plugin/ or the list of tests changes
(--remap makes it again, after a test was added to a file that already had tests).

  scripts/mutate.py [--seed S] [--count N] [--jobs J] [--list] [--only ID ...] [--remap]
"""
import argparse
import fcntl
import hashlib
import json
import os
import random
import re
import shlex
import shutil
import subprocess
import sys
import threading
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
PLUGIN = ROOT / "plugin"
WORK = ROOT / "build-mutate"
EQUIVALENT = ROOT / "tests" / "mutation" / "equivalent.txt"
TREES = {"plain": ROOT / "build", "sanitizer": ROOT / "build-sanitize"}
COVERAGE = ROOT / "build-coverage"
SKIPPED_LABELS = {"windows", "slow"}

# ---- the mutants ----------------------------------------------------------------------------

# (pattern on the line's code, replacement, description); operators are matched with the blanks
# clang-format puts around them, so that templates, shifts and arrows stay alone.
SWAPS = [
    (r" < ", " <= ", "< made <="), (r" <= ", " < ", "<= made <"),
    (r" > ", " >= ", "> made >="), (r" >= ", " > ", ">= made >"),
    (r" < ", " > ", "< turned around"), (r" > ", " < ", "> turned around"),
    (r" <= ", " >= ", "<= turned around"), (r" >= ", " <= ", ">= turned around"),
    (r" == ", " != ", "== made !="), (r" != ", " == ", "!= made =="),
    (r" \+ ", " - ", "+ made -"), (r" - ", " + ", "- made +"),
    (r" \+= ", " -= ", "+= made -="), (r" -= ", " += ", "-= made +="),
    (r" && ", " || ", "&& made ||"), (r" \|\| ", " && ", "|| made &&"),
]
CONSTANT = re.compile(r"(?<![\w.])(0[xX][0-9a-fA-F]+|\d+)(?![\w.])")
CONDITION = re.compile(r"\b(if|while) \(")
STATEMENT = re.compile(r"^\s*(\*?[A-Za-z_][\w:.\->\[\]]*\s*(\(|=|\+=|-=|\|=|&=|\+\+|--)|\+\+|--).*;\s*$")
DECLARATION = re.compile(r"^\s*(const|static|constexpr|auto|int|bool|char|float|double|unsigned|"
                         r"uint\w+|int\w+|size_t|return|using|typedef|struct|enum|namespace)\b")
RETURN = re.compile(r"\breturn ([^;]+);")


def code_of(line):
    """The line with string and character literals blanked and its comment removed."""
    out, quote, i = [], None, 0
    while i < len(line):
        c = line[i]
        if quote:
            if c == "\\":
                out.append("__")
                i += 2
                continue
            out.append(c if c == quote else "_")
            quote = None if c == quote else quote
        elif c in "\"'":
            quote = c
            out.append(c)
        elif line.startswith("//", i):
            break
        else:
            out.append(c)
        i += 1
    return "".join(out)


def closing_paren(code, start):
    depth = 0
    for i in range(start, len(code)):
        depth += {"(": 1, ")": -1}.get(code[i], 0)
        if depth == 0:
            return i
    return -1


def changes(line):
    """Every (mutated line, description) for one source line."""
    code = code_of(line)
    stripped = code.strip()
    if not stripped or stripped.startswith(("#", "*", "/*")) or "static_assert" in code:
        return
    for pattern, replacement, what in SWAPS:
        for m in re.finditer(pattern, code):
            yield line[:m.start()] + replacement + line[m.end():], what
    for m in CONSTANT.finditer(code):
        text = m.group(1)
        hexadecimal = text.lower().startswith("0x")
        value = int(text, 16 if hexadecimal else 10)
        for step in (1, -1):
            if value + step < 0:
                continue
            new = (f"0x{value + step:X}" if text[2:].isupper() or text[2:].isdigit() else
                   f"0x{value + step:x}") if hexadecimal else str(value + step)
            yield line[:m.start()] + new + line[m.end():], f"{text} made {new}"
    for m in CONDITION.finditer(code):
        end = closing_paren(code, m.end() - 1)
        if end > 0:
            yield (line[:m.end()] + "!(" + line[m.end():end] + ")" + line[end:],
                   f"{m.group(1)} condition negated")
    if STATEMENT.match(code) and not DECLARATION.match(code) and code.rstrip().endswith(";"):
        indent = line[:len(line) - len(line.lstrip())]
        yield indent + ";", "statement removed"
    for m in RETURN.finditer(code):
        value = m.group(1).strip()
        for new in (["false"] if value == "true" else ["true"] if value == "false" else
                    [] if value in ("0", "nullptr") else ["0"]):
            yield line[:m.start(1)] + new + line[m.end(1):], f"return {new} instead"


def mutant_id(path, original, mutated):
    key = f"{path}\n{original.strip()}\n{mutated.strip()}"
    return hashlib.sha1(key.encode()).hexdigest()[:10]


def all_mutants():
    """Every candidate, grouped by file: {path: [mutant, ...]} in source order."""
    files = {}
    for source in sorted(PLUGIN.rglob("*")):
        if source.suffix not in (".cpp", ".h"):
            continue
        path = str(source.relative_to(ROOT))
        lines = source.read_text().split("\n")
        found, comment = [], False
        for number, line in enumerate(lines, 1):
            if "/*" in line and "*/" not in line:
                comment = True
            if comment:
                comment = "*/" not in line
                continue
            for mutated, what in changes(line):
                found.append({"id": mutant_id(path, line, mutated), "file": path, "line": number,
                              "original": line, "mutated": mutated, "what": what})
        files[path] = found
    return files


def chosen(seed, count, skip):
    """COUNT-times-two candidates (some do not compile) over every file, round robin, for a seed."""
    rng = random.Random(seed)
    queues = []
    for path, found in sorted(all_mutants().items()):
        # Within a file, one kind of change after another, so that a table of constants does not
        # crowd out the comparisons and statements.
        kinds = {}
        for m in found:
            if m["id"] not in skip:
                kinds.setdefault(kind_of(m["what"]), []).append(m)
        for members in kinds.values():
            rng.shuffle(members)
        names = sorted(kinds)
        rng.shuffle(names)
        queue = []
        while any(kinds[n] for n in names):
            queue += [kinds[n].pop() for n in names if kinds[n]]
        queues.append(queue[::-1])
    order = []
    while any(queues):
        for queue in queues:
            if queue:
                order.append(queue.pop())
    return order


def kind_of(what):
    if " made 0x" in what or re.match(r"\d+ made", what) or re.match(r"0[xX]", what):
        return "constant"
    return what.split(" made ")[0].split(" turned")[0] if " made " in what or "turned" in what \
        else what


def equivalents():
    if not EQUIVALENT.exists():
        return {}
    listed = {}
    for line in EQUIVALENT.read_text().splitlines():
        if line.strip() and not line.startswith("#"):
            listed[line.split()[0]] = line
    return listed

# ---- which tests reach which line -----------------------------------------------------------


def ctest_tests(tree):
    """{name: (command, directory, environment, labels)} of a tree's tests."""
    shown = json.loads(subprocess.run(["ctest", "--show-only=json-v1"], cwd=tree, check=True,
                                      capture_output=True, text=True).stdout)
    tests = {}
    for t in shown["tests"]:
        properties = {p["name"]: p["value"] for p in t.get("properties", [])}
        labels = set(properties.get("LABELS", []))
        if labels & SKIPPED_LABELS or "command" not in t:
            continue
        environment = dict(e.split("=", 1) for e in properties.get("ENVIRONMENT", []))
        tests[t["name"]] = (t["command"], properties.get("WORKING_DIRECTORY", str(tree)),
                            environment, float(properties.get("TIMEOUT", 300)))
    return tests


def case_tests(tree):
    """ctest_tests, with each GoogleTest program's run split into one run per test case, named
    "TEST::Suite.Case": a mutant then runs the few cases that reach its line, not whole files."""
    cases = {}
    for name, (command, directory, environment, timeout) in ctest_tests(tree).items():
        filters = [i for i, word in enumerate(command) if word.startswith("--gtest_filter=")]
        if not filters:
            cases[name] = (command, directory, environment, timeout)
            continue
        listed = subprocess.run(command + ["--gtest_list_tests"], cwd=directory, check=True,
                                capture_output=True, text=True,
                                env=dict(os.environ, **environment)).stdout
        suite = ""
        for line in listed.splitlines():
            word = line.split("#")[0].strip()
            if not line.startswith(" "):
                suite = word
            elif word:
                case = command.copy()
                case[filters[0]] = f"--gtest_filter={suite}{word}"
                cases[f"{name}::{suite}{word}"] = (case, directory, environment, timeout)
    return cases


def reached_lines():
    """{file: (code lines, lines run)} of plugin/ from the coverage tree's counts, through gcov."""
    objects = COVERAGE / "plugin" / "CMakeFiles" / "PQConsole.dir"
    counts = [str(p.relative_to(objects)) for p in objects.rglob("*.gcda")]
    if not counts:
        return {}  # the test did not load the plug-in
    out = subprocess.run(["gcov", "--json-format", "--stdout", *counts], cwd=objects,
                         capture_output=True, text=True).stdout
    files = {}
    for document in out.splitlines():
        data = json.loads(document)
        for f in data["files"]:
            # Relative to where the compiler ran.
            path = (Path(data["current_working_directory"]) / f["file"]).resolve()
            if not path.is_relative_to(PLUGIN):
                continue
            code, run = files.setdefault(str(path.relative_to(ROOT)), (set(), set()))
            for line in f["lines"]:
                code.add(line["line_number"])
                if line["count"] > 0:
                    run.add(line["line_number"])
    return files


def code_digest(library):
    digest = hashlib.sha1()
    for section in (".text", ".rodata", ".data"):
        digest.update(subprocess.run(["objcopy", "-O", "binary", f"--only-section={section}",
                                      str(library), "/dev/stdout"], check=True,
                                     capture_output=True).stdout)
    return digest.hexdigest()


def reach_digest(names):
    digest = hashlib.sha1()
    for source in sorted(PLUGIN.rglob("*")):
        if source.is_file():
            digest.update(str(source).encode() + source.read_bytes())
    digest.update(" ".join(sorted(names)).encode())
    return digest.hexdigest()


def reach_map(jobs, remap=False):
    """{test: {file: [lines reached]}} and {file: [code lines]}, from the coverage tree."""
    if not COVERAGE.exists():
        subprocess.run(["cmake", "--preset", "linux32-coverage"], cwd=ROOT, check=True,
                       stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", "--preset", "linux32-coverage", "-j", str(jobs)], cwd=ROOT,
                   check=True, stdout=subprocess.DEVNULL)
    tests = case_tests(COVERAGE)
    saved = WORK / "reach.json"
    digest = reach_digest(tests)
    if saved.exists():
        data = json.loads(saved.read_text())
        if data["digest"] == digest and not remap:
            return data["reach"], data["code"]
    print(f"mutate: mapping which of {len(tests)} tests reach which lines (once per plug-in)",
          flush=True)
    reach, code = {}, {}
    for name, (command, directory, environment, timeout) in sorted(tests.items()):
        for counts in COVERAGE.rglob("*.gcda"):
            counts.unlink()
        if run_test(command, directory, environment, timeout, {}) != "passed":
            print(f"mutate: {name} does not pass in the coverage tree; left out", flush=True)
            continue
        reach[name] = {}
        for path, (lines, run) in reached_lines().items():
            code[path] = sorted(set(code.get(path, [])) | lines)
            if run:
                reach[name][path] = sorted(run)
        print(f"mutate:   {name}: {sum(map(len, reach[name].values()))} lines", flush=True)
    WORK.mkdir(exist_ok=True)
    saved.write_text(json.dumps({"digest": digest, "reach": reach, "code": code}))
    return reach, code


def tests_for(mutant, reach, code):
    """The tests to run on a mutant; an empty list when no test runs its line."""
    path, line = mutant["file"], mutant["line"]
    if line in code.get(path, []):
        return reaching(reach, [(path, line)])
    # A line without code of its own: a constant reaches the code that names it; a table row, the
    # code of its own file; failing both, every test that runs the plug-in.
    declared = DECLARED.search(code_of(mutant["original"]))
    if declared:
        uses = [(p, n) for p, lines in sources().items() for n, text in enumerate(lines, 1)
                if n in code.get(p, []) and re.search(rf"\b{declared.group(1)}\b", code_of(text))]
        if uses:
            return reaching(reach, uses)
    own = [(path, n) for n in code.get(path, [])]
    return reaching(reach, own) if own else [name for name, files in reach.items() if files]


DECLARED = re.compile(r"\b([A-Za-z_]\w*)\s*(\[[^\]]*\]\s*)*=[^=]")


def sources():
    return {str(p.relative_to(ROOT)): p.read_text().split("\n") for p in PLUGIN.rglob("*")
            if p.suffix in (".cpp", ".h")}


def reaching(reach, lines):
    return [name for name, files in reach.items()
            if any(n in files.get(p, []) for p, n in lines)]


def unmapped_tests(tree):
    """The plain tree's tests that the coverage tree has not (the benchmark's exact counts): they
    run on every mutant that the mapped tests leave alive."""
    return sorted(set(tree.tests) - set(case_tests(COVERAGE)))

# ---- building and running one mutant --------------------------------------------------------


def run_test(command, directory, environment, timeout, extra):
    env = dict(os.environ, **environment, **extra)
    try:
        result = subprocess.run(command, cwd=directory, env=env, timeout=timeout,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    except subprocess.TimeoutExpired:
        return "timed out"
    return "passed" if result.returncode == 0 else "failed"


class Tree:
    """How one build tree compiles and links the plug-in, and its tests."""

    def __init__(self, name):
        self.name, self.dir = name, TREES[name]
        entries = json.loads((self.dir / "compile_commands.json").read_text())
        self.compile = {str(Path(e["file"]).relative_to(ROOT)): e["command"]
                        for e in entries if Path(e["file"]).is_relative_to(PLUGIN)}
        library = "plugin/libPQConsole.so"
        link = subprocess.run(["ninja", "-t", "commands", library], cwd=self.dir, check=True,
                              capture_output=True, text=True).stdout.strip().splitlines()[-1]
        self.link = link.replace(": && ", "").replace("&& :", "")
        self.users = {}  # header -> the plug-in sources that include it
        for source, command in self.compile.items():
            obj = shlex.split(command)[shlex.split(command).index("-o") + 1]
            deps = subprocess.run(["ninja", "-t", "deps", obj], cwd=self.dir, check=True,
                                  capture_output=True, text=True).stdout
            for dep in deps.split("\n")[1:]:
                dep = (self.dir / dep.strip()).resolve() if dep.strip() else None
                if dep and dep.is_relative_to(PLUGIN):
                    self.users.setdefault(str(dep.relative_to(ROOT)), set()).add(source)
        self.tests = case_tests(self.dir)
        # Quickest first, by the plain tree's last times (a file's time shared among its cases).
        times = TREES["plain"] / "Testing" / "Temporary" / "CTestCostData.txt"
        per_file = {}
        if times.exists():
            for line in times.read_text().splitlines():
                parts = line.split()
                if len(parts) == 3:
                    per_file[parts[0]] = float(parts[2])
        cases = {}
        for name in self.tests:
            cases[name.split("::")[0]] = cases.get(name.split("::")[0], 0) + 1
        self.cost = {name: per_file.get(name.split("::")[0], 60) / cases[name.split("::")[0]]
                     for name in self.tests}

    def build(self, mutant, worker):
        """Builds the mutant's plug-in in the worker's folder; its path, or None if it fails."""
        copy = worker / "src"
        if copy.exists():
            shutil.rmtree(copy)
        shutil.copytree(PLUGIN, copy / "plugin")
        (copy / mutant["file"]).write_text(mutated_text(mutant))
        link = self.link
        own = {mutant["file"]} if mutant["file"] in self.compile else set()
        for source in sorted(self.users.get(mutant["file"], own)):
            words = shlex.split(self.compile[source])
            obj = words[words.index("-o") + 1]
            new_obj = worker / Path(obj).name
            words[words.index("-o") + 1] = str(new_obj)
            words = [w.replace(str(PLUGIN), str(copy / "plugin")) for w in words if w != "-Werror"]
            if subprocess.run(words, cwd=self.dir, capture_output=True).returncode:
                return None
            link = link.replace(f" {obj} ", f" {new_obj} ")
        library = worker / "libPQConsole.so"
        link = link.replace("-o plugin/libPQConsole.so", f"-o {library}")
        if subprocess.run(link, shell=True, cwd=self.dir, capture_output=True).returncode:
            return None
        return library

    def verdict(self, library, names, locks):
        """The first test that fails on the library, or None when all pass."""
        names = sorted((n for n in names if n in self.tests), key=lambda n: self.cost.get(n, 1e9))
        for name in names:
            command, directory, environment, timeout = self.tests[name]
            # Some tests write fixed files in the tree: one copy of a test file at a time.
            with open(locks / name.split("::")[0], "w") as lock:
                fcntl.flock(lock, fcntl.LOCK_EX)
                result = run_test(command, directory, environment,
                                  min(timeout, 4 * self.cost.get(name, 60) + 60),
                                  {"PQ_TEST_PLUGIN": str(library)})
            if result != "passed":
                return f"{name} {result}"
        return None


def mutated_text(mutant):
    lines = (ROOT / mutant["file"]).read_text().split("\n")
    lines[mutant["line"] - 1] = mutant["mutated"]
    return "\n".join(lines)

# ---- the run --------------------------------------------------------------------------------


def arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--count", type=int, default=150)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--list", action="store_true", help="print the candidates and stop")
    parser.add_argument("--only", nargs="+", metavar="ID", help="run these mutants only")
    parser.add_argument("--remap", action="store_true", help="map which test reaches which line anew")
    return parser.parse_args()


def mutants_in_order(args):
    """The seed's candidates, or the mutants --only names."""
    if args.only:
        everything = [m for found in all_mutants().values() for m in found]
        return [m for m in everything if m["id"] in args.only]
    return chosen(args.seed, args.count, equivalents())


class Verdicts:
    """What earlier runs found. A mutant once killed stays killed while the plug-in's code and data
    are the same (a comment or a compile-time check changes neither); a survivor is tried again
    once the tests change."""

    def __init__(self):
        self.file = WORK / "verdicts.json"
        digest = code_digest(TREES["plain"] / "plugin" / "libPQConsole.so")
        self.data = json.loads(self.file.read_text()) if self.file.exists() else {}
        if self.data.get("digest") != digest:
            self.data = {"digest": digest, "killed": {}, "survived": {}}
        self.data.setdefault("survived", {})
        self.tests = hashlib.sha1(b"".join(
            (TREES["plain"] / t).read_bytes() for t in ("tests/pq_tests", "tests/fuzz/pqfuzz"))).hexdigest()

    def known(self, mutant):
        """[status, why] from an earlier run, or None."""
        known = self.data["killed"].get(mutant["id"])
        if not known and self.data["survived"].get(mutant["id"]) == self.tests:
            known = ["survived", ""]
        return known

    def keep(self, mutant_id, status, why):
        if status in ("killed", "sanitizer only", "not built"):
            self.data["killed"][mutant_id] = [status, why or ""]
        elif status == "survived":
            self.data["survived"][mutant_id] = self.tests
        self.file.write_text(json.dumps(self.data))


class MutationRun:
    """The mutants judged by a few workers at once: each in the plain tree, then the plain tree's
    survivors in the sanitizer tree. Mutants being judged count towards --count, so that the run
    judges exactly the first COUNT mutants of the order that compile; a mutant that does not
    compile frees its place for the next one."""

    def __init__(self, order, count, reach, code):
        self.queue, self.count = iter(order), count
        self.reach, self.code = reach, code
        self.verdicts = Verdicts()
        self.trees = {name: Tree(name) for name in TREES}
        self.unmapped = unmapped_tests(self.trees["plain"])
        self.locks = WORK / "locks"
        self.locks.mkdir(parents=True, exist_ok=True)
        self.results, self.lock = [], threading.Lock()
        self.running = 0  # mutants handed out and not yet judged

    def judged(self):
        return sum(r["status"] != "not built" for r in self.results)

    def next_mutant(self):
        with self.lock:
            if self.judged() + self.running >= self.count:
                return None
            mutant = next(self.queue, None)
            self.running += mutant is not None
            return mutant

    def verdict(self, mutant, worker):
        """(status, why) of a mutant in the plain tree, or as an earlier run found it."""
        known = self.verdicts.known(mutant)
        if known:
            return tuple(known)
        library = self.trees["plain"].build(mutant, worker)
        names = tests_for(mutant, self.reach, self.code)
        if library is None:
            return "not built", ""
        if not names:
            return "survived", "no test reaches the line"
        why = self.trees["plain"].verdict(library, names, self.locks) or \
            self.trees["plain"].verdict(library, self.unmapped, self.locks)
        return ("killed" if why else "survived"), why

    def work(self, k):
        worker = WORK / f"w{k}"
        worker.mkdir(parents=True, exist_ok=True)
        while (mutant := self.next_mutant()) is not None:
            status, why = self.verdict(mutant, worker)
            with self.lock:
                self.running -= 1
                self.results.append(dict(mutant, status=status, why=why or ""))
                self.verdicts.keep(mutant["id"], status, why)
                if status != "not built":
                    print(f"mutate: [{self.judged()}/{self.count}] {status}: {mutant['id']} "
                          f"{mutant['file']}:{mutant['line']}: {mutant['what']}"
                          f"{' (' + why + ')' if why else ''}", flush=True)

    def retry(self, k, survivors, listed):
        """The plain tree's survivors, but those found equivalent meanwhile, in the sanitizer tree."""
        while True:
            with self.lock:
                r = next(survivors, None)
            if r is None:
                return
            if r["id"] in listed:
                r["status"] = "equivalent"
                continue
            library = self.trees["sanitizer"].build(r, WORK / f"w{k}" / "sanitizer")
            why = library and self.trees["sanitizer"].verdict(
                library, tests_for(r, self.reach, self.code), self.locks)
            with self.lock:
                r.update(status="sanitizer only" if why else "survived", why=why or "")
                if why:
                    self.verdicts.keep(r["id"], r["status"], why)
                print(f"mutate: sanitizer tree: {r['status']}: {r['id']} {r['file']}:{r['line']}"
                      f"{' (' + why + ')' if why else ''}", flush=True)

    def run(self, jobs):
        for k in range(jobs):
            (WORK / f"w{k}" / "sanitizer").mkdir(parents=True, exist_ok=True)
        with ThreadPoolExecutor(jobs) as pool:
            list(pool.map(self.work, range(jobs)))
        survivors = iter([r for r in self.results if r["status"] == "survived" and r["why"] == ""])
        listed = equivalents()
        with ThreadPoolExecutor(jobs) as pool:
            list(pool.map(lambda k: self.retry(k, survivors, listed), range(jobs)))
        return self.results


def main():
    args = arguments()
    order = mutants_in_order(args)
    if args.list:
        for m in order[:args.count]:
            print(f"{m['id']} {m['file']}:{m['line']}: {m['what']}: {m['mutated'].strip()}")
        return 0
    started = time.time()
    reach, code = reach_map(args.jobs, args.remap)
    results = MutationRun(order, args.count, reach, code).run(args.jobs)
    return summarise(results, args, time.time() - started)


def summarise(results, args, seconds):
    built = [r for r in results if r["status"] != "not built"]
    lines = [f"{r['status']}\t{r['id']}\t{r['file']}:{r['line']}\t{r['what']}\t{r['mutated'].strip()}"
             f"\t{r['why']}" for r in sorted(built, key=lambda r: (r["file"], r["line"]))]
    report = WORK / f"results-seed{args.seed}.txt"
    report.write_text("".join(line + "\n" for line in lines))
    count = {s: sum(r["status"] == s for r in built)
             for s in ("killed", "sanitizer only", "survived", "equivalent")}
    print("\n| Room | Mutants | Killed (plain) | Killed by the sanitizer only | Equivalent | Survived |")
    print("|---|---|---|---|---|---|")
    rooms = sorted({str(Path(r["file"]).parent) for r in built})
    for room in rooms + ["all"]:
        mine = [r for r in built if room == "all" or str(Path(r["file"]).parent) == room]
        c = {s: sum(r["status"] == s for r in mine) for s in count}
        print(f"| {'`' + room + '/`' if room != 'all' else 'all of `plugin/`'} | {len(mine)} "
              f"| {c['killed']} | {c['sanitizer only']} | {c['equivalent']} | {c['survived']} |")
    print(f"\nmutate: seed {args.seed}: {len(built)} mutants in {len({r['file'] for r in built})} "
          f"files, {count['killed']} killed, {count['sanitizer only']} by the sanitizer only, "
          f"{count['equivalent']} equivalent, {count['survived']} survived ({sum(r['status'] == 'not built' for r in results)} did not "
          f"compile, {len(equivalents())} listed as equivalent); {seconds / 60:.0f} min; {report}")
    for r in built:
        if r["status"] == "survived":
            print(f"  survived: {r['id']} {r['file']}:{r['line']}: {r['what']}: {r['mutated'].strip()}")
    return 1 if count["survived"] else 0


if __name__ == "__main__":
    sys.exit(main())
