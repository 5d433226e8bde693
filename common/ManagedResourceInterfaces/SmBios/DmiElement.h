#ifndef KAV_DMIELEMENT_H
#define KAV_DMIELEMENT_H
// One record of the SMBIOS structure table, and the base of every record
// class.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "KAVExport.h"

class KAV_EXPORT DmiElement {
public:
    // raw: the record's bytes as the reader found them (formatted area and
    // string set); size: how many of them lie within the data read.
    DmiElement(const uint8_t* raw, size_t size);
    DmiElement(const DmiElement& other);
    DmiElement& operator=(const DmiElement& other);
    virtual ~DmiElement();
    virtual void print();
    virtual void decode();

    void printRawData();
    static std::string trim(const std::string& s);

    uint8_t type;
    uint8_t length;
    uint16_t handle;
    // Each record keeps its own copy of its bytes (the reader frees its
    // buffer when the scan ends); data points into that copy.
    const uint8_t* data;
    std::string name;

protected:
    std::string _toString(uint8_t n) const;
    // The UUID text of the 16 bytes at off.
    std::string _uuidText(size_t off) const;

    // A field is read only when its last byte lies inside the formatted
    // area; otherwise the caller keeps the field's initial value.
    bool _has(size_t off, size_t width) const { return off + width <= length && off + width <= _raw.size(); }
    bool _get(size_t off, uint8_t& v) const;
    bool _get(size_t off, uint16_t& v) const;
    bool _get(size_t off, uint32_t& v) const;
    bool _get(size_t off, uint64_t& v) const;
    // Sets v only when the field is inside the record and not 0.
    template <typename T> void _getNonZero(size_t off, T& v) const { _getNonZeroAs<T>(off, v); }
    // The same for a field of width W kept in a wider member.
    template <typename W, typename T> void _getNonZeroAs(size_t off, T& v) const
    {
        W x = 0;
        if (_get(off, x) && x != 0)
            v = x;
    }
    // The trimmed string whose number is the byte at off, or the initial
    // value when that byte lies outside the record.
    void _getString(size_t off, std::string& v) const;
    void _printField(const char* label, const std::string& value) const;
    void _printField(const char* label, unsigned long long value) const;
    void _printHex(const char* label, unsigned long long value, int width) const;

private:
    std::vector<uint8_t> _raw;
};

#endif
