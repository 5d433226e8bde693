// The executive's module: the glue builds its chain at once, so that the
// thread starts when the object manager first loads the module.
#include "KAVExecutiveProvider.h"
#include "ProviderModule.h"

KAV_EXECUTIVE_MODULE(KAV::KAVExecutiveProvider)
