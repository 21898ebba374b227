// The format flags as the host sees them: fixed numbers on every platform,
// translated to the standard library's own stream flags before formatting.
#pragma once

#include <cstdint>
#include <ios>

namespace numora {

// Kept in a namespace of its own: the member names (left, fixed, ...) are common words.
namespace hostFormat {
enum fmtflags : int {
    boolalpha = 0x4000,
    dec = 0x200,
    fixed = 0x2000,
    hex = 0x800,
    internal = 0x100,
    left = 0x40,
    oct = 0x400,
    right = 0x80,
    scientific = 0x1000,
    showbase = 0x8,
    showpoint = 0x10,
    showpos = 0x20,
    skipws = 0x1,
    unitbuf = 0x2,
    uppercase = 0x4,
    adjustfield = 0x1c0,
    basefield = 0xe00,
    floatfield = 0x3000,
};
}  // namespace hostFormat

// Flag by flag for the fifteen single flags; every other bit is dropped.
std::ios_base::fmtflags toStreamFlags(std::int32_t hostFlags);

}  // namespace numora
