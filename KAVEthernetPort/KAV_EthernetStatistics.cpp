/*
 * Turns a port's counters into a statistics instance. The labels are taken from the record as
 * held, then the port is refreshed and its counters are read. If that read fails, the instance
 * still goes out with its key, labels and sample interval, but with no time or counters.
 */
#include "KAV_EthernetStatistics.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_EthernetStatistics::_name = "KAV_EthernetStatistics";

KAV_EthernetStatistics::KAV_EthernetStatistics(Logger& log, const std::string& nameSpace, const int& instanceNum,
                                               const int& ctrlId, const EthernetPort& ethPortMRADataObject)
    : EthernetPortElement(_name, log, nameSpace, instanceNum, ethPortMRADataObject), _ctrlId(ctrlId)
{
}

CmpiObjectPath KAV_EthernetStatistics::getPath()
{
    return keyPath("InstanceID", uniqueId());
}

CmpiInstance KAV_EthernetStatistics::getInstance()
{
    CmpiInstance inst = newInstance();
    inst.addProperty("InstanceID", uniqueId());
    std::string product;
    // A port without a readable product string still gets a Caption and ElementName.
    if (_ethPortMRADo.getPortPciProductStr(product) != MRA_STATUS_SUCCESS)
        product = "Ethernet Port";
    inst.addProperty("Caption", product);
    inst.addProperty("ElementName", product);
    uint16_t portNumber = 0;
    _ethPortMRADo.getPortNumber(portNumber);
    // Port 1 on controller 3 reads "Ethernet port 1 on ethernet controller 3".
    inst.addProperty("Description", "Ethernet port " + std::to_string(portNumber) + " on ethernet controller " +
                                        std::to_string(_ctrlId));
    // Must come before getEthStats() so that the counters are taken after the refresh. The result
    // of getEthStats() alone decides whether they are published.
    _ethPortMRADo.refresh();
    ethStats_st s;
    bool read = _ethPortMRADo.getEthStats(s) == MRA_STATUS_SUCCESS;
    // Counters only from a read that succeeded, with the time it was made.
    if (read)
        inst.addProperty("StatisticTime", makeCmpiDateTime(broker(), s.timeStamp));
    // A zero interval; the last argument sets it apart from the point in time given for
    // StatisticTime.
    inst.addProperty("SampleInterval", makeCmpiDateTime(broker(), static_cast<CMPIUint64>(0), true));
    if (!read)
        return inst;
    // Both tables copy their values out of s, so they must stay below the return for a failed
    // read. This one holds the 64-bit counters.
    const struct {
        const char* name;
        uint64_t value;
    } wide[] = {{"BytesTransmitted", s.BytesTransmitted},
                {"BytesReceived", s.BytesReceived},
                {"PacketsTransmitted", s.PacketsTransmitted},
                {"PacketsReceived", s.PacketsReceived}};
    for (const auto& c : wide)
        inst.addProperty(c.name, static_cast<CMPIUint64>(c.value));
    // The 32-bit counters. A 64-bit field does not belong here, since brace initialisation does
    // not allow the narrowing; it goes in the table above.
    const struct {
        const char* name;
        uint32_t value;
    } narrow[] = {{"AlignmentErrors", s.AlignmentErrors},
                  {"FCSErrors", s.FCSErrors},
                  {"SingleCollisionFrames", s.SingleCollisionFrames},
                  {"MultipleCollisionFrames", s.MultipleCollisionFrames},
                  {"DeferredTransmissions", s.DeferredTransmissions},
                  {"LateCollisions", s.LateCollisions},
                  {"ExcessiveCollisions", s.ExcessiveCollisions},
                  {"InternalMACTransmitErrors", s.InternalMACTransmitErrors},
                  {"InternalMACReceiveErrors", s.InternalMACReceiveErrors}};
    for (const auto& c : narrow)
        inst.addProperty(c.name, static_cast<CMPIUint32>(c.value));
    return inst;
}

} // namespace KAV
