/*
 * Binds each wrapper to its library node and copies the node's index, by which it can be matched
 * to a live node later. The node is read at once, so it must not be null, and the destructors free
 * nothing.
 */
#include "KAV_SASList.h"

#include "ProviderClass.h"

namespace KAV {

KAV_SASHBA::KAV_SASHBA(Logger& log, SAS_LL_HBA* node)
    : cntlrIndex(node->Data.Index), hba(node), _log(classLogger(log, "SASHBA"))
{
    _log.info("cxtor()");
}

KAV_SASHBA::~KAV_SASHBA() {}

KAV_SASLogicalDrive::KAV_SASLogicalDrive(Logger& log, SAS_LL_LOGDRV* node)
    : logDrvIndex(node->Data.Index), logDrv(node), _log(classLogger(log, "SASLogicalDrives"))
{
    _log.info("cxtor()");
}

KAV_SASLogicalDrive::~KAV_SASLogicalDrive() {}

// MemberLogDrv is tested once, here; binding phyDrv to another node does not by itself change
// isDeletable.
KAV_SASPhysicalDisk::KAV_SASPhysicalDisk(Logger& log, SAS_LL_PHYDRV* node)
    : phyDrvIndex(node->Data.Index), phyDrv(node), isDeletable(node->Data.MemberLogDrv == 4),
      _log(classLogger(log, "KAV_SASPhyscialDisk"))
{
    _log.info("cxtor()");
}

KAV_SASPhysicalDisk::~KAV_SASPhysicalDisk() {}

KAV_SASStorageBox::KAV_SASStorageBox(Logger& log, SAS_LL_BOX* node)
    : stboxIndex(node->SsBox.RegStorSys.vlrSSboxBusIndex), stbox(node), _log(classLogger(log, "SASStorageBox"))
{
    _log.info("cxtor()");
}

KAV_SASStorageBox::~KAV_SASStorageBox() {}

} // namespace KAV
