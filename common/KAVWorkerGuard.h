#ifndef KAV_KAVWORKERGUARD_H
#define KAV_KAVWORKERGUARD_H
// "PerformWork" belongs to the executive: a provider's worker runs only for
// a call whose input arguments carry the executive's token (see
// KAVExecutiveToken.h), and one call at a time. Anybody else's call is
// refused with CMPI code 2 (access denied) and runs nothing.
//
//   KAV::WorkerGuard guard(in, &_workerMutex); // throws when refused
//   ... the worker ...

#include <pthread.h>

#include "CmpiCpp.h"
#include "KAVExecutiveToken.h"

namespace KAV {

class WorkerGuard {
public:
    WorkerGuard(const CmpiCpp::CmpiArgs& in, pthread_mutex_t* workerMutex) : _m(workerMutex)
    {
        if (!fromExecutive(in))
            throw CmpiCpp::CmpiStatus(CMPI_RC_ERR_ACCESS_DENIED, "PerformWork is run by the executive only");
        pthread_mutex_lock(_m);
    }
    ~WorkerGuard() { pthread_mutex_unlock(_m); }
    WorkerGuard(const WorkerGuard&) = delete;
    WorkerGuard& operator=(const WorkerGuard&) = delete;

    static bool fromExecutive(const CmpiCpp::CmpiArgs& in) { return ExecutiveToken::carriedBy(in); }

private:
    pthread_mutex_t* _m;
};

} // namespace KAV

#endif
