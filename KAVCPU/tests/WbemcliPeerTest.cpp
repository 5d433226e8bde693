// The processor and memory modules asked through the CIM-XML front by a
// client no one here wrote (Debian's sblim-wbemcli): the instance names of
// their classes and the associations followed from one element are the ones
// the object manager's own client is answered.

#include <gtest/gtest.h>

#include "WbemcliModule.h"

namespace {

TEST(WbemcliPeer, BothModulesAnswerThroughTheFront)
{
    const KAVTest::WbemcliModule modules[] = {
        {CPU_MODULE_DIR, "KAVCPU.reg", "libKAVCPUProvider.so",
         {"KAV_Processor", "KAV_ProcessorCore", "KAV_HardwareThread", "KAV_CacheMemory",
          "KAV_ProcessorCollection"},
         "KAV_Processor"},
        {MEMORY_MODULE_DIR, "KAVMemory.reg", "libKAVMemoryProvider.so",
         {"KAV_Memory", "KAV_MemoryBoard", "KAV_MemoryModule", "KAV_MemoryModuleSlot", "KAV_MemoryCollection"},
         "KAV_MemoryModule"},
    };
    for (const KAVTest::WbemcliModule& m : modules)
        KAVTest::expectWbemcliAnswersAsTheSocket(m);
}

} // namespace
