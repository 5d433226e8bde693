#ifndef KAV_COMPUTERSYSTEMMRA_H
#define KAV_COMPUTERSYSTEMMRA_H
// The server as one computer system: identity from the firmware tables,
// the host operating system, solution membership, the last shutdown cause
// and POST errors from the management processor, and the system MAC
// address. On Tarnwick servers also the blade chassis.

#include <cstdint>
#include <vector>

#include "ComputerSystemMRADataObject.h"
#include "KAVExport.h"
#include "Logger.h"
#include "ManagedResourceAdapters/MRA.h"

class DmiSystem;

class KAV_EXPORT ComputerSystemMRA {
public:
    explicit ComputerSystemMRA(Logger& log);
    virtual ~ComputerSystemMRA();
    virtual MRAStatusEnum getFirstData(bool force, ComputerSystemMRADataObject& rec) = 0;
    virtual MRAStatusEnum getNextData(bool force, ComputerSystemMRADataObject& rec) = 0;
    virtual MRAStatusEnum commitSet(ComputerSystemMRADataObject& rec) = 0;
    virtual void updateSolutionInfo(ComputerSystemMRADataObject& rec) = 0;
    virtual MRAStatusEnum getFirstBladeData(bool force, ComputerSystemChassisMRADataObject& rec) = 0;
    virtual MRAStatusEnum getNextBladeData(bool force, ComputerSystemChassisMRADataObject& rec) = 0;
    virtual bool IS_Tarnwick(DmiSystem* sys);
    virtual bool IS_Tarnwick();

    // Six bytes; 0 on success.
    int _getMACAddress(uint8_t mac[6]);
    int _getActiveMACAddress(uint8_t mac[6]);

protected:
    std::vector<ComputerSystemChassisMRADataObject> _bladeArray;
    std::vector<unsigned> _bladeNumArray;
    Logger _log;
    unsigned long _iterationNumber;
    unsigned long _bladeIterationNumber;
};

class KAV_EXPORT ComputerSystemMRAx86 : public ComputerSystemMRA {
public:
    explicit ComputerSystemMRAx86(Logger& log);
    ~ComputerSystemMRAx86() override;
    MRAStatusEnum getFirstData(bool force, ComputerSystemMRADataObject& rec) override;
    MRAStatusEnum getNextData(bool force, ComputerSystemMRADataObject& rec) override;
    MRAStatusEnum commitSet(ComputerSystemMRADataObject& rec) override;
    void updateSolutionInfo(ComputerSystemMRADataObject& rec) override;
    MRAStatusEnum getFirstBladeData(bool force, ComputerSystemChassisMRADataObject& rec) override;
    MRAStatusEnum getNextBladeData(bool force, ComputerSystemChassisMRADataObject& rec) override;
    bool IS_Tarnwick(DmiSystem* sys) override;
    bool IS_Tarnwick() override;

    void _update_os_status();
    void _checkRVLEvent(ComputerSystemMRADataObject& rec);

private:
    bool _isCIMPAT;
};

// A new adapter that the caller deletes; null when memory is exhausted.
KAV_EXPORT ComputerSystemMRA* computerSystemMRAFactory(Logger& log);

// The chassis asset tag as the adapter stores it: control bytes, 0x7F and
// bytes of 0x80 and above written as "\x" and the byte's decimal value.
KAV_EXPORT std::string _escapeStr(const std::string& in);

#endif
