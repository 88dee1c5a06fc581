# make deps  - install the missing Debian packages of tools/packages.txt (as root; else print the command)
# make run   - install what is missing, build, start the game
# make test  - the same, then run every test
# make test SANITIZE=1 - the tests again with AddressSanitizer and UBSan, in build-asan/
# make test-tsan - the tests of the decoding worker and the audio opener under ThreadSanitizer, side by side, in build-tsan/
# make fuzz  - every fuzz target of fuzz/ for FUZZ_TIME seconds each (clang, libFuzzer, in build-fuzz/)
# make fuzz-smoke - every fuzz target briefly over its checked-in corpus (CI)
# make bench - every benchmark program of bench/
# make deb   - the Debian package, built from a copy of the tree in build-deb/, into build/deb/
# make clean - remove every build folder

# Build and test jobs: make's own -jN where given (make -j4 build), else JOBS=N, else one a core.
# The targets themselves are steps in order (the packages before the build), never run side by side.
JOBS ?= $(or $(patsubst -j%,%,$(filter -j%,$(MAKEFLAGS))),$(shell nproc))
.NOTPARALLEL:
ifeq ($(SANITIZE),1)
BUILD ?= build-asan
CMAKE_FLAGS += -DQM_SANITIZE=ON -DQM_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
else
BUILD ?= build
endif

TSAN_BUILD ?= build-tsan
# The tests that start the decoding-ahead worker or the audio opener's thread: a program whole,
# or program:filter for some of its tests (the other screen tests take minutes under TSan).
TSAN_TESTS ?= test_platform test_screens:Loading.*:Splash.* test_start

FUZZ_BUILD ?= build-fuzz
FUZZ_TIME ?= 600
FUZZ_SMOKE_TIME ?= 5
FUZZ_JOBS ?= 1
FUZZ_TARGETS ?= $(patsubst fuzz/%.cpp,%,$(filter-out fuzz/fuzzing.cpp,$(wildcard fuzz/*.cpp)))

.PHONY: deps configure build run test test-tsan bench deb clean fuzz-build fuzz fuzz-smoke

deps:
	@tools/deps.sh

configure:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: deps build
	cd $(BUILD) && ./quillmere

test: deps build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Every benchmark program runs even when one fails; the target fails when any did.
bench: deps build
	@failed=0; for b in $(BUILD)/bench_*; do \
	  [ -x "$$b" ] || continue; \
	  "$$b" || { echo "$$b ended with status $$?" >&2; failed=1; }; \
	done; exit $$failed

deb: deps
	JOBS=$(JOBS) tools/deb.sh

test-tsan: deps
	cmake -S . -B $(TSAN_BUILD) -DQM_TSAN=ON -DQM_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target $(sort $(foreach t,$(TSAN_TESTS),$(firstword $(subst :, ,$(t)))))
	cd $(TSAN_BUILD) && n=0; pids=; for r in $(TSAN_TESTS); do p=$${r%%:*}; f=$${r#"$$p"}; f=$${f#:}; \
	  n=$$((n + 1)); TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
	    ./$$p --gtest_brief=1 --gtest_filter="$${f:-*}" >tsan-$$n.log 2>&1 & pids="$$pids $$!"; done; \
	status=0; n=0; set -- $$pids; for r in $(TSAN_TESTS); do n=$$((n + 1)); \
	  if wait $$1; then cat tsan-$$n.log; else cat tsan-$$n.log; echo "$$r failed under ThreadSanitizer" >&2; status=1; fi; \
	  shift; done; exit $$status

fuzz-build: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DQM_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

# Seeds are read from fuzz/corpus/; new inputs and crashing ones stay in $(FUZZ_BUILD)/, so a
# campaign leaves fuzz/ unchanged. FUZZ_JOBS targets run side by side.
fuzz: fuzz-build
	@printf '%s\n' $(FUZZ_TARGETS) | xargs -P $(FUZZ_JOBS) -I{} tools/fuzz.sh $(FUZZ_BUILD) $(FUZZ_TIME) {}

fuzz-smoke: fuzz-build
	@printf '%s\n' $(FUZZ_TARGETS) | xargs -P $(FUZZ_JOBS) -I{} tools/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SMOKE_TIME) {}

clean:
	rm -rf build build-asan build-tsan build-fuzz build-deb
