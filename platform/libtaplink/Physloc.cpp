// The text form of physical locations.

#include <cstdio>
#include <cstring>

#include "taplink.h"

extern "C" {

const physloc_t BMC_physloc_NULL = {0xF, 0xF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

int BMC_physloc_to_str(const physloc_t* loc, char* buf)
{
    if (buf == nullptr)
        return BMC_ERR_NOENT;
    if (loc == nullptr)
        loc = &BMC_physloc_NULL;
    snprintf(buf, BMC_PHYSLOC_STRLEN, "%02X-%02X-%02X-%02X-%02X-%02X-%02X-%02X", loc->cab, loc->bay, loc->ioc,
             loc->cell, loc->ext, loc->slot, loc->subslot, (loc->source << 4) | loc->detail);
    return 0;
}

static int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

int BMC_str_to_physloc(const char* str, physloc_t* loc)
{
    if (loc == nullptr)
        return BMC_ERR_NOENT;
    *loc = BMC_physloc_NULL;
    if (str == nullptr || strlen(str) != BMC_PHYSLOC_STRLEN - 1)
        return BMC_ERR_NOENT;
    unsigned char v[8];
    for (int i = 0; i < 8; ++i) {
        const char* p = str + i * 3;
        int hi = hexDigit(p[0]), lo = hexDigit(p[1]);
        if (hi < 0 || lo < 0 || (i < 7 && p[2] != '-'))
            return BMC_ERR_NOENT;
        v[i] = static_cast<unsigned char>(hi * 16 + lo);
    }
    loc->cab = v[0];
    loc->bay = v[1];
    loc->ioc = v[2];
    loc->cell = v[3];
    loc->ext = v[4];
    loc->slot = v[5];
    loc->subslot = v[6];
    loc->source = v[7] >> 4;
    loc->detail = v[7] & 0xF;
    return 0;
}

int BMC_physloc_NULL_test(const physloc_t* loc)
{
    return loc == nullptr || memcmp(loc, &BMC_physloc_NULL, sizeof *loc) == 0;
}

} // extern "C"
