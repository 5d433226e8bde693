#ifndef KAV_PLATFORMCONFIG_H
#define KAV_PLATFORMCONFIG_H
// The maker's model, product and device identifiers that the libraries
// compare. One list each for the whole system: every test of a family or
// product reads it from here.

#include <cstdint>
#include <cstddef>
#include <string>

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
constexpr uint32_t makerIANA = 47012;

// Management-processor product ids.
// The cell-partitioned (cellular) platform.
constexpr uint16_t cellPartitionedProductIds[] = {0x2110, 0x2111};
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
constexpr int makerPciVendorId = 0x1E8B;
// The management processor's PCI function.
constexpr int lumoPciDeviceId = 0x3307;
// Subsystem ids of the management processor's PCI functions: one under the
// older subsystem vendor id, four under the maker's.
constexpr int lumoOldSubsystemVendorId = 0x1C2D;
constexpr int lumoSubsystemIds[] = {0x00E4, 0x3381, 0x3382, 0x3383, 0x3384};
constexpr int lumoSubsystemIdHighest = 0x3384;

} // namespace KAVConfig

#endif
