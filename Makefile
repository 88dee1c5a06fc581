# make run   - install what is missing, build, start the game
# make test  - the same, then run every test
# make test SANITIZE=1 - the tests again with AddressSanitizer and UBSan, in build-asan/
# make fuzz  - every fuzz target of fuzz/ for FUZZ_TIME seconds each (clang, libFuzzer, in build-fuzz/)
# make fuzz-smoke - every fuzz target briefly over its checked-in corpus (CI)

JOBS ?= $(shell nproc)
ifeq ($(SANITIZE),1)
BUILD ?= build-asan
CMAKE_FLAGS += -DQM_SANITIZE=ON -DQM_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
else
BUILD ?= build
endif

FUZZ_BUILD ?= build-fuzz
FUZZ_TIME ?= 600
FUZZ_SMOKE_TIME ?= 5
FUZZ_TARGETS ?= $(patsubst fuzz/%.cpp,%,$(filter-out fuzz/fuzzing.cpp,$(wildcard fuzz/*.cpp)))

.PHONY: deps configure build run test bench clean fuzz-build fuzz fuzz-smoke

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

bench: deps build
	@for b in $(BUILD)/bench_*; do [ -x "$$b" ] && "$$b"; done

fuzz-build: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DQM_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

# Each target runs on its own copy of the checked-in seeds, so a campaign leaves fuzz/ unchanged;
# new inputs and any crashing input stay in $(FUZZ_BUILD)/.
fuzz: fuzz-build
	@tools/fuzz.sh $(FUZZ_BUILD) $(FUZZ_TIME) $(FUZZ_TARGETS)

fuzz-smoke: fuzz-build
	@tools/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SMOKE_TIME) $(FUZZ_TARGETS)

clean:
	rm -rf build build-asan build-fuzz
