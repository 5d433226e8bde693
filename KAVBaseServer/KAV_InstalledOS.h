#ifndef KAV_KAV_INSTALLEDOS_H
#define KAV_KAV_INSTALLEDOS_H
// The operating system is installed on the central system.
#include "BaseServerClass.h"

namespace KAV {

class KAV_InstalledOS : public PairAssociation {
public:
    static const std::string _name;
    KAV_InstalledOS(Logger& log, const std::string& nameSpace, CmpiManagedInstance* os, CmpiManagedInstance* cs)
        : PairAssociation(log, nameSpace, _name, "PartComponent", os, "GroupComponent", cs)
    {
    }
};

} // namespace KAV

#endif
