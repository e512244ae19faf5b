# The two commands: `make run` builds and starts the animation, `make test` builds and runs every test.
# `make dos` builds the DOS programs alone, into $(BUILD)/dos.
# `make windows` cross-builds the Windows programs and their zip into $(BUILD)/windows.
# `make web` builds the web page into $(BUILD)/web, `make serve-web` serves it on 127.0.0.1.
# `make bench` builds and runs the benchmarks (docs/performance.md); BENCH_FLAGS go to the benchmark program.
# `make install` installs under PREFIX (and DESTDIR), `make uninstall` removes what it installed and the folders it made;
# `make deb` builds $(BUILD)/attractor_<version>_<arch>.deb, a quick local package; debian/ is the source package.
# `make dist` makes the source release $(BUILD)/attractor-<version>.tar.gz from the committed tree, and its
# checksum beside it, attractor-<version>.tar.gz.sha256, which `sha256sum -c` checks.
# The packages each target needs are listed in tools/packages.
BUILD ?= build
CMAKE_FLAGS ?=
PORT ?= 8000
BENCH_FLAGS ?=
PREFIX ?= /usr/local
DESTDIR ?=
# The newest entry's of CHANGELOG.md.
VERSION := $(shell sed -n 's/^## \([0-9][^ ]*\) .*/\1/p' CHANGELOG.md | head -n 1)

.PHONY: all build run test dos windows web serve-web bench install uninstall deb tarball dist clean

all: build

$(BUILD)/CMakeCache.txt:
	@tools/need-packages build
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j

run: build
	$(BUILD)/attractor

# Configured again after the packages, so that the web page and the benchmarks are built with the rest.
test: $(BUILD)/CMakeCache.txt
	@tools/need-packages build web bench deb windows test
	@tools/need-npm-modules tests/web
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j
	ctest --test-dir $(BUILD) --output-on-failure -j$$(nproc)

# Configured again so that a newly installed emcc is found.
web: $(BUILD)/CMakeCache.txt
	@tools/need-packages web
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) --target web

serve-web: web
	@echo "The animation is at http://127.0.0.1:$(PORT)/ (Ctrl-C stops the server)"
	python3 -m http.server --bind 127.0.0.1 --directory $(BUILD)/web $(PORT)

# Configured again so that a newly installed mingw-w64 is found.
windows: $(BUILD)/CMakeCache.txt
	@tools/need-packages windows
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) --target windows

dos: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) --target dos

# Configured again so that a newly installed Google Benchmark is found.
bench: build
	@tools/need-packages bench
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j --target attractor_bench
	$(BUILD)/attractor_bench $(BENCH_FLAGS)

# The lists of installed files and of the folders the install made are kept apart from CMake's own
# manifest, which another install from the same build (the tests') may rewrite meanwhile: the files are
# the ones this install's own output names. Uninstalling removes those files, then those folders that
# are left empty. A second install adds to the folders of the first.
INSTALL_RECORD ?= $(BUILD)/installed-files.txt
FOLDERS_RECORD = $(INSTALL_RECORD:.txt=-folders.txt)
# The prefix and the folders above it that the install makes (up to DESTDIR, which is the user's) are
# the install's too.
install: build
	folder="$(DESTDIR)$(PREFIX)"; while [ ! -d "$$folder" ] && [ "$$folder" != "$(DESTDIR)" ] && [ "$$folder" != / ]; do \
	  echo "$$folder"; folder=$$(dirname "$$folder"); done > $(FOLDERS_RECORD).prefix
	mkdir -p "$(DESTDIR)$(PREFIX)"
	find "$(DESTDIR)$(PREFIX)" -type d | sort > $(FOLDERS_RECORD).before
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" > $(INSTALL_RECORD).log || { cat $(INSTALL_RECORD).log; exit 1; }
	cat $(INSTALL_RECORD).log
	sed -n 's/^-- \(Installing\|Up-to-date\): //p' $(INSTALL_RECORD).log \
	  | while IFS= read -r path; do [ -d "$$path" ] && [ ! -L "$$path" ] || printf '%s\n' "$$path"; done > $(INSTALL_RECORD)
	rm $(INSTALL_RECORD).log
	awk -v top="$(DESTDIR)$(PREFIX)" '{ sub("/[^/]*$$", ""); while (length($$0) > length(top)) { print; sub("/[^/]*$$", "") } }' \
	  $(INSTALL_RECORD) | sort -u | comm -23 - $(FOLDERS_RECORD).before | cat - $(FOLDERS_RECORD).prefix $$(ls $(FOLDERS_RECORD) 2>/dev/null) \
	  | sort -u > $(FOLDERS_RECORD).new
	mv $(FOLDERS_RECORD).new $(FOLDERS_RECORD)
	rm $(FOLDERS_RECORD).before $(FOLDERS_RECORD).prefix

uninstall:
	@test -f $(INSTALL_RECORD) || { echo "attractor: nothing was installed with make install from $(BUILD)" >&2; exit 1; }
	xargs -d '\n' rm -f < $(INSTALL_RECORD)
	sort -r $(FOLDERS_RECORD) | xargs -r -d '\n' rmdir --ignore-fail-on-non-empty
	rm $(INSTALL_RECORD) $(FOLDERS_RECORD)

deb: build
	@tools/need-packages deb
	cd $(BUILD) && cpack -G DEB

tarball: build
	cd $(BUILD) && cpack -G TGZ

# What git has of HEAD, so no build folder, under the folder attractor-<version>/.
dist:
	@git rev-parse --verify -q HEAD >/dev/null || { echo "attractor: make dist needs a git checkout with a commit" >&2; exit 1; }
	mkdir -p $(BUILD)
	git archive --format=tar.gz --prefix=attractor-$(VERSION)/ -o $(BUILD)/attractor-$(VERSION).tar.gz HEAD
	cd $(BUILD) && sha256sum attractor-$(VERSION).tar.gz > attractor-$(VERSION).tar.gz.sha256

clean:
	rm -rf $(BUILD)
