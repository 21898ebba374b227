#!/usr/bin/env bash
# Installs everything (scripts/setup.sh), then runs every test, with the
# distribution's Boost (1.74 on Debian 12), also with the fast decimal text
# switched off, and with Boosts 1.85 and 1.78 (PyPI's boost-headers), in named
# steps that each report their duration:
#
#   setup                     apt packages; .venv on the oldest Python numora admits,
#                             its module built in build/boost-system with the C++ tests
#   cpp-boost-SYSTEM          C++ tests (CTest), Release build
#   differential-boost-SYSTEM a million random cases against the library's own functions
#   python-boost-SYSTEM       Python tests (pytest) in .venv
#   slow-levels-boost-SYSTEM  accuracy at the levels 2048 to 8192 (minutes)
#   asan-boost-SYSTEM         C++ tests and the module built with AddressSanitizer and
#                             UBSan: the C++ tests, the differential tests at 1% of
#                             their cases, the Python tests on the newest Python with
#                             its lean calls' differential test at 2%
#   fast-text-off-boost-SYSTEM
#                             C++ tests built with -DNUMORA_FAST_TEXT=OFF (the library's
#                             own text functions alone), the differential tests at 1%
#   fuzz                      two minutes of libFuzzer on the expression object
#   sdist                     the source distribution holds the sources and the LICENSE alone
#   build-boost-1.85          from the sdist, into a fresh venv on the newest Python,
#                             with a pybind11 3.x installed beside the pinned 2.13:
#                             module and C++ tests in build/boost-1.85
#   cpp-boost-1.85            C++ tests (CTest), Release build, the differential
#                             tests at 10% of their cases
#   python-boost-1.85         Python tests that the sdist ships, in that venv, and a
#                             million random calls through the lean call
#   build-boost-1.78          from the sdist, into a fresh venv on a Python between the
#                             oldest and the newest: module and C++ tests in
#                             build/boost-1.78 (1.78 writes text the older way, as
#                             1.74 does, on the newer number layout of 1.85)
#   cpp-boost-1.78            as cpp-boost-1.85
#   python-boost-1.78         as python-boost-1.85, the random calls at 10%
#
# NUMORA_JOBS caps the parallel compile and test jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

jobs="${NUMORA_JOBS:-$(nproc)}"
export CMAKE_BUILD_PARALLEL_LEVEL="$jobs"

# The oldest and the newest CPython that requires-python in pyproject.toml admits.
PYTHON_OLDEST=3.7
PYTHON_NEWEST=3.13
# One between them, for the build with Boost 1.78.
PYTHON_MIDDLE=3.10
BOOST_HEADERS_185="boost-headers==1.85.0.post1"
BOOST_HEADERS_178="boost-headers==1.78.0"

# The interpreter of a Python version: pyenv's newest patch release of it, or
# one on the PATH. Elsewhere than in CI, python3 stands in for a missing one.
find_python() {
    local version=$1 candidate
    candidate="$(ls -d "${PYENV_ROOT:-$HOME/.pyenv}/versions/$version".* 2>/dev/null \
        | grep -E "/$version\.[0-9]+$" | sort -V | tail -n 1 || true)"
    if [ -n "$candidate" ] && [ -x "$candidate/bin/python$version" ]; then
        echo "$candidate/bin/python$version"
    elif command -v "python$version" >/dev/null && "python$version" -c "" 2>/dev/null; then
        command -v "python$version"
    elif [ "${CI:-}" = "true" ]; then
        echo "Python $version is missing: CI tests the oldest and the newest Python numora admits" >&2
        return 1
    else
        echo "Python $version is missing: python3 stands in for it" >&2
        echo python3
    fi
}
python_oldest="$(find_python "$PYTHON_OLDEST")"
python_newest="$(find_python "$PYTHON_NEWEST")"
python_middle="$(find_python "$PYTHON_MIDDLE")"

durations=()
current=""
# step NAME FUNCTION [ARGUMENTS...]
step() {
    current=$1
    local start=$SECONDS
    echo
    echo "=== step $current"
    "${@:2}"
    local took=$((SECONDS - start))
    durations+=("$(printf '%-24s %3d min %02d s' "$current" $((took / 60)) $((took % 60)))")
    echo "=== step $current: $((took / 60)) min $((took % 60)) s"
    current=""
}
report() {
    local status=$?
    echo
    echo "=== step durations"
    if [ "${#durations[@]}" -gt 0 ]; then printf '%s\n' "${durations[@]}"; fi
    echo "total: $((SECONDS / 60)) min $((SECONDS % 60)) s"
    if [ -n "$current" ]; then echo "=== step $current failed"; fi
    exit "$status"
}
trap report EXIT

