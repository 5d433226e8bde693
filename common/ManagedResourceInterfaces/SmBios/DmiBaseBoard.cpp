#include "DmiBaseBoard.h"

namespace {
const char* const BoardTypeStrings[] = {"Undefined",
                                        "Unknown",
                                        "Other",
                                        "Server Blade",
                                        "Connectivity Switch",
                                        "System Management Module",
                                        "Processor Module",
                                        "I/O Module",
                                        "Memory Module",
                                        "Daughter board",
                                        "Motherboard (includes processor, memory, and I/O)",
                                        "Processor/Memory Module",
                                        "Processor/IO Module",
                                        "Interconnect board"};
constexpr unsigned BoardTypeCount = sizeof BoardTypeStrings / sizeof BoardTypeStrings[0];
} // namespace

DmiBaseBoard::DmiBaseBoard(const DmiElement& e)
    : DmiElement(e), featureFlags(0), boardType(0), numOfContainedObjectHandles(0), chassisHandle(0)
{
    name = "BaseBoard";
}

void DmiBaseBoard::decode()
{
    if (length < 8)
        return;
    _getString(4, manufacturer);
    _getString(5, productName);
    _getString(6, version);
    _getString(7, serialNumber);
    if (length < 9)
        return;
    _getString(8, assetTag);
    _get(9, featureFlags);
    if (_get(13, boardType))
        strBoardType = BoardTypeStrings[boardType < BoardTypeCount ? boardType : 0];
    _get(14, numOfContainedObjectHandles);
    _getString(10, locInChassis);
    _getNonZeroAs<uint16_t>(11, chassisHandle);
}

void DmiBaseBoard::print()
{
    DmiElement::print();
    _printField("Manufacturer", manufacturer);
    _printField("Product Name", productName);
    _printField("Version", version);
    _printField("Serial Number", serialNumber);
    _printField("Asset Tag", assetTag);
    _printHex("Features", featureFlags, 2);
    _printField("Location In Chassis", locInChassis);
    _printHex("Chassis Handle", chassisHandle, 4);
    _printField("Type", strBoardType);
    _printField("Contained Object Handles", numOfContainedObjectHandles);
}
