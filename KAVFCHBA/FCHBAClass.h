#ifndef KAV_FCHBACLASS_H
#define KAV_FCHBACLASS_H
// What the Fibre Channel classes share: the port of an adapter's last read
// by its position, the keys built from the WWNs, and the shape of the
// classes that stand for one adapter (its port controller number and the
// adapter the provider owns).

#include <cstdint>
#include <string>

#include "CmpiCpp.h"
#include "CmpiManagedInstance.h"
#include "Logger.h"
#include "ManagedResourceAdapters/FcHbaMRA/FcHbaMRA.h"

namespace KAV {

// The port at position n of the adapter's port list, or, when a refresh
// left the list shorter, a blank port: state Unknown, zero WWN and counters.
const FcHbaPort& fcPortAt(const FcHbaAdapter* adapter, uint32_t n);
// "QNZ:", the node WWN, "-" and the port's WWN.
std::string fcPortWWNKey(const FcHbaAdapter* adapter, uint32_t n);
// "PCI " and the text of the adapter's physical location.
std::string fcLocationText(const FcHbaAdapter* adapter);

// One class of an adapter: its port controller number and its adapter.
class FcAdapterElement : public CmpiManagedInstance {
public:
    FcAdapterElement(Logger& log, const std::string& nameSpace, const std::string& className, int id,
                     FcHbaAdapter* adapter);
    ~FcAdapterElement() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_className); }

protected:
    CmpiCpp::CmpiObjectPath newPath() const; // the class path with the local host
    const std::string _nameSpace;
    const std::string _className;
    const int _id;
    Logger _log;
    FcHbaAdapter* const _adapter; // not owned
};

} // namespace KAV

#endif