setup() {
    PYTHON="$python_oldest" bash scripts/setup.sh \
        -Cbuild-dir="$root/build/boost-system" -Ccmake.define.NUMORA_BUILD_TESTS=ON
}

# The differential tests (label "differential") compare random cases with the
# library's own functions; NUMORA_DIFFERENTIAL_SCALE scales their case counts.
cpp_boost_system() {
    ctest --test-dir build/boost-system --output-on-failure -j "$jobs" -LE differential
}

differential_boost_system() {
    ctest --test-dir build/boost-system --output-on-failure -j "$jobs" -L differential
}

python_boost_system() {
    .venv/bin/python -m pytest -q
}

slow_levels_boost_system() {
    .venv/bin/python -m pytest -q -m slow_levels tests/python/test_accuracy.py
}

asan_boost_system() {
    # The module too, for the newest Python (whose plain calls go through the lean call)
    # with the pinned pybind11 in a venv of its own.
    "$python_newest" -m venv --clear build/venv-asan
    build/venv-asan/bin/python -m pip install -q --upgrade pip
    build/venv-asan/bin/python -m pip install -q "pybind11>=2.13,<2.14" pytest mpmath
    # -O1, as the sanitizers advise: a quarter less compile time than -O2.
    cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" -DNUMORA_BUILD_TESTS=ON -DNUMORA_SANITIZE=ON \
        -DNUMORA_BUILD_MODULE=ON -DPython_EXECUTABLE="$root/build/venv-asan/bin/python" >/dev/null
    cmake --build build/asan -j "$jobs"
    ctest --test-dir build/asan --output-on-failure -j "$jobs" -LE differential
    NUMORA_DIFFERENTIAL_SCALE=0.01 ctest --test-dir build/asan --output-on-failure -j "$jobs" -L differential
    # The Python suite on that module. The interpreter is not instrumented: the
    # sanitizer's runtime is loaded first, with the C++ runtime whose throw it
    # intercepts, and Python's own small-object allocator stands aside so that
    # every object freed is seen (a value used after the dict dropped it, say).
    # The interpreter's leaks at exit are its own.
    LD_PRELOAD="$(g++ -print-file-name=libasan.so) $(g++ -print-file-name=libstdc++.so)" \
        PYTHONMALLOC=malloc ASAN_OPTIONS=detect_leaks=0 \
        PYTHONPATH="$root/build/asan" NUMORA_DIFFERENTIAL_SCALE=0.02 \
        build/venv-asan/bin/python -m pytest -q -p no:cacheprovider -m "not slow_levels"
}

# The library's own text functions alone, on every level.
fast_text_off_boost_system() {
    cmake -S . -B build/fast-text-off -G Ninja -DNUMORA_BUILD_TESTS=ON -DNUMORA_FAST_TEXT=OFF >/dev/null
    cmake --build build/fast-text-off -j "$jobs"
    ctest --test-dir build/fast-text-off --output-on-failure -j "$jobs" -LE differential
    NUMORA_DIFFERENTIAL_SCALE=0.01 ctest --test-dir build/fast-text-off --output-on-failure -j "$jobs" -L differential
}

fuzz() {
    bash scripts/fuzz.sh
}

sdist() {
    rm -rf build/sdist
    "$python_newest" -m venv --clear build/venv-tools
    build/venv-tools/bin/python -m pip install -q --upgrade pip build
    build/venv-tools/bin/python -m build --sdist -o build/sdist . >/dev/null
    local archive
    archive="$(ls build/sdist/numora-*.tar.gz)"
    tar -tzf "$archive" > build/sdist/contents.txt
    echo "$archive: $(wc -l < build/sdist/contents.txt) entries"
    # No virtual environment, build tree, compiled module or cache.
    if grep -E '^[^/]+/(\.venv|build[^/]*|_skbuild)/|\.so$|__pycache__' build/sdist/contents.txt; then
        echo "the source distribution holds the files above, which are no sources"
        return 1
    fi
    if ! grep -qE '^numora-[^/]+/LICENSE$' build/sdist/contents.txt; then
        echo "the source distribution has no LICENSE"
        return 1
    fi
    tar -xzf "$archive" -C build/sdist
}

# The unpacked source distribution.
sdist_source() {
    local source
    source="$(ls -d "$root"/build/sdist/numora-*/)"
    echo "${source%/}"
}

# The headers of the Boost installed in build/venv-boost-RELEASE.
boost_include_of() {
    "$root/build/venv-boost-$1/bin/python" -c 'import boost_headers; print(boost_headers.get_include())'
}

