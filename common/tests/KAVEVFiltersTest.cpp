#include <gtest/gtest.h>

#include <thread>

#include "KAVEVFilters.h"
#include "Layout.h"
#include "Mp.h"
#include "TestSupport.h"

namespace {

using KAV::KAVEVFilters;

class EVFilters : public ::testing::Test {
protected:
    void SetUp() override
    {
        Sim::layout(Sim::defaultProfile(), root.path());
        Sim::Mp::instance().reload();
    }
    void TearDown() override
    {
        while (KAVEVFilters::_bmc_refcount > 0)
            KAVEVFilters::close();
    }
    void set(const std::string& ptr, const Sim::json& v)
    {
        Sim::setState(root.path(), ptr, v);
        Sim::Mp::instance().reload();
    }
    std::vector<uint8_t> var(const char* name)
    {
        std::vector<uint8_t> v;
        EXPECT_TRUE(Sim::Mp::instance().variable(name, v)) << name;
        return v;
    }
    KAVTest::TempRoot root;
};

TEST_F(EVFilters, MissingVariablesReadAsTheirDefaults)
{
    std::vector<bool> f(3, false);
    EXPECT_EQ(0, KAVEVFilters::getMPEVFilter(&f));
    EXPECT_EQ(std::vector<bool>(8, true), f);
    EXPECT_EQ(0, KAVEVFilters::getEthEVFilter(&f));
    EXPECT_EQ(std::vector<bool>(256, true), f);
    uint8_t days = 9;
    EXPECT_EQ(0, KAVEVFilters::getTimeIntervalEV(&days));
    EXPECT_EQ(0, days);
    uint8_t icru[255];
    memset(icru, 0, sizeof icru);
    EXPECT_EQ(0, KAVEVFilters::get_iCRU_EV(icru));
    EXPECT_EQ(0xFF, icru[0]);
    EXPECT_EQ(0xFF, icru[3]);
    EXPECT_EQ(0, icru[4]);
    EXPECT_EQ(0, Sim::Mp::instance().openHandles()); // each call opened and closed
}

TEST_F(EVFilters, BitsAreReadAndWrittenLeastSignificantFirst)
{
    Sim::Mp::instance().setVariable("VLHVM3", {0x05});
    Sim::Mp::instance().setVariable("VLHVM2", {0x01, 0x80});
    std::vector<bool> f;
    EXPECT_EQ(0, KAVEVFilters::getMPEVFilter(&f));
    EXPECT_EQ((std::vector<bool>{true, false, true, false, false, false, false, false}), f);
    EXPECT_EQ(0, KAVEVFilters::getPSEVFilter(&f));
    ASSERT_EQ(16u, f.size());
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ(i == 0 || i == 15, f[i]) << i;

    std::vector<bool> eth(256, false);
    eth[33] = true;
    EXPECT_EQ(0, KAVEVFilters::setEthEVFilter(eth));
    std::vector<uint8_t> expect(32, 0);
    expect[4] = 0x02;
    EXPECT_EQ(expect, var("VLHVM4"));
    EXPECT_EQ(0, KAVEVFilters::getEthEVFilter(&f));
    EXPECT_EQ(eth, f);
    std::vector<bool> fc(256, true);
    EXPECT_EQ(0, KAVEVFilters::setFcEVFilter(fc));
    EXPECT_EQ(std::vector<uint8_t>(32, 0xFF), var("VLHVM5"));
    EXPECT_EQ(0, KAVEVFilters::setTimeIntervalEV(7));
    EXPECT_EQ(std::vector<uint8_t>{7}, var("VLHVM7"));
    EXPECT_TRUE(Sim::Mp::instance().quillBrackets().empty()); // not the large server
}

TEST_F(EVFilters, WrongCountsAndFailuresAreReported)
{
    EXPECT_EQ(4, KAVEVFilters::setPSEVFilter(std::vector<bool>(15, true)));
    EXPECT_EQ(4, KAVEVFilters::setMPEVFilter(std::vector<bool>(9, true)));
    EXPECT_TRUE(Sim::Mp::instance().openFlags().empty()); // the handle was not opened

    Sim::Mp::instance().failVariables(-5);
    std::vector<bool> f(1, true);
    EXPECT_EQ(3, KAVEVFilters::getMPEVFilter(&f));
    EXPECT_TRUE(f.empty());
    EXPECT_EQ(4, KAVEVFilters::setMPEVFilter(std::vector<bool>(8, true)));
    uint8_t days = 9;
    EXPECT_EQ(3, KAVEVFilters::getTimeIntervalEV(&days));
    EXPECT_EQ(9, days);
    EXPECT_EQ(0, Sim::Mp::instance().openHandles());
}

TEST_F(EVFilters, OnlySupportedProcessorsAreUsed)
{
    struct {
        const char* name;
        int iana, device, product;
        int expect;
    } cases[] = {
        {"supported device", 47012, 0x12, 0x2010, 0},
        {"other device", 47012, 0x44, 0x2010, 2},
        {"large server", 47012, 0x44, 0x2003, 0},
        {"other maker", 11, 0x11, 0x2010, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set("/mp/iana", c.iana);
        set("/mp/deviceId", c.device);
        set("/mp/productId", c.product);
        std::vector<bool> f;
        EXPECT_EQ(c.expect, KAVEVFilters::getMPEVFilter(&f));
        EXPECT_EQ(c.expect == 0 ? 0 : 1, KAVEVFilters::init());
        KAVEVFilters::close();
        EXPECT_EQ(0, Sim::Mp::instance().openHandles());
    }
    // The large server brackets each variable access.
    set("/mp/iana", 47012);
    set("/mp/productId", 0x2003);
    std::vector<bool> f;
    KAVEVFilters::getMPEVFilter(&f);
    EXPECT_EQ((std::vector<std::string>{"open", "close"}), Sim::Mp::instance().quillBrackets());
    set("/mp/present", false);
    EXPECT_EQ(2, KAVEVFilters::getMPEVFilter(&f));
    EXPECT_EQ(1, KAVEVFilters::init());
    EXPECT_EQ(0, KAVEVFilters::_bmc_refcount);
}

TEST_F(EVFilters, HandleStaysOpenWhileAProviderHoldsIt)
{
    EXPECT_EQ(0, KAVEVFilters::init());
    EXPECT_EQ(0, KAVEVFilters::init());
    std::vector<bool> f;
    KAVEVFilters::getMPEVFilter(&f);
    EXPECT_EQ(1u, Sim::Mp::instance().openFlags().size()); // opened once, flags 0x61
    EXPECT_EQ(0x61, Sim::Mp::instance().openFlags()[0]);
    KAVEVFilters::close();
    EXPECT_TRUE(KAVEVFilters::isBMCInit());
    KAVEVFilters::close();
    EXPECT_FALSE(KAVEVFilters::isBMCInit());
    EXPECT_EQ(0, KAVEVFilters::close());
    EXPECT_EQ(0, Sim::Mp::instance().openHandles());
}

TEST_F(EVFilters, ConcurrentUsersShareOneHandle)
{
    std::vector<std::thread> ts;
    for (int i = 0; i < 4; ++i)
        ts.emplace_back([] {
            for (int j = 0; j < 50; ++j) {
                std::vector<bool> f;
                EXPECT_EQ(0, KAVEVFilters::getPSEVFilter(&f));
                EXPECT_EQ(0, KAVEVFilters::setPSEVFilter(std::vector<bool>(16, j % 2 == 0)));
            }
        });
    for (auto& t : ts)
        t.join();
    EXPECT_EQ(0, KAVEVFilters::_bmc_refcount);
    EXPECT_EQ(0, Sim::Mp::instance().openHandles());
}

} // namespace
