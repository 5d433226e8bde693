/*
 * Declares the published form of a table record. The provider can look at getId(), while clients
 * see the path and instance that are both derived from the record held inside.
 */
#ifndef KAV_KAV_REGISTEREDPROFILE_H
#define KAV_KAV_REGISTEREDPROFILE_H
// One management profile the suite implements, from its record of the
// registered-profile table.

#include "CmpiManagedInstance.h"
#include "Logger.h"
#include "ProfileDB.h"

namespace KAV {

class KAV_RegisteredProfile : public CmpiManagedInstance {
public:
    static const std::string _name;
    // getInstance() publishes only the SLP value, as the single element of the AdvertiseTypes
    // array.
    static const uint16_t advertiseTypesUnknown = 0, advertiseTypesOther = 1, advertiseTypesNotAdvertised = 2,
                          advertiseTypesSLP = 3;
    // These codes choose the caption's prefix and decide whether OtherRegisteredOrganization is
    // given.
    static const uint16_t orgIdOther = 1, orgIdDMTF = 2, orgIdSNIA = 11;

    KAV_RegisteredProfile(Logger& log, const std::string& nameSpace, const PRPDBRec& record);
    ~KAV_RegisteredProfile() override;
    int getId() const { return _profileDBRecord.getId(); }
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }

private:
    const std::string _nameSpace;
    Logger _log;
    // Held by value, so the object has its own record and keeps no reference to the constructor's
    // argument.
    PRPDBRec _profileDBRecord;
};

} // namespace KAV

#endif
