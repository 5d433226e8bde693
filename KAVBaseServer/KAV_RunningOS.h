#ifndef KAV_KAV_RUNNINGOS_H
#define KAV_KAV_RUNNINGOS_H
// The central system runs its operating system.
#include "BaseServerClass.h"

namespace KAV {

class KAV_RunningOS : public PairAssociation {
public:
    static const std::string _name;
    KAV_RunningOS(Logger& log, const std::string& nameSpace, CmpiManagedInstance* os, CmpiManagedInstance* cs)
        : PairAssociation(log, nameSpace, _name, "Antecedent", os, "Dependent", cs)
    {
    }
};

} // namespace KAV

#endif
