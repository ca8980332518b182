# make run: set up and start the program.  make test: set up, build and run every test.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test bench fuzz clean

all: build

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash scripts/run-app $(BUILD)

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 600

bench: configure
	@cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@for b in $(BUILD)/bench/bench_*; do [ -f "$$b" ] && [ -x "$$b" ] && "$$b"; done; true

# make fuzz: build the fuzz targets with clang, AddressSanitizer, UndefinedBehaviorSanitizer
# and the standard library's own checks in their own folder, and run each in turn for
# FUZZ_SECONDS; a finding stops it with the crashing input saved beside it.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 300
FUZZ_FLAGS = -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined \
	-D_GLIBCXX_ASSERTIONS -fno-omit-frame-pointer
# target:folder of its executable:seed folder
FUZZERS = metadata_fuzzer:tests/metadata:tests/metadata/fuzz/seeds \
	reply_fuzzer:tests/ftp:tests/ftp/listings \
	listing_fuzzer:tests/ftp:tests/ftp/listings \
	path_fuzzer:tests/ftp:tests/ftp/listings

fuzz: deps
	@bash scripts/install-deps fuzz
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
		-DCMAKE_CXX_FLAGS="$(FUZZ_FLAGS)" -DVEMARIX_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(foreach f,$(FUZZERS),$(word 1,$(subst :, ,$(f))))
	@mkdir -p $(FUZZ_BUILD)/findings
	@set -e; for f in $(FUZZERS); do \
		name=$${f%%:*}; rest=$${f#*:}; dir=$${rest%%:*}; seeds=$${rest#*:}; \
		mkdir -p $(FUZZ_BUILD)/corpus/$$name; \
		$(FUZZ_BUILD)/$$dir/$$name -max_total_time=$(FUZZ_SECONDS) -malloc_limit_mb=64 \
			-artifact_prefix=$(FUZZ_BUILD)/findings/$$name- $(FUZZ_BUILD)/corpus/$$name $$seeds; \
	done

clean:
	@rm -rf $(BUILD)
