/*
 * Holds helpers shared by the memory instance classes, for status lists, object paths, location
 * text and the complete location instance. addRolledStatus builds on addStatusPair and
 * highestStatus, and locationInstance builds on locationPath and physlocText, so its path and
 * properties are derived from the same inputs. A failed read becomes a default value in the status
 * helpers, while locationInstance throws.
 */
#include "MemoryClass.h"

#include <cstring>

#include "taplink.h"

using namespace CmpiCpp;

namespace KAV {

CmpiArray uint8Array(const std::vector<unsigned char>& values)
{
    CmpiArray a = makeCmpiArray(CmpiBroker(KAVUtil::getBroker()), static_cast<unsigned>(values.size()), CMPI_uint8);
    for (unsigned i = 0; i < values.size(); ++i)
        a.setElementAt(i, static_cast<CMPIUint8>(values[i]));
    return a;
}

// Both lists are published or neither: if one read fails, status 0 and the unknown text replace
// the pair. Lists of differing length are logged and still published. mismatchFormat must have two
// %d places, for the status count and then the text count.
void addStatusPair(CmpiInstance& inst, Logger& log, MRAStatusEnum statusRc, const StatusList& status,
                   MRAStatusEnum textRc, const TextList& texts, const char* mismatchFormat)
{
    if (statusRc == MRA_STATUS_SUCCESS && textRc == MRA_STATUS_SUCCESS) {
        if (status.size() != texts.size())
            log.error(mismatchFormat, static_cast<int>(status.size()), static_cast<int>(texts.size()));
        inst.addProperty("OperationalStatus", uint16Array(status));
        inst.addProperty("StatusDescriptions", stringArray(texts));
        return;
    }
    inst.addProperty("OperationalStatus", uint16Array({0}));
    inst.addProperty("StatusDescriptions", stringArray({"Memory module status: Unknown"}));
}

// A failed read or an empty list returns false and leaves the caller's value in first alone.
bool firstStatus(MRAStatusEnum rc, const StatusList& status, unsigned short& first)
{
    if (rc != MRA_STATUS_SUCCESS || status.empty())
        return false;
    first = status[0];
    return true;
}

// The largest number wins, so {2, 6, 3} gives 6; a failed read or an empty list gives 0.
unsigned short highestStatus(MRAStatusEnum rc, const StatusList& status)
{
    unsigned short worst = 0;
    if (rc == MRA_STATUS_SUCCESS)
        for (unsigned short s : status)
            if (s > worst)
                worst = s;
    return worst;
}

void addRolledStatus(CmpiInstance& inst, Logger& log, MRAStatusEnum statusRc, const StatusList& status,
                     MRAStatusEnum textRc, const TextList& texts, const char* mismatchFormat, bool& firstStatus,
                     unsigned short& rollup)
{
    addStatusPair(inst, log, statusRc, status, textRc, texts, mismatchFormat);
    // The first call just clears the flag and leaves rollup as it was; from the second call on,
    // rollup follows the list and falls back to 0 on a failed read.
    if (firstStatus)
        firstStatus = false;
    else
        rollup = highestStatus(statusRc, status);
}

std::string processorSuffix(MRAStatusEnum rc, unsigned char procNumber)
{
    // Processor 0 counts as none and gives no text, while 2 gives " on Processor 2" with its
    // leading space.
    if (rc != MRA_STATUS_SUCCESS || procNumber == 0)
        return "";
    return " on Processor " + std::to_string(static_cast<unsigned>(procNumber));
}

std::string physlocText(const physloc_t& loc)
{
    char buf[24];
    std::memset(buf, 0, sizeof buf);
    BMC_physloc_to_str(&loc, buf);
    // Forces an end inside the buffer, since the string conversion below reads up to a zero byte.
    buf[sizeof buf - 1] = '\0';
    return buf;
}

physloc_t unsetPhysloc()
{
    physloc_t loc;
    std::memset(&loc, 0xFF, sizeof loc);
    return loc;
}

CmpiObjectPath tagPath(const std::string& nameSpace, const std::string& className, const std::string& tag)
{
    CmpiObjectPath path = classPath(nameSpace, className);
    path.addKey("CreationClassName", className);
    path.addKey("Tag", tag);
    return path;
}

CmpiObjectPath locationPath(const std::string& nameSpace, const std::string& className, const physloc_t& loc, int id)
{
    CmpiObjectPath path = classPath(nameSpace, className);
    path.addKey("PhysicalPosition", physlocText(loc));
    path.addKey("Name", KAVPhysloc::physlocToUniqueID(className, loc, id));
    return path;
}

CmpiInstance locationInstance(Logger& log, const std::string& nameSpace, const std::string& className,
                              const physloc_t& loc, int id, const std::string& caption, unsigned short tagDescription,
                              const char* logText, const char* statusText)
{
    std::vector<std::string> info;
    std::vector<uint16_t> desc;
    // Done before the instance is made, so a failure throws without building one. logText goes
    // through %s so that a percent sign in it is not read as a format.
    if (KAVPhysloc::createLocationInfoVectors(loc, &info, &desc, false) != 0) {
        log.error("%s", logText);
        throw CmpiStatus(CMPI_RC_ERROR_SYSTEM, statusText);
    }
    CmpiInstance inst = makeCmpiInstance(CmpiBroker(KAVUtil::getBroker()), locationPath(nameSpace, className, loc, id));
    std::string text = physlocText(loc);
    inst.addProperty("PhysicalPosition", text);
    inst.addProperty("Name", KAVPhysloc::physlocToUniqueID(className, loc, id));
    inst.addProperty("Caption", caption);
    inst.addProperty("ElementName", caption);
    inst.addProperty("Description", caption);
    inst.addProperty("ElementLocationTag", text);
    inst.addProperty("ElementLocationTagDesc", static_cast<CMPIUint16>(tagDescription));
    inst.addProperty("LocationInformation", stringArray(info));
    inst.addProperty("LocationInfoDesc", uint16Array(std::vector<unsigned short>(desc.begin(), desc.end())));
    return inst;
}

} // namespace KAV
