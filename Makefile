# Two commands do everything on a fresh Debian 12 machine:
#   make play    set up, build and launch the game
#   make check   set up, build and run every test
# and the browser build:
#   make web        the page in build-web/dist/ (Emscripten)
#   make web-serve  serve it on 127.0.0.1
#   make web-check  test it in headless Chromium
# `make check CXX=clang++` builds and tests with another compiler in its own
# tree (build-clang++), leaving the default build alone.
ifeq ($(origin CXX),command line)
BUILD ?= build-$(notdir $(CXX))
COMPILERS = -DCMAKE_CXX_COMPILER=$(CXX) -DCMAKE_C_COMPILER=$(subst g++,gcc,$(subst clang++,clang,$(CXX)))
endif
BUILD ?= build
PREFIX ?= /usr/local
DESTDIR ?=
WEB_BUILD ?= build-web
JOBS ?= $(shell nproc)
PACKAGES = build-essential cmake pkg-config libsdl1.2-compat-dev libsdl-mixer1.2-dev \
           libmodplug-dev zlib1g-dev libasound2-dev libgtest-dev libbenchmark-dev \
           desktop-file-utils appstream groff-base dpkg-dev \
           libpng-dev nlohmann-json3-dev libcadical-dev \
           clang-14 libclang-rt-14-dev
# Only for the whole-game part of make bench: a virtual X server and the X
# client libraries its driver needs.
BENCH_PACKAGES = xvfb libx11-dev libxtst-dev libxdamage-dev
SUDO = $(shell [ "$$(id -u)" = 0 ] || echo sudo)
# The build's own sub-makes would otherwise announce every directory.
MAKEFLAGS += --no-print-directory

# Only the browser build needs these.
WEB_PACKAGES = emscripten chromium
WEB_PORT ?= 8080

# Runs ctest in directory $(1) with arguments $(2) and environment $(3),
# quietly: passing tests are left out, so what shows is each failure with
# its output and the summary. Fails as ctest does.
quiet_ctest = cd $(1) && { $(3) ctest --output-on-failure -j $(JOBS) $(2); echo $$? > ctest-status; } 2>&1 \
  | grep -vE '^ *Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +\#[0-9]+: .* Passed +[0-9.]+ sec$$|^$$'; \
  exit $$(cat ctest-status)

.PHONY: all setup install-packages build play check bench install uninstall deb clean fuzz fuzz-build fuzz-replay \
        check-asan check-tsan soak quit-soak web-setup web web-serve web-check

all: build

setup:
	@$(MAKE) --no-print-directory install-packages WANTED="$(PACKAGES)"

install-packages:
	@missing=$$(for p in $(WANTED); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing: $$missing"; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

$(BUILD)/CMakeCache.txt: | setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(COMPILERS)

build: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# Quiet like check: the build's log is shown only when it fails.
play: setup $(BUILD)/CMakeCache.txt
	@echo "Building (log in $(BUILD)/build.log)"
	@cmake --build $(BUILD) -j $(JOBS) > $(BUILD)/build.log 2>&1 || { tail -n 80 $(BUILD)/build.log; exit 1; }
	@cd $(BUILD) && ./vorp

# Quiet: the build's log is shown only when it fails, and passing tests are
# left out, so what shows is each failure with its output and the summary.
check: setup $(BUILD)/CMakeCache.txt
	@echo "Building (log in $(BUILD)/build.log)"
	@cmake --build $(BUILD) -j $(JOBS) > $(BUILD)/build.log 2>&1 || { tail -n 80 $(BUILD)/build.log; exit 1; }
	@$(call quiet_ctest,$(BUILD))
	@if [ -n "$(CLANG)" ]; then $(MAKE) fuzz-replay; \
	  else echo "No clang++: the seed corpora ran through the plain replay driver only"; fi

# ---- Fuzzing, sanitizers and soak (not run by CI; see the README) ----
CLANG := $(shell command -v clang++ 2>/dev/null || command -v clang++-14 2>/dev/null)
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_RUNS ?= -1
FUZZ_TARGETS ?= archive level level_text settings highscore picture_header wav_header \
               module_header song_text effect_text sim_input level_code replay_file
SANITIZERS = -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer
SAN_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:quarantine_size_mb=16 \
          LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer/lsan.supp:print_suppressions=0 \
          UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ASAN_CONFIG = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS="$(SANITIZERS)" \
              -DCMAKE_C_FLAGS="$(SANITIZERS)" -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZERS)"

