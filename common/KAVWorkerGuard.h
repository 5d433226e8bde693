#ifndef KAV_KAVWORKERGUARD_H
#define KAV_KAVWORKERGUARD_H
// "PerformWork" belongs to the executive: a provider's worker runs only for
// a call that carries the executive's context entry ("kavexecutive"), and
// one call at a time. Anybody else's call is refused with CMPI code 2
// (access denied) and runs nothing.
//
//   KAV::WorkerGuard guard(context, &_workerMutex); // throws when refused
//   ... the worker ...

#include <pthread.h>

#include "CmpiCpp.h"

namespace KAV {

class WorkerGuard {
public:
    WorkerGuard(const CmpiCpp::CmpiContext& context, pthread_mutex_t* workerMutex) : _m(workerMutex)
    {
        if (!fromExecutive(context))
            throw CmpiCpp::CmpiStatus(CMPI_RC_ERR_ACCESS_DENIED, "PerformWork is run by the executive only");
        pthread_mutex_lock(_m);
    }
    ~WorkerGuard() { pthread_mutex_unlock(_m); }
    WorkerGuard(const WorkerGuard&) = delete;
    WorkerGuard& operator=(const WorkerGuard&) = delete;

    static bool fromExecutive(const CmpiCpp::CmpiContext& context)
    {
        const CMPIContext* ctx = context.toCMPI();
        if (ctx == nullptr)
            return false;
        CMPIStatus st = {CMPI_RC_OK, nullptr};
        CMPIData d = ctx->ft->getEntry(ctx, "kavexecutive", &st);
        return st.rc == CMPI_RC_OK && d.type == CMPI_boolean && !(d.state & CMPI_nullValue) && d.value.boolean;
    }

private:
    pthread_mutex_t* _m;
};

} // namespace KAV

#endif
