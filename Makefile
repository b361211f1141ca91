# The README's commands. Every target first makes sure the Debian packages are present.
JOBS ?= $(shell nproc)
BUILD_TEST := build/test
BUILD_RELEASE := build/release
BUILD_FUZZ := build/fuzz
DEMO_ROOT ?= build/demo-root

.PHONY: all setup build demo test bench fuzz clean

all: build

setup:
	@./scripts/setup.sh

build: setup
	@cmake -S . -B $(BUILD_RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD_RELEASE) -j $(JOBS)

# The demo needs the command only: it builds that target and nothing else.
demo: setup
	@cmake -S . -B $(BUILD_RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD_RELEASE) -j $(JOBS) --target ovp
	@./scripts/demo.sh $(BUILD_RELEASE)/tools/ovp/ovp $(DEMO_ROOT)

test: setup
	@cmake -S . -B $(BUILD_TEST) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOVP_SANITIZE=ON -DOVP_BENCH=OFF >/dev/null
	@cmake --build $(BUILD_TEST) -j $(JOBS)
	@cd $(BUILD_TEST) && ctest --output-on-failure -j $(JOBS)

# The benchmark programs, then whole `ovp` processes beside the reference and the peers.
bench: build
	@for b in $(BUILD_RELEASE)/bench/bench_*; do echo "== $$b"; $$b; done
	@python3 bench/side_by_side.py $(BUILD_RELEASE)

fuzz: setup
	@CC=clang CXX=clang++ cmake -S . -B $(BUILD_FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOVP_FUZZ=ON >/dev/null
	@cmake --build $(BUILD_FUZZ) -j $(JOBS) --target fuzz_all
	@./scripts/fuzz.sh $(BUILD_FUZZ)/fuzz $${FUZZ_SECONDS:-60} $(FUZZ_TARGETS)

clean:
	rm -rf build