# The fuzz targets and the game code under them, built by Clang with
# libFuzzer, address, undefined-behaviour and leak checks.
fuzz-build: setup
	@[ -n "$(CLANG)" ] || { echo "make fuzz needs clang++ (Debian: clang-14, libclang-rt-14-dev)"; exit 1; }
	@echo "Building the sanitized fuzz targets (log in $(FUZZ_BUILD).log)"
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORP_FUZZ_ONLY=ON -DVORP_LIBFUZZER=ON \
	  -DCMAKE_CXX_COMPILER=$(CLANG) -DCMAKE_C_COMPILER=$(subst clang++,clang,$(CLANG)) \
	  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link $(SANITIZERS)" -DCMAKE_C_FLAGS="$(SANITIZERS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZERS)" > $(FUZZ_BUILD).log 2>&1 \
	  && cmake --build $(FUZZ_BUILD) -j $(JOBS) >> $(FUZZ_BUILD).log 2>&1 || { tail -n 60 $(FUZZ_BUILD).log; exit 1; }

# Every seed through every sanitized target: seconds, part of make check.
fuzz-replay: fuzz-build
	@$(call quiet_ctest,$(FUZZ_BUILD),-L fuzz,$(SAN_ENV))

# Each target for FUZZ_SECONDS (or FUZZ_RUNS executions, if that comes
# first), growing its corpus in $(FUZZ_BUILD)/corpus; a finding stops the
# run and is kept as $(FUZZ_BUILD)/crash-*.
fuzz: fuzz-build
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$t; \
	  dict=; [ -f fuzz/dict/$$t.dict ] && dict=-dict=fuzz/dict/$$t.dict; \
	  echo "== $$t ($(FUZZ_SECONDS) s)"; \
	  SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy $(SAN_ENV) $(FUZZ_BUILD)/fuzz/fuzz_$$t $$dict \
	    -max_total_time=$(FUZZ_SECONDS) -runs=$(FUZZ_RUNS) -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/ \
	    $(FUZZ_BUILD)/corpus/$$t fuzz/corpus/$$t > $(FUZZ_BUILD)/fuzz-$$t.log 2>&1 \
	    || { tail -n 40 $(FUZZ_BUILD)/fuzz-$$t.log; exit 1; }; \
	  grep -E '^stat::number_of_executed_units|DONE' $(FUZZ_BUILD)/fuzz-$$t.log; \
	done

# The whole test suite built with address and undefined-behaviour checks.
check-asan: setup
	@echo "Building with ASan and UBSan (log in build-asan.log)"
	@cmake -S . -B build-asan $(ASAN_CONFIG) > build-asan.log 2>&1 \
	  && cmake --build build-asan -j $(JOBS) >> build-asan.log 2>&1 || { tail -n 60 build-asan.log; exit 1; }
	@$(call quiet_ctest,build-asan,,$(SAN_ENV))

# The audio and threaded tests built with ThreadSanitizer.
check-tsan: setup
	@echo "Building with TSan (log in build-tsan.log)"
	@cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS=-fsanitize=thread \
	  -DCMAKE_C_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread > build-tsan.log 2>&1 \
	  && cmake --build build-tsan -j $(JOBS) --target test_audio test_levels archives >> build-tsan.log 2>&1 \
	  || { tail -n 60 build-tsan.log; exit 1; }
	@cd build-tsan && export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" SDL_AUDIODRIVER=dummy \
	  SDL_VIDEODRIVER=dummy && ./test_audio --gtest_brief=1 && ./test_levels --gtest_brief=1

# The whole game on random input for SOAK_FRAMES frames under ASan and
# UBSan; fails on a sanitizer report or memory growth after warm-up.
SOAK_FRAMES ?= 200000
soak: setup
	@cmake -S . -B build-asan $(ASAN_CONFIG) > build-asan.log 2>&1 \
	  && cmake --build build-asan -j $(JOBS) --target vorp-soak archives >> build-asan.log 2>&1 \
	  || { tail -n 60 build-asan.log; exit 1; }
	cd build-asan && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy $(SAN_ENV) ./vorp-soak $(SOAK_FRAMES)

