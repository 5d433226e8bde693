// The SAS inventory lists: sorted insertion, look-ups, drive lists, the
// storage-box table and freeing whole trees.

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SasRecords.h"

namespace {

// Test nodes come from SasGetMemory because the list functions under test free them. The helpers
// below set only a few fields and rely on the rest being zero.
template <class T>
T* node()
{
    void* p = nullptr;
    EXPECT_EQ(0, SasGetMemory(sizeof(T), &p));
    return static_cast<T*>(p);
}

// An addrLast of 0 leaves the whole SAS address zero, which the look-up test uses for a ghost.
// Otherwise the address is 50 00 00 00 00 00 00 xx, so one byte tells drives apart.
SAS_LL_PHYDRV* drive(ULONG index, BYTE addrLast = 0, const char* serial = "", BYTE type = 2)
{
    SAS_LL_PHYDRV* d = node<SAS_LL_PHYDRV>();
    d->Data.Index = index;
    d->Data.bDrvType = type;
    if (addrLast) {
        d->bSASAddress[0] = 0x50;
        d->bSASAddress[7] = addrLast;
    }
    strncpy(d->Data.SerialNumber, serial, sizeof d->Data.SerialNumber - 1);
    return d;
}

// The bus number doubles as the last address byte, so one argument serves the look-ups by index
// and by address. At most three connector characters are copied.
SAS_LL_BOX* box(ULONG hba, BYTE bus, const char* connector = "", BYTE onConnector = 0)
{
    SAS_LL_BOX* b = node<SAS_LL_BOX>();
    b->SsBox.RegStorSys.vlrSSboxNewCntlrIndex = hba;
    b->SsBox.RegStorSys.vlrSSboxBusIndex = bus;
    strncpy(b->SsBox.RegStorSys.vlrSSboxHostConnector, connector, 3);
    b->SsBox.RegStorSys.vlrSSboxBoxOnConnector = onConnector;
    b->bSASAddress[7] = bus;
    return b;
}

// Collects the node pointers in list order, so a test can compare the identity of nodes and not
// just their keys.
std::vector<SAS_LL_PHYDRV*> walk(SAS_LL_PHYDRV* head)
{
    std::vector<SAS_LL_PHYDRV*> v;
    for (; head; head = head->pNext)
        v.push_back(head);
    return v;
}

TEST(SasListTest, SortedInsertionPutsANewNodeBeforeEqualKeys)
{
    SAS_LL_PHYDRV* a = drive(3);
    SAS_LL_PHYDRV* b = drive(1);
    SAS_LL_PHYDRV* c = drive(2);
    SAS_LL_PHYDRV* d = drive(2);
    SAS_LL_PHYDRV* head = nullptr;
    // The keys arrive as 3, 1, 2, 2. The second 2 is d and must land before c, which gives b, d,
    // c, a.
    for (SAS_LL_PHYDRV* n : {a, b, c, d})
        head = InsertPhyDrv(head, n);
    EXPECT_EQ((std::vector<SAS_LL_PHYDRV*>{b, d, c, a}), walk(head));

    // Removing unlinks exactly that node; an absent node gives null.
    EXPECT_EQ(c, RemovePhyDrv(&head, c));
    EXPECT_EQ(nullptr, c->pNext);
    EXPECT_EQ(nullptr, RemovePhyDrv(&head, c));
    EXPECT_EQ((std::vector<SAS_LL_PHYDRV*>{b, d, a}), walk(head));
    // Once removed, c belongs to the test, and FreePhysDrvList can no longer reach it.
    SasFreeMemory(c);
    FreePhysDrvList(head);
}

TEST(SasListTest, ExpandersAppendOnceByAddress)
{
    SAS_LL_EXPANDER* head = nullptr;
    SAS_LL_EXPANDER* first = node<SAS_LL_EXPANDER>();
    first->bSASAddress[7] = 9;
    SAS_LL_EXPANDER* second = node<SAS_LL_EXPANDER>();
    second->bSASAddress[7] = 4;
    SAS_LL_EXPANDER* again = node<SAS_LL_EXPANDER>();
    again->bSASAddress[7] = 9;
    InsertExpander(&head, first);
    InsertExpander(&head, second);
    InsertExpander(&head, again); // freed: its address is already listed
    ASSERT_EQ(first, head);
    EXPECT_EQ(second, head->pNext);
    EXPECT_EQ(nullptr, second->pNext);
    POSITION p{7, 3};
    second->Position = p;
    // Index and PhyId must both match: 7/3 finds the node, while 7/4 does not.
    EXPECT_EQ(second, FindExpanderByPosition(head, p));
    EXPECT_EQ(nullptr, FindExpanderByPosition(head, POSITION{7, 4}));
    // An expander not in the list comes back as it was given.
    SAS_LL_EXPANDER* stray = node<SAS_LL_EXPANDER>();
    EXPECT_EQ(stray, RemoveExpander(&head, stray));
    SasFreeMemory(stray);
    FreeExpanderList(head);
}

TEST(SasListTest, DriveListsStayAscendingAndRefuseTheSeventeenth)
{
    SAS_DRV_LIST l{};
    // Inserts 32, 30 and so on down to 2, so each value has to go in front of those already there.
    for (ULONG i = 16; i >= 1; --i)
        ASSERT_EQ(0, InsertItemInList(&l, 16, i * 2));
    SAS_DRV_LIST before = l;
    // The value 1 would sort first, so an insertion that shifted entries before checking for room
    // would show up in the byte comparison.
    EXPECT_EQ(-1, InsertItemInList(&l, 16, 1));
    EXPECT_EQ(0, memcmp(&before, &l, sizeof l));
    for (ULONG i = 0; i < 16; ++i)
        EXPECT_EQ((i + 1) * 2, l.drives[i]);

    // A larger maximum than the list holds is bounded by the list.
    EXPECT_EQ(-1, InsertItemInList(&l, 40, 99));
    SAS_DRV_LIST two{};
    EXPECT_EQ(0, InsertItemInList(&two, 2, 5));
    EXPECT_EQ(0, InsertItemInList(&two, 2, 3));
    // The caller's maximum applies although the array has more room: 4 would fit between 3 and 5
    // but is the third item of two.
    EXPECT_EQ(-1, InsertItemInList(&two, 2, 4));
    EXPECT_EQ(3u, two.drives[0]);
    EXPECT_EQ(5u, two.drives[1]);
}

TEST(SasListTest, DrivesAreFoundByAddressOrBySerial)
{
    SAS_LL_PHYDRV* head = nullptr;
    SAS_LL_PHYDRV* sas = drive(1, 0x11, "QNS0012345");
    // Type 3 makes this a SATA drive. It has an address, yet only its serial may identify it.
    SAS_LL_PHYDRV* sata = drive(2, 0x22, "QNT00ABCDE", 3); // its address does not count
    SAS_LL_PHYDRV* ghost = drive(3, 0, "QNS0099999");
    // A serial that fills its whole field, without a NUL.
    SAS_LL_PHYDRV* full = drive(4, 0);
    memset(full->Data.SerialNumber, 'Z', sizeof full->Data.SerialNumber);
    for (SAS_LL_PHYDRV* d : {sas, sata, ghost, full})
        head = InsertPhyDrv(head, d);

    BYTE zero[8] = {0};
    BYTE addr11[8] = {0x50, 0, 0, 0, 0, 0, 0, 0x11};
    BYTE addr22[8] = {0x50, 0, 0, 0, 0, 0, 0, 0x22};
    BYTE other[8] = {0x50, 0, 0, 0, 0, 0, 0, 0x77};
    struct Case {
        const char* what;
        const BYTE* address;
        std::string serial;
        SAS_LL_PHYDRV* want;
    } cases[] = {
        {"address", addr11, "", sas},
        {"address wins over a wrong serial", addr11, "QNS0099999", sas},
        {"SATA drive by serial, blanks and case", addr22, "  qnt00 abcde  ", sata},
        {"ghost by serial when the given address is zero", zero, "QNS0099999", ghost},
        {"unknown address, ghost matches by serial", other, "QNS0099999", ghost},
        {"full-width serial, first 16 compared", zero, std::string(16, 'z') + "y", full},
        {"no match", other, "QNS1111111", nullptr},
        {"empty serial matches nothing by serial", zero, "", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.want, FindPhyDrvByName(head, c.address, c.serial.data(), c.serial.size())) << c.what;

    // The member's address stays zero, so the configuration look-up has to reach the ghost through
    // its serial, which here is padded with NULs.
    CSMI_SAS_RAID_DRIVES member{};
    memcpy(member.bSerialNumber, "QNS0099999", 10);
    EXPECT_EQ(ghost, FindPhyDrvByConfig(head, &member));
    FreePhysDrvList(head);
}

TEST(SasListTest, TextHelpers)
{
    char buf[16];
    // Blanks inside the text go as well, not just the leading ones. That leaves QNS0012345, of
    // which an 8-byte buffer holds seven characters and the NUL.
    EXPECT_STREQ("QNS0012", RemoveLeadingBlanks(buf, 8, " QN S00 12345 ", 14));
    EXPECT_STREQ("AB", RemoveLeadingBlanks(buf, sizeof buf, "A B\0CD", 6)); // stops at a NUL
    EXPECT_STREQ("", RemoveLeadingBlanks(buf, sizeof buf, "    ", 4));
    char t[] = "Slot 3   ";
    RemoveTrailingBlanks(t);
    EXPECT_STREQ("Slot 3", t);
    const BYTE a[8] = {0x50, 0x0a, 0xbc, 0, 0x12, 0x34, 0x56, 0xff};
    // Eight bytes give sixteen digits, plus one for the NUL.
    char hex[17];
    EXPECT_STREQ("500ABC00123456FF", HexArrayToString(hex, a, 8));
    EXPECT_EQ(0x78563412u, ReorderDword(0x12345678u));
    EXPECT_EQ(0x0807060504030201ull, ReorderUlongLong(0x0102030405060708ull));
}

TEST(SasListTest, LogicalDrivesAndBoxesByNumber)
{
    SAS_LL_HBA* hba = node<SAS_LL_HBA>();
    // The lowest disks are 7, 3 and 5. Index 0x102 holds disk 3 and has no device node yet, so it
    // is the expected answer. Its low byte also makes it logical drive 2.
    ULONG first[] = {7, 3, 5};
    const char* names[] = {"", "", "/dev/sg2"};
    for (int i = 0; i < 3; ++i) {
        SAS_LL_LOGDRV* l = node<SAS_LL_LOGDRV>();
        l->Data.Index = 0x100 + i + 1; // only the low 8 bits count for FindLogDrv
        InsertItemInList(&l->Data.DiskIds, 16, first[i]);
        strcpy(l->Data.OsName, names[i]);
        hba->pLogDrvHead = InsertLogDrv(hba->pLogDrvHead, l);
    }
    SAS_LL_LOGDRV* empty = node<SAS_LL_LOGDRV>(); // no members: never the lowest
    empty->Data.Index = 9;
    hba->pLogDrvHead = InsertLogDrv(hba->pLogDrvHead, empty);
    EXPECT_EQ(0x102u, FindLogDrv(hba->pLogDrvHead, 2)->Data.Index);
    // 5 is lower but already has its node.
    EXPECT_EQ(0x102u, FindLowestPhy(hba)->Data.Index);

    // Connector names are compared without case, so "1I" and "1i" share a connector whose boxes 1
    // and 2 make 3 the next number. An unused connector starts at 1.
    hba->pBoxHead = InsertBox(hba->pBoxHead, box(0, 2, "1I", 1));
    hba->pBoxHead = InsertBox(hba->pBoxHead, box(0, 1, "2E", 1));
    hba->pBoxHead = InsertBox(hba->pBoxHead, box(0, 3, "1i", 2));
    EXPECT_EQ(1, hba->pBoxHead->SsBox.RegStorSys.vlrSSboxBusIndex);
    EXPECT_EQ(3u, FindNextBoxNumber(hba->pBoxHead, "1I"));
    EXPECT_EQ(2u, FindNextBoxNumber(hba->pBoxHead, "2e"));
    EXPECT_EQ(1u, FindNextBoxNumber(hba->pBoxHead, "3E"));
    // Only the low 8 bits of the index count: 0x203 finds the box with bus index 3.
    EXPECT_EQ(3, FindBoxByIndex(hba->pBoxHead, 0x203)->SsBox.RegStorSys.vlrSSboxBusIndex);
    BYTE a2[8] = {0, 0, 0, 0, 0, 0, 0, 2};
    EXPECT_EQ(2, FindBoxBySasAddress(hba->pBoxHead, a2)->SsBox.RegStorSys.vlrSSboxBusIndex);
    // InsertBox also entered the three boxes in the table. The table is shared by the whole test
    // program, so this count holds only if other tests leave it empty.
    EXPECT_EQ(3, SasStorageList()->bNumInstance);

    // Freeing the HBA frees every list and takes its boxes off the table.
    SAS_LL_HEAD root{};
    root.pHead = hba;
    EXPECT_EQ(0, FreeSasList(&root));
    EXPECT_EQ(nullptr, root.pHead);
    EXPECT_EQ(0, SasStorageList()->bNumInstance);
    EXPECT_EQ(-1, FreeHbaData(nullptr));
}

TEST(SasListTest, StorageBoxTableKeepsOrderAndRefusesTheHundredTwentyNinth)
{
    std::vector<SAS_LL_BOX*> boxes;
    // Instance numbers follow the sorted position and not the order of insertion: buses 3, 1, 2
    // become instances 2, 0, 1.
    for (BYTE bus : {3, 1, 2}) {
        boxes.push_back(box(0, bus));
        ASSERT_EQ(0, BoxInsertInstance(&boxes.back()->SsBox));
    }
    boxes.push_back(box(1, 0)); // a later HBA sorts after every box of HBA 0
    ASSERT_EQ(0, BoxInsertInstance(&boxes.back()->SsBox));
    const STORAGE_LIST* t = SasStorageList();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(i + 1, t->stor_boxes[i]->RegStorSys.vlrSSboxBusIndex);
        EXPECT_EQ(i, t->stor_boxes[i]->bStorageInstance);
    }
    EXPECT_EQ(3, boxes[3]->SsBox.bStorageInstance);

    // Removing renumbers the later entries; a box not in it is refused.
    boxes[2]->SsBox.bIsInited = 1;
    EXPECT_EQ(0, BoxRemoveInstance(&boxes[2]->SsBox)); // bus 2
    EXPECT_EQ(0, boxes[2]->SsBox.bIsInited);
    // With bus 2 gone from position 1, bus 3 moves from 2 to 1 and the box of HBA 1 from 3 to 2.
    EXPECT_EQ(1, boxes[0]->SsBox.bStorageInstance); // bus 3
    EXPECT_EQ(2, boxes[3]->SsBox.bStorageInstance);
    testing::internal::CaptureStderr();
    EXPECT_EQ(-1, BoxRemoveInstance(&boxes[2]->SsBox));
    EXPECT_EQ("vmasasd:Error Deleting storbox entry\n", testing::internal::GetCapturedStderr());

    // The table pointer is live, so the count rises with each insertion. It also serves as the bus
    // number, which gives every filler box of HBA 2 a distinct key.
    while (t->bNumInstance < SAS_MAX_STORAGE_BOXES) {
        boxes.push_back(box(2, static_cast<BYTE>(t->bNumInstance)));
        ASSERT_EQ(0, BoxInsertInstance(&boxes.back()->SsBox));
    }
    std::vector<STOR_BOX_INSTANCE*> before(t->stor_boxes, t->stor_boxes + SAS_MAX_STORAGE_BOXES);
    // This box would sort at the very front, so any shifting before the refusal would change the
    // saved sequence of pointers. It never enters the table and is freed directly.
    SAS_LL_BOX* extra = box(0, 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(-1, BoxInsertInstance(&extra->SsBox));
    EXPECT_EQ("vmasasd: Storage Box Array Full\n", testing::internal::GetCapturedStderr());
    EXPECT_EQ(before, std::vector<STOR_BOX_INSTANCE*>(t->stor_boxes, t->stor_boxes + SAS_MAX_STORAGE_BOXES));
    SasFreeMemory(extra);

    for (SAS_LL_BOX* b : boxes) {
        // boxes[2] has already left the table, and removing it again would fail. The others must
        // leave before they are freed, because the table holds pointers into them.
        if (b != boxes[2]) {
            EXPECT_EQ(0, BoxRemoveInstance(&b->SsBox));
        }
        SasFreeMemory(b);
    }
    EXPECT_EQ(0, t->bNumInstance);
}

} // namespace
