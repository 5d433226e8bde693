/*
 * Declares the element classes of an adapter through one macro, because they differ only in name
 * and in what getPath and getInstance return. The macro supplies the class name and a constructor
 * that hands everything to FcAdapterElement; the two methods and _name are defined in the matching
 * source file.
 */
#ifndef KAV_KAV_FCHBAADAPTERELEMENTS_H
#define KAV_KAV_FCHBAADAPTERELEMENTS_H
// The classes of one adapter, read from the adapter's last read at each
// call: its port controller, package, product and location, and its
// driver, firmware and option ROM identities.

#include <string>

#include "FCHBAClass.h"

namespace KAV {

// Every line but the last must end in a backslash, and a // comment inside would swallow the lines
// after it. The adapter is a plain pointer used at later calls, so it must outlive the element.
#define KAV_FC_ADAPTER_CLASS(cls)                                                                                 \
    class cls : public FcAdapterElement {                                                                        \
    public:                                                                                                      \
        static const std::string _name;                                                                          \
        cls(Logger& log, const std::string& nameSpace, int id, FcHbaAdapter* adapter)                            \
            : FcAdapterElement(log, nameSpace, _name, id, adapter)                                               \
        {                                                                                                        \
        }                                                                                                        \
        CmpiCpp::CmpiObjectPath getPath() override;                                                              \
        CmpiCpp::CmpiInstance getInstance() override;                                                            \
    }

// A new class needs a line here and definitions of _name, getPath and getInstance.
KAV_FC_ADAPTER_CLASS(KAV_FCHBAPortController);
KAV_FC_ADAPTER_CLASS(KAV_FCHBAPhysicalPackage);
KAV_FC_ADAPTER_CLASS(KAV_FCHBAProduct);
KAV_FC_ADAPTER_CLASS(KAV_FCHBALocation);
KAV_FC_ADAPTER_CLASS(KAV_FCHBASoftwareIdentityDrv);
KAV_FC_ADAPTER_CLASS(KAV_FCHBAFirmwareIdentityFW);
KAV_FC_ADAPTER_CLASS(KAV_FCHBAFirmwareIdentityBIOS);
#undef KAV_FC_ADAPTER_CLASS

} // namespace KAV

#endif
