# Set-up, build, run and test on a Debian 12 machine.
BUILD_DIR ?= build
SOLVERS_BUILD_DIR ?= build-solvers
JOBS ?= $(shell nproc)
WERROR ?= ON
CMAKE_FLAGS = -DCMAKE_BUILD_TYPE=Release -DTENSORIA_WERROR=$(WERROR)

.PHONY: run test solvers-test sanitize ci bench fuzz deps configure build install package clean

run: build
	$(BUILD_DIR)/shell/tensoria

test: deps configure
	cmake --build $(BUILD_DIR) -j $(JOBS)
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The solver libraries and their tests alone, with Qt Core and the test libraries only.
solvers-test: deps
	cmake -S . -B $(SOLVERS_BUILD_DIR) $(CMAKE_FLAGS) -DTENSORIA_SOLVERS_ONLY=ON -DTENSORIA_BUILD_BENCH=OFF
	cmake --build $(SOLVERS_BUILD_DIR) -j $(JOBS)
	cd $(SOLVERS_BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The solver tests (and their fuzz seeds) under AddressSanitizer and UndefinedBehaviorSanitizer.
SANITIZE_BUILD_DIR ?= build-sanitize
sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTENSORIA_SOLVERS_ONLY=ON \
		-DTENSORIA_SANITIZE=ON -DTENSORIA_BUILD_BENCH=OFF
	cmake --build $(SANITIZE_BUILD_DIR) -j $(JOBS)
	cd $(SANITIZE_BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

ci: test solvers-test sanitize

bench: build
	@for b in $(BUILD_DIR)/bench/bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done

# libFuzzer runs of every fuzz target (clang); FUZZ_SECONDS per target, corpus grown in build-fuzz/,
# findings written there as well. Every target runs before a finding fails the run. Inputs go up
# to 1 MB and every target runs under a memory limit, so that a reader that blows a file up to far
# more memory than its size is a finding; FUZZ_JOBS targets run at the same time.
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 1
FUZZ_FLAGS ?= -max_len=1048576 -malloc_limit_mb=64 -rss_limit_mb=512 -timeout=60
fuzz: deps
	@dpkg-query -W clang libclang-rt-14-dev >/dev/null 2>&1 || { apt-get update -qq && \
		DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends clang libclang-rt-14-dev; }
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTENSORIA_FUZZ=ON \
		-DTENSORIA_BUILD_TESTS=OFF -DTENSORIA_BUILD_BENCH=OFF
	cmake --build build-fuzz -j $(JOBS) --target fuzz_all
	@ls build-fuzz/fuzz/fuzz_* | xargs -P $(FUZZ_JOBS) -I{} sh -c 't=$$(basename {}); \
		mkdir -p build-fuzz/corpus/$$t && cp -n fuzz/corpus/$$t/* build-fuzz/corpus/$$t/ ; \
		{} -max_total_time=$(FUZZ_SECONDS) $(FUZZ_FLAGS) -artifact_prefix=build-fuzz/$$t- \
			build-fuzz/corpus/$$t > build-fuzz/$$t.log 2>&1 || { echo "fuzz finding: $$t"; touch build-fuzz/$$t.failed; }; \
		grep -h "^Done\|^#.*DONE" build-fuzz/$$t.log | sed "s/^/$$t: /"'; \
	failed=$$(ls build-fuzz/*.failed 2>/dev/null); rm -f build-fuzz/*.failed; \
		[ -z "$$failed" ] || { echo "fuzz findings in build-fuzz/: $$failed"; exit 1; }

deps:
	@scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The program, its databases, help and desktop entry below PREFIX (bin/, share/tensoria/,
# share/applications/, share/icons/); DESTDIR stages the install for a package.
PREFIX ?= /usr/local
install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# A Debian package of the same install (tensoria_<version>_<arch>.deb in the build folder).
package: build
	cd $(BUILD_DIR) && cpack -G DEB

clean:
	rm -rf $(BUILD_DIR) $(SOLVERS_BUILD_DIR) $(SANITIZE_BUILD_DIR)
