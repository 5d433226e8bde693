# Thin front over CMake and the scripts.
.PHONY: run test build clean
run:
	@scripts/run.sh
test:
	@scripts/test.sh
build:
	@scripts/deps.sh && scripts/build.sh i386
clean:
	rm -rf build
