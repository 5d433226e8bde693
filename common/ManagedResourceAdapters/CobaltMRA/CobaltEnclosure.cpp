#include "CobaltEnclosure.h"

CobaltEnclosure::CobaltEnclosure() = default;

CobaltEnclosure::CobaltEnclosure(Logger& log)
{
    _log = log;
    _log.appendLogSource(":");
    _log.appendLogSource("CobaltEnclosure");
    _log.info("cxtor()");
}

CobaltEnclosure::~CobaltEnclosure()
{
    _log.info("dxtor()");
}

EnclosureStatusTypeEnum CobaltEnclosure::getOverallStatus() const
{
    if (_fanStatus == EnclosureFanStatusTypeFailed || _tempSensorStatus == EnclosureTempSensorStatusTypeCritical)
        return EnclosureStatusTypeError;
    if (_fanStatus == EnclosureFanStatusTypeDegraded ||
        _powerSupplyStatus == EnclosurePowerSupplyStatusTypeRedundantDegraded ||
        _tempSensorStatus == EnclosureTempSensorStatusTypeWarning)
        return EnclosureStatusTypeDegraded;
    return EnclosureStatusTypeOK;
}

std::vector<CobaltPhysicalPath> CobaltEnclosure::getLastAllPhysicalPaths() const
{
    return _lastPhysicalPaths.get();
}

void CobaltEnclosure::setLastAllPhysicalPaths(std::vector<CobaltPhysicalPath>& paths)
{
    _lastPhysicalPaths.set(paths);
}

uint32_t CobaltEnclosure::compare(std::vector<CobaltEnclosure>& other, unsigned int& index)
{
    long at = findEnclosureInVector(_enclosureBoxNumber, other);
    if (at < 0)
        return 0x1;
    index = static_cast<unsigned int>(at);
    const CobaltEnclosure& o = other[at];
    uint32_t mask = 0;
    if (getOverallStatus() != o.getOverallStatus())
        mask |= 0x2;
    if (_fanStatus != o._fanStatus)
        mask |= 0x4;
    if (_powerSupplyStatus != o._powerSupplyStatus)
        mask |= 0x8;
    if (_tempSensorStatus != o._tempSensorStatus)
        mask |= 0x10;
    if (_boxNumber != o._boxNumber)
        mask |= 0x20;
    if (_enclosureBoxNumber != o._enclosureBoxNumber)
        mask |= 0x80;
    if (_paths != o._paths)
        mask |= 0x40 | 0x100;
    return mask;
}

bool CobaltEnclosure::_CBEnclosureInVector(std::vector<CobaltEnclosure>& list) const
{
    for (const auto& e : list) {
        if (!_serialNumber.empty()) {
            if (e._serialNumber == _serialNumber)
                return true;
        } else if (e._enclosureBoxNumber == _enclosureBoxNumber) {
            return e._cbPorts == _cbPorts;
        }
    }
    return false;
}

const char* CobaltEnclosure::OverallStatusToStr(const EnclosureStatusTypeEnum& v)
{
    switch (v) {
    case EnclosureStatusTypeOK:
        return "OK";
    case EnclosureStatusTypeDegraded:
        return "Degraded";
    case EnclosureStatusTypeError:
        return "Error";
    default:
        return "Unknown";
    }
}

namespace {

// Texts of a range of consecutive values starting at first.
template <size_t N>
const char* rangeText(const char* const (&table)[N], int value, int first)
{
    return value >= first && value - first < static_cast<int>(N) ? table[value - first] : "Unknown";
}

const char* const kFan[] = {"Not Detected", "OK", "Degraded", "Failed"};
const char* const kPowerSupply[] = {"Not Detected", "Non Redundant", "Redundant", "Redundant Degraded"};
const char* const kTemperature[] = {"Not Detected", "OK", "Warning", "Critical"};
const char* const kDuplex[] = {"None", "Duplex Top", "Duplex Bottom"};
const char* const kBackplane[] = {"Other", "Ultra2", "Ultra3", "Ultra320", "SAS1", "SAS2"};

} // namespace

const char* CobaltEnclosure::FanStatusToStr(const EnclosureFanStatusTypeEnum& v)
{
    return rangeText(kFan, v, EnclosureFanStatusTypeNotDetected);
}
const char* CobaltEnclosure::PowerSupplyStatusToStr(const EnclosurePowerSupplyStatusTypeEnum& v)
{
    return rangeText(kPowerSupply, v, EnclosurePowerSupplyStatusTypeNotDetected);
}
const char* CobaltEnclosure::TempSensorStatusToStr(const EnclosureTempSensorStatusTypeEnum& v)
{
    return rangeText(kTemperature, v, EnclosureTempSensorStatusTypeNotDetected);
}
const char* CobaltEnclosure::DuplexLocationToStr(const CageDuplexLocationTypeEnum& v)
{
    return rangeText(kDuplex, v, CageDuplexLocationTypeNone);
}
const char* CobaltEnclosure::BackplaneSpeedToStr(const CageBackPlaneSpeedTypeEnum& v)
{
    return rangeText(kBackplane, v, CageBackPlaneSpeedTypeOther);
}

std::vector<CobaltEnclosure> findNewCBEnclosures(const std::vector<CobaltEnclosure>& previous,
                                                const std::vector<CobaltEnclosure>& current)
{
    std::vector<CobaltEnclosure> prev(previous), out;
    for (const auto& e : current)
        if (!e._CBEnclosureInVector(prev))
            out.push_back(e);
    return out;
}

std::vector<CobaltEnclosure> findRemovedCBEnclosures(const std::vector<CobaltEnclosure>& previous,
                                                    const std::vector<CobaltEnclosure>& current)
{
    return findNewCBEnclosures(current, previous);
}

long findEnclosureInVector(uint32_t enclosureBoxNumber, const std::vector<CobaltEnclosure>& list)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].getEnclosureBoxNumber() == enclosureBoxNumber)
            return static_cast<long>(i);
    return -1;
}
