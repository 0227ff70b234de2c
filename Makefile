# Korvel: the two set-up commands are `make run` and `make test`.
JOBS ?= 2
BUILD := build
ASAN_BUILD := build-asan
WEB := build-web
WEB_PORT ?= 8015
# Debian's emscripten runs its optimiser with Debian's node modules (acorn).
EMENV := NODE_PATH=/usr/share/nodejs

.PHONY: deps build build-asan run test test-release test-asan bench clean web serve-web

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVEL_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# The page: build-web/index.html, korvel.js and korvel.wasm (CMake's own files
# go to build-web/cmake). The glyphs are baked by the desktop build's tool.
web: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS) --target korvel-glifos
	$(EMENV) emcmake cmake -S app/web -B $(WEB)/cmake -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DKORVEL_GLIFOS=$(CURDIR)/$(BUILD)/app/korvel-glifos -DKORVEL_WEB_OUT=$(CURDIR)/$(WEB)
	$(EMENV) cmake --build $(WEB)/cmake -j $(JOBS)

serve-web: web
	@echo "Korvel: http://127.0.0.1:$(WEB_PORT)/"
	python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB)

run: build
	./$(BUILD)/app/korvel

test-release: build web
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan: build-asan
	ASAN_OPTIONS=abort_on_error=0:detect_leaks=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -LE no-asan

test: test-release test-asan

bench: build
	@for b in $(BUILD)/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2 || exit 1; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WEB)
