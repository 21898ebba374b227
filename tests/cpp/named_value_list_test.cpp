// Pairs in host-dict order put into name order: the same names, values and
// order as the std::map that emplacing them one by one makes.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "expression/named_value_list.hpp"

namespace numora {
namespace {

TEST(namedValueList, ordersAsAMapFilledWithEmplace) {
    // Names that share prefixes, differ only in case, hold bytes above 0x7f or a NUL.
    const std::vector<std::string> names = {"x", "y", "X", "xx", "", "\xc3\xa9", "\x7f", "\xff", std::string("x\0", 2),
                                            "a", "b", "ab", "ba", "z"};
    std::mt19937 random(7);
    // Up to 40 pairs: past the count sorted in place and on to the library's stable sort.
    for (int round = 0; round < 2000; ++round) {
        const int count = static_cast<int>(random() % 41);
        std::vector<std::pair<std::string, int>> pairs;
        for (int i = 0; i < count; ++i) pairs.emplace_back(names[random() % names.size()], i);
        std::map<std::string, int> expected;
        for (const auto& pair : pairs) expected.emplace(pair);

        namedValueList<int> list;
        for (const auto& [name, value] : pairs) list.add(name, value);
        std::vector<std::pair<std::string, int>> got;
        for (const auto& entry : list.inNameOrder()) got.emplace_back(std::string(entry.name), entry.value);
        const std::vector<std::pair<std::string, int>> inMapOrder(expected.begin(), expected.end());
        ASSERT_EQ(got, inMapOrder) << "round " << round;
    }
}

TEST(namedValueList, emptyAndCleared) {
    namedValueList<double> list;
    EXPECT_EQ(list.inNameOrder().begin(), list.inNameOrder().end());
    list.add("x", 1.0);
    list.clear();
    list.add("y", 2.0);
    const auto values = list.inNameOrder();
    ASSERT_EQ(values.end() - values.begin(), 1);
    EXPECT_EQ(values.begin()->name, "y");
}

}  // namespace
}  // namespace numora
