// The per-level static objects of the operation tables: four tables and two
// constants for every level. They are defined, in their fixed build order, in
// level_statics.cpp; this header only declares them.
#pragma once

#include "tables/levels.hpp"
#include "tables/routine_types.hpp"

namespace numora {

template <class T>
struct levelStatics {
    static const binaryOperationTable<T> binaryOperations;
    static const unaryFunctionTable<T> unaryFunctions;
    static const binaryOperationTable<T> leftDerivatives;
    static const binaryOperationTable<T> rightDerivatives;
    static const T zero;
    static const T one;
};

// The builders run at load only. Each level's builders are instantiated in that
// level's own translation unit, so the unit that defines the statics stays light.
template <class T> binaryOperationTable<T> buildBinaryOperations();
template <class T> unaryFunctionTable<T> buildUnaryFunctions();
template <class T> binaryOperationTable<T> buildLeftDerivatives();
template <class T> binaryOperationTable<T> buildRightDerivatives();
template <class T> T buildConstant(const char* text);

#define NUMORA_DECLARE_LEVEL_STATICS(D)                                                           \
    template <> const binaryOperationTable<levelNumber<D>> levelStatics<levelNumber<D>>::binaryOperations; \
    template <> const unaryFunctionTable<levelNumber<D>> levelStatics<levelNumber<D>>::unaryFunctions;     \
    template <> const binaryOperationTable<levelNumber<D>> levelStatics<levelNumber<D>>::leftDerivatives;  \
    template <> const binaryOperationTable<levelNumber<D>> levelStatics<levelNumber<D>>::rightDerivatives; \
    template <> const levelNumber<D> levelStatics<levelNumber<D>>::zero;                                    \
    template <> const levelNumber<D> levelStatics<levelNumber<D>>::one;                                     \
    extern template binaryOperationTable<levelNumber<D>> buildBinaryOperations<levelNumber<D>>();          \
    extern template unaryFunctionTable<levelNumber<D>> buildUnaryFunctions<levelNumber<D>>();              \
    extern template binaryOperationTable<levelNumber<D>> buildLeftDerivatives<levelNumber<D>>();           \
    extern template binaryOperationTable<levelNumber<D>> buildRightDerivatives<levelNumber<D>>();          \
    extern template levelNumber<D> buildConstant<levelNumber<D>>(const char*);
NUMORA_FOR_EACH_LEVEL(NUMORA_DECLARE_LEVEL_STATICS)
#undef NUMORA_DECLARE_LEVEL_STATICS

}  // namespace numora
