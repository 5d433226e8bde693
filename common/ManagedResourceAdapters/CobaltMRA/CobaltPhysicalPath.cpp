#include "CobaltPhysicalPath.h"

CobaltPhysicalPath::CobaltPhysicalPath() = default;

CobaltPhysicalPath::CobaltPhysicalPath(Logger& log)
{
    _log = log;
    _log.appendLogSource(":");
    _log.appendLogSource("CobaltPhysicalPath");
    _log.info("cxtor()");
}

CobaltPhysicalPath::CobaltPhysicalPath(const CobaltPhysicalPath& other)
    : _status(other._status), _port(other._port), _boxNumber(other._boxNumber)
{
}

CobaltPhysicalPath& CobaltPhysicalPath::operator=(const CobaltPhysicalPath& other)
{
    _status = other._status;
    _port = other._port;
    _boxNumber = other._boxNumber;
    return *this;
}

CobaltPhysicalPath::~CobaltPhysicalPath()
{
    _log.info("dxtor()");
}

bool CobaltPhysicalPath::operator==(const CobaltPhysicalPath& other) const
{
    return _port == other._port && _boxNumber == other._boxNumber;
}

const char* CobaltPhysicalPath::statusToStr(CobaltPhysicalPathStatusEnum status)
{
    switch (status) {
    case CobaltPhysicalPathStatusActive:
        return "Active";
    case CobaltPhysicalPathStatusPassive:
        return "Passive";
    case CobaltPhysicalPathStatusError:
        return "Error";
    case CobaltPhysicalPathStatusNotConfigured:
        return "Not Configured";
    default:
        return "Unknown";
    }
}

std::string pathsToPortStr(const std::vector<CobaltPhysicalPath>& paths)
{
    std::string s;
    for (size_t i = 0; i < paths.size(); ++i) {
        if (i)
            s += ',';
        s += paths[i].getPort();
    }
    return s;
}

std::string pathsToUserStr(const std::vector<CobaltPhysicalPath>& paths, int bay)
{
    std::string s;
    for (size_t i = 0; i < paths.size(); ++i) {
        if (i)
            s += ',';
        s += "Port: " + paths[i].getPort() + " Box: " + std::to_string(paths[i].getBoxNumber());
        if (bay >= 0)
            s += " Bay: " + std::to_string(bay);
    }
    return s;
}

int findPortInPathsList(const std::string port, const std::vector<CobaltPhysicalPath>& paths)
{
    for (size_t i = 0; i < paths.size(); ++i)
        if (paths[i].getPort() == port)
            return static_cast<int>(i);
    return -1;
}

bool isPortInPaths(const std::string port, const std::vector<CobaltPhysicalPath>& paths)
{
    return findPortInPathsList(port, paths) >= 0;
}

bool isPathInPaths(const CobaltPhysicalPath path, const std::vector<CobaltPhysicalPath>& paths)
{
    for (const auto& p : paths)
        if (p == path)
            return true;
    return false;
}

void findNewCBPhysicalPaths(const std::vector<CobaltPhysicalPath>& previous,
                            const std::vector<CobaltPhysicalPath>& current, std::vector<CobaltPhysicalPath>& out)
{
    out.clear();
    for (const auto& p : current)
        if (!isPathInPaths(p, previous))
            out.push_back(p);
}

std::vector<CobaltPhysicalPath> pathsFromMaps(uint8_t presentMap, uint8_t failureMap, uint8_t activePath,
                                             const uint8_t* pathPorts, const uint8_t* pathBoxes,
                                             const uint8_t* ownPort, uint32_t ownBox)
{
    std::vector<CobaltPhysicalPath> paths;
    auto port = [](const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p), 2); };
    if (presentMap == 0 && failureMap == 0) {
        CobaltPhysicalPath p;
        p.setPort(port(ownPort));
        p.setStatus(CobaltPhysicalPathStatusNotConfigured);
        p.setBoxNumber(ownBox);
        paths.push_back(p);
        return paths;
    }
    for (int i = 0; i < 8; ++i) {
        uint8_t bit = static_cast<uint8_t>(1u << i);
        if (!((presentMap | failureMap) & bit))
            continue;
        CobaltPhysicalPath p;
        if (failureMap & bit)
            p.setStatus(CobaltPhysicalPathStatusError);
        else if (i == activePath)
            p.setStatus(CobaltPhysicalPathStatusActive);
        else
            p.setStatus(CobaltPhysicalPathStatusPassive);
        p.setPort(port(pathPorts + 2 * i));
        p.setBoxNumber(pathBoxes[i]);
        paths.push_back(p);
    }
    return paths;
}
