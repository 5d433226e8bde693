#ifndef KAV_KAV_PCIDEVICE_H
#define KAV_KAV_PCIDEVICE_H
// The PCI module's four classes: a PCI function, a card that carries
// functions in an expansion slot, an expansion slot and the slot's
// location. Each keeps its number and a plain pointer to its adapter
// record, which the adapter owns and which outlives the object.

#include <string>

#include "CmpiCpp.h"
#include "CmpiManagedInstance.h"
#include "Logger.h"
#include "PCIDeviceMRADataObject.h"
#include "PCISlotMRADataObject.h"

namespace KAV {

class KAV_PCIDevice : public CmpiManagedInstance {
public:
    static const std::string _name;
    KAV_PCIDevice(Logger& log, const std::string& nameSpace, const int& id, PCIDeviceMRADataObject* rec);
    ~KAV_PCIDevice() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }
    void manageDynamic(bool indicationsEnabled, const CmpiCpp::CmpiContext& context);

private:
    // The "%04x:%02x:%02d.%d" address, or false when the record has no tuple.
    bool address(std::string& text);
    std::string deviceID();

    const std::string _nameSpace;
    Logger _log;
    const int _id;
    PCIDeviceMRADataObject* _pciDo;
};

class KAV_PCICard : public CmpiManagedInstance {
public:
    static const std::string _name;
    KAV_PCICard(Logger& log, const std::string& nameSpace, int id, PCIDeviceMRADataObject* rec);
    ~KAV_PCICard() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }

private:
    const std::string _nameSpace;
    Logger _log;
    const int _id;
    PCIDeviceMRADataObject* _pciDevDo;
};

// A slot's identifier depends on the location library reaching the
// management processor: it is kept once the library answered, so that the
// slot's path does not change between requests.
class SlotIdentity {
public:
    SlotIdentity(const std::string& className, int id, PCISlotMRADataObject* rec);
    std::string get();

private:
    const std::string _className;
    const int _id;
    PCISlotMRADataObject* _rec;
    std::string _kept;
};

class KAV_PCISlot : public CmpiManagedInstance {
public:
    static const std::string _name;
    KAV_PCISlot(Logger& log, const std::string& nameSpace, const int& id, PCISlotMRADataObject* rec);
    ~KAV_PCISlot() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }
    void getCaption(std::string& caption);

private:
    const std::string _nameSpace;
    Logger _log;
    const int _id;
    PCISlotMRADataObject* _slotDo;
    SlotIdentity _tag;
};

class KAV_PCISlotLocation : public CmpiManagedInstance {
public:
    static const std::string _name;
    KAV_PCISlotLocation(Logger& log, const std::string& nameSpace, int id, PCISlotMRADataObject* rec);
    ~KAV_PCISlotLocation() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }

private:
    std::string position();

    const std::string _nameSpace;
    Logger _log;
    const int _id;
    PCISlotMRADataObject* _pciSlotDo;
    SlotIdentity _locationName;
};

} // namespace KAV

#endif
