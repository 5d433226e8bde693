// The SAS inventory's list operations and small text helpers.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "Host/HostSeam.h"
#include "SasRecords.h"

namespace {

// An all-zero address counts as no address at all, which is what sends FindPhyDrvByName to the
// serial number instead.
bool zeroAddress(const BYTE* a)
{
    for (int i = 0; i < 8; ++i)
        if (a[i])
            return false;
    return true;
}

// Sorted insertion: before the first node whose key is >= the new key.
template <class Node, class Key>
Node* insertSorted(Node* head, Node* node, Key key)
{
    // A null node leaves the list as it is, and the caller still gets a usable head back.
    if (!node)
        return head;
    // Walking the links rather than the nodes lets an insertion at the front, middle or tail share
    // one path. The head here is a local copy, so callers must store the returned head or lose a
    // node placed first.
    Node** link = &head;
    // The walk stops at the first key that is not below the new one: adding 3 to 1, 3, 5 gives 1,
    // new 3, old 3, 5.
    while (*link && key(*link) < key(node))
        link = &(*link)->pNext;
    node->pNext = *link;
    *link = node;
    return head;
}

// Takes a node out by identity, not by key, and leaves its memory to the caller. A node that is
// not in this list gives null and is not modified.
template <class Node>
Node* unlink(Node** head, Node* node)
{
    if (!head || !node)
        return nullptr;
    for (Node** link = head; *link; link = &(*link)->pNext)
        if (*link == node) {
            *link = node->pNext;
            // Without this, passing the removed node to one of the list-freeing functions would
            // also free the nodes that used to follow it.
            node->pNext = nullptr;
            return node;
        }
    return nullptr;
}

// List order decides between several matches; in a sorted list with equal keys that is the node
// inserted last.
template <class Node, class Match>
Node* findFirst(Node* head, Match match)
{
    for (Node* n = head; n; n = n->pNext)
        if (match(n))
            return n;
    return nullptr;
}

template <class Node>
int freeList(Node* head)
{
    while (head) {
        // The link has to be read before the node is freed, since it lives inside the node.
        Node* next = head->pNext;
        SasFreeMemory(head);
        head = next;
    }
    return 0;
}

// A fixed-width text up to its first NUL or the field's end.
size_t fieldLength(const char* s, size_t size)
{
    // The search is bounded by the field size, so a text that fills its field without a NUL is not
    // read past its end.
    const void* nul = memchr(s, 0, size);
    return nul ? static_cast<size_t>(static_cast<const char*>(nul) - s) : size;
}

} // namespace

