/*
 * Keeps one enclosure's properties as plain fields behind macro-made getters and setters, with the
 * last known path list held apart in a Guarded wrapper. Snapshots are meant to be compared: the
 * free functions take a previous and a current list, while compare sets one record against a list
 * and reports through a mask and an index. The status enums give the property fields their types,
 * and the static ToStr functions turn those values into text.
 */
#ifndef KAV_COBALT_ENCLOSURE_H
#define KAV_COBALT_ENCLOSURE_H
// The value record of one drive enclosure behind an array controller, and
// the helpers that find new, removed and changed enclosures.

#include <cstdint>
#include <string>
#include <vector>

#include "CobaltPhysicalPath.h"
#include "CobaltRecordHelpers.h"
#include "KAVExport.h"
#include "Logger.h"

// The fan, power supply, temperature and overall ranges do not overlap.
enum EnclosureStatusTypeEnum : int32_t {
    // The values have gaps (1, 4 and 5 are unused), so a value cannot serve directly as a position
    // in a packed table.
    EnclosureStatusTypeUnknown = 0,
    EnclosureStatusTypeOK = 2,
    EnclosureStatusTypeDegraded = 3,
    EnclosureStatusTypeError = 6,
};
enum EnclosureFanStatusTypeEnum : int32_t {
    // The three component ranges adjoin: fan 0x8000 to 0x8003, power supply 0x8004 to 0x8007,
    // temperature 0x8008 to 0x800B. A fifth fan value would run into the power supply range. The
    // int32_t base matters too, as 0x8000 (32768) does not fit a signed 16-bit integer.
    EnclosureFanStatusTypeNotDetected = 0x8000,
    EnclosureFanStatusTypeOK = 0x8001,
    EnclosureFanStatusTypeDegraded = 0x8002,
    EnclosureFanStatusTypeFailed = 0x8003,
};
enum EnclosurePowerSupplyStatusTypeEnum : int32_t {
    EnclosurePowerSupplyStatusTypeNotDetected = 0x8004,
    EnclosurePowerSupplyStatusTypeNonRedundant = 0x8005,
    EnclosurePowerSupplyStatusTypeRedundant = 0x8006,
    EnclosurePowerSupplyStatusTypeRedundantDegraded = 0x8007,
};
enum EnclosureTempSensorStatusTypeEnum : int32_t {
    EnclosureTempSensorStatusTypeNotDetected = 0x8008,
    EnclosureTempSensorStatusTypeOK = 0x8009,
    EnclosureTempSensorStatusTypeWarning = 0x800A,
    EnclosureTempSensorStatusTypeCritical = 0x800B,
};
enum CageDuplexLocationTypeEnum : int32_t {
    CageDuplexLocationTypeNone = 0,
    CageDuplexLocationTypeDuplexTop = 1,
    CageDuplexLocationTypeDuplexBottom = 2,
};
enum CageBackPlaneSpeedTypeEnum : int32_t {
    CageBackPlaneSpeedTypeOther = 0,
    CageBackPlaneSpeedTypeUltra2 = 1,
    CageBackPlaneSpeedTypeUltra3 = 2,
    CageBackPlaneSpeedTypeUltra320 = 3,
    CageBackPlaneSpeedTypeSAS1 = 4,
    CageBackPlaneSpeedTypeSAS2 = 5,
};

class KAV_EXPORT CobaltEnclosure {
public:
    // Leaves every property at the initializer given with its field below.
    CobaltEnclosure();
    explicit CobaltEnclosure(Logger& log);
    // Copying relies on each member's own copy operation, so a new member that cannot be copied
    // would delete these defaulted functions and break the vectors of records used below.
    CobaltEnclosure(const CobaltEnclosure& other) = default;
    CobaltEnclosure& operator=(const CobaltEnclosure& other) = default;
    // Declaring the copy operations and the destructor means no move operations are generated:
    // std::move on a record, or a growing vector, copies all of its strings and lists.
    virtual ~CobaltEnclosure();

// The getter returns a copy, so changing a returned vector leaves the record as it was until it is
// passed to the setter. Neither takes a lock. Type must have no bare comma, since the preprocessor
// would split std::map<A, B> into two arguments.
#define COBALT_EN_ACCESSORS(Name, Type, member)                                                    \
    Type get##Name() const { return member; }                                                      \
    void set##Name(const Type& v) { member = v; }

