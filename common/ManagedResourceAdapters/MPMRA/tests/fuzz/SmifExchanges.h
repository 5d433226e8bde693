#ifndef KAV_SMIF_EXCHANGES_H
#define KAV_SMIF_EXCHANGES_H
// Every SMIF exchange of the management processor and power meter
// adapters, in one fixed order: the fuzz target answers them from its
// input, and the seed test records the simulator's answers to them.
//
// An input is a mode byte, then the replies in the order the exchanges
// fetch them, each a 16-bit little-endian length and that many bytes (a
// length of 0 is a failed fetch). Mode bit 0 clear: each reply's command
// and sequence number are made to answer the request, so that the bytes
// reach the decoders; set: the header stands as given.

#include <cstdint>
#include <list>
#include <string>

#include "Logger.h"
#include "MPMRASMIF.h"
#include "PowerMeterSMIF.h"

namespace SmifExchanges {

const char accessTag[] = "5a3c96e10f72c48b\n";

inline void runAll(Logger& log)
{
    MPMRASMIF mp(log);
    MPMRADataObject o(log);
    mp.getFirstData(&o);
    mp.getUpdatedNicStatus(&o);
    mp.getUpdatedMPFW(&o);
    mp.getUpdatedMPStatus(&o);
    mp.getUpdatedMPIPAddresses(&o);
    mp.setOSHostNameInMP("stratum-host01");
    std::string blob;
    mp.getLumoBlobData("perm", "inventory", blob);
    mp.getLumoBlobList("perm", ",");
    uint32_t trap = 11020;
    varbind v = {};
    v.variable_type = 4;
    v.num_oid_components = 3;
    v.len_data_bytes = 2;
    v.oid_components[0] = 1;
    v.oid_components[1] = 3;
    v.oid_components[2] = 6;
    v.data[0] = 'o';
    v.data[1] = 'k';
    std::list<varbind> binds(1, v);
    mp.sentSnmpTrapPassThrough(trap, binds);
    uint16_t value = 0;
    rd_cacophon_reg(log, 0x30, 0, 0x97, value);
    rd_groves_reg(log, 0x58, 2, 0x8B, value);
    std::string pic;
    get_pic_version(log, pic);
}

} // namespace SmifExchanges

#endif
