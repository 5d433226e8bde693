/*
 * Holds the settings for sending to one destination, behind an abstract base so that a caller can
 * work with a target without knowing its concrete class. The base keeps validity, time-out and
 * retries, while CTarget adds an address, a read and a write community and a version. clone()
 * copies a target through a base pointer, and resolve_to_C() hands out the settings in one call
 * through its reference parameters.
 */
#ifndef TOKD_SNMP_TARGET_H
#define TOKD_SNMP_TARGET_H
// Where and how a session sends: address, version, communities, time-out
// (hundredths of a second) and retries.

#include "Address.h"
#include "OctetStr.h"

class SnmpTarget {
public:
    SnmpTarget();
    virtual ~SnmpTarget() {}
    // Returns a new heap object that the caller must delete; the virtual destructor lets that
    // happen through the base pointer.
    virtual SnmpTarget* clone() const = 0;
    virtual int resolve_to_C(OctetStr& read_community, OctetStr& write_community, GenAddress& address,
                             unsigned long& timeout, int& retries, unsigned char& version) = 0;
    virtual int get_address(GenAddress& address) = 0;
    virtual int set_address(Address& address) = 0;
    virtual snmp_version get_version() = 0;

    int valid() const { return validity; }
    // Stored unchecked in hundredths of a second, so 250 means 2.5 seconds.
    void set_timeout(unsigned long t) { timeout = t; }
    unsigned long get_timeout() const { return timeout; }
    void set_retry(int r) { retries = r; }
    int get_retry() const { return retries; }

    // Targets built afterwards start with these.
    void set_default_timeout(unsigned long t);
    void set_default_retries(int r);

protected:
    // These three have no initializers here, so a constructor must set them.
    int validity;
    unsigned long timeout;
    int retries;
};

class CTarget : public SnmpTarget {
public:
    CTarget();
    CTarget(const Address& address, const char* read, const char* write);
    CTarget(const Address& address, const OctetStr& read, const OctetStr& write);
    // Not explicit, so an Address converts to a CTarget by itself where one is expected.
    CTarget(const Address& address);
    CTarget(const CTarget& other);
    CTarget& operator=(const CTarget& other);

    // Relies on the copy constructor. A class derived from CTarget must override this again, or
    // its clones lose the derived part.
    SnmpTarget* clone() const override { return new CTarget(*this); }
    int resolve_to_C(OctetStr& read_community, OctetStr& write_community, GenAddress& address,
                     unsigned long& timeout, int& retries, unsigned char& version) override;
    int get_address(GenAddress& address) override;
    int set_address(Address& address) override;
    snmp_version get_version() override { return version; }
    void set_version(snmp_version v) { version = v; }

    void set_readcommunity(const char* community) { read_community = community; }
    void set_readcommunity(const OctetStr& community) { read_community = community; }
    void set_writecommunity(const char* community) { write_community = community; }
    void set_writecommunity(const OctetStr& community) { write_community = community; }
    void get_readcommunity(OctetStr& community) const { community = read_community; }
    void get_writecommunity(OctetStr& community) const { community = write_community; }
    const char* get_readcommunity() { return read_community.get_printable(); }
    const char* get_writecommunity() { return write_community.get_printable(); }

    friend bool operator==(const CTarget& a, const CTarget& b);

private:
    OctetStr read_community;
    OctetStr write_community;
    GenAddress my_address;
    snmp_version version;
};

bool operator==(const CTarget& a, const CTarget& b);

#endif
