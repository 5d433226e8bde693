#ifndef KAV_PLATFORMCONFIG_H
#define KAV_PLATFORMCONFIG_H
// The maker's model, product and device identifiers that the libraries
// compare, as configuration of the build. One list each for the whole
// system: every test of a family or product reads it from here. The
// management processor's own ids are those of KAVModelIds.h; this header
// names them as the PCI and location libraries use them and adds the rest.

#include <cstddef>
#include <cstdint>
#include <string>

#include "KAVModelIds.h"

namespace KAVConfig {

// SMBIOS system family strings of the partitionable large-server family
// (Tarnwick).
constexpr const char* tarnwickFamilies[] = {"Tarnwick", "Tarnwick XL", "Tarnwick Compute Blade"};

inline bool isTarnwickFamily(const std::string& family)
{
    for (const char* f : tarnwickFamilies)
        if (family == f)
            return true;
    return false;
}

// Manufacturer id (IANA enterprise number) of the maker's management
// processors.
constexpr uint32_t makerIANA = KAV::ModelIds::MakerIANA;

// Management-processor product ids.
// The cell-partitioned (cellular) platform.
constexpr uint16_t cellPartitionedProductIds[] = {KAV::ModelIds::IronvaleMPProductIds[0],
                                                 KAV::ModelIds::IronvaleMPProductIds[1]};
// Platforms whose locations carry root complex and root port: the primary
// and the secondary one.
constexpr uint16_t rootComplexPrimaryProductId = 0x2120;
constexpr uint16_t rootComplexSecondaryProductId = 0x2121;
// Platforms whose cabinet fans are told apart as front and rear.
constexpr uint16_t frontRearPlatformIds[] = {0x0031, 0x0032};

template <typename T, size_t N> constexpr bool oneOf(T v, const T (&list)[N])
{
    for (size_t i = 0; i < N; ++i)
        if (list[i] == v)
            return true;
    return false;
}

// PCI ids of the maker's own functions.
constexpr int makerPciVendorId = KAV::ModelIds::MakerPCIVendor;
// Subsystem ids of the management processor's PCI functions: one under the
// older vendor id, four under the maker's.
constexpr int lumoSubsystemIds[] = {KAV::ModelIds::LegacyMPSubsystemId, KAV::ModelIds::MakerMPSubsystemIds[0],
                                    KAV::ModelIds::MakerMPSubsystemIds[1], KAV::ModelIds::MakerMPSubsystemIds[2],
                                    KAV::ModelIds::MakerMPSubsystemIds[3]};
constexpr int maxOf(const int (&l)[5])
{
    int m = l[0];
    for (int v : l)
        m = v > m ? v : m;
    return m;
}
constexpr int lumoSubsystemIdHighest = maxOf(lumoSubsystemIds);

} // namespace KAVConfig

#endif
