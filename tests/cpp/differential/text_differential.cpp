// Differential test of the fast decimal reader and writer against the number
// library's own: many random cases at every level, each read or written both
// ways and compared bit for bit (the number's every limb, exponent, sign and
// class) or byte for byte (the text), refusals and their messages included.
//
//   numora_text_differential [--cases N] [--seed S]
//
// N cases for the reader and N for the writer (default 1000000 each). Prints
// one line per side and exits non-zero at the first mismatches, or where the
// fast text is compiled in, when a fast path serves less than its least share
// of the cases: one that stands aside everywhere agrees with the library too.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <ios>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

#include "decimal_text/decimal_text.hpp"

namespace {

using namespace numora;
using randomEngine = std::mt19937_64;

constexpr int maxReportedMismatches = 10;

int randomInt(randomEngine& random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}
bool chance(randomEngine& random, double p) { return std::bernoulli_distribution(p)(random); }

std::string randomDigits(randomEngine& random, int count) {
    std::string digits;
    digits.reserve(static_cast<std::size_t>(count));
    // Mostly random digits; sometimes runs of zeros or nines, which meet the
    // limb boundaries and the rounding carries.
    const int style = randomInt(random, 0, 9);
    for (int i = 0; i < count; ++i) {
        char c = static_cast<char>('0' + randomInt(random, 0, 9));
        if (style == 0 && chance(random, 0.8)) c = '0';
        if (style == 1 && chance(random, 0.8)) c = '9';
        digits.push_back(c);
    }
    return digits;
}

// The outcome of a read or a write: a result, or an exception's type and text.
struct outcome {
    bool threw = false;
    std::string exceptionType;
    std::string message;
    decimalRepresentation number;
    std::string text;

