// The SATA controller adapter over simulated PCI lists.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../tests/SimServer.h"
#include "sataMRA.h"

namespace {

using Sim::json;

// Builds one PCI function record. The class is four hex digits, class then subclass: "0106" is
// class 1, subclass 6. The device id is hex text as well, so "7010" is listed as 0x7010.
json fn(const std::string& address, int bus, int dev, int func, const std::string& cls, const std::string& id)
{
    return json{{"address", address}, {"bus", bus}, {"device", dev}, {"function", func}, {"name", "vmhba9"},
                {"vendor", "8086"}, {"device_id", id}, {"subvendor", "1e8b"}, {"subdevice", "0211"},
                {"class", cls}, {"revision", 1}, {"module", "vmw_ahci"}};
}

// The default server's PCI functions, edited.
void editPci(json& doc, const std::function<void(json&)>& edit) { edit(doc["pci"]["functions"]); }

struct Listed {
    int deviceID, type;
};

// Reads the whole list back through the public getters. It uses EXPECT because the ASSERT macros
// need a function returning void. With n at -1, a count that was never set gives an empty result.
std::vector<Listed> listed(sataMRA& m)
{
    std::vector<Listed> v;
    int n = -1;
    EXPECT_EQ(MRA_STATUS_SUCCESS, m.getSATAControllerIndex(n));
    for (int i = 0; i < n; ++i) {
        Listed l{};
        EXPECT_EQ(MRA_STATUS_SUCCESS, m.getSATADeviceID(i, l.deviceID));
        EXPECT_EQ(MRA_STATUS_SUCCESS, m.getSATAControllerType(i, l.type));
        std::string model;
        EXPECT_EQ(MRA_STATUS_SUCCESS, m.getSATAControllerModel(i, model));
        EXPECT_FALSE(model.empty());
        v.push_back(l);
    }
    return v;
}

// EXPECT_EQ on two vectors of Listed needs this comparison.
bool operator==(const Listed& a, const Listed& b) { return a.deviceID == b.deviceID && a.type == b.type; }

TEST(SataMRATest, ListsSataAndIdeFunctionsInPciOrder)
{
    KAVTest::SimServer server([](json& doc) {
        editPci(doc, [](json& f) {
            // An IDE function between the two SATA ones, and a RAID one that is not listed.
            f.insert(f.begin() + 2, fn("0000:00:12.0", 0, 18, 0, "0101", "7010"));
            f.push_back(fn("0000:40:00.0", 64, 0, 0, "0104", "0533"));
        });
    });
    Logger log("SataMRATest");
    sataMRA m(log);
    ASSERT_EQ(MRA_STATUS_SUCCESS, m.Create_sata_list());
    // Type 1 is SATA and 2 is IDE. The RAID function 0x0533 must be absent, although it is mass
    // storage too.
    std::vector<Listed> want{{0xa1d2, 1}, {0x7010, 2}, {0xa182, 1}};
    EXPECT_EQ(want, listed(m));
    // Listing again gives the same list, not the controllers twice.
    ASSERT_EQ(MRA_STATUS_SUCCESS, m.Create_sata_list());
    EXPECT_EQ(want, listed(m));
}

TEST(SataMRATest, NoControllersAndIndexesOutsideTheList)
{
    KAVTest::SimServer server([](json& doc) {
        editPci(doc, [](json& f) {
            json kept = json::array();
            // Drops the class 01 functions except 0107, whose subclass 7 the adapter must pass
            // over by itself. A record without a class reads as "" and stays.
            for (const json& x : f)
                if (x.value("class", "").compare(0, 2, "01") != 0 || x.value("class", "") == "0107")
                    kept.push_back(x);
            f = kept;
        });
    });
    Logger log("SataMRATest");
    sataMRA m(log);
    EXPECT_EQ(MRA_STATUS_FAILED, m.Create_sata_list());
    // Start values that no call would give, to show that failing getters write nothing.
    int n = -1, v = 77;
    std::string s = "kept";
    EXPECT_EQ(MRA_STATUS_SUCCESS, m.getSATAControllerIndex(n));
    EXPECT_EQ(0, n);
    // Index 0 fails as well, since the list is empty.
    for (int i : {-1, 0, 1}) {
        EXPECT_EQ(MRA_STATUS_FAILED, m.getSATADeviceID(i, v));
        EXPECT_EQ(MRA_STATUS_FAILED, m.getSATAControllerType(i, v));
        EXPECT_EQ(MRA_STATUS_FAILED, m.getSATAControllerModel(i, s));
    }
    EXPECT_EQ(77, v);
    EXPECT_EQ("kept", s);
}

} // namespace
