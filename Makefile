# make run   - install what is missing, build, start the game
# make test  - the same, then run every test
# make test SANITIZE=1 - the tests again with AddressSanitizer and UBSan, in build-asan/

JOBS ?= $(shell nproc)
ifeq ($(SANITIZE),1)
BUILD ?= build-asan
CMAKE_FLAGS += -DQM_SANITIZE=ON -DQM_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
else
BUILD ?= build
endif

.PHONY: deps configure build run test bench clean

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

clean:
	rm -rf build build-asan
