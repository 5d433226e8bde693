// A provider module for the glue's tests, built twice: "KAVGlueSteady"
// (autostarted, process id in its log source) and "KAVGlueBroken" (built at
// once like the executive's, and its provider cannot be built). It counts
// the providers built in a file under the system root.

#include <cstdio>
#include <string>

#include "CmpiCpp.h"
#include "HostSeam.h"
#include "KAVUtil.h"
#include "ProviderModule.h"

namespace KAV {

class GlueTestProvider : public CmpiCpp::CmpiInstanceProvider,
                         public CmpiCpp::CmpiMethodProvider,
                         public CmpiCpp::CmpiAssociationProvider,
                         public CmpiCpp::CmpiIndicationProvider {
public:
    static const std::string providerName;
    GlueTestProvider(const CmpiCpp::CmpiBroker& broker, Logger& log, const CMPIContext* = nullptr)
    {
        KAVUtil::setBroker(broker);
        FILE* f = fopen(KAVHost::hostPath("/tmp/glue-built").c_str(), "a");
        if (f) {
            fputs("built\n", f);
            fclose(f);
        }
        log.info("test provider built");
#ifdef GLUE_BROKEN
        throw CmpiCpp::CmpiStatus(CMPI_RC_ERR_FAILED, "no hardware here");
#endif
    }
    const CMPIBroker* getBroker() override { return KAVUtil::getBroker(); }
};

const std::string GlueTestProvider::providerName = GLUE_PROVIDER;

} // namespace KAV

#ifdef GLUE_BROKEN
KAV_EXECUTIVE_MODULE(KAV::GlueTestProvider)
#else
KAV_AUTOSTART_CLASS(KAV_AutoStartGlueSteady, KAV::GlueTestProvider, 30, 4)
KAV_AUTOSTARTED_MODULE(KAV::GlueTestProvider, KAV::KAV_AutoStartGlueSteady, KAV::ProcessIdInLogSource)
#endif
