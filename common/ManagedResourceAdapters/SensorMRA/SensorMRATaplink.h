#ifndef KAV_SENSORMRATAPLINK_H
#define KAV_SENSORMRATAPLINK_H

#include <memory>
#include <vector>

#include "SensorMRA.h"
#include "taplink.h"

// An adapter's management-processor handle. Its records keep a share of it,
// so that a record outliving its adapter finds the handle marked closed
// instead of reading through a released one.
struct SensorHandle {
    BMC_t bmc;
    bool open = false;
};

struct sensorData {
    sensorTypeEnum sensorType = Sensor_Illegal_Type;
    std::string sensorName;
    sensorStateEnum sensorState = Sensor_Illegal_State;
    bool tempCurrentValid = false;
    float tempCurrent = 0;
    bool thresholdsValid = false;
    float tempThresholdDeadly = 0;
    float tempThresholdCaution = 0;
    float tempThresholdBootFail = 0;
    int RecID = -1;
    BMC_t* bmc = nullptr;
    std::shared_ptr<SensorHandle> handle;
};

class KAV_EXPORT SensorMRATaplink : public SensorMRA {
public:
    explicit SensorMRATaplink(Logger& log);
    ~SensorMRATaplink() override;
    MRAStatusEnum getFirstData(SensorMRADataObject** out) override;
    MRAStatusEnum getNextData(SensorMRADataObject** out) override;

    static sensorTypeEnum SDRtoSensorType(const SDR_entry_t& sdr);

private:
    void _initialize();
    MRAStatusEnum getData(SensorMRADataObject** out);

    std::shared_ptr<SensorHandle> _handle;
    BMC_t& _bmc_structure;
    BMC_t* _bmc;
    std::vector<sensorData> _sensors;
    unsigned _iter;
};

// Degrees Celsius outside -80..250 are taken as no value.
float temperature_sanity(float t);

#endif
