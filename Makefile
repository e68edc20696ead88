# Front door: `make play` builds and opens the game, `make test` builds and runs every test
# (a normal build, an AddressSanitizer + UndefinedBehaviorSanitizer build and a ThreadSanitizer run of the
# engine's threaded tests) and checks formatting and naming.

# What building and playing the game needs; the tests, benchmarks and the package add their own below.
PACKAGES := cmake g++ make pkg-config python3 libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev \
            libbox2d-dev libgles-dev libegl-dev libgl1-mesa-dri librsvg2-bin imagemagick lame fonts-liberation2
TEST_PACKAGES := libgtest-dev libgmock-dev clang-format clang-tidy desktop-file-utils appstream
# Xvfb: the process benchmark's figures under a real X window (docs/performance.md).
BENCH_PACKAGES := libbenchmark-dev xvfb
PACKAGE_TOOLS := dpkg-dev file
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD_TYPE ?= RelWithDebInfo
PREFIX ?= /usr/local
TEST_ENV := SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

.PHONY: play game install test bench package deps test-deps bench-deps package-deps configure build build-asan \
        tsan tidy assets-sheet format-check screens clean web web-serve web-figures

# Installs the Debian packages named in $(1) that are missing (as root), or prints the line that would.
define install_packages
@missing=""; for p in $(1); do \
  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
done; \
if [ -n "$$missing" ]; then \
  if [ "$$(id -u)" = "0" ]; then \
    echo "Installing:$$missing"; \
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing; \
  else \
    echo "Missing packages. Run:"; echo "  sudo apt-get install -y$$missing"; exit 1; \
  fi; \
fi
endef

deps:
	$(call install_packages,$(PACKAGES))
test-deps:
	$(call install_packages,$(PACKAGES) $(TEST_PACKAGES))
bench-deps:
	$(call install_packages,$(PACKAGES) $(BENCH_PACKAGES))
package-deps:
	$(call install_packages,$(PACKAGES) $(PACKAGE_TOOLS))

# Warnings are errors: the tree has none, and a new one should stop the build where it appears. A plain
# configure keeps whether build/ has the tests (off in a new one); `build` turns them on.
configure: deps
	@cmake -S . -B build -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DTENGAMES_WERROR=ON >/dev/null

# The program and its asset folder, nothing else.
game: configure
	@cmake --build build -j$(JOBS) --target tengames

play: game
	./build/tengames

# The program, its assets, icons, desktop entry, metadata, man page and licences under $(PREFIX)
# (DESTDIR is honoured).
install: game
	cmake --install build --prefix $(PREFIX)

build: test-deps
	@cmake -S . -B build -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DTENGAMES_WERROR=ON -DTENGAMES_TESTS=ON >/dev/null
	@cmake --build build -j$(JOBS)

build-asan: test-deps
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTENGAMES_SANITIZE=ON -DTENGAMES_WERROR=ON \
	  -DTENGAMES_TESTS=ON >/dev/null
	@cmake --build build-asan -j$(JOBS)

# The engine's tests that use threads (the store's saver, the host bridge, the audio callback, the log and
# the scheduler's cross-thread calls) under ThreadSanitizer; only the engine and its tests are built.
TSAN_TESTS := StoreTest.*:HostBridgeTest.*:MixerTest.*:LogTest.*:SchedulerTest.*
tsan: test-deps
	@cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DTENGAMES_SANITIZE_THREAD=ON -DTENGAMES_TESTS=ON \
	  -DTENGAMES_BENCH=OFF -DTENGAMES_ELEVENTH_GAME_TEST=OFF -DTENGAMES_WERROR=ON >/dev/null
	@cmake --build build-tsan -j$(JOBS) --target engine_tests
	$(TEST_ENV) TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 build-tsan/tests/engine_tests --gtest_filter='$(TSAN_TESTS)'

SOURCES = $(shell find engine app ui games root host tests bench -name '*.cpp' -o -name '*.h')

# Every source file in the tree's formatting style (.clang-format).
format-check: test-deps
	@clang-format --dry-run -Werror $(SOURCES) && echo "format: ok"

