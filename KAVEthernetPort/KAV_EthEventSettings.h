#ifndef KAV_KAV_ETHEVENTSETTINGS_H
#define KAV_KAV_ETHEVENTSETTINGS_H
// The names of the Ethernet event settings. Nothing looks a setting up by
// them: port monitoring is always on.

namespace KAV {

static const char* const _evStrings[] = {"PollInterval",         "FloodThreshold",        "MaxFloodLevel",
                                         "ActiveAdapterCountChanged", "MemberRoleChanged", "MemberStatusChanged",
                                         "MemberJoinedTeam",     "MemberLeftTeam",        "InterfaceAvailable",
                                         "InterfaceUnAvailable", "MonitorPorts",          "MonitorLANEndpoints",
                                         "MonitorRedundancySets"};

} // namespace KAV

#endif
