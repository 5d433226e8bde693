/*
 * Declares the records of the SAS inventory and the C functions that build, search and free its
 * lists. Each list node begins with its pNext link, so the same list code can serve them all, and
 * most nodes embed a value record that carries no pointers. An HBA node owns its handle and its
 * five device lists; freeing it frees them as well. Storage boxes are in addition registered in a
 * process-wide table that points into their nodes, so a box must leave that table before its
 * memory is released. Size and offset checks stop the build when a field change would shift the
 * layout.
 */
#ifndef KAV_SASRECORDS_H
#define KAV_SASRECORDS_H
// The SAS inventory: a root that the caller owns, a list of HBA nodes and
// under each HBA its physical drives, logical drives, storage boxes,
// expanders and tape drives. The SAS HBA provider reads these records by
// pointer, so their layout is fixed: byte-packed, little-endian, texts
// NUL-terminated within their fields, links and the handle native
// pointers (the library and its reader are built for the same target).
//
// Conditions: 1 other, 2 ok, 3 degraded, 4 failed; a roll-up keeps the
// largest.

#include <cstddef>
#include <cstdint>

#include "KAVExport.h"

// Fixed-width types keep the records the same on 32-bit and 64-bit builds; ULONG here is 32 bits
// even where unsigned long has 64.
typedef uint8_t BYTE;
typedef uint16_t USHORT;
typedef uint32_t ULONG;
typedef char CHAR;
// Opaque to callers; CloseSasHandle and the drive mapping cast it to LX_SAS_HANDLE.
typedef void* SAS_HANDLE;

#pragma pack(push, 1)

// Declared ahead because the root and the HBA node hold pointers to types that are defined further
// down.
struct SAS_LL_HBA;
struct SAS_LL_PHYDRV;
struct SAS_LL_LOGDRV;
struct SAS_LL_BOX;
struct SAS_LL_EXPANDER;
struct SAS_LL_TAPE_DRV;

// FreeSasList walks from here and resets only pHead; the other fields keep their values.
struct SAS_LL_HEAD {
    SAS_LL_HBA* pHead;
    ULONG PollTime;
    BYTE bOverallCondition;
    BYTE bCommonCodeMajorVersion;
    BYTE bCommonCodeMinorVersion;
    BYTE bCommonCodePassNumber;
    BYTE bForceRecreate;
    ULONG ulDisableFlags;
    BYTE bAgentStart;
    BYTE bInitFlag;
    BYTE bFiller[2];
};

// ulDisableFlags bits.
enum {
    // Each value is a single bit, so they can be combined: 0x5 sets the defect list and tape bits
    // together.
    SAS_DISABLE_DEFECT_LIST = 0x1,
    SAS_DISABLE_SMART = 0x2,
    SAS_DISABLE_TAPES = 0x4
};

struct VLR_SAS_HBA {
    // Sort key of the HBA list and the key for RemoveHbaByIndex.
    ULONG Index;
    USHORT Domain;
    BYTE BusNum;
    BYTE DevNum;
    BYTE FunNum;
    CHAR HWLocation[128];
    BYTE Slot;
    BYTE Model;
    BYTE Condition;
    BYTE OverallCondition;
    BYTE Status;
    BYTE OldStatus;
    BYTE StatusTrapCount;
    CHAR FirmwareVersion[17];
    CHAR BIOSVersion[17];
    CHAR SerialNumber[81];
    BYTE bFiller[2];
    CHAR name[81];
    USHORT DrvmajorRevision;
    USHORT DrvminorRevision;
    USHORT DrvbuildRevision;
    USHORT DrvreleaseRevision;
    CHAR DriverVersion[17];
};

// The links and the handle come before Data, so the offset of Data depends on the pointer size: 28
// on a 32-bit build, from seven 4-byte pointers.
struct SAS_LL_HBA {
    SAS_LL_HBA* pNext;
    // Owned by the node: FreeHbaData closes and frees it, so it must not be shared with another
    // node.
    SAS_HANDLE hHBA;
    SAS_LL_PHYDRV* pPhyDrvHead;
    SAS_LL_LOGDRV* pLogDrvHead;
    SAS_LL_BOX* pBoxHead;
    SAS_LL_EXPANDER* pExpanderHead;
    SAS_LL_TAPE_DRV* pTapeDrvHead;
    VLR_SAS_HBA Data;
    ULONG PhyDrvCount;
    ULONG BoxCount;
    ULONG NextIndex;
    ULONG NextBoxIndex;
    ULONG ulHbaDisableFlags;
    BYTE bAgentStart;
    ULONG ulPollTime;
    BYTE bFiller[7];
};

