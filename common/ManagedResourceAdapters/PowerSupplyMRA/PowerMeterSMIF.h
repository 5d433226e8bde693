#ifndef KAV_POWERMETERSMIF_H
#define KAV_POWERMETERSMIF_H
// Registers of the power controllers behind the management processor's
// I2C buses, read with SMIF I2C transactions.

#include <cstdint>
#include <string>

#include "KAVExport.h"
#include "Logger.h"

class SMIFMRI;

KAV_EXPORT bool _read_reg(Logger& log, SMIFMRI& smif, uint16_t address, uint8_t engine, uint8_t offset,
                          uint8_t checksum, uint16_t& value);
KAV_EXPORT bool _read_reg_groves(Logger& log, SMIFMRI& smif, uint16_t address, uint8_t engine, uint8_t offset,
                                 uint8_t checksum, uint16_t& value);
KAV_EXPORT bool rd_cacophon_reg(Logger& log, uint16_t address, uint8_t engine, uint8_t offset, uint16_t& value);
KAV_EXPORT bool rd_groves_reg(Logger& log, uint16_t address, uint8_t engine, uint8_t offset, uint16_t& value);
KAV_EXPORT void get_pic_version(Logger& log, std::string& version);

#endif
