#ifndef KAV_QNVC_CBCONTROLLER_H
#define KAV_QNVC_CBCONTROLLER_H
// The flat view of one array controller in "root/cimv2"; it also tells
// when the controller's drive views need building again.

#include <string>

#include "CBArrayInstance.h"

namespace KAV {

class QNVC_CBController : public CBArrayInstance {
public:
    static const std::string _className; // "QNVC_CBController"
    QNVC_CBController(Logger& log, const std::string& nameSpace, int internalCBControllerNumber, CobaltController* cb);
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    // True once after each event-driven refresh of the controller.
    bool needRescan();
    CobaltController* getControllerObject() const { return _cb; }

private:
    CMPIUint16 _getHealthState(const CobaltControllerData& cd);
    const std::string _name;
};

} // namespace KAV

#endif
