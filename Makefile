# Front door: `make test` is what CI runs; `make demo` shows the plug-in inside the stand-in host.
SHELL := /bin/bash
JOBS  ?= $(shell nproc)
# The one version number: the project() line of CMakeLists.txt (also in the DLL and pqsim --version).
VERSION := $(shell sed -n 's/^project[(]Pocketquill VERSION \([0-9.]*\)[ )].*/\1/p' CMakeLists.txt)

.PHONY: all setup build linux windows sanitize dll dist test fuzz memory demo play format format-check clean

all: build

setup:
	@bash scripts/setup

linux:
	@cmake --preset linux32 -DPQ_WERROR=ON >/dev/null
	@cmake --build --preset linux32 -j $(JOBS)
	@ln -sf build/compile_commands.json compile_commands.json

# The same programs and tests under AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize).
sanitize:
	@cmake --preset linux32-sanitize -DPQ_WERROR=ON >/dev/null
	@cmake --build --preset linux32-sanitize -j $(JOBS)

windows:
	@cmake --preset windows -DPQ_WERROR=ON >/dev/null
	@cmake --build --preset windows -j $(JOBS)

# The shipped DLL is stripped; build-win/plugin/PQConsole.dll keeps its debug information for
# reading a crash report.
dll: windows
	@mkdir -p dist
	@i686-w64-mingw32-strip -o dist/PQConsole.dll build-win/plugin/PQConsole.dll
	@echo "dist/PQConsole.dll"

# What a player downloads, dist/Pocketquill-VERSION.zip, and what a modder does,
# dist/Pocketquill-VERSION-modkit.zip.
dist: setup dll
	@bash scripts/check-dll dist/PQConsole.dll $(VERSION) >/dev/null
	@bash scripts/dist $(VERSION)
	@bash scripts/modkit $(VERSION)

build: linux dll

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

format-check:
	@bad=""; for f in $$(git ls-files '*.cpp' '*.h'); do \
	  clang-format --dry-run --Werror "$$f" >/dev/null 2>&1 || bad="$$bad $$f"; done; \
	if [ -n "$$bad" ]; then echo "Not formatted (run 'make format'):$$bad"; exit 1; fi

test: setup format-check build dist sanitize
	@bash scripts/check-dll dist/PQConsole.dll $(VERSION)
	@cd build && ctest --output-on-failure -j $(JOBS)
	@ctest --preset linux32-sanitize -j $(JOBS)

# The long fuzz run: CASES generated cases of each input kind from SEED; each finding is written
# to tests/fuzz/regressions as a pqsim script, which `make test` then runs.
CASES ?= 100000
SEED  ?= 1
fuzz: setup linux
	@scripts/run32 build/tests/fuzz/pqfuzz --cases $(CASES) --seed $(SEED) \
	  --findings tests/fuzz/regressions

# pqsim's own memory for 100,000 to 10,000,000 open-console frames and batches of 1,000 to 100,000
# scenarios (about an hour and a half here); fails when it grows with the length of the run.
memory: setup linux
	@scripts/run32 build/bench/memory_bench --check

# The demo's last frame, console open, is also written as a picture: build/demo.png.
demo: setup build
	@scripts/run32 build/sim/pqsim --game-dir sim/gamedir --script sim/pqsim/demo.pqs \
	  --screenshot build/demo.png
	@echo "build/demo.png"

# A live session: the terminal is the host's screen (back-quote opens the console, F10 quits).
play: setup linux
	@scripts/run32 build/sim/pqsim --interactive --game-dir sim/gamedir

clean:
	rm -rf build build-win build-sanitize dist
