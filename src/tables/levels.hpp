// The precision levels: one decimal number type per level.
#pragma once

#include <array>
#include <cstdint>

#include <boost/multiprecision/cpp_dec_float.hpp>

namespace numora {

// Significant decimal digits of each level, ascending. The position of a level
// in this table is the index of its alternative in the engine holder.
inline constexpr std::array<std::uint32_t, 18> precisionLevels = {
    16, 24, 32, 48, 64, 96, 128, 192, 256, 384, 512, 768, 1024, 2048, 3072, 4096, 6144, 8192};

template <unsigned Digits>
using levelNumber = boost::multiprecision::number<boost::multiprecision::cpp_dec_float<Digits>>;

}  // namespace numora

// Expands X(digits) once per level, in ascending order. Used wherever every level
// needs its own declaration, definition or case.
#define NUMORA_FOR_EACH_LEVEL(X) X(16) NUMORA_FOR_EACH_LEVEL_ABOVE_LOWEST(X)
#define NUMORA_FOR_EACH_LEVEL_ABOVE_LOWEST(X) \
    X(24) X(32) X(48) X(64) X(96) X(128) X(192) X(256) X(384) X(512) X(768) X(1024) X(2048) X(3072) \
    X(4096) X(6144) X(8192)
