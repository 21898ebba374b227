#!/usr/bin/env bash
# Installs everything (scripts/setup.sh), then runs every test: the C++ tests
# under CTest (a Release build and an AddressSanitizer build) and the Python
# tests with pytest against the installed module.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs="$(nproc)"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DNUMORA_BUILD_TESTS=ON >/dev/null
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs"
# The fast decimal reader and writer against the library's own: a million
# random cases each (about 15 s).
build/release/tests/cpp/numora_text_differential --cases 1000000

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUMORA_BUILD_TESTS=ON \
    -DNUMORA_SANITIZE=ON >/dev/null
cmake --build build/asan -j "$jobs"
ctest --test-dir build/asan --output-on-failure -j "$jobs"

.venv/bin/python -m pytest -q
# The accuracy at the levels 2048 to 8192 takes minutes; it runs as a step of its own.
.venv/bin/python -m pytest -q -m slow_levels tests/python/test_accuracy.py
