#ifndef KAV_MODEL_IDS_H
#define KAV_MODEL_IDS_H
// The maker's model identifiers as the management processor and its
// access library report them. They are configuration of the build: one
// constant each, gathered here so that every library compares the same
// values.

#include <cstdint>

namespace KAV {
namespace ModelIds {

constexpr uint32_t MakerIANA = 47012;

// Management-processor device ids (the access library's Cap.DeviceID).
constexpr uint8_t SupportedDeviceIds[3] = {0x11, 0x12, 0x13};
constexpr uint8_t EM100DeviceId = 0x20;

// Management-processor product ids (Cap.ProductID).
constexpr uint16_t LargeServerProductId = 0x2003;
constexpr uint16_t VMHostProductId = 0x2006;
constexpr uint16_t IronvaleLumo2ProductIds[2] = {0x2101, 0x2102}; // also the Zephra1 and Zephra2 blades
constexpr uint16_t IronvaleMPProductIds[2] = {0x2201, 0x2202};    // also the cell-partitioned products

// PCI subsystem ids of the management processor's functions.
constexpr uint16_t LegacyPCIVendor = 0x0B3E;
constexpr uint16_t LegacyMPSubsystemId = 0x3305;
constexpr uint16_t MakerPCIVendor = 0x1E8B;
constexpr uint16_t MakerMPSubsystemIds[4] = {0x0101, 0x0102, 0x0103, 0x0104};

} // namespace ModelIds
} // namespace KAV

#endif
