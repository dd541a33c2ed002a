# The commands of the README: `make run`, `make test` and `make bench`.
# JOBS sets how many compile jobs run at once (default: one per core), e.g. `make test JOBS=4`.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: run test deps build-release build-test bench clean

deps:
	bash scripts/deps.sh

build-release:
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

build-test:
	cmake --preset test
	cmake --build --preset test -j $(JOBS)

run: deps build-release
	./build/release/bin/goods_sort $(ARGS)

test: deps build-test
	ctest --preset test

# Runs every benchmark program (files only: build/release/bench also holds CMake's folders) and
# fails when any of them fails.
bench: deps build-release
	@status=0; \
	for b in build/release/bench/*; do \
	  [ -f "$$b" ] && [ -x "$$b" ] || continue; \
	  echo "== $$b"; \
	  "$$b" || { echo "bench: $$b failed"; status=1; }; \
	done; \
	exit $$status

clean:
	rm -rf build

# The libFuzzer targets (fuzz/) run as part of the tests: built with clang when it is installed,
# each for FUZZ_SECONDS (10) at once; see scripts/fuzz.sh.
.PHONY: fuzz
test: fuzz
fuzz: deps
	JOBS=$(JOBS) bash scripts/fuzz.sh