// Drive indexes in ascending order when filled through InsertItemInList. Only the first NumEntries
// places are meaningful.
struct SAS_DRV_LIST {
    ULONG NumEntries;
    ULONG drives[16];
};
// Must stay equal to the length of the drives array, as the insertion and the membership test use
// it as their bound.
enum { SAS_DRV_LIST_MAX = 16 };

struct VLR_SAS_LOGICAL {
    ULONG HbaIndex;
    // Sort key of the logical drive list; FindLogDrv looks at its low byte only.
    ULONG Index;
    ULONG Capacity;
    ULONG StripeSize;
    ULONG RebuildingDisk;
    BYTE RebuildingPercent;
    BYTE RaidLevel;
    BYTE Condition;
    BYTE OldStatus;
    CHAR HWLocation[128];
    // An empty text means that no device node has been matched; FindLowestPhy considers only such
    // drives.
    CHAR OsName[12];
    BYTE StatusTrapCount;
    BYTE Status;
    // Matching a data drive here is what ties a device node to the logical drive. SpareIds is
    // searched as well, but only to fill in the bays of the spares.
    SAS_DRV_LIST DiskIds;
    SAS_DRV_LIST SpareIds;
    BYTE bFiller[2];
};

struct SAS_LL_LOGDRV {
    SAS_LL_LOGDRV* pNext;
    VLR_SAS_LOGICAL Data;
};

// Where a device was found: Index 0 and an HBA phy; an expander's Index and
// its phy; SAS_BOX_POSITION plus a box's bus index and a slot.
struct POSITION {
    // The meaning of PhyId depends on this value, so the two must be compared together.
    ULONG Index;
    ULONG PhyId;
};
// A flag above the one-byte bus index: slot 4 of the box with bus index 2 is {0x10000002, 4}.
// Testing the bit tells box positions from phy positions, and the low byte gives the box.
enum : ULONG { SAS_BOX_POSITION = 0x10000000 };

struct VLR_SAS_PHYSICAL {
    ULONG HbaIndex;
    // Sort key of the physical drive list, and the number that the member lists of logical drives
    // refer to.
    ULONG Index;
    ULONG Capacity;
    ULONG UsedReallocs;
    BYTE OldStatus;
    BYTE StatusTrapCount;
    BYTE Status;
    BYTE PredictiveFailure;
    BYTE Condition;
    BYTE MemberLogDrv;
    BYTE RotationalSpeed;
    BYTE Placement;
    BYTE HotPlug;
    BYTE bPhyIdentifier;
    // The value 3 makes FindPhyDrvByName ignore the drive's SAS address and match by serial
    // number.
    BYTE bDrvType;
    CHAR HWLocation[128];
    CHAR LocationString[81];
    CHAR Model[41];
    CHAR FWRev[9];
    // The field holds up to 40 characters, but FindPhyDrvByName compares only the first 16.
    CHAR SerialNumber[41];
    CHAR OsName[12];
    // Has room for the 16 hex digits of an 8-byte address and the NUL.
    CHAR szSASAddress[17];
    ULONG BlockSize;
    ULONG NumOfBlocks;
    BYTE phyDrvMediaType;
    BYTE phyDrvSSDWearStatus;
    ULONG phyDrvPowerOnHours;
    ULONG phyDrvSSDPercentEnduranceUsed;
    ULONG phyDrvSSDEstHoursRemaining;
    BYTE phyDrvSupportsWorkLoadLogPage;
    BYTE phyDrvWLLSmart;
    BYTE phyDrvOldSSDWearStatus;
    BYTE phyDrvSSDWearStatusTrapCount;
    ULONG phyDrvPollsRemaining;
    BYTE phyDrvSmartSupported;
    BYTE phyDrvKesloCarrierAppFWVersion;
    BYTE phyDrvKesloCarrierBootldrFwVersion;
    BYTE phyDrvAuthenticationStatus;
    // Set by GetDriveName from the same location entry as the bay.
    BYTE phyDrvKesloCarrierI2CHandle;
    BYTE phyDrvBehindExpander;
    BYTE phyDrvWorkLoadLogInvalid;
    BYTE phyDrvReserved[5];
};

