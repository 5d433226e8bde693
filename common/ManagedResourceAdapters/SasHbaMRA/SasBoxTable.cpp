// The process-wide table of storage boxes.

#include <cstdio>
#include <cstring>

#include "SasRecords.h"

namespace {

// Holds pointers only; the boxes belong to whoever inserted them and must be removed here before
// they are freed.
STORAGE_LIST table;

// Orders by controller index, then by box index. Equal keys return false, so a new box goes behind
// an equal one.
bool sortsAfter(const STOR_BOX_INSTANCE* have, const STOR_BOX_INSTANCE* box)
{
    const VLR_STORAGE_SYSTEM& a = have->RegStorSys;
    const VLR_STORAGE_SYSTEM& b = box->RegStorSys;
    if (a.vlrSSboxNewCntlrIndex != b.vlrSSboxNewCntlrIndex)
        return a.vlrSSboxNewCntlrIndex > b.vlrSSboxNewCntlrIndex;
    return a.vlrSSboxBusIndex > b.vlrSSboxBusIndex;
}

void renumber(int from)
{
    for (int i = from; i < table.bNumInstance; ++i)
        table.stor_boxes[i]->bStorageInstance = static_cast<BYTE>(i);
}

} // namespace

extern "C" {

int BoxInsertInstance(STOR_BOX_INSTANCE* box)
{
    if (!box)
        return -1;
    // Checked before anything moves, so a refused insert leaves the table unchanged.
    if (table.bNumInstance >= SAS_MAX_STORAGE_BOXES) {
        fputs("vmasasd: Storage Box Array Full\n", stderr);
        return -1;
    }
    int at = 0;
    while (at < table.bNumInstance && !sortsAfter(table.stor_boxes[at], box))
        ++at;
    memmove(&table.stor_boxes[at + 1], &table.stor_boxes[at], (table.bNumInstance - at) * sizeof table.stor_boxes[0]);
    table.stor_boxes[at] = box;
    ++table.bNumInstance;
    // Entries before the insertion point have not moved and keep their numbers.
    renumber(at);
    return 0;
}

int BoxRemoveInstance(STOR_BOX_INSTANCE* box)
{
    if (box)
        for (int i = 0; i < table.bNumInstance; ++i) {
            const VLR_STORAGE_SYSTEM& have = table.stor_boxes[i]->RegStorSys;
            // The match is by the two indexes, not by address, so they must not change while the
            // box is in the table.
            if (have.vlrSSboxNewCntlrIndex != box->RegStorSys.vlrSSboxNewCntlrIndex ||
                have.vlrSSboxBusIndex != box->RegStorSys.vlrSSboxBusIndex)
                continue;
            memmove(&table.stor_boxes[i], &table.stor_boxes[i + 1],
                    (table.bNumInstance - i - 1) * sizeof table.stor_boxes[0]);
            // The count drops before renumber runs, so the emptied last place is not touched.
            --table.bNumInstance;
            table.stor_boxes[table.bNumInstance] = nullptr;
            renumber(i);
            if (box->bIsInited) {
                box->bIsInited = 0;
                if (table.bNumInited)
                    --table.bNumInited;
            }
            return 0;
        }
    fputs("vmasasd:Error Deleting storbox entry\n", stderr);
    return -1;
}

const STORAGE_LIST* SasStorageList() { return &table; }

} // extern "C"
