#ifndef KAV_KAV_CBARRAYCONTROLLERLOCATION_H
#define KAV_KAV_CBARRAYCONTROLLERLOCATION_H
// Where one controller card sits: its location in the management
// processor's text form, with the location library's levels of it.

#include <string>

#include "CBArrayInstance.h"

namespace KAV {

class KAV_CBArrayControllerLocation : public CBArrayInstance {
public:
    static const std::string _name; // "KAV_CBArrayControllerLocation"

    KAV_CBArrayControllerLocation(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                                  CobaltController* cb);

    // Name (the array system tag), PhysicalPosition (the location's text form).
    CmpiCpp::CmpiObjectPath getPath() override;
    // Throws CmpiStatus 100 when the location library cannot give the
    // location's levels.
    CmpiCpp::CmpiInstance getInstance() override;

private:
    // The record's location and its text form; false when the record could
    // not give it (the location is used all the same).
    static bool readLocation(const CobaltControllerData& cd, physloc_t& loc, std::string& text);
};

} // namespace KAV

#endif
