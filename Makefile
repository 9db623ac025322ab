# Entry points; the work is done by the scripts in scripts/.
.PHONY: all deps build run test fuzz bench screenshot demo check-win32 clean

all: build

deps:
	@scripts/deps.sh

build: deps
	@scripts/build.sh native win64 win32

run: deps
	@scripts/run.sh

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