# Our naming rule (.clang-tidy, docs/naming.md) on our own code; the build's compile commands tell
# clang-tidy how each file is compiled. The web host is not in the native build and is left out.
TIDY_DIRS := engine app ui root host $(patsubst %/,%,$(wildcard games/*/))
tidy_empty :=
tidy_space := $(tidy_empty) $(tidy_empty)
# The headers checked: those of the folders above and the games' shared ones (games/GameFactories.h).
TIDY_HEADERS := $(CURDIR)/($(subst $(tidy_space),|,$(strip $(TIDY_DIRS))))/|$(CURDIR)/games/[^/]+\.h$$
tidy: test-deps configure
	@out=$$( { find $(TIDY_DIRS) -name '*.cpp' -not -path 'host/web/*'; ls games/*.cpp; } | sort | \
	  xargs -P$(JOBS) -n4 clang-tidy -p build --quiet --header-filter='$(TIDY_HEADERS)' 2>&1); status=$$?; \
	  printf '%s\n' "$$out" | grep -v -e '^$$' -e 'warnings\? generated\.$$'; [ $$status -eq 0 ] && echo "tidy: ok"

# The web build comes first: the normal build's tests include the real browser test of its page.
test: format-check tidy web build build-asan tsan
	cd build && $(TEST_ENV) ctest --output-on-failure -j$(JOBS)
	cd build-asan && $(TEST_ENV) ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -j$(JOBS)

bench: bench-deps
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTENGAMES_TESTS=OFF -DTENGAMES_BENCH=ON >/dev/null
	@cmake --build build-bench -j$(JOBS)
	@for b in build-bench/bench/bench_*; do [ -x "$$b" ] && $(TEST_ENV) "$$b"; done
	@# The whole walk again with a phone's frame drawn at the window's pixels, and the menu at --size 450x800.
	@$(TEST_ENV) TG_BENCH_FRAME=1350x2400 build-bench/bench/bench_process
	@$(TEST_ENV) TG_BENCH_FRAME=450x800 build-bench/bench/bench_process --benchmark_filter='Process/Menu/'

assets-sheet: configure
	@cmake --build build --target assets-sheet

# One picture a game at a typical moment: each docs/screens/<game>.drive script drives the game through
# the scripting driver and writes docs/screens/<game>.png. A script fails when the driver refuses a line,
# does not finish, or leaves its picture unwritten.
screens: game
	@for script in docs/screens/*.drive; do \
	  echo "$$script"; shot="$${script%.drive}.png"; mark=$$(mktemp); \
	  out=$$(grep -v '^#' "$$script" | $(TEST_ENV) ./build/tengames --drive --seed 3 2>&1); status=$$?; \
	  fresh=$$(find "$$shot" -newer "$$mark" 2>/dev/null); rm -f "$$mark"; \
	  case "$$out" in *'"ok":false'*) status=1;; esac; \
	  if [ $$status -ne 0 ] || [ -z "$$fresh" ]; then \
	    echo "$$script failed (exit $$status, $$shot $${fresh:+written}$${fresh:-not written}):"; \
	    printf '%s\n' "$$out" | grep -v '"ok":true' | tail -5; exit 1; \
	  fi; \
	done

# The games in a browser: Emscripten from Debian, the libraries built once from Debian's source packages
# into build-web/prefix (kept across builds), the page in build-web/site.
WEB_ENV := NODE_PATH=/usr/share/nodejs
WEB_PORT ?= 8450
web: deps
	@host/web/install-deps.sh
	@$(WEB_ENV) JOBS=$(JOBS) host/web/build-libs.sh $(CURDIR)/build-web $(CURDIR)/build-web/prefix
	@$(WEB_ENV) emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DTENGAMES_WERROR=ON \
	  -DTENGAMES_WEB_PREFIX=$(CURDIR)/build-web/prefix >/dev/null
	@$(WEB_ENV) cmake --build build-web -j$(JOBS)
	@echo "web: the page is in build-web/site; serve it with: make web-serve (http://127.0.0.1:$(WEB_PORT)/)"

web-serve: web
	/usr/bin/python3 host/web/serve.py --root build-web/site --port $(WEB_PORT)

# Sizes, the first menu frame and frame costs of the page in headless Chromium (bench/web_figures.py).
web-figures: web game
	$(TEST_ENV) /usr/bin/python3 bench/web_figures.py --site build-web/site --app build/tengames

# The Debian package for /usr (the program in /usr/games), built in Release in build-package/, its
# dependencies from dpkg-shlibdeps.
# Without -Werror, as a distribution builds: a newer compiler's new warning must not stop a package.
package: package-deps
	@cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games \
	  -DTENGAMES_WERROR=OFF -DTENGAMES_TESTS=OFF -DTENGAMES_BENCH=OFF >/dev/null
	@cmake --build build-package -j$(JOBS)
	@cd build-package && cpack -G DEB
	@ls build-package/tengames_*.deb

clean:
	rm -rf build build-asan build-bench build-tsan build-web build-package
