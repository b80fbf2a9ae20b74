# The two entry points of the README. Both install what is missing first (scripts/bootstrap).
JOBS ?= $(shell nproc)
BUILD ?= build/release
ASAN_BUILD ?= build/asan
BENCH_BUILD ?= build/optimised

.PHONY: bootstrap build run test test-release test-asan test-fuzz bench clean

bootstrap:
	scripts/bootstrap

build: bootstrap
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/apps/orv/orv $(ARGS)

# The fuzz run goes first so that the last lines of the run are the test summaries.
test: test-fuzz test-release test-asan

# The bootstrap has installed the font packages, so the text tests treat a missing face as a failure.
test-release: build
	cd $(BUILD) && ORV_REQUIRE_FONTS=1 ctest --output-on-failure -j $(JOBS)

test-asan: bootstrap
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORV_SANITIZE=ON -DORV_BUILD_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ORV_REQUIRE_FONTS=1 ctest --output-on-failure -j $(JOBS)

# The binary table readers under libFuzzer, in a clang tree of their own, for a bounded time over a corpus of
# valid tables (the seeds in fuzz/corpus and the tables the build writes). Missing clang fails the target.
FUZZ_BUILD ?= build/fuzz
FUZZ_SECONDS ?= 30
test-fuzz: bootstrap build
	@command -v clang++-14 >/dev/null || { echo "test-fuzz: clang++-14 is missing (scripts/bootstrap installs clang-14 and libclang-rt-14-dev)"; exit 1; }
	cmake -S fuzz -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++-14
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	rm -rf $(FUZZ_BUILD)/corpus && mkdir -p $(FUZZ_BUILD)/corpus
	cp fuzz/corpus/* $(FUZZ_BUILD)/corpus/
	cp assets/Resources/Configs/*.txt $(FUZZ_BUILD)/corpus/ 2>/dev/null || true
	@echo "test-fuzz: $(FUZZ_SECONDS) s over the table readers (log: $(FUZZ_BUILD)/fuzz.log)"
	@$(FUZZ_BUILD)/orv_fuzz_tables -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 \
		-artifact_prefix=$(FUZZ_BUILD)/ $(FUZZ_BUILD)/corpus > $(FUZZ_BUILD)/fuzz.log 2>&1 \
		|| { tail -n 60 $(FUZZ_BUILD)/fuzz.log; echo "test-fuzz: the fuzzer found a fault"; exit 1; }
	@tail -n 2 $(FUZZ_BUILD)/fuzz.log

# The budgets are for an optimised build without debug information: a tree of its own, without the tests.
bench: bootstrap
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DORV_BUILD_TESTS=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	@for b in $(BENCH_BUILD)/bench/orv_bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf build
