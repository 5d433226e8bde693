#ifndef KAV_COBALT_PHYSICAL_PATH_H
#define KAV_COBALT_PHYSICAL_PATH_H
// One path from the controller to a drive or an enclosure: the controller
// port, the box number on that port and the path's state.

#include <cstdint>
#include <string>
#include <vector>

#include "KAVExport.h"
#include "Logger.h"

enum CobaltPhysicalPathStatusEnum : int32_t {
    CobaltPhysicalPathStatusUnknown = 0,
    CobaltPhysicalPathStatusActive = 2,
    CobaltPhysicalPathStatusPassive = 3,
    CobaltPhysicalPathStatusError = 5,
    CobaltPhysicalPathStatusNotConfigured = 6,
};

class KAV_EXPORT CobaltPhysicalPath {
public:
    CobaltPhysicalPath();
    explicit CobaltPhysicalPath(Logger& log);
    // A copy gets a logger of its own; assignment keeps the target's.
    CobaltPhysicalPath(const CobaltPhysicalPath& other);
    CobaltPhysicalPath& operator=(const CobaltPhysicalPath& other);
    virtual ~CobaltPhysicalPath();

    // Port and box number decide; the status takes no part.
    bool operator==(const CobaltPhysicalPath& other) const;
    bool operator!=(const CobaltPhysicalPath& other) const { return !(*this == other); }

    std::string getPort() const { return _port; }
    void setPort(const std::string& port) { _port = port; }
    uint32_t getBoxNumber() const { return _boxNumber; }
    void setBoxNumber(const uint32_t& box) { _boxNumber = box; }
    CobaltPhysicalPathStatusEnum getStatus() const { return _status; }
    void setStatus(CobaltPhysicalPathStatusEnum status) { _status = status; }

    static const char* statusToStr(CobaltPhysicalPathStatusEnum status);

private:
    Logger _log;
    CobaltPhysicalPathStatusEnum _status = CobaltPhysicalPathStatusUnknown;
    std::string _port;
    uint32_t _boxNumber = 0;
};

// The ports of all paths, joined by ",".
KAV_EXPORT std::string pathsToPortStr(const std::vector<CobaltPhysicalPath>& paths);
// "Port: P Box: B" per path (with " Bay: N" when bay is 0 or more), joined by ",".
KAV_EXPORT std::string pathsToUserStr(const std::vector<CobaltPhysicalPath>& paths, int bay);
// Index of the first path on port, -1 when none.
KAV_EXPORT int findPortInPathsList(const std::string port, const std::vector<CobaltPhysicalPath>& paths);
KAV_EXPORT bool isPortInPaths(const std::string port, const std::vector<CobaltPhysicalPath>& paths);
KAV_EXPORT bool isPathInPaths(const CobaltPhysicalPath path, const std::vector<CobaltPhysicalPath>& paths);
// The paths of current (in its order) that equal no path of previous.
KAV_EXPORT void findNewCBPhysicalPaths(const std::vector<CobaltPhysicalPath>& previous,
                                       const std::vector<CobaltPhysicalPath>& current,
                                       std::vector<CobaltPhysicalPath>& out);
// The paths a controller reports for a drive or an enclosure: one per bit
// set in the present or failure map (ports two characters each, one box
// per path), or, with both maps clear, the single not-configured path on
// the device's own port and box.
KAV_EXPORT std::vector<CobaltPhysicalPath> pathsFromMaps(uint8_t presentMap, uint8_t failureMap, uint8_t activePath,
                                                        const uint8_t* pathPorts, const uint8_t* pathBoxes,
                                                        const uint8_t* ownPort, uint32_t ownBox);

#endif
