// Time of reading and writing decimal text, fast path against the number
// library's own functions, at a few levels.
//
//   numora_text_bench
//
// Rows: reading a short value text ("3.5") and a text with every digit of
// the level; writing a short result (8) and a result whose limbs are all in
// use (2/3), each with digit count 0 and no flags. Figures are nanoseconds per
// call, the best of five rounds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ios>
#include <limits>
#include <string>

#include "decimal_text/decimal_text.hpp"

namespace {

using namespace numora;
using clockType = std::chrono::steady_clock;

template <class T>
void keep(const T& value) {
    asm volatile("" : : "g"(&value) : "memory");
}

template <class Call>
double nanosecondsPerCall(Call&& call) {
    // Enough calls for about 20 ms a round.
    long calls = 1;
    for (;;) {
        const auto start = clockType::now();
        for (long i = 0; i < calls; ++i) call();
        const double elapsed = std::chrono::duration<double>(clockType::now() - start).count();
        if (elapsed > 0.02) break;
        calls *= 2;
    }
    double best = 1e300;
    for (int round = 0; round < 5; ++round) {
        const auto start = clockType::now();
        for (long i = 0; i < calls; ++i) call();
        best = std::min(best, std::chrono::duration<double, std::nano>(clockType::now() - start).count() / calls);
    }
    return best;
}

void row(const char* what, unsigned level, double fast, double library) {
    std::printf("%-28s %6u %12.0f %12.0f %8.1fx\n", what, level, fast, library, library / fast);
}

template <unsigned Digits>
void benchLevel() {
    using T = levelNumber<Digits>;
    const T twoThirds = T(2) / 3;
    const std::string fullText = libraryFormatDecimal(twoThirds, 0, std::ios_base::fmtflags{});
    const T eight(8);
    const std::ios_base::fmtflags none{};

    row("read \"3.5\"", Digits, nanosecondsPerCall([] { keep(readDecimal<T>("3.5")); }),
        nanosecondsPerCall([] { keep(libraryReadDecimal<T>("3.5")); }));
    row("read every digit", Digits, nanosecondsPerCall([&] { keep(readDecimal<T>(fullText.c_str())); }),
        nanosecondsPerCall([&] { keep(libraryReadDecimal<T>(fullText.c_str())); }));
    row("write 8", Digits, nanosecondsPerCall([&] { keep(formatDecimal(eight, 0, none)); }),
        nanosecondsPerCall([&] { keep(libraryFormatDecimal(eight, 0, none)); }));
    row("write 2/3, every digit", Digits, nanosecondsPerCall([&] { keep(formatDecimal(twoThirds, 0, none)); }),
        nanosecondsPerCall([&] { keep(libraryFormatDecimal(twoThirds, 0, none)); }));
}

}  // namespace

int main() {
    std::printf("Boost %d.%d, fast text %s\n", boostRelease::versionMajor, boostRelease::versionMinor,
                fastTextWorks<16>() ? "on" : "off");
    std::printf("%-28s %6s %12s %12s %9s\n", "ns per call", "level", "fast", "library", "speed-up");
    benchLevel<16>();
    benchLevel<32>();
    benchLevel<1024>();
    benchLevel<8192>();
}
