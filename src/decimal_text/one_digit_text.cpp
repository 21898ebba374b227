// The decimal text of the one-digit number type that the module exposes as
// mp_real_1: its fast reader and writer, instantiated once like a level's.
#include "decimal_text/fast_decimal_text_impl.hpp"

NUMORA_INSTANTIATE_FAST_TEXT(1)
