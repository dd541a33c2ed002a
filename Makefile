# The two commands of the README: `make run` and `make test`.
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

bench: deps build-release
	@for b in build/release/bench/*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf build

# The libFuzzer targets (fuzz/) run as part of the tests: built with clang when it is installed,
# each for FUZZ_SECONDS (10) at once; see scripts/fuzz.sh.
.PHONY: fuzz
test: fuzz
fuzz: deps
	JOBS=$(JOBS) bash scripts/fuzz.sh
