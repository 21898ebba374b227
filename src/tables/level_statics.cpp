// Every per-level static of the operation tables is defined here, in one unit,
// because only within one unit does C++ fix the order of static initialisation:
// the four tables of each level, levels ascending, then the constants of every
// level. Destruction at unload runs in exactly the reverse order.
#include "tables/level_statics.hpp"

namespace numora {

#define NUMORA_DEFINE_LEVEL_TABLES(D)                                                              \
    template <> const binaryOperationTable<levelNumber<D>> levelStatics<levelNumber<D>>::binaryOperations = \
        buildBinaryOperations<levelNumber<D>>();                                                   \
    template <> const unaryFunctionTable<levelNumber<D>> levelStatics<levelNumber<D>>::unaryFunctions =     \
        buildUnaryFunctions<levelNumber<D>>();                                                     \
    template <> const binaryOperationTable<levelNumber<D>> levelStatics<levelNumber<D>>::leftDerivatives =  \
        buildLeftDerivatives<levelNumber<D>>();                                                    \
    template <> const binaryOperationTable<levelNumber<D>> levelStatics<levelNumber<D>>::rightDerivatives = \
        buildRightDerivatives<levelNumber<D>>();
NUMORA_FOR_EACH_LEVEL(NUMORA_DEFINE_LEVEL_TABLES)
#undef NUMORA_DEFINE_LEVEL_TABLES

#define NUMORA_DEFINE_LEVEL_CONSTANTS(D)                                                     \
    template <> const levelNumber<D> levelStatics<levelNumber<D>>::zero = buildConstant<levelNumber<D>>("0"); \
    template <> const levelNumber<D> levelStatics<levelNumber<D>>::one = buildConstant<levelNumber<D>>("1");
NUMORA_FOR_EACH_LEVEL(NUMORA_DEFINE_LEVEL_CONSTANTS)
#undef NUMORA_DEFINE_LEVEL_CONSTANTS

}  // namespace numora
