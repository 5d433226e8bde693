#ifndef KAV_INCLUDEDFILTER_H
#define KAV_INCLUDEDFILTER_H
// The "Included" flag of a collection member (a power supply, a management
// processor), kept in three places: the member's instance, the module's
// data store (key: the member's path as text) and one bit of an event-filter
// variable of the management processor. Here are the two places that move
// the flag between them: the reconciliation at start, in which the store
// wins, and a client's write through the membership association. The
// Ethernet and Fibre Channel port modules keep theirs the same way and share
// the store's two steps here: opening it, and keeping a client's new value.

#include <string>
#include <vector>

#include "CmpiCpp.h"
#include "DataStore.h"
#include "KAVEVFilters.h"
#include "Logger.h"

namespace KAV {

// One event-filter variable: how many bits it has, its name in the log
// ("PS", "MP") and its writer.
struct EventFilterBits {
    unsigned count;
    const char* name;
    int (*write)(std::vector<bool>);
};

inline EventFilterBits powerSupplyFilterBits()
{
    return {KAVEVFilters::MaxPSFilters, "PS", &KAVEVFilters::setPSEVFilter};
}

inline EventFilterBits managementProcessorFilterBits()
{
    return {KAVEVFilters::MaxMPFilters, "MP", &KAVEVFilters::setMPEVFilter};
}

inline EventFilterBits ethernetFilterBits()
{
    return {KAVEVFilters::MaxEthFilters, "Eth", &KAVEVFilters::setEthEVFilter};
}

inline EventFilterBits fibreChannelFilterBits()
{
    return {KAVEVFilters::MaxFcFilters, "Fc", &KAVEVFilters::setFcEVFilter};
}

// The module's store, or null (logged) when it can be neither opened nor
// created: the module is still built and its members read.
inline DataStore* openIncludedStore(Logger& log, const std::string& name)
{
    try {
        return makeDataStore(name);
    } catch (const DataStoreError& e) {
        log.error("unable to open datastore");
        log.error("%s", e.getMessage().c_str());
        return nullptr;
    }
}

// A client's new value goes to the store before anything else changes, so
// that a write answered as done is never lost at the next start: a value
// that cannot be kept (no store, a full or read-only file system) is
// refused with CMPI code 1 and changes nothing. A member without a line
// gets none: its event-filter bit keeps the value, and the next start
// stores it from there.
inline void keepIncluded(Logger& log, DataStore* store, const std::string& key, bool value)
{
    if (store == nullptr) {
        log.error("datastore not open, modify refused");
        throw CmpiCpp::CmpiStatus(CMPI_RC_ERR_FAILED,
                                  "Included cannot be kept: the provider's data store is not open; nothing changed");
    }
    if (store->exists(key) && store->storeBool(key, value) != 0) {
        log.error("could not store Included for %s, modify refused", key.c_str());
        throw CmpiCpp::CmpiStatus(CMPI_RC_ERR_FAILED,
                                  "Included could not be stored in the provider's data store; nothing changed");
    }
}

// Start: brings the member's bit in line with a stored value, or stores the
// bit (true when there is no usable bit) for a member seen the first time.
// Without a store the bits stay as they are.
inline void reconcileIncluded(Logger& log, DataStore* pstore, const std::string& key, std::vector<bool>& bits,
                              unsigned index, const EventFilterBits& filter)
{
    if (pstore == nullptr)
        return;
    DataStore& store = *pstore;
    bool usable = bits.size() == filter.count && index < filter.count;
    if (store.exists(key)) {
        if (!usable)
            return;
        bool stored = store.fetchBool(key);
        if (bits[index] != stored) {
            log.info("EV index %d value %d is different than file key %s value %d", static_cast<int>(index),
                     static_cast<int>(bits[index]), key.c_str(), static_cast<int>(stored));
            bits[index] = stored;
            log.info("Setting initial EV for filter");
            int rc = filter.write(bits);
            if (rc != 0)
                log.info("Initial set EV for filter failed with %d", rc);
        }
        return;
    }
    log.info("store key for %s...", key.c_str());
    if (usable) {
        store.storeBool(key, bits[index]);
        log.info("store value for index %d from EVs", static_cast<int>(index));
    } else {
        store.storeBool(key, true);
        log.info("index too large, assume included");
    }
}

// A client's write of "Included" on a membership, after
// checkIncludedPropertyList: CMPI code 4 for a value that is not boolean;
// then, when the value differs from the
// member's, stores it (keepIncluded) and changes the member and its bit.
// True when the value changed.
inline bool writeIncluded(Logger& log, const CmpiCpp::CmpiInstance& inst, bool& included,
                          unsigned index, std::vector<bool>* bits, DataStore* store, const std::string& key,
                          const EventFilterBits& filter)
{
    CmpiCpp::CmpiData v;
    try {
        v = inst.getProperty("Included");
    } catch (const CmpiCpp::CmpiStatus&) {
        throw CmpiCpp::CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER, "Included");
    }
    if (v.getType() != CMPI_boolean || v.isArray() || v.isNull())
        throw CmpiCpp::CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER, "Included");
    bool value = v.toCMPI().value.boolean != 0;
    if (value == included)
        return false;
    keepIncluded(log, store, key, value);
    included = value;
    if (bits != nullptr && bits->size() == filter.count && index < filter.count) {
        log.info("Saving modified value to %d in EV for index %d", static_cast<int>(value), static_cast<int>(index));
        (*bits)[index] = value;
        int rc = filter.write(*bits);
        if (rc != 0)
            log.info("set%sEVfilter failed with %d", filter.name, rc);
    }
    return true;
}

// The property list of a write must start with "Included"; an empty list
// names nothing to write and is refused the same way.
inline void checkIncludedPropertyList(const char** properties)
{
    if (properties == nullptr)
        return;
    if (properties[0] == nullptr || CmpiCpp::CmpiName(properties[0]) != CmpiCpp::CmpiName("Included"))
        throw CmpiCpp::CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER, "Included");
}

} // namespace KAV

#endif