    COBALT_EN_ACCESSORS(CBPorts, std::vector<std::string>, _cbPorts)
    COBALT_EN_ACCESSORS(BoxNumber, uint32_t, _boxNumber)
    COBALT_EN_ACCESSORS(Paths, std::vector<CobaltPhysicalPath>, _paths)
    COBALT_EN_ACCESSORS(EnclosureBoxNumber, uint32_t, _enclosureBoxNumber)
    COBALT_EN_ACCESSORS(FWVersion, std::string, _fwVersion)
    COBALT_EN_ACCESSORS(Manufacturer, std::string, _manufacturer)
    COBALT_EN_ACCESSORS(Model, std::string, _model)
    COBALT_EN_ACCESSORS(SerialNumber, std::string, _serialNumber)
    COBALT_EN_ACCESSORS(FanStatus, EnclosureFanStatusTypeEnum, _fanStatus)
    COBALT_EN_ACCESSORS(PowerSupplyStatus, EnclosurePowerSupplyStatusTypeEnum, _powerSupplyStatus)
    COBALT_EN_ACCESSORS(TempSensorStatus, EnclosureTempSensorStatusTypeEnum, _tempSensorStatus)
    COBALT_EN_ACCESSORS(DriveBays, uint32_t, _driveBays)
    COBALT_EN_ACCESSORS(DuplexLocation, CageDuplexLocationTypeEnum, _duplexLocation)
    COBALT_EN_ACCESSORS(BackplaneSpeed, CageBackPlaneSpeedTypeEnum, _backplaneSpeed)
#undef COBALT_EN_ACCESSORS

    EnclosureStatusTypeEnum getOverallStatus() const;
    std::vector<CobaltPhysicalPath> getLastAllPhysicalPaths() const;
    // Takes a non-const reference, so a temporary such as the direct result of getPaths() cannot
    // be passed; it needs a named vector.
    void setLastAllPhysicalPaths(std::vector<CobaltPhysicalPath>& paths);

    // Change mask against the enclosure of other with the same box index
    // (0x1 when none; index is then left alone).
    uint32_t compare(std::vector<CobaltEnclosure>& other, unsigned int& index);
    bool _CBEnclosureInVector(std::vector<CobaltEnclosure>& list) const;

    static const char* OverallStatusToStr(const EnclosureStatusTypeEnum& v);
    static const char* FanStatusToStr(const EnclosureFanStatusTypeEnum& v);
    static const char* PowerSupplyStatusToStr(const EnclosurePowerSupplyStatusTypeEnum& v);
    static const char* TempSensorStatusToStr(const EnclosureTempSensorStatusTypeEnum& v);
    static const char* DuplexLocationToStr(const CageDuplexLocationTypeEnum& v);
    static const char* BackplaneSpeedToStr(const CageBackPlaneSpeedTypeEnum& v);

private:
    CobaltRecord::Guarded<std::vector<CobaltPhysicalPath>> _lastPhysicalPaths;
    Logger _log;
    std::vector<std::string> _cbPorts;
    // Separate from _enclosureBoxNumber: setting one does not change the other.
    uint32_t _boxNumber = 0;
    std::vector<CobaltPhysicalPath> _paths;
    uint32_t _enclosureBoxNumber = 0;
    std::string _fwVersion;
    std::string _manufacturer;
    std::string _model;
    std::string _serialNumber;
    // The three component states start as not detected rather than OK, so a record nobody has
    // filled in does not report healthy parts.
    EnclosureFanStatusTypeEnum _fanStatus = EnclosureFanStatusTypeNotDetected;
    EnclosurePowerSupplyStatusTypeEnum _powerSupplyStatus = EnclosurePowerSupplyStatusTypeNotDetected;
    EnclosureTempSensorStatusTypeEnum _tempSensorStatus = EnclosureTempSensorStatusTypeNotDetected;
    uint32_t _driveBays = 0;
    CageDuplexLocationTypeEnum _duplexLocation = CageDuplexLocationTypeNone;
    CageBackPlaneSpeedTypeEnum _backplaneSpeed = CageBackPlaneSpeedTypeOther;
};

// Both lists have the same type, so swapping previous and current here or in the next function
// compiles without a warning.
KAV_EXPORT std::vector<CobaltEnclosure> findNewCBEnclosures(const std::vector<CobaltEnclosure>& previous,
                                                           const std::vector<CobaltEnclosure>& current);
KAV_EXPORT std::vector<CobaltEnclosure> findRemovedCBEnclosures(const std::vector<CobaltEnclosure>& previous,
                                                               const std::vector<CobaltEnclosure>& current);
KAV_EXPORT long findEnclosureInVector(uint32_t enclosureBoxNumber, const std::vector<CobaltEnclosure>& list);

#endif
