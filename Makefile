# Set-up, build, run and test on a Debian 12 machine.
BUILD_DIR ?= build
SOLVERS_BUILD_DIR ?= build-solvers
JOBS ?= $(shell nproc)
WERROR ?= ON
# The check that every header compiles on its own runs in CI (.ci/run sets HEADER_CHECK=ON); a
# plain `make test` leaves it out.
HEADER_CHECK ?= OFF
CMAKE_FLAGS = -DCMAKE_BUILD_TYPE=Release -DTENSORIA_WERROR=$(WERROR) -DTENSORIA_HEADER_CHECK=$(HEADER_CHECK)
# A new build folder is made for Ninja (scripts/install-deps.sh installs it); a folder keeps the
# generator it was made with. Evaluated when a folder is configured, after the packages are in.
export CMAKE_GENERATOR ?= $(if $(shell command -v ninja),Ninja,Unix Makefiles)
# Compilations are cached where ccache is installed; each checkout hashes its paths relative to
# itself, so clones in other folders share the cache. The precompiled headers are remade in each
# build folder: the sloppiness lets ccache take them and the sources that use them.
ifneq ($(shell command -v ccache),)
export CMAKE_CXX_COMPILER_LAUNCHER ?= ccache
export CCACHE_BASEDIR ?= $(CURDIR)
export CCACHE_SLOPPINESS ?= pch_defines,time_macros,include_file_mtime,include_file_ctime
# ccache takes a source's headers from the compiler's own dependency file instead of running the
# preprocessor once more for every source it has not seen.
export CCACHE_DEPEND ?= 1
endif
# The compilers' memory in large pages where the system offers them: about half the page faults of a
# Qt-heavy source, which a virtual machine makes costly. Only for the builds, not the tests.
COMPILE_ENV = env GLIBC_TUNABLES=$(if $(GLIBC_TUNABLES),$(GLIBC_TUNABLES):)glibc.malloc.hugetlb=1
# scripts/ci-timing sets TIMING_LOG: each stage below then appends its wall and CPU time to it.
STAGE = $(if $(TIMING_LOG),scripts/timed-stage $(TIMING_LOG) $(1))

.PHONY: run test first-build-note solvers-test sanitize tsan ci bench fuzz deps configure build install package clean

run: build
	$(BUILD_DIR)/shell/tensoria

test: first-build-note deps configure
	$(call STAGE,test.build) $(COMPILE_ENV) cmake --build $(BUILD_DIR) -j $(JOBS)
	$(call STAGE,test.tests) env QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# What a first build costs, measured with scripts/ci-timing: 36 CPU-minutes for the build of
# `make test` with the header check (compiler cache empty, two cores; 52 before ccache's depend mode
# and the large pages), its tests about 3; the note rounds up to 40 (some 5 to 6 minutes wall on 8
# jobs). Said before a build folder is first made.
FIRST_BUILD_CPU_MINUTES = 40
first-build-note:
	@[ -f $(BUILD_DIR)/CMakeCache.txt ] || echo "make test: the first build takes about \
	$$(( $(FIRST_BUILD_CPU_MINUTES) / $(JOBS) + 1 )) minutes with $(JOBS) jobs when the compiler cache is \
	empty (about $(FIRST_BUILD_CPU_MINUTES) CPU-minutes), then the tests about a minute; later builds \
	compile only what changed."

# The solver libraries configured and built alone, with Qt Core only: the configuration fails when a
# solver folder finds any other package. Their tests are the same programs with the same flags as
# in `make test`, which builds and runs them.
SOLVER_LIBRARIES = tensoria_core tensoria_layered
solvers-test: deps
	$(call STAGE,solvers.configure) cmake -S . -B $(SOLVERS_BUILD_DIR) $(CMAKE_FLAGS) -DTENSORIA_SOLVERS_ONLY=ON \
		-DTENSORIA_BUILD_BENCH=OFF -DTENSORIA_HEADER_CHECK=OFF
	$(call STAGE,solvers.build) $(COMPILE_ENV) cmake --build $(SOLVERS_BUILD_DIR) -j $(JOBS) --target $(SOLVER_LIBRARIES)

# Every library and window test (and the fuzz seeds) under AddressSanitizer and
# UndefinedBehaviorSanitizer, windows offscreen; any report fails its test. Leaks that system
# libraries keep until exit are suppressed (tests/sanitizers/lsan-system.supp). The tests labelled
# not-sanitized (slow accuracy sweeps, see tests/CMakeLists.txt) are left out. A crash of the leak
# checker's own tracer at a program's exit runs the failed tests once more (scripts/sanitized-tests).
SANITIZE_BUILD_DIR ?= build-sanitize
SANITIZE_ENV = QT_QPA_PLATFORM=offscreen \
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan-system.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
sanitize: deps
	$(call STAGE,sanitize.configure) cmake -S . -B $(SANITIZE_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DTENSORIA_SANITIZE=ON -DTENSORIA_SOLVERS_ONLY=OFF -DTENSORIA_BUILD_BENCH=OFF -DTENSORIA_HEADER_CHECK=OFF \
		-DTENSORIA_WERROR=$(WERROR)
	$(call STAGE,sanitize.build) $(COMPILE_ENV) cmake --build $(SANITIZE_BUILD_DIR) -j $(JOBS)
	$(call STAGE,sanitize.tests) env $(SANITIZE_ENV) scripts/sanitized-tests $(SANITIZE_BUILD_DIR) $(JOBS)

# ThreadSanitizer: the worker pool and the job manager, and the line, map, load-depth and tool runs stopped at random
# moments (not in CI: it needs a build of its own).
TSAN_BUILD_DIR ?= build-tsan
TSAN_TESTS = tensoria_core_tests tensoria_results_tests tensoria_tools_tests
tsan: deps
	cmake -S . -B $(TSAN_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTENSORIA_TSAN=ON \
		-DTENSORIA_BUILD_BENCH=OFF -DTENSORIA_WERROR=$(WERROR)
	$(COMPILE_ENV) cmake --build $(TSAN_BUILD_DIR) -j $(JOBS) --target $(TSAN_TESTS)
	cd $(TSAN_BUILD_DIR)/tests && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 ./tensoria_core_tests \
		--gtest_filter='WorkerPool*:Jobs*' && TSAN_OPTIONS=halt_on_error=1 ./results/tensoria_results_tests \
		--gtest_filter='GraphRuns*:MapCalculation*:LineCalculation*:LoadDepth*' && \
		TSAN_OPTIONS=halt_on_error=1 ./tensoria_tools_tests --gtest_filter='ToolRuns*:CritLoad*'

ci: HEADER_CHECK = ON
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
	$(COMPILE_ENV) cmake --build build-fuzz -j $(JOBS) --target fuzz_all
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
	$(call STAGE,test.configure) cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)

build: configure
	$(COMPILE_ENV) cmake --build $(BUILD_DIR) -j $(JOBS)

# The program, its databases, help and desktop entry below PREFIX (bin/, share/tensoria/,
# share/applications/, share/icons/); DESTDIR stages the install for a package.
PREFIX ?= /usr/local
install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# A Debian package of the same install (tensoria_<version>_<arch>.deb in the build folder).
package: build
	cd $(BUILD_DIR) && cpack -G DEB

clean:
	rm -rf $(BUILD_DIR) $(SOLVERS_BUILD_DIR) $(SANITIZE_BUILD_DIR) $(TSAN_BUILD_DIR)