extern "C" {

// Gives zero-filled memory, so new nodes start with null links, empty texts and zero counts. A
// size of 0 still allocates one byte, so that a null pointer can only mean failure.
int SasGetMemory(size_t size, void** out)
{
    if (!out)
        return -1;
    *out = calloc(1, size ? size : 1);
    return *out ? 0 : -1;
}

// Releases what SasGetMemory gave; null is accepted, as free ignores it. The result is 0 in every
// case.
int SasFreeMemory(void* p)
{
    free(p);
    return 0;
}

SAS_LL_HBA* InsertHba(SAS_LL_HBA* head, SAS_LL_HBA* node)
{
    return insertSorted(head, node, [](const SAS_LL_HBA* n) { return n->Data.Index; });
}

SAS_LL_LOGDRV* InsertLogDrv(SAS_LL_LOGDRV* head, SAS_LL_LOGDRV* node)
{
    return insertSorted(head, node, [](const SAS_LL_LOGDRV* n) { return n->Data.Index; });
}

SAS_LL_PHYDRV* InsertPhyDrv(SAS_LL_PHYDRV* head, SAS_LL_PHYDRV* node)
{
    return insertSorted(head, node, [](const SAS_LL_PHYDRV* n) { return n->Data.Index; });
}

SAS_LL_TAPE_DRV* InsertTapeDrv(SAS_LL_TAPE_DRV* head, SAS_LL_TAPE_DRV* node)
{
    return insertSorted(head, node, [](const SAS_LL_TAPE_DRV* n) { return n->Data.Index; });
}

// Sorts by bus index and then registers the embedded SsBox in the storage-box table. RemoveBox
// only unlinks the node, so a caller that removes a box has to deal with the table entry through
// BoxRemoveInstance.
SAS_LL_BOX* InsertBox(SAS_LL_BOX* head, SAS_LL_BOX* node)
{
    head = insertSorted(head, node, [](const SAS_LL_BOX* n) { return n->SsBox.RegStorSys.vlrSSboxBusIndex; });
    if (node)
        BoxInsertInstance(&node->SsBox);
    return head;
}

// Appends at the tail instead of sorting, and keeps one node per SAS address. With a valid head
// the call takes over the node, so the caller must not touch it afterwards: it may already have
// been freed as a duplicate.
SAS_LL_EXPANDER* InsertExpander(SAS_LL_EXPANDER** head, SAS_LL_EXPANDER* node)
{
    if (!head)
        return nullptr;
    if (!node)
        return *head;
    SAS_LL_EXPANDER** link = head;
    for (; *link; link = &(*link)->pNext)
        if (memcmp((*link)->bSASAddress, node->bSASAddress, 8) == 0) {
            SasFreeMemory(node);
            return *head;
        }
    node->pNext = nullptr;
    *link = node;
    return *head;
}

SAS_LL_HBA* RemoveHbaByIndex(SAS_LL_HBA** head, ULONG index)
{
    if (!head)
        return nullptr;
    return unlink(head, findFirst(*head, [&](const SAS_LL_HBA* n) { return n->Data.Index == index; }));
}

SAS_LL_HBA* RemoveHbaBySlot(SAS_LL_HBA** head, BYTE slot)
{
    if (!head)
        return nullptr;
    return unlink(head, findFirst(*head, [&](const SAS_LL_HBA* n) { return n->Data.Slot == slot; }));
}

SAS_LL_LOGDRV* RemoveLogDrv(SAS_LL_LOGDRV** head, SAS_LL_LOGDRV* node) { return unlink(head, node); }
SAS_LL_PHYDRV* RemovePhyDrv(SAS_LL_PHYDRV** head, SAS_LL_PHYDRV* node) { return unlink(head, node); }
SAS_LL_BOX* RemoveBox(SAS_LL_BOX** head, SAS_LL_BOX* node) { return unlink(head, node); }

// Gives the node back even when it was not in the list, so a non-null result does not prove that
// anything was unlinked.
SAS_LL_EXPANDER* RemoveExpander(SAS_LL_EXPANDER** head, SAS_LL_EXPANDER* node)
{
    SAS_LL_EXPANDER* n = unlink(head, node);
    return n ? n : node;
}

// Compares only the low byte, so index 0x102 finds logical drive 2 as well as 0x102, whichever
// comes first in the list.
SAS_LL_LOGDRV* FindLogDrv(SAS_LL_LOGDRV* head, ULONG index)
{
    return findFirst(head, [&](const SAS_LL_LOGDRV* n) { return (n->Data.Index & 0xFF) == (index & 0xFF); });
}

SAS_LL_PHYDRV* FindPhyDrv(SAS_LL_PHYDRV* head, ULONG index)
{
    return findFirst(head, [&](const SAS_LL_PHYDRV* n) { return n->Data.Index == index; });
}

SAS_LL_TAPE_DRV* FindTapeDrvByIndex(SAS_LL_TAPE_DRV* head, ULONG index)
{
    return findFirst(head, [&](const SAS_LL_TAPE_DRV* n) { return n->Data.Index == index; });
}

// Both parts must match, because phy numbers repeat: phy 3 of the HBA is {0, 3}, while phy 3 of
// the expander with index 1 is {1, 3}.
SAS_LL_PHYDRV* FindPhyDrvByPosition(SAS_LL_PHYDRV* head, POSITION pos)
{
    return findFirst(head, [&](const SAS_LL_PHYDRV* n) {
        return n->Position.Index == pos.Index && n->Position.PhyId == pos.PhyId;
    });
}

SAS_LL_EXPANDER* FindExpanderByPosition(SAS_LL_EXPANDER* head, POSITION pos)
{
    return findFirst(head, [&](const SAS_LL_EXPANDER* n) {
        return n->Position.Index == pos.Index && n->Position.PhyId == pos.PhyId;
    });
}

// A null address finds nothing, but an all-zero one is compared like any other and matches the
// first node that has no address set.
SAS_LL_PHYDRV* FindPhyDrvBySasAddress(SAS_LL_PHYDRV* head, const BYTE* a)
{
    if (!a)
        return nullptr;
    return findFirst(head, [&](const SAS_LL_PHYDRV* n) { return memcmp(n->bSASAddress, a, 8) == 0; });
}

SAS_LL_BOX* FindBoxBySasAddress(SAS_LL_BOX* head, const BYTE* a)
{
    if (!a)
        return nullptr;
    return findFirst(head, [&](const SAS_LL_BOX* n) { return memcmp(n->bSASAddress, a, 8) == 0; });
}

SAS_LL_EXPANDER* FindExpanderBySasAddress(SAS_LL_EXPANDER* head, const BYTE* a)
{
    if (!a)
        return nullptr;
    return findFirst(head, [&](const SAS_LL_EXPANDER* n) { return memcmp(n->bSASAddress, a, 8) == 0; });
}

// Two addresses that are both set settle the match alone: if they differ, the serial number is not
// tried for that drive. Otherwise a given serial of "AB 12" is reduced to "AB12" and matches a
// drive whose serial is "ab12".
SAS_LL_PHYDRV* FindPhyDrvByName(SAS_LL_PHYDRV* head, const BYTE* sasAddress, const char* serial, size_t serialSize)
{
    static const BYTE none[8] = {0};
    const BYTE* given = sasAddress ? sasAddress : none;
    char wanted[41];
    RemoveLeadingBlanks(wanted, sizeof wanted, serial ? serial : "", serial ? serialSize : 0);
    for (SAS_LL_PHYDRV* n = head; n; n = n->pNext) {
        // Drives of type 3 are matched by serial even if their node holds an address.
        const BYTE* own = n->Data.bDrvType == 3 ? none : n->bSASAddress;
        if (!zeroAddress(own) && !zeroAddress(given)) {
            if (memcmp(own, given, 8) == 0)
                return n;
        } else if (wanted[0]) {
            // The drive's serial is cut to 16 characters but its blanks are kept, unlike those of
            // the wanted text.
            char have[17] = {0};
            memcpy(have, n->Data.SerialNumber, fieldLength(n->Data.SerialNumber, 16));
            if (strncasecmp(have, wanted, 16) == 0)
                return n;
        }
    }
    return nullptr;
}

SAS_LL_PHYDRV* FindPhyDrvByConfig(SAS_LL_PHYDRV* head, const CSMI_SAS_RAID_DRIVES* m)
{
    if (!m)
        return nullptr;
    return FindPhyDrvByName(head, m->bSASAddress, reinterpret_cast<const char*>(m->bSerialNumber),
                            sizeof m->bSerialNumber);
}

SAS_LL_BOX* FindBoxByIndex(SAS_LL_BOX* head, ULONG busIndex)
{
    // The stored bus index is one byte, so a box position's Index can be passed in directly:
    // 0x10000002 is masked to 2.
    return findFirst(head,
                     [&](const SAS_LL_BOX* n) { return n->SsBox.RegStorSys.vlrSSboxBusIndex == (busIndex & 0xFF); });
}

// Gives one more than the highest number in use on the connector, ignoring case. Gaps are not
// filled: boxes 1 and 3 give 4, and a connector without boxes gives 1.
ULONG FindNextBoxNumber(SAS_LL_BOX* head, const char* connector)
{
    ULONG highest = 0;
    for (SAS_LL_BOX* n = head; n; n = n->pNext) {
        const VLR_STORAGE_SYSTEM& s = n->SsBox.RegStorSys;
        char have[sizeof s.vlrSSboxHostConnector + 1] = {0};
        memcpy(have, s.vlrSSboxHostConnector, fieldLength(s.vlrSSboxHostConnector, sizeof s.vlrSSboxHostConnector));
        if (strcasecmp(have, connector ? connector : "") == 0 && s.vlrSSboxBoxOnConnector > highest)
            highest = s.vlrSSboxBoxOnConnector;
    }
    return highest + 1;
}

// Picks among the logical drives that have members but no device node yet. Only the first member
// is compared, which is the lowest one as long as the lists were built with InsertItemInList: {2,
// 7} wins over {4, 5}, and a tie keeps the earlier node.
SAS_LL_LOGDRV* FindLowestPhy(SAS_LL_HBA* hba)
{
    if (!hba)
        return nullptr;
    SAS_LL_LOGDRV* best = nullptr;
    for (SAS_LL_LOGDRV* n = hba->pLogDrvHead; n; n = n->pNext) {
        if (n->Data.OsName[0] || n->Data.DiskIds.NumEntries == 0)
            continue;
        if (!best || n->Data.DiskIds.drives[0] < best->Data.DiskIds.drives[0])
            best = n;
    }
    return best;
}

int FreeLogDrvList(SAS_LL_LOGDRV* head) { return freeList(head); }
int FreePhysDrvList(SAS_LL_PHYDRV* head) { return freeList(head); }
int FreeExpanderList(SAS_LL_EXPANDER* head) { return freeList(head); }
int FreeTapeDrvList(SAS_LL_TAPE_DRV* head) { return freeList(head); }

int FreeBoxList(SAS_LL_BOX* head)
{
    // The table holds pointers into these nodes, so the boxes must leave it before their memory
    // goes.
    for (SAS_LL_BOX* n = head; n; n = n->pNext)
        BoxRemoveInstance(&n->SsBox);
    return freeList(head);
}

// Frees everything the HBA owns, its handle included, but does not unlink it; the caller must have
// taken it off its list or saved pNext first.
int FreeHbaData(SAS_LL_HBA* hba)
{
    if (!hba)
        return -1;
    CloseSasHandle(hba->hHBA);
    FreePhysDrvList(hba->pPhyDrvHead);
    FreeLogDrvList(hba->pLogDrvHead);
    FreeBoxList(hba->pBoxHead);
    FreeExpanderList(hba->pExpanderHead);
    FreeTapeDrvList(hba->pTapeDrvHead);
    SasFreeMemory(hba);
    return 0;
}

int FreeHbaByIndex(SAS_LL_HBA** head, ULONG index)
{
    SAS_LL_HBA* n = RemoveHbaByIndex(head, index);
    return n ? FreeHbaData(n) : -1;
}

// Empties the list and leaves pHead null. The root itself belongs to the caller and is not freed.
int FreeSasList(SAS_LL_HEAD* root)
{
    if (!root)
        return 0;
    while (root->pHead) {
        SAS_LL_HBA* next = root->pHead->pNext;
        FreeHbaData(root->pHead);
        root->pHead = next;
    }
    return 0;
}

// Keeps the list ascending and refuses a new entry with -1 when it is full. Duplicates are kept:
// adding 5 to {2, 5, 9} moves 9 up and gives {2, 5, 5, 9}.
int InsertItemInList(SAS_DRV_LIST* list, ULONG maxEntries, ULONG driveIndex)
{
    if (!list)
        return -1;
    // The caller's limit can lower the capacity but not raise it above the size of the array.
    if (maxEntries > SAS_DRV_LIST_MAX)
        maxEntries = SAS_DRV_LIST_MAX;
    if (list->NumEntries >= maxEntries)
        return -1;
    ULONG i = list->NumEntries;
    while (i > 0 && list->drives[i - 1] > driveIndex) {
        list->drives[i] = list->drives[i - 1];
        --i;
    }
    list->drives[i] = driveIndex;
    ++list->NumEntries;
    return 0;
}

void RemoveTrailingBlanks(char* text)
{
    if (!text)
        return;
    size_t n = strlen(text);
    while (n > 0 && text[n - 1] == ' ')
        text[--n] = 0;
}

// Drops every blank, not just the leading ones: " A B " becomes "AB". Copying ends at a NUL, at
// srcLen or when dest has room only for its terminator.
char* RemoveLeadingBlanks(char* dest, size_t destSize, const char* src, size_t srcLen)
{
    if (!dest || destSize == 0)
        return dest;
    size_t out = 0;
    if (src)
        for (size_t i = 0; i < srcLen && src[i] && out + 1 < destSize; ++i)
            if (src[i] != ' ')
                dest[out++] = src[i];
    dest[out] = 0;
    return dest;
}

// The destination needs 2 * count + 1 bytes, so an 8-byte SAS address takes 17.
char* HexArrayToString(char* dest, const BYTE* bytes, size_t count)
{
    static const char digits[] = "0123456789ABCDEF";
    for (size_t i = 0; i < count; ++i) {
        dest[2 * i] = digits[bytes[i] >> 4];
        dest[2 * i + 1] = digits[bytes[i] & 0xF];
    }
    dest[2 * count] = 0;
    return dest;
}

// Swaps on every call, whatever the byte order of the value: 0x12345678 becomes 0x78563412, and a
// second call restores it.
ULONG ReorderDword(ULONG v) { return __builtin_bswap32(v); }
uint64_t ReorderUlongLong(uint64_t v) { return __builtin_bswap64(v); }

// Closes the device and frees the handle structure too, so the pointer is dead afterwards and must
// not be closed twice. A negative descriptor means nothing is open, while 0 is a valid one.
int CloseSasHandle(SAS_HANDLE handle)
{
    LX_SAS_HANDLE* h = static_cast<LX_SAS_HANDLE*>(handle);
    if (!h)
        return 0;
    if (h->LxHandle >= 0)
        KAVHost::devClose(h->LxHandle);
    h->LxHandle = -1;
    SasFreeMemory(h);
    return 0;
}

} // extern "C"