struct SAS_LL_PHYDRV {
    SAS_LL_PHYDRV* pNext;
    VLR_SAS_PHYSICAL Data;
    // The raw address, compared byte for byte when location entries or RAID members are matched to
    // drives.
    BYTE bSASAddress[8];
    POSITION Position;
    BYTE Status;
    // Written by the mapping functions only when the location entry marks its bay as present.
    BYTE BayId;
    BYTE bGhost;
    BYTE SSDWearStatus;
    BYTE bFiller[4];
};

// The widths add up to 8 bits, so the flags take exactly one byte of the storage system record.
struct BAD_SYS_BITS {
    BYTE b1Initialized : 1;
    BYTE b1BadSystem : 1;
    BYTE b1FirstWarning : 1;
    BYTE b5Reserved : 5;
};

struct VLR_STORAGE_SYSTEM {
    BYTE vlrSSboxOldCntlrIndex;
    // Sort key of the box list. As it is one byte, lookups mask the wanted index to its low 8
    // bits.
    BYTE vlrSSboxBusIndex;
    BYTE vlrSSboxType;
    CHAR vlrSSboxModel[17];
    CHAR vlrSSboxFWRev[8];
    CHAR vlrSSboxVendor[9];
    BYTE vlrSSboxFanStatus;
    BYTE vlrSSboxCondition;
    BYTE vlrSSboxTempStatus;
    BYTE vlrSSboxSidePanelStatus;
    BYTE vlrSSboxFtpsStatus;
    BYTE vlrSSboxBackPlaneVersion;
    BYTE vlrSSboxTotalBays;
    BYTE vlrSSboxPlacement;
    BYTE vlrSSboxDuplexOption;
    BYTE vlrSSboxBoardRevision;
    CHAR vlrSSboxSerialNumber[24];
    BYTE vlrSSboxFanTrapStatus;
    BYTE vlrSSboxFanCondition;
    BYTE vlrSSboxTempTrapStatus;
    BYTE vlrSSboxTempCondition;
    BYTE vlrSSboxFtpsTrapStatus;
    ULONG vlrSSboxNewCntlrIndex;
    CHAR vlrSSboxHardwareLocation[128];
    BYTE vlrSSboxFtpsCondition;
    BYTE vlrSSboxBackplaneSpeed;
    BAD_SYS_BITS vlrSSboxBadSystemBits;
    BYTE vlrSSboxConnectionType;
    // Compared without case and with a bounded length, together with the box number below, when
    // FindNextBoxNumber looks for the next number.
    CHAR vlrSSboxHostConnector[4];
    BYTE vlrSSboxBoxOnConnector;
    BYTE vlrSSboxOldFanStatus;
    BYTE vlrSSboxOldTempStatus;
    BYTE vlrSSboxOldFtpsStatus;
    BYTE vlrSSboxConnectionStatus;
    BYTE vlrSSboxTargetBasedManagement;
    BYTE vlrSSboxConnectionStatusTrapCount;
    BYTE vlrSSReserved;
    CHAR vlrSSboxLocationString[64];
    CHAR vlrSSboxInitiatorSasAddress[17];
    CHAR vlrSSboxTargetSasAddress[17];
    CHAR vlrSSboxLocalManageIpAddress[64];
    CHAR vlrSSboxPartnerManageIpAddress[64];
    BYTE vlrSSboxSupportsDriveAuthentication;
    BYTE vlrSSboxArrayDeviceElementStatus[256];
    BYTE vlrSSReserved2[5];
};

struct STOR_BOX_INSTANCE {
    BYTE bStorageInstance;
    BYTE bIsInited;
    VLR_STORAGE_SYSTEM RegStorSys;
    BYTE bFiller[6];
};

// SsBox is embedded and the storage-box table keeps its address, so the node must not be copied
// elsewhere or freed while it is registered.
struct SAS_LL_BOX {
    SAS_LL_BOX* pNext;
    POSITION Position;
    STOR_BOX_INSTANCE SsBox;
    BYTE bSASAddress[8];
    CHAR szSASAddress[17];
    BYTE Explored;
    BYTE Status;
    BYTE isTrapPending;
    BYTE bFiller[4];
};

