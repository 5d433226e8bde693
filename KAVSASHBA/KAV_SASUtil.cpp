/*
 * Builds display names, identifiers and location parts from the SAS library's records, with no
 * state kept between calls. Drive texts take two steps: sasText cuts the fixed field, then a split
 * function working on plain text picks the parts, so the rules can be tested without a record. Box
 * locations are read by word position in one step. Parts that a text does not hold come back empty
 * rather than as an error.
 */
#include "KAV_SASUtil.h"

#include <cstdio>
#include <sstream>
#include <vector>

#include "KAVUtil.h"

using namespace CmpiCpp;

namespace KAV {

namespace {

// The product names of the listed adapter models, by model code 3 to 13.
const char* const modelNames[] = {"SAS HBA Model 3",  "SAS HBA Model 4",  "SAS HBA Model 5",  "SAS HBA Model 6",
                                  "SAS HBA Model 7",  "SAS HBA Model 8",  "SAS HBA Model 9",  "SAS HBA Model 10",
                                  "SAS HBA Model 11", "SAS HBA Model 12", "SAS HBA Model 13"};

std::vector<std::string> words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// Counts from 1 and gives an empty string past the end, so a location text that stops short leaves
// its last parts empty.
std::string word(const std::vector<std::string>& w, size_t number)
{
    return number >= 1 && number <= w.size() ? w[number - 1] : std::string();
}

} // namespace

std::string KAV_SASUtil::getHbaLocation(const VLR_SAS_HBA& hba)
{
    if (hba.Slot == 0)
        return "in Embedded Slot";
    if (hba.Slot == 255)
        return "in Slot Unknown";
    return "in Slot " + std::to_string(hba.Slot);
}

std::string KAV_SASUtil::getHbaModel(const VLR_SAS_HBA& hba)
{
    if (hba.Model == 2)
        return "SAS HBA";
    // The table starts at model code 3, hence the offset: code 10 reads entry 7, "SAS HBA Model
    // 10". The bounds must change together with the table.
    if (hba.Model >= 3 && hba.Model <= 13)
        return modelNames[hba.Model - 3];
    return " ";
}

std::string KAV_SASUtil::getStorageVolumeDeviceID(const SAS_LL_LOGDRV& ld)
{
    return "StorageVolume:" + std::to_string(ld.Data.Index);
}

std::string KAV_SASUtil::getStorageVolumeName(const SAS_LL_LOGDRV& ld)
{
    return "Logical Volume " + std::to_string(ld.Data.Index);
}

std::string KAV_SASUtil::getStorageVolumeToleranceStr(const SAS_LL_LOGDRV& ld)
{
    // Codes 0, 1 and those above 6 share the default text.
    switch (ld.Data.RaidLevel) {
    case 2: return "RAID 0";
    case 3: return "RAID 1";
    case 4: return "RAID 0+1";
    case 5: return "RAID 5";
    case 6: return "RAID 1+5";
    default: return "No RAID";
    }
}

void KAV_SASUtil::splitProduct(const std::string& text, std::string& vendor, std::string& model)
{
    // Cleared first because the early returns below leave both outputs as they are.
    vendor.clear();
    model.clear();
    size_t p1 = text.find_first_not_of(' ');
    if (p1 == std::string::npos)
        return;
    size_t p2 = text.find(' ', p1);
    if (p2 == std::string::npos)
        return;
    vendor = text.substr(p1, p2 - p1);
    // Only the blanks between the parts are dropped; blanks after the model stay in it.
    size_t p3 = text.find_first_not_of(' ', p2);
    if (p3 != std::string::npos)
        model = text.substr(p3);
}

void KAV_SASUtil::getDiskDriveProductInfo(const SAS_LL_PHYDRV& pd, std::string& vendor, std::string& model)
{
    splitProduct(sasText(pd.Data.Model), vendor, model);
}

void KAV_SASUtil::splitDriveLocation(const std::string& text, std::string& port, std::string& box, std::string& bay,
                                     std::string& device)
{
    port.clear();
    box.clear();
    bay.clear();
    device.clear();
    std::vector<std::string> w = words(text);
    bool hasBox = text.find("Box") != std::string::npos, hasBay = text.find("Bay") != std::string::npos;
    // Box and Bay together must be tested before Bay alone, or the bay would be read from word 4,
    // which is then the box number. A text with Box but no Bay takes no branch and leaves all four
    // parts empty.
    if (hasBox && hasBay) {
        port = word(w, 2);
        box = word(w, 4);
        bay = word(w, 6);
    } else if (text.find("Device") != std::string::npos) {
        port = word(w, 2);
        device = word(w, 4);
    } else if (hasBay) {
        port = word(w, 2);
        bay = word(w, 4);
    }
}

void KAV_SASUtil::getDiskDriveLocation(const SAS_LL_PHYDRV& pd, std::string& port, std::string& box,
                                       std::string& bay, std::string& device)
{
    splitDriveLocation(sasText(pd.Data.LocationString), port, box, bay, device);
}

void KAV_SASUtil::getEnclosureLocation(const SAS_LL_BOX& box, std::string& port, std::string& boxNumber)
{
    std::vector<std::string> w = words(sasText(box.SsBox.RegStorSys.vlrSSboxLocationString));
    port = word(w, 2);
    boxNumber = word(w, 4);
}

CmpiObjectPath KAV_SASUtil::getPCIDevicePath(const VLR_SAS_HBA& hba)
{
    CmpiObjectPath path = makeCmpiObjectPath(CmpiBroker(KAVUtil::getBroker()), "root/qnz", "KAV_PCIDevice");
    std::string host = KAVUtil::getHostName();
    path.setHost(host);
    char address[32];
    // Domain 0, bus 0x12, device 0 and function 0 give "0000:12:00.0".
    snprintf(address, sizeof address, "%04x:%02x:%02d.%d", static_cast<unsigned>(hba.Domain),
             static_cast<unsigned>(hba.BusNum), static_cast<int>(hba.DevNum), static_cast<int>(hba.FunNum));
    path.addKey("CreationClassName", "KAV_PCIDevice");
    path.addKey("SystemCreationClassName", "KAV_ComputerSystem");
    path.addKey("SystemName", host);
    path.addKey("DeviceID", std::string("QNZ:KAV_PCIDevice:") + address);
    return path;
}

} // namespace KAV
