#include "CobaltControllerPrivateData.h"

#include <cstdlib>
#include <cstring>

namespace {
const uint32_t kMultiPath = 0x20000;       // uiYetMoreControllerFlags
const uint32_t kGasGauge = 0x1000;         // even_more_controller_flags
const uint32_t kCarrierAuthentication = 0x4000;
} // namespace

CobaltControllerPrivateData::CobaltControllerPrivateData()
    : slot(0), identify_controller(nullptr), sense_erase_progress(nullptr), _unauthenticatedDisksDetected(false)
{
    std::memset(lunaddrbytes, 0, sizeof lunaddrbytes);
}

CobaltControllerPrivateData::~CobaltControllerPrivateData()
{
    delete identify_controller;
    std::free(sense_erase_progress);
}

bool CobaltControllerPrivateData::multiPathSupported() const
{
    return identify_controller && (bmic32_to_cpu(&identify_controller->uiYetMoreControllerFlags) & kMultiPath);
}

bool CobaltControllerPrivateData::supports_gas_gauge() const
{
    return identify_controller && (bmic32_to_cpu(&identify_controller->even_more_controller_flags) & kGasGauge);
}

bool CobaltControllerPrivateData::getSupportsKesloCarrierAuthentication() const
{
    return identify_controller &&
           (bmic32_to_cpu(&identify_controller->even_more_controller_flags) & kCarrierAuthentication);
}

uint16_t CobaltControllerPrivateData::get_physical_drive_erase_status(int drive) const
{
    return sense_erase_progress ? bmic_physical_drive_erase_status(sense_erase_progress, drive) : 0;
}

uint16_t CobaltControllerPrivateData::get_logical_drive_erase_status(int drive) const
{
    return sense_erase_progress ? bmic_logical_drive_erase_status(sense_erase_progress, drive) : 0;
}

uint64_t CobaltControllerPrivateData::find_highest_block_used(uint16_t drive) const
{
    (void)drive;
    return 0;
}
