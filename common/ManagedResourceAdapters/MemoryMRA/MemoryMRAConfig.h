#ifndef KAV_MEMORYMRA_CONFIG_H
#define KAV_MEMORYMRA_CONFIG_H
// Management-processor identities that change how the memory adapter reads
// FRU data. Configuration of the build.

#include <cstdint>

#include "KAVModelIds.h"

namespace MemoryMRAConfig {

constexpr uint32_t makerIANA = KAV::ModelIds::MakerIANA;
// The Zephra1 and Zephra2 blades.
inline constexpr const uint16_t (&zephraProductIds)[2] = KAV::ModelIds::IronvaleLumo2ProductIds;
// The cell-partitioned servers.
inline constexpr const uint16_t (&cellPartitionedProductIds)[2] = KAV::ModelIds::IronvaleMPProductIds;
// The product whose DIMM locations carry no usable board number.
constexpr uint16_t noBoardNumberProductId = 0x2130;

template <typename T, unsigned N> constexpr bool oneOf(T v, const T (&list)[N])
{
    for (unsigned i = 0; i < N; ++i)
        if (list[i] == v)
            return true;
    return false;
}

} // namespace MemoryMRAConfig

#endif
