# The commands of the README: `make run`, `make test` and `make bench`.
# JOBS sets how many compile jobs run at once (default: one per core), e.g. `make test JOBS=4`.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: run test test-each test-costs deps build-release build-test bench clean

deps:
	bash scripts/deps.sh

build-release:
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

# EACH=ON registers every test case as a CTest test of its own instead of the suites' shards (see
# test-each).
EACH ?= OFF
build-test:
	cmake --preset test -DGAME_TEST_EACH=$(EACH)
	cmake --build --preset test -j $(JOBS)

run: deps build-release
	./build/release/bin/goods_sort $(ARGS)

# Each suite runs as a few shuffled shards of its cases (one process each, see
# cmake/GameTargets.cmake). tests/ctest_costs.txt holds how many shards each suite has and their
# last times, so that CTest starts the longest first even in a fresh build folder;
# `make test-costs` renews it from the last run's case times.
COSTS = build/test/Testing/Temporary/CTestCostData.txt
# Tests at once, and the software rasteriser's (llvmpipe's) threads in each. Measured on the
# 15-core machine, busy (load 50-85): engine_render_gl_tests took 15 s of processor time with
# llvmpipe's default (a thread per core), 11.5 s with LP_NUM_THREADS=0 (drawing in the test's own
# thread) and no more wall time (12.5 s against 15 s); engine_ui_test 6 s against 5 s, and 11.5 s
# of wall time against 6 s, the threads' start costing more than they draw. So no rasteriser
# threads: each test is one core. 4, 8, 12 and 15 copies at once of the same program each took
# 5.9 s of the batch's time: on a busy machine more jobs only take more of it, but on an idle one
# (CI) the run is bound by its processor time. The shards' times in tests/ctest_costs.txt (taken in
# a fresh clone's `make test`, beside the fuzz build, load ~15) add up to some 3580 s, the longest
# 170 s: at 8 jobs the run takes at least 450 s, at 11 some 325 s, and only from 21 would the
# longest shard bound it. 11 tests and the fuzz build's 4 jobs (below) fill the
# 15 cores while both run; on a shared machine, `make test CTEST_JOBS=8` leaves room for others.
CTEST_JOBS ?= 11
LP_NUM_THREADS ?= 0
export LP_NUM_THREADS
# The fuzz targets (fuzz/, a clang build of their own, see scripts/fuzz.sh) build and run with
# FUZZ_JOBS compile jobs in the background while CTest runs: scripts/test_and_fuzz.sh prints CTest's
# output, then the fuzz run's, and fails when either fails. The fuzz build (a unity build, some 60
# units) ends well before the tests at 4 jobs.
FUZZ_JOBS ?= 4
test: deps build-test
	@mkdir -p build $(dir $(COSTS))
	@[ -f $(COSTS) ] || cp tests/ctest_costs.txt $(COSTS)
	CTEST_JOBS=$(CTEST_JOBS) FUZZ_JOBS=$(FUZZ_JOBS) bash scripts/test_and_fuzz.sh

# Every case as a test of its own, one process each (no shuffling): for finding which case of a
# failing shard fails on its own. `make test` goes back to the shards.
test-each: deps
	$(MAKE) build-test EACH=ON
	ctest --preset test -j $(CTEST_JOBS)

# Renews tests/ctest_costs.txt (the suites' shards and their times) from the last `make test`.
test-costs:
	python3 scripts/test_costs.py build/test tests/ctest_costs.txt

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

# The libFuzzer targets (fuzz/) alone: built with clang when it is installed, each for
# FUZZ_SECONDS (10) at once; see scripts/fuzz.sh. `make test` runs them as well.
.PHONY: fuzz
fuzz: deps
	JOBS=$(JOBS) bash scripts/fuzz.sh
