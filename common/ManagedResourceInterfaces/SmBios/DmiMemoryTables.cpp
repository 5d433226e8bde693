#include <string>

#include "DmiMemoryTables.h"

namespace DmiMemoryTables {
const char* const LocationsStrings[15] = {"Undefined",
                                          "Other",
                                          "Unknown",
                                          "System board or Motherboard",
                                          "ISA add on card",
                                          "EISA add on card",
                                          "PCI add on card",
                                          "MCA add on card",
                                          "PCMCIA add on card",
                                          "Proprietary add on card",
                                          "NuBus",
                                          "PC-98/C20 add on card",
                                          "PC-98/C24 add on card",
                                          "PC-98/E add on card",
                                          "PC-98/Local bus add on card"};
const char* const useStrings[8] = {"Undefined",    "Other",        "Unknown",          "System Memory",
                                   "Video Memory", "Flash Memory", "Non Volatile RAM", "Cache Memory"};
const char* const memCorrectStrings[8] = {"Undefined", "Other",          "Unknown",       "None",
                                          "Parity",    "Single bit ECC", "Multi bit ECC", "CRC"};
const char* const formFactorStrings[16] = {"Undefined", "Other", "Unknown",      "SIMM", "SIP",  "Chip",
                                           "DIP",       "ZIP",   "Proprietary card", "DIMM", "TSOP", "Row of chips",
                                           "RIMM",      "SODIMM", "SRIMM",       "FB-DIMM"};
const char* const memoryTypesStrings[27] = {"Undefined", "Other",  "Unknown", "DRAM",     "EDRAM",       "VRAM",
                                            "SRAM",      "RAM",    "ROM",     "FLASH",    "EEPROM",      "FEPROM",
                                            "EPROM",     "CDRAM",  "3DRAM",   "SDRAM",    "SGRAM",       "RDRAM",
                                            "DDR",       "DDR2",   "DDR FB-DIMM", "Reserved", "Reserved", "Reserved",
                                            "DDR3",      "FBD2",   "DDR4"};
} // namespace DmiMemoryTables
