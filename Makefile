# Set-up, build, run and test on a Debian 12 machine.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: run test sanitize fuzz bench deps configure build clean

run: build
	$(BUILD_DIR)/shell/tensoria

test: deps configure
	cmake --build $(BUILD_DIR) -j $(JOBS)
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Library tests (solvers only) under AddressSanitizer and UndefinedBehaviorSanitizer.
SANITIZE_DIR ?= build-sanitize
sanitize: deps
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTENSORIA_SOLVERS_ONLY=ON \
	      -DTENSORIA_SANITIZE=ON -DTENSORIA_BUILD_BENCH=OFF
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && ctest --output-on-failure -j $(JOBS)

# The fuzz targets with clang's libFuzzer, FUZZ_SECONDS each, from the committed seeds.
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
fuzz: deps
	@scripts/install-fuzz-deps.sh
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTENSORIA_SOLVERS_ONLY=ON \
	      -DTENSORIA_SANITIZE=ON -DTENSORIA_FUZZ=ON -DTENSORIA_BUILD_BENCH=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_all
	@failed=""; for f in $(FUZZ_DIR)/fuzz/fuzz_*; do \
	  name=$$(basename $$f); corpus=$(FUZZ_DIR)/corpus/$${name#fuzz_}; mkdir -p $$corpus; \
	  echo "== $$name"; $$f -max_total_time=$(FUZZ_SECONDS) -timeout=60 -rss_limit_mb=4096 \
	    -artifact_prefix=$(FUZZ_DIR)/$$name- $$corpus fuzz/corpus/$${name#fuzz_} || failed="$$failed $$name"; \
	done; [ -z "$$failed" ] || { echo "findings (in $(FUZZ_DIR)):$$failed"; exit 1; }

bench: build
	@for b in $(BUILD_DIR)/bench/bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done

deps:
	@scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR)