struct SAS_LL_EXPANDER {
    SAS_LL_EXPANDER* pNext;
    ULONG Index;
    POSITION Position;
    BYTE bPhyIdentifier;
    BYTE bPortIdentifier;
    BYTE bNegotiatedLinkRate;
    BYTE bTargetPortProtocol;
    // Identity of the expander: InsertExpander frees a new node whose address is already in the
    // list.
    BYTE bSASAddress[8];
    BYTE NumberOfPhys;
    BYTE Status;
    BYTE BoxIndex;
    BYTE bFiller[5];
};

struct VLR_SAS_TAPE_DRV {
    ULONG HbaIndex;
    ULONG Index;
    BYTE Condition;
    BYTE OldStatus;
    BYTE StatusTrapCount;
    BYTE Status;
    CHAR HWLocation[128];
    CHAR LocationString[81];
    CHAR Name[129];
    CHAR FWRev[9];
    CHAR SerialNumber[65];
    CHAR szSASAddress[17];
    BYTE bFiller[7];
};

struct SAS_LL_TAPE_DRV {
    SAS_LL_TAPE_DRV* pNext;
    VLR_SAS_TAPE_DRV Data;
    BYTE DataStatus;
    BYTE bSASAddress[7];
};

// One member entry of a RAID set as the controller's RAID configuration
// reports it (136 bytes).
struct CSMI_SAS_RAID_DRIVES {
    BYTE bModel[40];
    BYTE bFirmware[8];
    // A fixed-width text that may fill its field, so it is passed on with its size and not as a C
    // string.
    BYTE bSerialNumber[40];
    BYTE bSASAddress[8];
    BYTE bSASLun[8];
    BYTE bDriveStatus;
    BYTE bDriveUsage;
    BYTE bReserved[30];
};

// The process-wide table of storage boxes, in ascending (HBA index, bus
// index); each box's bStorageInstance is its place.
enum { SAS_MAX_STORAGE_BOXES = 128 };
// Holds borrowed pointers: the boxes belong to the lists of their HBAs, and the table does not
// keep them alive.
struct STORAGE_LIST {
    BYTE bNumInstance;
    BYTE bNumInited;
    STOR_BOX_INSTANCE* stor_boxes[SAS_MAX_STORAGE_BOXES];
};

#pragma pack(pop)

// The layout the reader relies on. The value records are the same on
// every target; the nodes' links and handle are 4 bytes on the 32-bit one.
static_assert(sizeof(POSITION) == 8, "POSITION");
// A 4-byte count and 16 entries of 4 bytes make 68.
static_assert(sizeof(SAS_DRV_LIST) == 68, "SAS_DRV_LIST");
static_assert(sizeof(VLR_SAS_HBA) == 367, "VLR_SAS_HBA");
// Offsets are checked besides the size because two changes that cancel out would keep the total
// and still move the fields between them.
static_assert(offsetof(VLR_SAS_HBA, Slot) == 137 && offsetof(VLR_SAS_HBA, name) == 261, "VLR_SAS_HBA fields");
static_assert(sizeof(VLR_SAS_LOGICAL) == 304, "VLR_SAS_LOGICAL");
static_assert(offsetof(VLR_SAS_LOGICAL, Status) == 165 && offsetof(VLR_SAS_LOGICAL, SpareIds) == 234,
              "VLR_SAS_LOGICAL fields");
static_assert(sizeof(VLR_SAS_PHYSICAL) == 398, "VLR_SAS_PHYSICAL");
static_assert(offsetof(VLR_SAS_PHYSICAL, LocationString) == 155 && offsetof(VLR_SAS_PHYSICAL, BlockSize) == 356 &&
                  offsetof(VLR_SAS_PHYSICAL, phyDrvPollsRemaining) == 382,
              "VLR_SAS_PHYSICAL fields");
static_assert(sizeof(BAD_SYS_BITS) == 1, "BAD_SYS_BITS");
static_assert(sizeof(VLR_STORAGE_SYSTEM) == 712, "VLR_STORAGE_SYSTEM");
static_assert(offsetof(VLR_STORAGE_SYSTEM, vlrSSboxNewCntlrIndex) == 76 &&
                  offsetof(VLR_STORAGE_SYSTEM, vlrSSboxLocationString) == 224 &&
                  offsetof(VLR_STORAGE_SYSTEM, vlrSSboxArrayDeviceElementStatus) == 451,
              "VLR_STORAGE_SYSTEM fields");
