// The temperature sensor and PCI modules asked through the CIM-XML front
// by Debian's sblim-wbemcli: the instance names of their classes, and the
// associations followed from the collection and from a slot, are the ones the
// object manager's own client is answered.

#include <gtest/gtest.h>

#include "WbemcliModule.h"

namespace {

TEST(WbemcliPeer, SensorAndPCIModulesAnswerThroughTheFront)
{
    const KAVTest::WbemcliModule modules[] = {
        {SENSOR_MODULE_DIR, "KAVSensor.reg", "libKAVSensorProvider.so",
         {"KAV_NumericSensor", "KAV_SensorCollection"},
         "KAV_SensorCollection"},
        {PCI_MODULE_DIR, "KAVPCI.reg", "libKAVPCIProvider.so",
         {"KAV_PCIDevice", "KAV_PCICard", "KAV_PCISlot", "KAV_PCISlotLocation"},
         "KAV_PCISlot"},
    };
    for (const KAVTest::WbemcliModule& m : modules)
        KAVTest::expectWbemcliAnswersAsTheSocket(m);
}

} // namespace
