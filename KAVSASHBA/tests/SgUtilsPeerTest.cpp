// The bytes the simulated SAS devices answer, decoded by tools no one here
// wrote (Debian's sg3-utils, from files of ASCII hex): what they read as
// vendor, product, revision, serial number and element states is what the
// SAS HBA module publishes for the same devices.

#include <cstring>
#include <map>

#include <gtest/gtest.h>

#include "ModuleHarness.h"
#include "OwnProcess.h"
#include "SasTopology.h"

using nlohmann::json;

namespace {

const char* const autostart = "root/qnz:KAV_AutoStartSASHBA.ProviderName=\"KAVSASHBA\"";

// One SCSI command to a device of the controller, as the SAS library sends
// it through the SSP pass-through request; the data the device returns.
std::vector<uint8_t> answer(const json& controller, const std::string& address, std::vector<uint8_t> cdb)
{
    std::vector<uint8_t> b(360 + 4096, 0);
    for (size_t i = 0; i < 8; ++i)
        b[24 + i] = static_cast<uint8_t>(std::stoul(address.substr(2 * i, 2), nullptr, 16));
    b[40] = static_cast<uint8_t>(cdb.size());
    memcpy(&b[44], cdb.data(), cdb.size());
    const uint32_t len = 4096;
    memcpy(&b[88], &len, 4);
    EXPECT_TRUE(Sim::answerSasTopology(controller, "ssp", b, false));
    EXPECT_EQ(0, b[97]) << "SCSI status of command " << int(cdb[0]);
    // The answer's own length: INQUIRY's additional length, the length
    // field of a VPD or diagnostic page.
    size_t n = cdb[0] == 0x12 && !(cdb[1] & 1) ? 5u + b[360 + 4] : 4u + (b[360 + 2] << 8 | b[360 + 3]);
    return std::vector<uint8_t>(b.begin() + 360, b.begin() + 360 + static_cast<long>(n));
}

// The first SAS controller of the storage server, as its profile file has
// it (loading the profile again would serve its controllers twice).
json storageController()
{
    return json::parse(KAVTest::readFile(KAVTest::sourceDir() + "/sim/profiles/storage/sas.json"))["controllers"][0];
}

std::string hexFile(KAVTest::TempRoot& root, const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::string text;
    char two[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        snprintf(two, sizeof two, "%02x", bytes[i]);
        text += std::string(two) + ((i % 16 == 15) ? "\n" : " ");
    }
    std::string path = root("/" + name + ".hex");
    KAVTest::writeFile(path, text + "\n");
    return path;
}

std::string run(const std::string& command)
{
    KAVTest::CommandRun r = KAVTest::runCommand(command + " 2>&1");
    EXPECT_EQ(0, r.status) << command << "\n" << r.output;
    return r.output;
}

// "Label: value" of a tool's output, blanks at the end dropped.
std::string field(const std::string& output, const std::string& label)
{
    size_t at = output.find(label + ": ");
    if (at == std::string::npos)
        return "<" + label + " missing>";
    at += label.size() + 2;
    std::string v = output.substr(at, output.find('\n', at) - at);
    return v.substr(0, v.find_last_not_of(' ') + 1);
}

std::string trimmed(const json& v)
{
    std::string s = v.is_string() ? v.get<std::string>() : "<none>";
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

// The instance of the class whose property has the value (the box's
// objects are named by the controller's index, which is the library's).
json instanceWhere(KAVTest::ModuleHarness& h, const std::string& cls, const std::string& property, const json& value)
{
    for (const json& i : h.instances(cls))
        if (h.property(i, property) == value)
            return i;
    ADD_FAILURE() << cls << " with " << property << " " << value;
    return json::object();
}

json instanceWith(KAVTest::ModuleHarness& h, const std::string& cls, const std::string& text)
{
    for (const json& path : h.names(cls))
        if (path.get<std::string>().find(text) != std::string::npos)
            return h.call({{"op", "get"}, {"path", path}})["instances"].at(0);
    ADD_FAILURE() << cls << " with " << text;
    return json::object();
}

// The storage server's enclosure and two of its disks: INQUIRY and the
// unit serial number page against the published package, firmware and
// enclosure objects.
TEST(SgUtilsPeer, InquiryAndSerialPageMatchTheModule)
{
    KAVTest::ModuleHarness h(Sim::builtInProfile("storage"), MODULE_DIR, "KAVSASHBA.reg", "libKAVSASHBAProvider.so");
    const json c = storageController();
    KAVTest::TempRoot& root = h.root();
    const struct {
        const char *address, *packageClass, *package, *firmwareClass, *firmware;
    } devices[] = {
        {"5000C50000000001", "KAV_SASDiskPhysicalPackage", "Tag=\"QS3001\"", "KAV_SASDiskDriveFirmware", "\"QS3001\""},
        {"5000C50000000015", "KAV_SASDiskPhysicalPackage", "Tag=\"QS3021\"", "KAV_SASDiskDriveFirmware", "\"QS3021\""},
        {"5000C50000000200", "KAV_SASStorageEnclosure", "Port 2I Box 1", "KAV_SASEnclosureFirmware", "\"QNB3000\""}};
    for (const auto& d : devices) {
        std::string inq = run("sg_inq --inhex=" + hexFile(root, "inq", answer(c, d.address, {0x12, 0, 0, 0, 255, 0})));
        std::string vpd = run("sg_vpd --inhex=" + hexFile(root, "sn", answer(c, d.address, {0x12, 1, 0x80, 0, 255, 0})));
        json package = d.package[0] == 'P' ? instanceWhere(h, d.packageClass, "ElementName", d.package)
                                           : instanceWith(h, d.packageClass, d.package);
        json firmware = instanceWith(h, d.firmwareClass, d.firmware);
        EXPECT_EQ(field(inq, "Vendor identification"), trimmed(h.property(package, "Manufacturer"))) << d.address;
        EXPECT_EQ(field(inq, "Product identification"), trimmed(h.property(package, "Model"))) << d.address;
        EXPECT_EQ(field(inq, "Product revision level"), trimmed(h.property(firmware, "VersionString"))) << d.address;
        EXPECT_EQ(field(inq, "Vendor identification"), trimmed(h.property(firmware, "Manufacturer"))) << d.address;
        EXPECT_EQ(field(vpd, "Unit serial number"), trimmed(h.property(firmware, "InstanceID"))) << d.address;
        if (h.property(package, "SerialNumber").is_string()) {
            EXPECT_EQ(field(vpd, "Unit serial number"), trimmed(h.property(package, "SerialNumber"))) << d.address;
        }
    }
    EXPECT_NE(std::string::npos, run("sg_inq --inhex=" + hexFile(root, "inq", answer(c, "5000C50000000200", {0x12, 0, 0, 0, 255, 0})))
                                     .find("enclosure services device"));
}

// The "status:" words sg_ses gives the elements of one type, in order.
std::vector<std::string> elementStates(const std::string& output, const std::string& type)
{
    std::vector<std::string> out;
    std::vector<std::string> lines = KAVTest::splitLines(output);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find("Element type: " + type) == std::string::npos || lines[i].find(",-1]") != std::string::npos)
            continue;
        for (size_t j = i + 1; j < lines.size() && j < i + 4; ++j) {
            size_t at = lines[j].find("status: ");
            if (at != std::string::npos) {
                out.push_back(lines[j].substr(at + 8));
                break;
            }
        }
    }
    return out;
}