# The quit loop of make check made long: the real game started QUIT_RUNS
# times (QUIT_JOBS at once) and ended by SIGINT, SIGTERM, the window's
# close request or EXIT at a random moment; every run must exit 0 with
# vorp.cfg and vorp.hi whole. Ends with "quit soak: N runs, F failures".
QUIT_RUNS ?= 2000
QUIT_JOBS ?= 4
quit-soak: build
	cd $(BUILD) && VORP_QUIT_RUNS=$(QUIT_RUNS) VORP_QUIT_JOBS=$(QUIT_JOBS) VORP_QUIT_LABEL="quit soak" \
	  ./test_quit --gtest_brief=1

bench: build
	@$(MAKE) --no-print-directory install-packages WANTED="$(BENCH_PACKAGES)"
	cmake $(BUILD) > /dev/null
	cmake --build $(BUILD) -j $(JOBS) --target vorp-bench vorp-edit-bench vorp-solve-bench
	cd $(BUILD) && ./bench/vorp-bench
	@if command -v xvfb-run > /dev/null && \
	    cmake --build $(BUILD) --target help | grep -q vorp-window-bench; then \
	  cmake --build $(BUILD) -j $(JOBS) --target vorp-window-bench && \
	  xvfb-run -a -s "-screen 0 1280x1024x24" $(BUILD)/bench/vorp-window-bench $(BUILD)/vorp $(BUILD)/data; \
	else \
	  echo "window: skipped (no Xvfb or no X client libraries)"; \
	fi
	cd $(BUILD) && ./bench/vorp-edit-bench
	cd $(BUILD) && ./bench/vorp-solve-bench

# Installs into $(DESTDIR)$(PREFIX): the game in games/, its data in
# share/games/vorp/data, menu entry, icons, metainfo and man page.
# The list of what it wrote is kept for make uninstall (the tests install
# elsewhere and overwrite CMake's own list).
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"
	@cp $(BUILD)/install_manifest.txt $(BUILD)/installed-files.txt

# Removes exactly the files of the last make install from this tree, and
# the game's own folders it leaves empty.
uninstall:
	@[ -f $(BUILD)/installed-files.txt ] || \
	  { echo "Nothing to uninstall: make install keeps its list in $(BUILD)/installed-files.txt, and there is none"; exit 1; }
	@cmake -DINSTALLED=$(BUILD)/installed-files.txt -P cmake/uninstall.cmake

# $(BUILD)/vorp_<version>_<arch>.deb, installing under /usr; its fields and
# layout are checked right away, and by lintian (installed here), which must
# find no error and no warning.
DEB_PACKAGES = lintian
deb: build
	@$(MAKE) --no-print-directory install-packages WANTED="$(DEB_PACKAGES)"
	cmake --build $(BUILD) --target deb

clean:
	rm -rf $(BUILD) $(WEB_BUILD)

web-setup:
	@$(MAKE) --no-print-directory install-packages WANTED="$(WEB_PACKAGES) \
	  $$(command -v node >/dev/null || echo nodejs) $$(command -v npm >/dev/null || echo npm)"

# The native tree comes first: its tools make the archives the page loads.
# Emscripten's JS tools need Debian's node modules, which a node from
# elsewhere does not look for.
web: export NODE_PATH := /usr/share/nodejs
web: setup web-setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target archives vorp-shots
	cmake --build $(BUILD) --target web-icons
	JOBS=$(JOBS) web/build-libs.sh $(WEB_BUILD)/libs
	emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DVORP_WEB_LIBS=$(abspath $(WEB_BUILD))/libs -DVORP_WEB_DATA=$(abspath $(BUILD))/data \
	  -DVORP_WEB_ICONS=$(abspath $(BUILD))/gen/web-icons >/dev/null
	cmake --build $(WEB_BUILD) -j $(JOBS)
	@echo "The page is in $(WEB_BUILD)/dist/ (make web-serve to play it; edit.html there is the level editor)"

web-serve: web
	node web/serve.mjs $(WEB_BUILD)/dist $(WEB_PORT)

web-check: web
	@cmake --build $(BUILD) -j $(JOBS) --target vorp-solve vorp-levelc > /dev/null
	@mkdir -p $(WEB_BUILD)/driver
	cp tests/web/package.json tests/web/package-lock.json $(WEB_BUILD)/driver/
	cd $(WEB_BUILD)/driver && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
	node tests/web/web_check.mjs --dist $(WEB_BUILD)/dist --native $(BUILD) \
	  --work $(WEB_BUILD)/check --driver $(WEB_BUILD)/driver
