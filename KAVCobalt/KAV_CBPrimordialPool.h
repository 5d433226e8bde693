#ifndef KAV_KAV_CBPRIMORDIALPOOL_H
#define KAV_KAV_CBPRIMORDIALPOOL_H
// The pool of all physical drives of one controller.

#include <string>

#include "CBArrayInstance.h"

namespace KAV {

class KAV_CBPrimordialPool : public CBArrayInstance {
public:
    static const std::string _name; // "KAV_CBPrimordialPool"

    KAV_CBPrimordialPool(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                         CobaltController* cb);
    ~KAV_CBPrimordialPool() override;

    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
};

} // namespace KAV

#endif
