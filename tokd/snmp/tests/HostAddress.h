#ifndef TOKD_SNMP_TEST_HOST_ADDRESS_H
#define TOKD_SNMP_TEST_HOST_ADDRESS_H
// The host address that SNMPv1 traps carry as their agent, set for one
// test and put back after it.

#include "SnmpMessage.h"

#include <cstdio>
#include <cstring>

class HostAddress {
public:
    explicit HostAddress(const char* text)
    {
        memcpy(saved, host_ipaddr, sizeof(saved));
        snprintf(host_ipaddr, sizeof(host_ipaddr), "%s", text);
    }
    ~HostAddress() { memcpy(host_ipaddr, saved, sizeof(saved)); }
    HostAddress(const HostAddress&) = delete;
    HostAddress& operator=(const HostAddress&) = delete;

private:
    char saved[sizeof(host_ipaddr)];
};

#endif