static_assert(sizeof(STOR_BOX_INSTANCE) == 720, "STOR_BOX_INSTANCE");
static_assert(sizeof(VLR_SAS_TAPE_DRV) == 448, "VLR_SAS_TAPE_DRV");
static_assert(sizeof(CSMI_SAS_RAID_DRIVES) == 136, "CSMI_SAS_RAID_DRIVES");
#if defined(__i386__)
// These nodes contain native pointers, so their sizes are pinned for the 32-bit build only. The
// HBA node, for example, has 28 bytes of pointers before its 367-byte Data.
static_assert(sizeof(SAS_LL_HEAD) == 21, "SAS_LL_HEAD");
static_assert(sizeof(SAS_LL_HBA) == 427 && offsetof(SAS_LL_HBA, Data) == 28 && offsetof(SAS_LL_HBA, ulPollTime) == 416,
              "SAS_LL_HBA");
static_assert(sizeof(SAS_LL_LOGDRV) == 308, "SAS_LL_LOGDRV");
static_assert(sizeof(SAS_LL_PHYDRV) == 426 && offsetof(SAS_LL_PHYDRV, Position) == 410, "SAS_LL_PHYDRV");
static_assert(sizeof(SAS_LL_BOX) == 764 && offsetof(SAS_LL_BOX, bSASAddress) == 732, "SAS_LL_BOX");
static_assert(sizeof(SAS_LL_EXPANDER) == 36, "SAS_LL_EXPANDER");
static_assert(sizeof(SAS_LL_TAPE_DRV) == 460, "SAS_LL_TAPE_DRV");
#endif

