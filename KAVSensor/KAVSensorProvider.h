#ifndef KAV_KAVSENSORPROVIDER_H
#define KAV_KAVSENSORPROVIDER_H
// The temperature sensor module: one numeric sensor per sensor the adapter
// could read when the module was built, their collection and three
// associations; "PerformWork" re-reads every sensor, raises the state
// changes and posts the collection's status.

#include <memory>
#include <string>

#include "CmpiCpp.h"
#include "HardwareProvider.h"
#include "Logger.h"
#include "ManagedResourceAdapters/SensorMRA/SensorMRA.h"

namespace KAV {

class KAVSensorProvider : public HardwareProvider {
public:
    static const std::string providerName;      // "KAVSensor"
    static const std::string providerNameSpace; // "root/qnz"

    KAVSensorProvider(const CmpiCpp::CmpiBroker& broker, Logger& log);
    ~KAVSensorProvider() override;

protected:
    int _backgroundWorker(const CmpiCpp::CmpiContext& context) override;

private:
    MRAStatusEnum _cmpiManagedInstanceFactory();

    std::unique_ptr<SensorMRA> _sensorMRA;
};

} // namespace KAV

#endif
