#ifndef KAV_SATAMRA_H
#define KAV_SATAMRA_H
// The SATA and IDE controllers of the host, listed from its PCI functions.

#include <string>
#include <vector>

#include "KAVExport.h"
#include "Logger.h"
#include "MRA.h"

struct SATA_CNTRL {
    int busNum;
    int deviceNum;
    int functionNum;
    int deviceID;
    int vendorID;
    int revisionID;
    int subsystemID;
    int subsystemVendorID;
    std::string vendorName;
    std::string productName;
    std::string revisionStr;
    int slot;
    int slotType;
    int embeddedID;
    int domain;
    unsigned int board_id;
    int type; // 1 SATA, 2 IDE
};

enum { SATA_CNTRL_TYPE_SATA = 1, SATA_CNTRL_TYPE_IDE = 2 };

// Appends a record for every mass storage function of subclass SATA or
// IDE, in PCI list order; returns how many it appended.
KAV_EXPORT int GetPCICntrlInfo(std::vector<SATA_CNTRL>& list);

class KAV_EXPORT sataMRA {
public:
    explicit sataMRA(Logger& log);
    virtual ~sataMRA();

    // Lists the controllers afresh: MRA_STATUS_FAILED when there is none.
    MRAStatusEnum Create_sata_list();
    MRAStatusEnum getSATAControllerIndex(int& count);
    // Each gives MRA_STATUS_FAILED for an index outside the list.
    MRAStatusEnum getSATADeviceID(int index, int& id);
    MRAStatusEnum getSATAControllerModel(int index, std::string& model);
    MRAStatusEnum getSATAControllerType(int index, int& type);

private:
    const SATA_CNTRL* _at(int index) const;

    Logger _log;
    std::vector<SATA_CNTRL> _sataList;
    int _cntrlIndex;
};

#endif