// ---- list operations ---------------------------------------------------
// Sorted lists: a new node goes before the first node whose key is greater
// than or equal to its own. Removed nodes are unlinked (pNext null).
extern "C" {
KAV_EXPORT int SasGetMemory(size_t size, void** out);
KAV_EXPORT int SasFreeMemory(void* p);

// The insert functions that take the head by value return the new head, which the caller must
// store, because the node may have become the first one.
KAV_EXPORT SAS_LL_HBA* InsertHba(SAS_LL_HBA* head, SAS_LL_HBA* node);
KAV_EXPORT SAS_LL_LOGDRV* InsertLogDrv(SAS_LL_LOGDRV* head, SAS_LL_LOGDRV* node);
KAV_EXPORT SAS_LL_PHYDRV* InsertPhyDrv(SAS_LL_PHYDRV* head, SAS_LL_PHYDRV* node);
KAV_EXPORT SAS_LL_TAPE_DRV* InsertTapeDrv(SAS_LL_TAPE_DRV* head, SAS_LL_TAPE_DRV* node);
KAV_EXPORT SAS_LL_BOX* InsertBox(SAS_LL_BOX* head, SAS_LL_BOX* node);
// Takes the address of the head and updates it itself; the returned head is only a convenience.
KAV_EXPORT SAS_LL_EXPANDER* InsertExpander(SAS_LL_EXPANDER** head, SAS_LL_EXPANDER* node);

// The remove functions only unlink; the node and all it owns are still to be freed by the caller.
KAV_EXPORT SAS_LL_HBA* RemoveHbaByIndex(SAS_LL_HBA** head, ULONG index);
KAV_EXPORT SAS_LL_HBA* RemoveHbaBySlot(SAS_LL_HBA** head, BYTE slot);
KAV_EXPORT SAS_LL_LOGDRV* RemoveLogDrv(SAS_LL_LOGDRV** head, SAS_LL_LOGDRV* node);
KAV_EXPORT SAS_LL_PHYDRV* RemovePhyDrv(SAS_LL_PHYDRV** head, SAS_LL_PHYDRV* node);
KAV_EXPORT SAS_LL_BOX* RemoveBox(SAS_LL_BOX** head, SAS_LL_BOX* node);
KAV_EXPORT SAS_LL_EXPANDER* RemoveExpander(SAS_LL_EXPANDER** head, SAS_LL_EXPANDER* node);

KAV_EXPORT SAS_LL_LOGDRV* FindLogDrv(SAS_LL_LOGDRV* head, ULONG index);
KAV_EXPORT SAS_LL_PHYDRV* FindPhyDrv(SAS_LL_PHYDRV* head, ULONG index);
KAV_EXPORT SAS_LL_TAPE_DRV* FindTapeDrvByIndex(SAS_LL_TAPE_DRV* head, ULONG index);
KAV_EXPORT SAS_LL_PHYDRV* FindPhyDrvByPosition(SAS_LL_PHYDRV* head, POSITION pos);
KAV_EXPORT SAS_LL_EXPANDER* FindExpanderByPosition(SAS_LL_EXPANDER* head, POSITION pos);
KAV_EXPORT SAS_LL_PHYDRV* FindPhyDrvBySasAddress(SAS_LL_PHYDRV* head, const BYTE* sasAddress);
KAV_EXPORT SAS_LL_BOX* FindBoxBySasAddress(SAS_LL_BOX* head, const BYTE* sasAddress);
KAV_EXPORT SAS_LL_EXPANDER* FindExpanderBySasAddress(SAS_LL_EXPANDER* head, const BYTE* sasAddress);
// By SAS address when both the drive's (zero for a SATA drive) and the
// given one are set, else by serial number: the given serial without its
// blanks against the drive's, without case, over 16 characters.
KAV_EXPORT SAS_LL_PHYDRV* FindPhyDrvByName(SAS_LL_PHYDRV* head, const BYTE* sasAddress, const char* serial,
                                           size_t serialSize);
KAV_EXPORT SAS_LL_PHYDRV* FindPhyDrvByConfig(SAS_LL_PHYDRV* head, const CSMI_SAS_RAID_DRIVES* member);
KAV_EXPORT SAS_LL_BOX* FindBoxByIndex(SAS_LL_BOX* head, ULONG busIndex);
KAV_EXPORT ULONG FindNextBoxNumber(SAS_LL_BOX* head, const char* connector);
KAV_EXPORT SAS_LL_LOGDRV* FindLowestPhy(SAS_LL_HBA* hba);

KAV_EXPORT int FreeSasList(SAS_LL_HEAD* root);
// Expects a node that is already off its list, whereas FreeHbaByIndex unlinks it first and returns
// -1 if the index is not found.
KAV_EXPORT int FreeHbaData(SAS_LL_HBA* hba);
KAV_EXPORT int FreeHbaByIndex(SAS_LL_HBA** head, ULONG index);
KAV_EXPORT int FreeLogDrvList(SAS_LL_LOGDRV* head);
KAV_EXPORT int FreePhysDrvList(SAS_LL_PHYDRV* head);
KAV_EXPORT int FreeExpanderList(SAS_LL_EXPANDER* head);
KAV_EXPORT int FreeBoxList(SAS_LL_BOX* head);
KAV_EXPORT int FreeTapeDrvList(SAS_LL_TAPE_DRV* head);

KAV_EXPORT int InsertItemInList(SAS_DRV_LIST* list, ULONG maxEntries, ULONG driveIndex);
KAV_EXPORT void RemoveTrailingBlanks(char* text);
KAV_EXPORT char* RemoveLeadingBlanks(char* dest, size_t destSize, const char* src, size_t srcLen);
KAV_EXPORT char* HexArrayToString(char* dest, const BYTE* bytes, size_t count);
KAV_EXPORT ULONG ReorderDword(ULONG v);
KAV_EXPORT uint64_t ReorderUlongLong(uint64_t v);

// The storage-box table.
KAV_EXPORT int BoxInsertInstance(STOR_BOX_INSTANCE* box);
// Has to run before the memory of a registered box is released; FreeBoxList does so for each box
// in its list.
KAV_EXPORT int BoxRemoveInstance(STOR_BOX_INSTANCE* box);
KAV_EXPORT const STORAGE_LIST* SasStorageList();

// Controller handles.
KAV_EXPORT int CloseSasHandle(SAS_HANDLE handle);
}

// The open control device of one controller.
struct LX_SAS_HANDLE {
    // The file descriptor for ioctl calls; a negative value means that there is none to close.
    int LxHandle;
    int HbaIndex;
    BYTE CsmiConfig[200];
};

#endif
