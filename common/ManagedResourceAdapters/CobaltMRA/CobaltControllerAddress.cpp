#include "CobaltControllerAddress.h"

#include <cstring>

CobaltControllerAddress::CobaltControllerAddress() : _slot(-1), _ctrl_type(-1)
{
    std::memset(lun_address, 0, sizeof lun_address);
    std::memset(device_node, 0, sizeof device_node);
}

CobaltControllerAddress::CobaltControllerAddress(Logger& log) : CobaltControllerAddress()
{
    _log = log;
}

CobaltControllerAddress::CobaltControllerAddress(const CobaltControllerAddress& other)
    : _log(other._log), _slot(other._slot), _ctrl_type(other._ctrl_type)
{
    std::memcpy(lun_address, other.lun_address, sizeof lun_address);
    std::memcpy(device_node, other.device_node, sizeof device_node);
}

CobaltControllerAddress& CobaltControllerAddress::operator=(const CobaltControllerAddress& other)
{
    if (this != &other) {
        _log = other._log;
        std::memcpy(lun_address, other.lun_address, sizeof lun_address);
        std::memcpy(device_node, other.device_node, sizeof device_node);
        _slot = other._slot;
        _ctrl_type = other._ctrl_type;
    }
    return *this;
}

CobaltControllerAddress::~CobaltControllerAddress() = default;

void CobaltControllerAddress::set_lunaddress(const char* bytes)
{
    if (bytes)
        std::memcpy(lun_address, bytes, sizeof lun_address);
}

void CobaltControllerAddress::set_device_node(const char* node)
{
    std::memset(device_node, 0, sizeof device_node);
    if (node)
        std::strncpy(device_node, node, sizeof device_node - 1);
}

bool CobaltControllerAddress::operator==(const CobaltControllerAddress& other) const
{
    return std::memcmp(lun_address, other.lun_address, sizeof lun_address) == 0 &&
           std::strcmp(device_node, other.device_node) == 0;
}

std::string CobaltControllerAddress::toString() const
{
    std::string s;
    for (size_t i = 0; i < sizeof lun_address; ++i) {
        if (i)
            s += ':';
        s += static_cast<char>(lun_address[i]);
    }
    return s;
}
