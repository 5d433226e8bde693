// The scan: entry point, checksums and the walk over the structure table.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "SmBios.h"

namespace {
const size_t entryPointSize = 31;
// The shortest entry point that covers every field read (the 2.1 tables
// state 0x1E): a shorter stated length would leave them out of the sum.
const size_t minEntryPointLength = 0x1E;

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t le32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
} // namespace

bool SmBios::_checksum(const uint8_t* bytes, size_t count)
{
    uint8_t sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum = static_cast<uint8_t>(sum + bytes[i]);
    return sum == 0;
}

SmBios::ScanStatus SmBios::scan()
{
    _deleteElements();
    _found = false;

    size_t headerLen = 0;
    uint8_t* header = _getSMBiosMemoryHeader(headerLen);
    if (header == nullptr) {
        _log.error("_getSMBiosMemory() failed!");
        return scanFailGetBaseMemory;
    }
    _log.info("return memory from _getSMBiosMemory() is valid Smbios len:%d ", static_cast<int>(headerLen));

    size_t anchor = 0;
    bool anchorFound = false;
    for (size_t off = 0; off + 4 <= headerLen; off += 4) {
        if (memcmp(header + off, "_SM_", 4) == 0) {
            anchor = off;
            anchorFound = true;
            break;
        }
    }
    if (!anchorFound) {
        free(header);
        _log.error("SmBios anchor string not found!");
        return scanAnchorStringNotFound;
    }
    const uint8_t* ep = header + anchor;
    _log.info("SmBios Anchor string found at offset: %d %c%c%c%c", static_cast<int>(anchor), ep[0], ep[1], ep[2],
              ep[3]);

    // Both checksums cover bytes that must have been read: an entry point
    // cut short by the end of the data is as bad as a wrong sum.
    size_t avail = headerLen - anchor;
    size_t epLen = avail > 5 ? ep[5] : 0;
    bool valid = avail >= entryPointSize && epLen >= minEntryPointLength && epLen <= avail && _checksum(ep, epLen) && memcmp(ep + 16, "_DMI_", 5) == 0 &&
                 _checksum(ep + 16, 15);
    if (!valid) {
        _log.error("Smbios checksum compute fail!");
        free(header);
        return scanBadCheckSum;
    }
    _log.info("Smbios checksum pass");
    _found = true;
    _major = ep[6];
    _minor = ep[7];
    _tableVersion = static_cast<uint16_t>(_major * 256 + _minor);
    uint16_t tableLength = le16(ep + 22);
    uint32_t tableAddress = le32(ep + 24);
    _numberOfTableStructures = le16(ep + 28);
    _log.info("major:%d minor:%d table Len:%d #ofStructs:%d", _major, _minor, tableLength, _numberOfTableStructures);
    _log.info("starting address of tables: %d ", static_cast<int>(tableAddress));

    size_t readLen = 0;
    // The table follows the entry point wherever the anchor search found
    // it, never the entry point's own bytes.
    uint8_t* table = _getSMBiosMemoryTables(anchor + entryPointSize, tableLength, readLen);
    if (table == nullptr) {
        free(header);
        return scanFailGetTable;
    }

    // The walk never leaves the bytes actually read, whatever the entry
    // point says the table holds.
    const size_t end = std::min<size_t>(tableLength, readLen);
    size_t pos = 0;
    while (_numberOfTableStructures != 0 && end - pos >= 4) {
        const uint8_t* rec = table + pos;
        uint8_t type = rec[0];
        uint8_t len = rec[1];
        uint16_t handle = le16(rec + 2);
        if (len <= 3) {
            free(header);
            free(table);
            _log.error("error bad len in dmiElement");
            return scanFailBadHeaderLen;
        }
        if (type == 127) {
            _log.info("dmi end of table found");
            break;
        }
        if (len > end - pos) {
            _log.warn("DMI handle 0x%04x runs past the end of the table; walk stopped", handle);
            break;
        }
        size_t next = pos + len;
        while (next + 1 < end && !(table[next] == 0 && table[next + 1] == 0))
            ++next;
        next = std::min(next + 2, end);
        _dmiElementFactory(rec, next - pos, _tableVersion);
        _log.info("DMI handle 0x%04x is %s", handle, _elements.back()->name.c_str());
        pos = next;
    }
    free(header);
    free(table);
    return scanPass;
}
