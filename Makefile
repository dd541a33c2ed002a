# The commands of the README: `make run`, `make test` and `make bench`.
# JOBS sets how many compile jobs run at once (default: one per core), e.g. `make test JOBS=4`.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: run test test-costs deps build-release build-test bench clean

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

# A fresh build folder has no timings of an earlier run, and CTest would start the longest cases
# whenever their turn came, leaving them alone at the end: tests/ctest_costs.txt (the cases of 5 s
# or more, `make test-costs` writes it from the last run) seeds the timings so that they start first.
COSTS = build/test/Testing/Temporary/CTestCostData.txt
# Test cases at once: the sanitized whole-game cases take up to a gigabyte each and their software
# rendering uses several threads, so more at once makes the longest ones slower, not the run shorter.
CTEST_JOBS ?= 8
test: deps build-test
	@mkdir -p build $(dir $(COSTS))
	@[ -f $(COSTS) ] || cp tests/ctest_costs.txt $(COSTS)
	ctest --preset test -j $(CTEST_JOBS)

# Keeps the last run's cases of 5 s or more, longest first, as the seed of a fresh build's timings.
test-costs:
	@awk 'NF == 3 && $$3 + 0 >= 5 { printf "%s 1 %.1f\n", $$1, $$3 } $$1 == "---" { exit }' $(COSTS) \
	  | sort -k3 -g -r > tests/ctest_costs.txt && echo "---" >> tests/ctest_costs.txt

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