    bool operator==(const outcome& other) const {
        return threw == other.threw && exceptionType == other.exceptionType && message == other.message &&
               number == other.number && text == other.text;
    }
};

template <class Call>
outcome capture(Call&& call) {
    outcome result;
    try {
        call(result);
    } catch (const std::exception& e) {
        result.threw = true;
        result.exceptionType = typeid(e).name();
        result.message = e.what();
    }
    return result;
}

std::string describe(const outcome& o) {
    if (o.threw) return std::string("throws ") + o.exceptionType + " \"" + o.message + "\"";
    if (!o.text.empty()) return "\"" + o.text.substr(0, 200) + (o.text.size() > 200 ? "...\"" : "\"");
    std::string limbs;
    for (std::size_t i = 0; i < o.number.limbs.size() && i < 8; ++i) limbs += std::to_string(o.number.limbs[i]) + " ";
    return "limbs " + limbs + "exp " + std::to_string(o.number.exponent) + " neg " +
           std::to_string(o.number.negative) + " class " + std::to_string(o.number.numberClass) + " in use " +
           std::to_string(o.number.limbsInUse);
}

struct tally {
    long cases = 0;
    long fast = 0;
    long mismatches = 0;
};

// The least share of the cases that each fast path serves where it is
// compiled in. The cases that it leaves to the library (texts outside the
// syntax, infinities and NaNs, exponents of eight digits and more, negative
// digit counts, digit counts past maxFastDigits) are about 10.6% of the
// reader's and 2.3% of the writer's; a level at weight 20 (see allLevels) is
// 8.4% of the cases, so one level whose fast path stopped serving falls below
// the bound. Too few cases to judge by below minCasesForShare.
constexpr double minFastReadShare = 0.85;
constexpr double minFastWriteShare = 0.93;
constexpr long minCasesForShare = 1000;

// Prints a side's line; false when its fast share is below its bound.
bool report(const char* side, const tally& counts, double minShare) {
    const double share = counts.cases ? double(counts.fast) / double(counts.cases) : 0.0;
    const bool judged = boostRelease::fastTextCompiled && counts.cases >= minCasesForShare;
    std::printf("%s: %ld cases (%ld through the fast path, %.1f%%; ", side, counts.cases, counts.fast,
                100.0 * share);
    if (!boostRelease::fastTextCompiled)
        std::printf("the fast text is not compiled in");
    else if (!judged)
        std::printf("fewer than %ld cases: no bound", minCasesForShare);
    else
        std::printf("at least %.0f%% expected", 100.0 * minShare);
    std::printf("), %ld mismatches\n", counts.mismatches);
    if (!judged || share >= minShare) return true;
    std::printf("%s: the fast path served %.1f%% of the cases, below its bound of %.0f%%\n", side, 100.0 * share,
                100.0 * minShare);
    return false;
}

// ---- the reader ----

std::string randomText(randomEngine& random, int storedDigits) {
    std::string text;
    const int sign = randomInt(random, 0, 3);
    if (sign == 1) text += '-';
    if (sign == 2) text += '+';
    // Lengths around the level's stored digits meet the truncation.
    const auto length = [&] {
        switch (randomInt(random, 0, 5)) {
            case 0: return randomInt(random, storedDigits - 10, storedDigits + 10);
            case 1: return randomInt(random, 0, 3 * storedDigits);
            default: return randomInt(random, 0, 12);
        }
    };
    const int leadingZeros = chance(random, 0.2) ? randomInt(random, 1, 20) : 0;
    text += std::string(static_cast<std::size_t>(leadingZeros), '0');
    text += randomDigits(random, std::max(0, length()));
    if (chance(random, 0.6)) {
        text += '.';
        if (chance(random, 0.3)) text += std::string(static_cast<std::size_t>(randomInt(random, 1, 30)), '0');
        text += randomDigits(random, std::max(0, length()));
    }
    if (chance(random, 0.5)) {
        text += chance(random, 0.5) ? 'e' : 'E';
        const int exponentSign = randomInt(random, 0, 2);
        if (exponentSign == 1) text += '-';
        if (exponentSign == 2) text += '+';
        // Up to seven digits the fast reader takes; longer ones it leaves.
        const int digits = chance(random, 0.9) ? randomInt(random, 1, 3) : randomInt(random, 0, 11);
        text += randomDigits(random, digits);
    }
    // Now and then a text outside the syntax, or a word.
    switch (randomInt(random, 0, 40)) {
        case 0: text.insert(static_cast<std::size_t>(randomInt(random, 0, int(text.size()))), 1, " x.e+-"[randomInt(random, 0, 5)]); break;
        case 1: text = (chance(random, 0.5) ? "-" : "") + std::string(chance(random, 0.5) ? "inf" : "infinity"); break;
        case 2: text = "nan" + text; break;
        case 3: text = std::string(text, 0, text.size() / 2); break;
        default: break;
    }
    return text;
}

template <unsigned Digits>
void readOne(randomEngine& random, tally& counts) {
    using T = levelNumber<Digits>;
    const std::string text = randomText(random, std::numeric_limits<T>::max_digits10);
    T probe;
    if (fastReadDecimal<Digits>(text.c_str(), probe)) ++counts.fast;
    const outcome fast = capture([&](outcome& o) { o.number = representationOf(readDecimal<T>(text.c_str())); });
    const outcome library =
        capture([&](outcome& o) { o.number = representationOf(libraryReadDecimal<T>(text.c_str())); });
    ++counts.cases;
    if (fast == library) return;
    if (++counts.mismatches <= maxReportedMismatches)
        std::printf("reader mismatch at level %u, text \"%s\"\n  seam    %s\n  library %s\n", Digits, text.c_str(),
                    describe(fast).c_str(), describe(library).c_str());
}

// ---- the writer ----

constexpr std::ios_base::fmtflags noFlags{};
constexpr std::ios_base::fmtflags layoutBits[] = {std::ios_base::fixed, std::ios_base::scientific,
                                                  std::ios_base::showpoint, std::ios_base::showpos};
// Flags that change nothing in the text.
constexpr std::ios_base::fmtflags idleBits[] = {std::ios_base::uppercase, std::ios_base::dec, std::ios_base::hex,
                                                std::ios_base::left, std::ios_base::boolalpha, std::ios_base::skipws,
                                                std::ios_base::showbase, std::ios_base::internal};

// Where str rounds, counted in significant digits, for a value of this order.
std::int64_t roundingIndex(std::int64_t digits, std::ios_base::fmtflags flags, std::int64_t order,
                           std::int64_t storedDigits) {
    if (flags & std::ios_base::fixed) return digits + order + 1;
    if (digits == 0) return storedDigits;
    return digits + ((flags & std::ios_base::scientific) ? 1 : 0);
}

template <class T>
T randomValue(randomEngine& random, std::int64_t digits, std::ios_base::fmtflags flags, int storedDigits) {
    // The order: mostly small, sometimes far out. The fixed layout writes every
    // place up to the point, and a negative digit count makes str write as
    // many zeros as the order is far, so those stay close.
    std::int64_t order;
    const int orderStyle = digits < 0 ? 0 : randomInt(random, 0, 99);
    const bool fixed = flags & std::ios_base::fixed;
    if (orderStyle < 70)
        order = randomInt(random, -30, 30);
    else if (orderStyle < 90)
        order = randomInt(random, -3 * storedDigits, 3 * storedDigits);
    else if (!fixed)
        order = (chance(random, 0.5) ? 1 : -1) * randomInt(random, 1000, 67108800);
    else if (orderStyle == 99)
        order = -randomInt(random, 1000, 67108800);
    else
        order = randomInt(random, -5000, 5000);

    switch (randomInt(random, 0, 9)) {
        case 0: {  // specials and zeros
            static const char* const texts[] = {"inf", "-inf", "nan", "0", "-0"};
            return libraryReadDecimal<T>(texts[randomInt(random, 0, 4)]);
        }
        case 1:
        case 2: {  // computed: every limb in use
            const T x = libraryReadDecimal<T>((randomDigits(random, 12) + "1e" + std::to_string(randomInt(random, -20, 20))).c_str());
            const T y = libraryReadDecimal<T>(("7" + randomDigits(random, 9) + "e" + std::to_string(randomInt(random, -20, 20))).c_str());
            T value;
            switch (randomInt(random, 0, 4)) {
                case 0: value = x / y; break;
                case 1: value = sqrt(x); break;
                case 2: value = x * y + 1; break;
                case 3: value = -(x / y); break;
                default: value = (x - x) * -1; break;
            }
            return value;
        }
        case 3:
        case 4:
        case 5: {  // at a rounding boundary for this layout
            const std::int64_t at = roundingIndex(digits, flags, order, storedDigits);
            if (at < 0 || at > storedDigits + 8) break;
            std::string significant = std::to_string(randomInt(random, 1, 9)) + randomDigits(random, int(at));
            significant.resize(static_cast<std::size_t>(std::max<std::int64_t>(at, 1)));
            switch (randomInt(random, 0, 5)) {
                case 0: significant += "5"; break;                                    // a tie
                case 1: significant += "5" + std::string(40, '0') + "1"; break;       // a tie broken far away
                case 2: significant += "4" + std::string(30, '9'); break;            // just below
                case 3:                                                                // nines that carry
                    significant = std::string(significant.size(), '9') + std::to_string(randomInt(random, 4, 6));
                    break;
                case 4: significant += "5" + std::string(std::size_t(storedDigits), '0') + "3"; break;
                default: significant += std::to_string(randomInt(random, 0, 9)); break;
            }
            const std::string text = (chance(random, 0.5) ? "-" : "") + significant.substr(0, 1) + "." +
                                     significant.substr(1) + "e" + std::to_string(order);
            return libraryReadDecimal<T>(text.c_str());
        }
        default:
            break;
    }
    const std::string text = (chance(random, 0.3) ? "-" : "") + std::to_string(randomInt(random, 1, 9)) + "." +
                             randomDigits(random, randomInt(random, 0, storedDigits + 10)) + "e" +
                             std::to_string(order);
    return libraryReadDecimal<T>(text.c_str());
}

template <unsigned Digits>
void writeOne(randomEngine& random, tally& counts) {
    using T = levelNumber<Digits>;
    const int storedDigits = std::numeric_limits<T>::max_digits10;
    std::int64_t digits = 0;
    if (chance(random, 0.0005)) {
        // A count far past the level, up to where the fast writer stops; its
        // texts are long, so rarely.
        digits = std::uniform_int_distribution<std::int64_t>(storedDigits, maxFastDigits + 2)(random);
    } else {
        switch (randomInt(random, 0, 5)) {
            case 0: digits = 0; break;
            case 1: digits = randomInt(random, -2, 20); break;
            case 2: digits = randomInt(random, int(Digits) - 3, int(Digits) + 3); break;
            case 3: digits = randomInt(random, storedDigits - 3, storedDigits + 3); break;
            default: digits = randomInt(random, -2, storedDigits + 40); break;
        }
    }
    std::ios_base::fmtflags flags = noFlags;
    for (const auto bit : layoutBits)
        if (chance(random, 0.4)) flags |= bit;
    if (chance(random, 0.2)) flags |= idleBits[randomInt(random, 0, 7)];
    const T value = randomValue<T>(random, digits, flags, storedDigits);
    // Older releases' str reads before its string for digit count -1 in the
    // scientific layout (a fault of the library that another change removes):
    // not a case to compare.
    if (boostRelease::scientificWithoutDigitsReadsOutside && digits == -1 && (flags & std::ios_base::scientific) &&
        !(flags & std::ios_base::fixed))
        digits = -2;

    std::string probe;
    if (fastFormatDecimal<Digits>(value, digits, flags, probe)) ++counts.fast;
    const outcome fast = capture([&](outcome& o) { o.text = formatDecimal(value, digits, flags); });
    const outcome library = capture([&](outcome& o) { o.text = libraryFormatDecimal(value, digits, flags); });
    ++counts.cases;
    if (fast == library) return;
    if (++counts.mismatches <= maxReportedMismatches)
        std::printf("writer mismatch at level %u, value %s, digits %lld, flags 0x%x\n  seam    %s\n  library %s\n",
                    Digits, libraryFormatDecimal(value, 50, std::ios_base::scientific).c_str(),
                    static_cast<long long>(digits), static_cast<unsigned>(flags), describe(fast).c_str(),
                    describe(library).c_str());
}

// ---- levels ----

struct level {
    unsigned digits;
    bool fastWorks;
    void (*read)(randomEngine&, tally&);
    void (*write)(randomEngine&, tally&);
    int weight;  // the highest levels cost the library tens of microseconds a case
};

#define NUMORA_LEVEL_ENTRY(D) {D, fastTextWorks<D>(), &readOne<D>, &writeOne<D>, D >= 2048 ? 1 : D >= 512 ? 4 : 20},
std::vector<level> allLevels() { return {NUMORA_FOR_EACH_LEVEL(NUMORA_LEVEL_ENTRY) NUMORA_LEVEL_ENTRY(1)}; }
#undef NUMORA_LEVEL_ENTRY

}  // namespace

