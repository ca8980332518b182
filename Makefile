# make run: install what the program needs, build it alone (no test, no benchmark) and start
# it. make test: install what the tests need too, build the tests with AddressSanitizer and
# UndefinedBehaviorSanitizer in their own folder, run them one by one (ctest), then run each
# test binary whole, in one process, and check the counting of arithmetic decoding against
# the library's own count where its source can be had; its last line sums up, saying where
# that check was skipped.
BUILD ?= build
TEST_BUILD ?= build-test
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# The sanitizers need line numbers in their reports, not variables: -g1 is enough and much
# cheaper to compile and link than -g; -O1 is what they are meant to run at.
TEST_FLAGS = -DVEMARIX_ASAN=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"

.PHONY: all deps deps-test configure configure-test build run test bench fuzz clean

all: build

deps:
	@bash scripts/install-deps

deps-test:
	@bash scripts/install-deps test

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
		-DVEMARIX_BENCHMARKS=OFF $(CMAKE_FLAGS) >/dev/null

configure-test: deps-test
	@cmake -S . -B $(TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(TEST_FLAGS) $(CMAKE_FLAGS) >/dev/null

# The program and what it links: no test, no benchmark.
build: configure
	@cmake --build $(BUILD) -j $(JOBS) --target vemarix

run: build
	@bash scripts/run-app $(BUILD)

# Memory errors and undefined behaviour fail the run; objects still held when a test process
# ends (windows kept by their implicit instances, Qt's own) are not looked for.
test: export ASAN_OPTIONS = detect_leaks=0
test: export LSAN_OPTIONS = suppressions=$(CURDIR)/scripts/sanitizer-suppressions/lsan.supp:print_suppressions=0
test: export UBSAN_OPTIONS = print_stacktrace=1
test: configure-test
	@cmake --build $(TEST_BUILD) -j $(JOBS) --target test_binaries
	@cd $(TEST_BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 600
	@bash scripts/run-tests-whole $(TEST_BUILD) $(JOBS)
	@bash scripts/check-arithmetic-count $(TEST_BUILD)
	@echo "make test: summary: every test passed, one by one and each binary whole; the counting of arithmetic decoding: $$(cat $(TEST_BUILD)/arithmetic-count-check 2>/dev/null || echo unknown)"

# The benchmarks start the tests' servers and read their fixtures: the tests' set-up.
bench: deps-test
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
		-DVEMARIX_BENCHMARKS=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@for b in $(BUILD)/bench/bench_*; do [ -f "$$b" ] && [ -x "$$b" ] && "$$b"; done; true

# make fuzz: build the fuzz targets with clang, AddressSanitizer, UndefinedBehaviorSanitizer
# and the standard library's own checks in their own folder, and run each in turn for
# FUZZ_SECONDS; a finding stops it with the crashing input saved beside it. An input that
# holds a target longer than FUZZ_TIMEOUT seconds is a finding: a hang. The JPEG target
# decodes any file the program would open, up to the most work a photo may ask, and itself
# aborts on a decoding that asks more work than it was charged, its scans coded by
# arithmetic held against the counting libjpeg of scripts/counting-libjpeg, which the
# targets load where it can be had: its timeout (JPEG_FUZZ_TIMEOUT) is beyond what that
# bound allows, for a decoding that never ends.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 300
FUZZ_TIMEOUT ?= 5
JPEG_FUZZ_TIMEOUT ?= 60
FUZZ_FLAGS = -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined \
	-D_GLIBCXX_ASSERTIONS -fno-omit-frame-pointer
# target:folder of its executable:seed folder:timeout
FUZZERS = metadata_fuzzer:tests/metadata:tests/metadata/fuzz/seeds:$(FUZZ_TIMEOUT) \
	reply_fuzzer:tests/ftp:tests/ftp/listings:$(FUZZ_TIMEOUT) \
	listing_fuzzer:tests/ftp:tests/ftp/listings:$(FUZZ_TIMEOUT) \
	path_fuzzer:tests/ftp:tests/ftp/listings:$(FUZZ_TIMEOUT) \
	profile_fuzzer:tests/framework/imaging:tests/framework/imaging/colour/fuzz/seeds:$(FUZZ_TIMEOUT) \
	jpeg_fuzzer:tests/framework/imaging:tests/framework/imaging/jpeg/fuzz/seeds:$(JPEG_FUZZ_TIMEOUT) \
	png_fuzzer:tests/framework/imaging:tests/framework/imaging/png/fuzz/seeds:$(FUZZ_TIMEOUT) \
	gif_fuzzer:tests/framework/imaging:tests/framework/imaging/gif/fuzz/seeds:$(FUZZ_TIMEOUT) \
	pict_fuzzer:tests/framework/imaging:tests/framework/imaging/pict/fuzz/seeds:$(FUZZ_TIMEOUT) \
	tiff_directory_fuzzer:tests/framework/imaging:tests/framework/imaging/tiff/fuzz/seeds:$(FUZZ_TIMEOUT) \
	tiff_pixels_fuzzer:tests/framework/imaging:tests/framework/imaging/tiff/fuzz/seeds:$(FUZZ_TIMEOUT) \
	probe_fuzzer:tests/framework/imaging:tests/framework/imaging/fuzz/header-seeds:$(FUZZ_TIMEOUT)

fuzz: deps-test
	@bash scripts/install-deps fuzz
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
		-DCMAKE_CXX_FLAGS="$(FUZZ_FLAGS)" -DVEMARIX_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(foreach f,$(FUZZERS),$(word 1,$(subst :, ,$(f))))
	@mkdir -p $(FUZZ_BUILD)/findings
	@set -e; counting="$$(bash scripts/counting-libjpeg)"; \
	[ -n "$$counting" ] || echo "make fuzz: no counting libjpeg: the JPEG target checks no scan's decisions"; \
	for f in $(FUZZERS); do \
		name=$${f%%:*}; rest=$${f#*:}; dir=$${rest%%:*}; rest=$${rest#*:}; seeds=$${rest%%:*}; \
		timeout=$${rest#*:}; \
		mkdir -p $(FUZZ_BUILD)/corpus/$$name; \
		LD_LIBRARY_PATH="$$counting" $(FUZZ_BUILD)/$$dir/$$name -max_total_time=$(FUZZ_SECONDS) -timeout=$$timeout -malloc_limit_mb=64 \
			-artifact_prefix=$(FUZZ_BUILD)/findings/$$name- $(FUZZ_BUILD)/corpus/$$name $$seeds; \
	done

clean:
	@rm -rf $(BUILD) $(TEST_BUILD)
