// The management processor's PCI functions come from the PCI device adapter.

#include <memory>

#include "MPMRASMIF.h"
#include "PCIDeviceMRA.h"

namespace {

class PCIMRASource : public MPPCIDeviceSource {
public:
    explicit PCIMRASource(PCIDeviceMRA* mra) : _mra(mra) {}
    MRAStatusEnum getFirstData() override { return _mra->getFirstData(false, &_current); }
    MRAStatusEnum getNextData() override { return _mra->getNextData(false, &_current); }
    MRAStatusEnum getSubVendorID(uint16_t& id) override
    {
        return _current != nullptr ? _current->getSubVendorID(id) : MRA_STATUS_FAILED;
    }
    MRAStatusEnum getSubDeviceID(uint16_t& id) override
    {
        return _current != nullptr ? _current->getSubDeviceID(id) : MRA_STATUS_FAILED;
    }
    MRAStatusEnum getPCITuple(MP_PCIData& t) override
    {
        pcidev_t p;
        if (_current == nullptr || _current->getPCITuple(p) != MRA_STATUS_SUCCESS)
            return MRA_STATUS_FAILED;
        t.domain = p.domain;
        t.bus = p.bus;
        t.device = p.dev;
        t.function = p.func;
        return MRA_STATUS_SUCCESS;
    }

private:
    std::unique_ptr<PCIDeviceMRA> _mra;
    PCIDeviceMRADataObject* _current = nullptr; // owned by the adapter
};

} // namespace

MPPCIDeviceSource* defaultMPPCIDeviceSource(Logger& log)
{
    PCIDeviceMRA* mra = pciDeviceMRAFactory(log);
    return mra != nullptr ? new PCIMRASource(mra) : nullptr;
}
