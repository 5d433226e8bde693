#ifndef KAV_MPMRATAPLINK_H
#define KAV_MPMRATAPLINK_H
// The management processor read through the access library: one record
// per network entry. For hosts without the SMIF channel node.

#include "MPMRA.h"

class KAV_EXPORT MPMRATaplink : public MPMRA {
public:
    explicit MPMRATaplink(Logger& log);
    ~MPMRATaplink() override;

    MRAStatusEnum setOSHostNameInMP(const std::string& hostName) override;
    void gatherData() override;
    MRAStatusEnum getUpdatedMPNicStatus(mpNICCondEnum& condition) override;
    MRAStatusEnum updateMPStatus(mpData& mp) override;
    MRAStatusEnum updateMPFW(mpData& mp) override;
    MRAStatusEnum updateMPIPAddress(mpData& mp) override;

    void fillDataEmpty(mpData& mp);
};

#endif
