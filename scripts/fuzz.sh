#!/usr/bin/env bash
# Builds the libFuzzer target with Clang, ASan and UBSan (tests/fuzz) and runs it
# for a bounded time, by default 120 s (FUZZ_SECONDS). Fails on any finding: a
# crash, undefined behaviour, a leak, a timeout, or a failed check of the
# target; the input is kept under build/fuzz/findings. The corpus grows in
# build/fuzz/corpus from the committed seeds.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-120}"

# Clang with its runtime libraries, libFuzzer among them (on Debian 12 that is
# libclang-rt-14-dev; the unversioned name follows the default Clang, and
# older releases ship the runtime with clang itself).
if ! command -v clang++ >/dev/null || ! echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, long) { return 0; }' |
    clang++ -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null; then
    if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends clang libclang-rt-dev >/dev/null ||
        $SUDO apt-get install -y -qq --no-install-recommends clang >/dev/null
fi

cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DNUMORA_BUILD_FUZZ=ON >/dev/null
cmake --build build/fuzz -j "$(nproc)" --target numora_expression_fuzzer

mkdir -p build/fuzz/corpus build/fuzz/findings
rm -f build/fuzz/findings/*
status=0
# A huge allocation fails with std::bad_alloc, as it does outside the sanitizer.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}allocator_may_return_null=1" \
build/fuzz/tests/fuzz/numora_expression_fuzzer build/fuzz/corpus tests/fuzz/seeds \
    -dict=tests/fuzz/expression.dict -max_len=512 -len_control=20 -timeout=20 -rss_limit_mb=4096 \
    -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix=build/fuzz/findings/ \
    >build/fuzz/fuzz.log 2>&1 || status=$?
grep -E '^(stat::|Done )' build/fuzz/fuzz.log || true
grep -E '^#[0-9]+' build/fuzz/fuzz.log | tail -n 1 || true
if [ "$status" -ne 0 ] || [ -n "$(ls -A build/fuzz/findings)" ]; then
    tail -n 60 build/fuzz/fuzz.log
    echo "fuzzing found a fault (exit $status); inputs: $(ls build/fuzz/findings)" >&2
    exit 1
fi
echo "fuzzing: no finding in ${seconds} s"