# build_boost RELEASE REQUIREMENT PYTHON [MORE_REQUIREMENTS...]
# A Boost as PyPI ships it (headers without CMake package files) in a fresh
# venv build/venv-boost-RELEASE on PYTHON, and there, from the sdist, the
# module and the C++ tests in build/boost-RELEASE.
build_boost() {
    local release=$1 requirement=$2 python=$3
    shift 3
    local venv="$root/build/venv-boost-$release" source boost_include
    source="$(sdist_source)"
    "$python" -m venv --clear "$venv"
    "$venv/bin/python" -m pip install -q --upgrade pip
    "$venv/bin/python" -m pip install -q "$requirement" "$@"
    boost_include="$(boost_include_of "$release")"
    "$venv/bin/python" -m pip install -q "${source}[test,bench]" \
        -Cbuild-dir="$root/build/boost-$release" -Ccmake.define.NUMORA_BUILD_TESTS=ON \
        -Ccmake.define.Boost_INCLUDE_DIR="$boost_include"
    # The release asked for is the one built with ("1.78" -> "1_78").
    grep -h "define BOOST_LIB_VERSION \"${release/./_}\"" "$boost_include/boost/version.hpp"
    grep -E '^(Boost_INCLUDE_DIR|Boost_DIR|pybind11_DIR):' "build/boost-$release/CMakeCache.txt"
}

build_boost_185() {
    # A pybind11 3.x in the environment that runs the build, where CMake would
    # find it; the build must still take the pinned 2.13.
    build_boost 1.85 "$BOOST_HEADERS_185" "$python_newest" "pybind11>=3,<4"
    local venv="$root/build/venv-boost-1.85" source boost_include
    source="$(sdist_source)"
    boost_include="$(boost_include_of 1.85)"

    # The module got pybind11 2.13: a mapping that is not a dict is refused.
    (cd build && "$venv/bin/python" -c '
import types, numora
try:
    numora.numora("x").get(types.MappingProxyType({"x": "2"}))
except TypeError:
    print("get refuses a MappingProxyType with TypeError")
else:
    raise SystemExit("get took a MappingProxyType: the module was not built with pybind11 2.13")
')
    # Configuring with that Python's own pybind11 3.x stops, naming both series.
    rm -rf build/pybind11-3
    if cmake -S "$source" -B build/pybind11-3 -G Ninja -DNUMORA_BUILD_MODULE=ON \
        -DPython_EXECUTABLE="$venv/bin/python" -DBoost_INCLUDE_DIR="$boost_include" \
        > build/pybind11-3.log 2>&1; then
        echo "CMake configured the module with pybind11 3.x"
        return 1
    fi
    grep -A4 'CMake Error' build/pybind11-3.log
    # CMake wraps the message: read it as one line.
    tr -s ' \n' '  ' < build/pybind11-3.log > build/pybind11-3.message
    grep -q 'built with pybind11 2\.13\.x' build/pybind11-3.message
    grep -q 'has pybind11 3\.' build/pybind11-3.message
}

# cpp_boost RELEASE: the C++ tests of build/boost-RELEASE, the differential
# tests at 10% of their cases.
cpp_boost() {
    ctest --test-dir "build/boost-$1" --output-on-failure -j "$jobs" -LE differential
    NUMORA_DIFFERENTIAL_SCALE=0.1 ctest --test-dir "build/boost-$1" --output-on-failure -j "$jobs" -L differential
}

# python_boost RELEASE SCALE: the Python tests that the sdist ships, in
# build/venv-boost-RELEASE, and SCALE times a million random calls of get and
# get_from_native_real, each made both through the lean call (Python 3.8 and
# later) and on the binding library's own.
python_boost() {
    local python="$root/build/venv-boost-$1/bin/python" source
    source="$(sdist_source)"
    (cd "$source" && "$python" -m pytest -q)
    (cd "$source" && NUMORA_DIFFERENTIAL_SCALE="$2" "$python" -m pytest -q -m differential tests/python/test_lean_call.py)
}

step setup setup
# The distribution's Boost, as in /usr/include/boost/version.hpp ("1_74" -> 1.74).
system="boost-$(sed -n 's/^#define BOOST_LIB_VERSION "\([0-9]*\)_\([0-9]*\).*"/\1.\2/p' \
    /usr/include/boost/version.hpp)"
step "cpp-$system" cpp_boost_system
step "differential-$system" differential_boost_system
step "python-$system" python_boost_system
step "slow-levels-$system" slow_levels_boost_system
step "asan-$system" asan_boost_system
step "fast-text-off-$system" fast_text_off_boost_system
step fuzz fuzz
step sdist sdist
step build-boost-1.85 build_boost_185
step cpp-boost-1.85 cpp_boost 1.85
step python-boost-1.85 python_boost 1.85 1
step build-boost-1.78 build_boost 1.78 "$BOOST_HEADERS_178" "$python_middle"
step cpp-boost-1.78 cpp_boost 1.78
step python-boost-1.78 python_boost 1.78 0.1
