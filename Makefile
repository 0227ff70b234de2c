# Korvel: the two set-up commands are `make run` and `make test`.
JOBS ?= 2
BUILD := build
ASAN_BUILD := build-asan
WEB := build-web
WEB_PORT ?= 8015
# Where `make install` puts bin/korvel and bin/korvel-batch.
PREFIX ?= /usr/local
# Debian's emscripten runs its optimiser with Debian's node modules (acorn).
EMENV := NODE_PATH=/usr/share/nodejs

.PHONY: deps deps-run build build-run build-asan install run test test-release test-asan soak bench bench-instr docs clean web serve-web

deps:
	@bash scripts/install-deps.sh

# Only what building and running the program needs.
deps-run:
	@bash scripts/install-deps.sh run

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEL_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)

# The program alone, in the same build directory (the tests' targets are
# configured again by the next `make build`).
build-run: deps-run
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEL_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS) --target korvel

build-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVEL_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# The page: build-web/index.html, korvel.js and korvel.wasm (CMake's own files
# go to build-web/cmake). The glyphs are baked by the desktop build's tool.
web: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEL_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS) --target korvel-glifos
	$(EMENV) emcmake cmake -S app/web -B $(WEB)/cmake -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DKORVEL_GLIFOS=$(CURDIR)/$(BUILD)/app/korvel-glifos -DKORVEL_WEB_OUT=$(CURDIR)/$(WEB)
	$(EMENV) cmake --build $(WEB)/cmake -j $(JOBS)

serve-web: web
	@echo "Korvel: http://127.0.0.1:$(WEB_PORT)/"
	python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB)

# The programs into $(PREFIX)/bin (DESTDIR=... stages them elsewhere); the
# fonts they use come with the packages `make build` installs.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

run: build-run
	./$(BUILD)/app/korvel

# ctest runs each test in a process of its own; every test binary is also
# run once whole, its tests shuffled, so that a test that depends on what
# another left behind fails here. Each build shuffles with a seed of its own
# (fixed, so a failure repeats).
WHOLE_SEED ?= 1
WHOLE_SEED_ASAN ?= 2

test-release: build web
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	bash scripts/pruebas-enteras.sh $(BUILD) $(WHOLE_SEED)

SANITIZER_ENV := ASAN_OPTIONS=abort_on_error=0:detect_leaks=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

test-asan: build-asan
	$(SANITIZER_ENV) ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -LE no-asan
	$(SANITIZER_ENV) bash scripts/pruebas-enteras.sh $(ASAN_BUILD) $(WHOLE_SEED_ASAN)

test: test-release test-asan

# The long runs: every circuit for 10,000 sweeps with its memory sampled, a
# million random input events across the circuits, and ten minutes of random
# networks for the engine in the sanitizer build. Every part runs to its end;
# the target fails afterwards if any of them found a fault.
soak: build build-asan
	@status=0; \
	KORVEL_SOAK=1 ./$(BUILD)/test_circuits --gtest_filter='SoakLongRun.*' || status=1; \
	KORVEL_SOAK=1 ./$(BUILD)/test_circuits --gtest_filter='SoakRandomInput.*' || status=1; \
	KORVEL_SOAK=1 $(SANITIZER_ENV) ./$(ASAN_BUILD)/tests/engine/test_engine \
	  --gtest_filter='SoakRandomNetworks.*' || status=1; \
	exit $$status

bench: build
	@for b in $(BUILD)/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2 || exit 1; done

# Instructions per simulated millisecond of every circuit, with drawing and
# without, counted by callgrind (valgrind): a figure the machine's load does
# not change. Slow (tens of minutes); BENCH_CIRCUITS picks some circuits.
bench-instr: build
	@command -v valgrind > /dev/null || { echo "bench-instr needs valgrind (apt-get install valgrind)"; exit 1; }
	bash scripts/bench-instr.sh $(BUILD) $(BENCH_CIRCUITS)

# The user guides' screenshots, one per circuit (docs/img/simNN.png in
# Spanish for the Spanish guide, docs/img/en/simNN.png for the English one), and the
# pictures of the README's korvel-batch examples, made by korvel-batch itself
# (in a scratch directory, which takes its trace log).
docs: build
	bash scripts/capturas.sh $(BUILD) docs/img es
	bash scripts/capturas.sh $(BUILD) docs/img/en en
	@mkdir -p docs
	@scratch=$$(mktemp -d) && cd $$scratch && \
	$(CURDIR)/$(BUILD)/app/korvel-batch 01 --set f=60 --png $(CURDIR)/docs/korvel-batch-set.png >/dev/null && \
	$(CURDIR)/$(BUILD)/app/korvel-batch 01 --vary f=0:180:15 --png $(CURDIR)/docs/korvel-batch-vary.png \
	  --csv $(CURDIR)/docs/korvel-batch-vary.csv >/dev/null && \
	$(CURDIR)/$(BUILD)/app/korvel-batch 04 --vary m=0.3:0.9:0.1 --png $(CURDIR)/docs/korvel-batch-vary-04.png >/dev/null && \
	$(CURDIR)/$(BUILD)/app/korvel-batch 10 --vary x=0.5:2:0.1 --png $(CURDIR)/docs/korvel-batch-vary-10.png >/dev/null && \
	cd $(CURDIR) && rm -rf $$scratch && echo "docs: korvel-batch-set.png, korvel-batch-vary.png, korvel-batch-vary-04.png, korvel-batch-vary-10.png, korvel-batch-vary.csv"

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WEB)
