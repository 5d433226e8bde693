#ifndef KAV_KAV_CBARRAYCONTROLLER_H
#define KAV_KAV_CBARRAYCONTROLLER_H
// One array controller as a device: health, cache and its battery,
// encryption, ports and temperatures, all from the last-seen controller
// record. It is also where the controller's changes are detected.

#include <string>

#include "CBArrayInstance.h"

namespace KAV {

class KAV_CBArrayController : public CBArrayInstance {
public:
    static const std::string _name; // "KAV_CBArrayController"
    static const int DedicatedNotDedicated = 0;

    KAV_CBArrayController(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                          CobaltController* cb);
    ~KAV_CBArrayController() override;

    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;

    // The location text: "Cobalt Unknown ", "Cobalt in " (a PCI slot) or
    // "Cobalt " before the controller's location.
    static std::string locationText(const CobaltControllerData& cd);
    // OperationalStatus, HealthState and the description of a status.
    struct StatusRow {
        unsigned operational;
        unsigned health;
        const char* description;
    };
    static StatusRow statusOf(const CobaltControllerData& cd);

    bool firstStatus() const { return _firstStatus; }

protected:
    bool _firstStatus;
};

} // namespace KAV

#endif
