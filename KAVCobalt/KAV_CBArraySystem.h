#ifndef KAV_KAV_CBARRAYSYSTEM_H
#define KAV_KAV_CBARRAYSYSTEM_H
// One controller with everything behind it as a computer system: the
// scoping system of the array's devices, with the rolled-up health of the
// controller, its logical drives, enclosures and drives, and "Identify",
// which makes every drive of the controller blink.

#include <string>

#include "CBArrayInstance.h"

namespace KAV {

extern const std::string arrayStatusDescOk;
extern const std::string arrayStatusDescUnknown;
extern const std::string arrayStatusDescControllerFail;
extern const std::string arrayStatusDescLogicalFail;
extern const std::string arrayStatusDescStorageEnclosureFail;
extern const std::string arrayStatusDescControllerProblem;
extern const std::string arrayStatusDescPhysicalProblem;
extern const std::string arrayStatusDescLogicalProblem;
extern const std::string arrayStatusDescStorageEnclosureProblem;

class KAV_CBArraySystem : public CBArrayInstance, public CBMethodTarget {
public:
    static const std::string _name; // "KAV_CBArraySystem"
    static const int DedicatedStorage = 3;
    static const int DedicatedBlockServer = 15;

    KAV_CBArraySystem(Logger& log, const std::string& nameSpace, int internalCBControllerNumber, CobaltController* cb);

    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    // Rolls the last-seen controller, logical drives, enclosures and
    // drives up into the array's status.
    void manageDynamic(bool indicationsEnabled, const CmpiCpp::CmpiContext& context);
    int invokeExtrinsic(const CmpiCpp::CmpiName& methodName, const CmpiCpp::CmpiArgs& in) override;

    int getLastStatus() const { return _lastStatus; }
    std::string getLastStatusDescription() const { return _lastStatusDescription; }

private:
    int _lastStatus;
    std::string _lastStatusDescription;
};

} // namespace KAV

#endif
