#include "Target.h"

namespace {
unsigned long default_timeout = 100;
int default_retries = 1;

// The customary defaults of SNMP; each target keeps its own copy.
const char kDefaultCommunity[] = "public";
} // namespace

SnmpTarget::SnmpTarget() : validity(0), timeout(default_timeout), retries(default_retries) {}

void SnmpTarget::set_default_timeout(unsigned long t) { default_timeout = t; }
void SnmpTarget::set_default_retries(int r) { default_retries = r; }

CTarget::CTarget()
    : read_community(kDefaultCommunity), write_community(kDefaultCommunity), version(version1)
{
}

CTarget::CTarget(const Address& address, const char* read, const char* write)
    : read_community(read), write_community(write), my_address(address), version(version1)
{
    validity = my_address.valid();
}

CTarget::CTarget(const Address& address, const OctetStr& read, const OctetStr& write)
    : read_community(read), write_community(write), my_address(address), version(version1)
{
    validity = my_address.valid();
}

CTarget::CTarget(const Address& address) : CTarget(address, kDefaultCommunity, kDefaultCommunity) {}

CTarget::CTarget(const CTarget& other)
    : SnmpTarget(other), read_community(other.read_community), write_community(other.write_community),
      my_address(other.my_address), version(other.version)
{
}

CTarget& CTarget::operator=(const CTarget& other)
{
    if (this == &other)
        return *this;
    validity = other.validity;
    timeout = other.timeout;
    retries = other.retries;
    read_community = other.read_community;
    write_community = other.write_community;
    my_address = other.my_address;
    version = other.version;
    return *this;
}

int CTarget::resolve_to_C(OctetStr& read, OctetStr& write, GenAddress& address, unsigned long& t, int& r,
                          unsigned char& v)
{
    if (!validity)
        return 0;
    read = read_community;
    write = write_community;
    address = my_address;
    t = timeout;
    r = retries;
    v = static_cast<unsigned char>(version);
    return 1;
}

int CTarget::get_address(GenAddress& address)
{
    address = my_address;
    return 1;
}

int CTarget::set_address(Address& address)
{
    my_address = static_cast<SnmpSyntax&>(address);
    validity = my_address.valid();
    return validity ? 1 : 0;
}

bool operator==(const CTarget& a, const CTarget& b)
{
    return a.read_community == b.read_community && a.write_community == b.write_community &&
           static_cast<const Address&>(a.my_address) == static_cast<const Address&>(b.my_address) &&
           a.timeout == b.timeout && a.retries == b.retries;
}
