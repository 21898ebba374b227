// Parse, evaluation and destruction time and peak memory of long and deep
// expressions. Every case runs in a child process of its own, so the peak
// resident size printed is that case's own.
//
//   numora_parse_bench [largest term count, default 1000000]
//
// Rows: the chain x+x+...+x (a tree as deep as it is long) at levels 16 and
// 8192, then at level 16 other deep shapes. "parse ns/term" staying flat as
// the count grows by 1000 shows that parsing is close to linear.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/qzeval.hpp"

namespace {

using namespace numora;
using clockType = std::chrono::steady_clock;

struct shape {
    const char* name;
    std::function<std::string(std::size_t)> text;
    // Expected value for x = 1.25, as a decimal text; none when it is not
    // worth computing apart.
    std::function<std::string(std::size_t)> value;
};

std::string repeated(const std::string& piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t n = 0; n < times; ++n) out += piece;
    return out;
}

const shape chainShape{"x+x+...+x", [](std::size_t n) { return "x" + repeated("+x", n - 1); },
                       [](std::size_t n) { return std::to_string(n) + "*1.25"; }};

const std::vector<shape> otherShapes = {
    {"((x+1)+1)+...", [](std::size_t n) { return repeated("(", n - 1) + "x" + repeated("+1)", n - 1) + "+1"; },
     [](std::size_t n) { return std::to_string(n) + "+1.25"; }},
    {"((((x))))", [](std::size_t n) { return repeated("(", n) + "x" + repeated(")", n); },
     [](std::size_t) { return std::string("1.25"); }},
    {"----x", [](std::size_t n) { return repeated("-", n) + "x"; },
     [](std::size_t n) { return std::string(n % 2 ? "-1.25" : "1.25"); }},
    // An operator at every bracket depth: the index keeps one list per depth.
    {"1*(1*(...x))", [](std::size_t n) { return repeated("1*(", n - 1) + "x" + repeated(")", n - 1); },
     [](std::size_t) { return std::string("1.25"); }},
    {"sin(sin(...x))", [](std::size_t n) { return repeated("sin(", n) + "x" + repeated(")", n); }, nullptr},
};

struct caseResult {
    double parseSeconds = 0;
    double evaluateSeconds = 0;
    double destroySeconds = 0;
    std::size_t textBytes = 0;
    bool valueRight = false;
};

template <class T>
T expectedValue(const std::string& formula) {
    // "a*b" or "a+b" or a plain number.
    const std::size_t op = formula.find_first_of("*+");
    if (op == std::string::npos) return T(formula);
    const T a(formula.substr(0, op)), b(formula.substr(op + 1));
    return formula[op] == '*' ? T(a * b) : T(a + b);
}

template <class T>
caseResult runCase(const shape& s, std::size_t terms) {
    caseResult result;
    const std::string text = s.text(terms);
    result.textBytes = text.size();
    const auto t0 = clockType::now();
    auto root = std::make_shared<qzeval<T>>(text, 'i');
    const auto t1 = clockType::now();
    const T value = root->calculateFromStrings({{"x", "1.25"}});
    const auto t2 = clockType::now();
    root.reset();
    const auto t3 = clockType::now();
    result.parseSeconds = std::chrono::duration<double>(t1 - t0).count();
    result.evaluateSeconds = std::chrono::duration<double>(t2 - t1).count();
    result.destroySeconds = std::chrono::duration<double>(t3 - t2).count();
    result.valueRight = !s.value || value == expectedValue<T>(s.value(terms));
    return result;
}

// Runs the case in a child; returns false if the child did not finish.
template <class T>
bool runIsolated(const shape& s, std::size_t terms, caseResult& result, long& peakKilobytes) {
    int channel[2];
    if (pipe(channel) != 0) return false;
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const caseResult r = runCase<T>(s, terms);
        const ssize_t written = write(channel[1], &r, sizeof r);
        _exit(written == static_cast<ssize_t>(sizeof r) ? 0 : 1);
    }
    close(channel[1]);
    const ssize_t got = child > 0 ? read(channel[0], &result, sizeof result) : -1;
    close(channel[0]);
    int status = 0;
    rusage usage{};
    if (child > 0) wait4(child, &status, 0, &usage);
    peakKilobytes = usage.ru_maxrss;
    return got == static_cast<ssize_t>(sizeof result) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

template <class T>
void runRow(unsigned level, const shape& s, std::size_t terms) {
    // A node carries a full number, and the evaluation of a tree as deep as
    // this one holds one pending number per level.
    const double estimatedBytes = 2.0 * terms * (sizeof(qzeval<T>) + 32) + 2.0 * terms * sizeof(T);
    if (estimatedBytes > 8e9) {
        std::printf("%6u  %-15s %9zu   skipped: needs about %.0f GB\n", level, s.name, terms, estimatedBytes / 1e9);
        return;
    }
    caseResult r;
    long peak = 0;
    if (!runIsolated<T>(s, terms, r, peak)) {
        std::printf("%6u  %-15s %9zu   child failed\n", level, s.name, terms);
        return;
    }
    std::printf("%6u  %-15s %9zu %11.4f %9.1f %11.4f %11.4f %10.1f  %s\n", level, s.name, terms, r.parseSeconds,
                r.parseSeconds * 1e9 / static_cast<double>(terms), r.evaluateSeconds, r.destroySeconds,
                static_cast<double>(peak) / 1024.0, !r.valueRight ? "WRONG VALUE" : s.value ? "ok" : "-");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t largest = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
    std::printf("node size: %zu bytes at level 16, %zu bytes at level 8192\n", sizeof(qzeval<levelNumber<16>>),
                sizeof(qzeval<levelNumber<8192>>));
    rusage self{};
    getrusage(RUSAGE_SELF, &self);
    std::printf("resident size of the bench before any case: %.1f MB\n\n", self.ru_maxrss / 1024.0);
    std::printf("%6s  %-15s %9s %11s %9s %11s %11s %10s  %s\n", "level", "shape", "terms", "parse s", "ns/term",
                "evaluate s", "destroy s", "peak MB", "value");
    for (std::size_t n = 1000; n <= largest; n *= 10) runRow<levelNumber<16>>(16, chainShape, n);
    for (std::size_t n = 1000; n <= largest; n *= 10) runRow<levelNumber<8192>>(8192, chainShape, n);
    for (const shape& s : otherShapes)
        for (std::size_t n = 1000; n <= largest; n *= 10) runRow<levelNumber<16>>(16, s, n);
    return 0;
}
