#ifndef KAV_PERFMONDECORATOR_H
#define KAV_PERFMONDECORATOR_H
// Times the provider's construction, each operation and its destruction,
// and logs each as "<label> completed in <s>.<hundredths>s" under the
// given logger's source with ":perfmon" appended. Built around the
// provider only when the timing marker file exists.

#include <sys/time.h>

#include "DecoratorUtils.h"
#include "ForwardingDecorator.h"
#include "KAVExport.h"
#include "Logger.h"

namespace KAV {

class KAV_EXPORT PerfmonDecorator : public ForwardingDecorator<PerfmonDecorator> {
public:
    PerfmonDecorator(const CmpiCpp::CmpiBroker& broker, Logger& log, ProviderFactory fn);
    PerfmonDecorator(const CmpiCpp::CmpiBroker& broker, Logger& log, ProviderFactoryExe fn,
                     const CMPIContext* context);
    ~PerfmonDecorator() override;

    const CMPIBroker* getBroker() override; // not timed
    unloadBehaviour unloadOK(const CmpiCpp::CmpiContext& context) override;
    void cleanup(const CmpiCpp::CmpiContext& context, bool terminating) override;

private:
    friend class ForwardingDecorator<PerfmonDecorator>;
    PerfmonDecorator(const PerfmonDecorator&) = delete;
    PerfmonDecorator& operator=(const PerfmonDecorator&) = delete;
    template <typename Call> void around(const char* label, Call call)
    {
        struct timeval start, end;
        _stamp(&start);
        try {
            call();
        } catch (...) {
            _stamp(&end);
            _logTimeTaken(label, start, end);
            throw;
        }
        _stamp(&end);
        _logTimeTaken(label, start, end);
    }
    static void _stamp(struct timeval* tv); // the clock seam's time of day
    CmpiCpp::CmpiInstanceProvider* instanceProvider() { return asInstanceProvider(_p); }
    CmpiCpp::CmpiAssociationProvider* associationProvider() { return asAssociationProvider(_p); }
    CmpiCpp::CmpiMethodProvider* methodProvider() { return asMethodProvider(_p); }
    CmpiCpp::CmpiIndicationProvider* indicationProvider() { return asIndicationProvider(_p); }
    void _logTimeTaken(const char* label, const struct timeval& start, const struct timeval& end);

    const CmpiCpp::CmpiBroker _broker;
    Logger _log;
    CmpiCpp::CmpiProvider* _p;
};

} // namespace KAV

#endif
