#!/usr/bin/env bash
# Installs everything (scripts/setup.sh), then runs every test: the C++ tests
# under CTest (a Release build and an AddressSanitizer build; the differential
# tests as a step of their own), two minutes of fuzzing, and the Python tests
# with pytest against the installed module.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs="$(nproc)"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DNUMORA_BUILD_TESTS=ON >/dev/null
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs" -LE differential
# A million random whole evaluation calls against the library's own functions.
ctest --test-dir build/release --output-on-failure -j "$jobs" -L differential

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUMORA_BUILD_TESTS=ON \
    -DNUMORA_SANITIZE=ON >/dev/null
cmake --build build/asan -j "$jobs"
ctest --test-dir build/asan --output-on-failure -j "$jobs" -LE differential
NUMORA_DIFFERENTIAL_SCALE=0.01 ctest --test-dir build/asan --output-on-failure -j "$jobs" -L differential

# Two minutes of fuzzing the expression object (Clang, libFuzzer, ASan, UBSan).
bash scripts/fuzz.sh

.venv/bin/python -m pytest -q
# A million random calls of get and get_from_native_real, each also made on the binding library's own path.
.venv/bin/python -m pytest -q -m differential tests/python/test_fast_call.py
# The accuracy at the levels 2048 to 8192 takes minutes; it runs as a step of its own.
.venv/bin/python -m pytest -q -m slow_levels tests/python/test_accuracy.py
