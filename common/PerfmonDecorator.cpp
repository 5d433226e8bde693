/*
 * Wraps a provider and logs how long its calls take. The constructors, the destructor, unloadOK
 * and cleanup pass their work as a lambda to around, which stamps the clock on both sides of it
 * and hands the stamps to _logTimeTaken. The provider that the factory returns is owned here and
 * deleted in the destructor.
 */
#include "PerfmonDecorator.h"

#include "HostSeam.h"

using namespace CmpiCpp;

namespace KAV {

void PerfmonDecorator::_stamp(struct timeval* tv)
{
    KAVHost::timeOfDay(tv);
}

PerfmonDecorator::PerfmonDecorator(const CmpiBroker& broker, Logger& log, ProviderFactory fn)
    : _broker(broker), _log(log), _p(nullptr)
{
    _log.appendLogSource(":perfmon");
    // A factory that throws is still timed, and its exception then leaves the constructor.
    around("constructor", [&] { _p = fn(broker, log); });
}

PerfmonDecorator::PerfmonDecorator(const CmpiBroker& broker, Logger& log, ProviderFactoryExe fn,
                                   const CMPIContext* context)
    : _broker(broker), _log(log), _p(nullptr)
{
    _log.appendLogSource(":perfmon");
    around("constructor", [&] { _p = fn(broker, log, context); });
}

PerfmonDecorator::~PerfmonDecorator()
{
    around("destructor", [&] {
        delete _p;
        _p = nullptr;
    });
}

const CMPIBroker* PerfmonDecorator::getBroker()
{
    return _broker.toCMPI();
}

CmpiProvider::unloadBehaviour PerfmonDecorator::unloadOK(const CmpiContext& context)
{
    // The factories return a provider or throw; without one there is
    // nothing to keep loaded.
    unloadBehaviour answer = okToUnload;
    // The lambda sets answer by reference because around returns nothing.
    around("unloadOK", [&] {
        if (_p)
            answer = _p->unloadOK(context);
    });
    return answer;
}

void PerfmonDecorator::cleanup(const CmpiContext& context, bool terminating)
{
    around("cleanup", [&] {
        if (_p)
            _p->cleanup(context, terminating);
    });
}

void PerfmonDecorator::_logTimeTaken(const char* label, const struct timeval& start, const struct timeval& end)
{
    long seconds = static_cast<long>(end.tv_sec - start.tv_sec);
    long micro = static_cast<long>(end.tv_usec - start.tv_usec);
    // Borrows a second when the microsecond difference is negative: 10.90 s to 12.10 s gives 2 and
    // -800000, which become 1 and 200000, logged as 1.20s.
    if (micro < 0) {
        micro += 1000000;
        seconds -= 1;
    }
    _log.info("%s completed in %d.%02ds", label, static_cast<int>(seconds), static_cast<int>(micro / 10000));
}

} // namespace KAV