int main(int argc, char** argv) {
    long cases = 1000000;
    std::uint64_t seed = 20240601;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--cases") == 0) cases = std::atol(argv[i + 1]);
        if (std::strcmp(argv[i], "--seed") == 0) seed = std::strtoull(argv[i + 1], nullptr, 10);
    }
    // As for the other differential tests, NUMORA_DIFFERENTIAL_SCALE scales the count.
    if (const char* scale = std::getenv("NUMORA_DIFFERENTIAL_SCALE"))
        cases = std::max(1L, static_cast<long>(static_cast<double>(cases) * std::atof(scale)));
    const std::vector<level> levels = allLevels();
    bool ok = true;
    if (boostRelease::fastTextCompiled) {
        for (const level& l : levels)
            if (!l.fastWorks) {
                std::printf("the fast text is off at level %u: its check against the library failed\n", l.digits);
                ok = false;
            }
    }
    std::vector<int> weights;
    for (const level& l : levels) weights.push_back(l.weight);
    std::discrete_distribution<int> pickLevel(weights.begin(), weights.end());

    randomEngine random(seed);
    tally reader, writer;
    for (long i = 0; i < cases; ++i) levels[std::size_t(pickLevel(random))].read(random, reader);
    for (long i = 0; i < cases; ++i) levels[std::size_t(pickLevel(random))].write(random, writer);

    const bool readerOk = report("reader", reader, minFastReadShare) && reader.mismatches == 0;
    const bool writerOk = report("writer", writer, minFastWriteShare) && writer.mismatches == 0;
    const int passed = (ok && readerOk) + (ok && writerOk);
    std::printf("%d passed, %d failed\n", passed, 2 - passed);
    return passed == 2 ? 0 : 1;
}
