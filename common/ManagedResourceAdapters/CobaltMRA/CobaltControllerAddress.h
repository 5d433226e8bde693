#ifndef KAV_COBALT_CONTROLLER_ADDRESS_H
#define KAV_COBALT_CONTROLLER_ADDRESS_H
// The identity of one array controller: its LUN address, device node, driver
// instance (slot) and how it is reached (1 device node, 2 native driver).

#include <cstdint>
#include <string>

#include "KAVExport.h"
#include "Logger.h"

class KAV_EXPORT CobaltControllerAddress {
public:
    static const int DeviceNodeSize = 1024;

    CobaltControllerAddress();
    explicit CobaltControllerAddress(Logger& log);
    CobaltControllerAddress(const CobaltControllerAddress& other);
    CobaltControllerAddress& operator=(const CobaltControllerAddress& other);
    virtual ~CobaltControllerAddress();

    void set_lunaddress(const char* bytes);
    const uint8_t* get_lunaddress() const { return lun_address; }
    // Copies at most DeviceNodeSize - 1 characters and pads with NUL.
    void set_device_node(const char* node);
    const char* get_device_node() const { return device_node; }
    void set_slot(int slot) { _slot = slot; }
    int get_slot() const { return _slot; }
    void set_type(int type) { _ctrl_type = type; }
    int get_type() const { return _ctrl_type; }

    // LUN bytes and device node decide; slot and type take no part.
    bool operator==(const CobaltControllerAddress& other) const;
    bool operator!=(const CobaltControllerAddress& other) const { return !(*this == other); }

    // The eight LUN bytes, each as one character, joined by ":".
    std::string toString() const;

private:
    Logger _log;
    uint8_t lun_address[8];
    char device_node[DeviceNodeSize];
    int _slot;
    int _ctrl_type;
};

#endif
