# Two commands do everything on a fresh Debian 12 machine:
#   make play    set up, build and launch the game
#   make check   set up, build and run every test
BUILD ?= build
PREFIX ?= /usr/local
DESTDIR ?=
JOBS ?= $(shell nproc)
PACKAGES = build-essential cmake pkg-config libsdl1.2-compat-dev libsdl-mixer1.2-dev \
           libmodplug-dev zlib1g-dev libgtest-dev libbenchmark-dev \
           desktop-file-utils appstream groff-base dpkg-dev \
           libpng-dev nlohmann-json3-dev
# Only for the whole-game part of make bench: a virtual X server and the X
# client libraries its driver needs.
BENCH_PACKAGES = xvfb libx11-dev libxtst-dev libxdamage-dev
SUDO = $(shell [ "$$(id -u)" = 0 ] || echo sudo)
# The build's own sub-makes would otherwise announce every directory.
MAKEFLAGS += --no-print-directory

.PHONY: all setup install-packages build play check bench install deb clean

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
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

play: build
	cd $(BUILD) && ./vorp

# Quiet: the build's log is shown only when it fails, and passing tests are
# left out, so what shows is each failure with its output and the summary.
check: setup $(BUILD)/CMakeCache.txt
	@echo "Building (log in $(BUILD)/build.log)"
	@cmake --build $(BUILD) -j $(JOBS) > $(BUILD)/build.log 2>&1 || { tail -n 80 $(BUILD)/build.log; exit 1; }
	@cd $(BUILD) && { ctest --output-on-failure -j $(JOBS); echo $$? > ctest-status; } 2>&1 \
	  | grep -vE '^ *Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec$$|^$$'; \
	  exit $$(cat ctest-status)

bench: build
	@$(MAKE) --no-print-directory install-packages WANTED="$(BENCH_PACKAGES)"
	cmake $(BUILD) > /dev/null
	cmake --build $(BUILD) -j $(JOBS) --target vorp-bench vorp-edit-bench
	cd $(BUILD) && ./bench/vorp-bench
	@if command -v xvfb-run > /dev/null && \
	    cmake --build $(BUILD) --target help | grep -q vorp-window-bench; then \
	  cmake --build $(BUILD) -j $(JOBS) --target vorp-window-bench && \
	  xvfb-run -a -s "-screen 0 1280x1024x24" $(BUILD)/bench/vorp-window-bench $(BUILD)/vorp $(BUILD)/data; \
	else \
	  echo "window: skipped (no Xvfb or no X client libraries)"; \
	fi
	cd $(BUILD) && ./bench/vorp-edit-bench

# Installs into $(DESTDIR)$(PREFIX): the game in games/, its data in
# share/games/vorp/data, menu entry, icons, metainfo and man page.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# $(BUILD)/vorp_<version>_<arch>.deb, installing under /usr; its fields and
# layout are checked right away.
deb: build
	cmake --build $(BUILD) --target deb

clean:
	rm -rf $(BUILD)
