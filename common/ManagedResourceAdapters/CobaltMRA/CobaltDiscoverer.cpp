#include "CobaltDiscoverer.h"

#include <cstring>

#include "CobaltBoardIDs.h"
#include "qnbmic.h"

CobaltDiscoverer::CobaltDiscoverer() {}

CobaltDiscoverer::CobaltDiscoverer(Logger& log) : _log(log) {}

CobaltDiscoverer::~CobaltDiscoverer()
{
    bmic_free_whitelist();
}

int CobaltDiscoverer::discover()
{
    for (int i = 0; CobaltBoardIDs[i].board_id != 0; ++i)
        bmic_whitelist_add_board(CobaltBoardIDs[i].board_id, CobaltBoardIDs[i].scsi_model_string,
                                 static_cast<uint32_t>(std::strlen(CobaltBoardIDs[i].scsi_model_string)));
    bmic_controller_address_t* nodes = nullptr;
    bmic_controller_address_t* instances = nullptr;
    vmk_MgmtUserHandle handle = init_nqncb();
    if (handle != nullptr) {
        bmic_qndcb_discover_controllers(&nodes);
        QNCB_DriverInfo info;
        std::memset(&info, 0, sizeof info);
        int rc = bmic_nqncb_discover_controllers(handle, &instances, &info);
        if (nodes == nullptr && instances == nullptr) {
            vmk_MgmtUserDestroy(handle);
            return rc;
        }
    } else {
        int rc = bmic_discover_controllers(&nodes);
        if (nodes == nullptr)
            return rc;
    }
    auto append = [this](bmic_controller_address_t* list, int type) {
        for (bmic_controller_address_t* n = list; n != nullptr; n = n->next) {
            CobaltControllerAddress a(_log);
            a.set_lunaddress(reinterpret_cast<const char*>(n->lunaddrbytes));
            a.set_device_node(n->device_node);
            a.set_slot(n->slot);
            a.set_type(type);
            controller_address.push_back(a);
        }
    };
    append(nodes, 1);
    append(instances, 2);
    bmic_free_controller_list(&nodes);
    bmic_free_controller_list(&instances);
    if (handle != nullptr)
        vmk_MgmtUserDestroy(handle);
    return 0;
}

const uint8_t* CobaltDiscoverer::get_controller_lunaddress(int n) const
{
    return inRange(n) ? controller_address[static_cast<size_t>(n)].get_lunaddress() : nullptr;
}

const char* CobaltDiscoverer::get_controller_devicenode(int n) const
{
    return inRange(n) ? controller_address[static_cast<size_t>(n)].get_device_node() : nullptr;
}

int CobaltDiscoverer::get_controller_slot(int n) const
{
    return inRange(n) ? controller_address[static_cast<size_t>(n)].get_slot() : -1;
}

int CobaltDiscoverer::get_controller_type(int n) const
{
    return inRange(n) ? controller_address[static_cast<size_t>(n)].get_type() : -1;
}
