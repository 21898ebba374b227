// The C++ stages of one `get`, in nanoseconds: reading the value texts, the
// routines of the tree (the arithmetic itself, operands copied in), the walk
// around them, writing the result text, and the whole C++ call; also the
// conversion of one double. Run by bench/get_split.py, which adds the Python
// side.
//
//   numora_stage_times EXPRESSION LEVEL NAME=TEXT...
//
// Prints one line "stage nanoseconds" per stage, each the fastest of 20 loops
// (the least disturbed by other work on the machine).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/qzeval.hpp"
#include "expression/named_value_list.hpp"
#include "expression/qznumora.hpp"
#include "tables/level_statics.hpp"
#include "decimal_text/decimal_text.hpp"

namespace {

using namespace numora;

// Nanoseconds per call of `f`: the fastest of 20 loops of about 2 ms each.
template <class F>
double nanosecondsPerCall(F&& f) {
    using clockType = std::chrono::steady_clock;
    long n = 1;
    for (;;) {
        const auto start = clockType::now();
        for (long i = 0; i < n; ++i) f();
        if (clockType::now() - start > std::chrono::milliseconds(2)) break;
        n *= 2;
    }
    std::vector<double> loops;
    for (int round = 0; round < 20; ++round) {
        const auto start = clockType::now();
        for (long i = 0; i < n; ++i) f();
        loops.push_back(std::chrono::duration<double, std::nano>(clockType::now() - start).count() / n);
    }
    return *std::min_element(loops.begin(), loops.end());
}

// Stops the compiler from dropping a computation whose result is unused.
template <class T>
void keep(const T& x) {
    asm volatile("" : : "g"(&x) : "memory");
}

// One routine call of an evaluation, with the operands it received.
template <class T>
struct routineCall {
    binaryOperation<T> binary;
    unaryFunction<T> unary;
    T first;
    T second;
};

// Evaluates like the engine, recording every routine call on the way.
template <class T>
T record(const qzeval<T>& node, const std::map<std::string, T>& variables, std::vector<routineCall<T>>& calls) {
    if (node.kind == 'n') return node.value;
    if (node.kind == 'v') return variables.at(node.id);
    const T first = record(*node.left, variables, calls);
    if (node.right) {
        const T second = record(*node.right, variables, calls);
        calls.push_back({levelStatics<T>::binaryOperations.at(node.id), nullptr, first, second});
        return calls.back().binary(first, second);
    }
    calls.push_back({nullptr, levelStatics<T>::unaryFunctions.at(node.id), first, T()});
    return calls.back().unary(first);
}

template <unsigned Digits>
int run(const std::string& expression, const std::vector<std::pair<std::string, std::string>>& values) {
    using T = levelNumber<Digits>;
    const qzeval<T> tree(expression, 'i');
    namedValueList<const char*> list;
    for (const auto& [name, text] : values) list.add(name, text.c_str());
    const namedValues<const char*> pairs = list.inNameOrder();
    std::ostringstream quiet;
    std::streambuf* saved = std::cout.rdbuf(quiet.rdbuf());
    const qznumora object(expression, Digits, 'i', false);
    std::cout.rdbuf(saved);

    const double read = values.empty() ? 0 : nanosecondsPerCall([&] {
        for (const auto& [name, text] : values) keep(readDecimal<T>(text.c_str()));
    });
    const double evaluation = nanosecondsPerCall([&] { keep(tree.calculateFromStrings(pairs)); });
    std::map<std::string, T> variables;
    for (const auto& [name, text] : values) variables[name] = readDecimal<T>(text.c_str());
    std::vector<routineCall<T>> calls;
    record(tree, variables, calls);
    const double routines = calls.empty() ? 0 : nanosecondsPerCall([&] {
        for (const routineCall<T>& call : calls) keep(call.binary ? call.binary(call.first, call.second) : call.unary(call.first));
    });
    const double real = nanosecondsPerCall([&] {
        T x;
        x = 0.5;
        keep(x);
    });
    const T result = tree.calculateFromStrings(pairs);
    const double write = nanosecondsPerCall([&] { keep(formatDecimal(result, 0, std::ios_base::fmtflags{})); });
    const double whole = nanosecondsPerCall([&] { keep(object.get(pairs, 0, 0)); });
    std::printf("read %.1f\nroutines %.1f\nwalk %.1f\nwrite %.1f\nwhole %.1f\nreal %.1f\n", read, routines,
                evaluation - read - routines, write, whole, real);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s EXPRESSION LEVEL NAME=TEXT...\n", argv[0]);
        return 2;
    }
    const std::string expression = argv[1];
    const unsigned level = static_cast<unsigned>(std::atoi(argv[2]));
    std::vector<std::pair<std::string, std::string>> values;
    for (int i = 3; i < argc; ++i) {
        const std::string pair = argv[i];
        const std::size_t equals = pair.find('=');
        values.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
    }
    switch (level) {
#define NUMORA_RUN_LEVEL(D) \
    case D: return run<D>(expression, values);
        NUMORA_FOR_EACH_LEVEL(NUMORA_RUN_LEVEL)
#undef NUMORA_RUN_LEVEL
        default:
            std::fprintf(stderr, "not a level: %u\n", level);
            return 2;
    }
}
