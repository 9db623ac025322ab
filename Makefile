# Entry points; the work is done by the scripts in scripts/.
.PHONY: all deps build run test fuzz bench screenshot demo check-win32 clean

all: build

# make run ARCH=win32 starts the shipped 32-bit executable (in the runtime of scripts/win32_runtime.sh).
ARCH ?= win64

deps:
	@scripts/deps.sh

build: deps
	@scripts/build.sh native win64 win32

run: deps
	@ARCH=$(ARCH) scripts/run.sh

test: deps
	@scripts/test.sh

fuzz: deps
	@scripts/fuzz.sh

bench: deps
	@scripts/bench.sh

screenshot: deps
	@scripts/screenshot.sh

demo: deps
	@scripts/demo.sh

check-win32: deps
	@scripts/build.sh win32 && scripts/check-win32.sh

clean:
	rm -rf build
