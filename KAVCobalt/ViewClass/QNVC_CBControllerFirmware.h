#ifndef KAV_QNVC_CBCONTROLLERFIRMWARE_H
#define KAV_QNVC_CBCONTROLLERFIRMWARE_H
// The flat view of an array controller's firmware in "root/cimv2".

#include <string>

#include "CBArrayInstance.h"

namespace KAV {

class QNVC_CBControllerFirmware : public CBArrayInstance {
public:
    static const std::string _className; // "QNVC_CBControllerFirmware"
    QNVC_CBControllerFirmware(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                              CobaltController* cb);
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;

private:
    const std::string _elementName;
};

} // namespace KAV

#endif