// The box's power supplies, fans and sensors in several states: what
// sg_ses reads from the enclosure status page against the enclosure
// processor's four-part status after the next poll.
TEST(SgUtilsPeer, EnclosureElementStatesMatchTheModule)
{
    KAVTest::ModuleHarness h(Sim::builtInProfile("storage"), MODULE_DIR, "KAVSASHBA.reg", "libKAVSASHBAProvider.so");
    json c = storageController();
    KAVTest::TempRoot& root = h.root();
    const std::string box = "5000C50000000200";
    // SES element codes (1 OK, 2 critical, 3 noncritical, 5 not installed)
    // and the processor's status: overall, fans, power supplies, sensors.
    const struct {
        json power, fans, temps, status;
    } cases[] = {
        {{1, 1}, {1, 1, 1}, {1, 1}, {2, 32769, 32774, 32777}}, // all working, redundant
        {{1, 1}, {1, 2, 1}, {1, 1}, {3, 32770, 32774, 32777}}, // one fan of three critical
        {{2, 1}, {1, 1, 1}, {1, 3}, {3, 32769, 32775, 32778}}, // one supply of two, a warm sensor
        {{1, 1}, {3, 1, 1}, {2, 2}, {6, 32770, 32774, 32779}}, // every sensor critical
        {{5, 5}, {5, 5, 5}, {5, 5}, {6, 32771, 32773, 32776}}, // nothing installed
    };
    const char* words[] = {"Unsupported", "OK", "Critical", "Noncritical", "Unrecoverable", "Not installed"};
    for (const auto& k : cases) {
        for (const char* key : {"power", "fans", "temps"}) {
            const json& v = std::string(key) == "power" ? k.power : std::string(key) == "fans" ? k.fans : k.temps;
            h.setState("/sas/controllers/0/devices/2/" + std::string(key), v);
            for (json& d : c["devices"])
                if (d["sasAddress"] == box)
                    d[key] = v;
        }
        EXPECT_EQ(0, h.performWork(autostart)["value"].get<int>());
        std::vector<uint8_t> pages = answer(c, box, {0x1C, 1, 0x01, 0x10, 0, 0});
        std::vector<uint8_t> status = answer(c, box, {0x1C, 1, 0x02, 0x10, 0, 0});
        pages.insert(pages.end(), status.begin(), status.end());
        std::string out = run("sg_ses --status --join --inhex=" + hexFile(root, "ses", pages));
        const struct {
            const char* type;
            const json& codes;
        } types[] = {{"Power supply", k.power}, {"Cooling", k.fans}, {"Temperature sensor", k.temps}};
        for (const auto& t : types) {
            std::vector<std::string> expected;
            for (int code : t.codes)
                expected.push_back(words[code]);
            EXPECT_EQ(expected, elementStates(out, t.type)) << t.type;
        }
        json processor = instanceWhere(h, "KAV_SASStorageEnclosureProcessor", "ElementName", "Port 2I Box 1");
        EXPECT_EQ(k.status, h.property(processor, "OperationalStatus")) << out;
    }
}

} // namespace

int main(int argc, char** argv) { return KAVTest::runEachTestAlone(argc, argv); }
