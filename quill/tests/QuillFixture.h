/*
 * Gives each test its own temporary root with a simulated driver layout and a manual clock, and
 * undoes the library's state afterwards.
 */
#ifndef KAV_QUILL_FIXTURE_H
#define KAV_QUILL_FIXTURE_H
// A simulated server whose clock moves only when somebody waits, so that
// the channel library's pauses and time-outs cost nothing.

#include <gtest/gtest.h>

#include "Backends.h"
#include "Layout.h"
#include "Mp.h"
#include "TestSupport.h"
#include "quill.h"

class QuillFixture : public ::testing::Test {
protected:
    void SetUp() override { layout("current"); }
    void TearDown() override
    {
        // The call returns the initialisations still outstanding, so the loop drains whatever a
        // test left, even after a failed assertion.
        while (quill_terminate() > 0) {
        }
        Sim::Clock::instance().setReal();
    }
    // A test may call this again to change the driver; the new profile is written out before the
    // simulated processor reloads.
    void layout(const std::string& driver, bool poll = true)
    {
        Sim::Profile p = Sim::defaultProfile();
        p.doc["mp"]["channel"]["driver"] = driver;
        p.doc["mp"]["channel"]["nodes"] = driver == "vmkernel" ? 8 : 16;
        p.doc["mp"]["channel"]["poll"] = poll;
        Sim::layout(p, root.path());
        Sim::Mp::instance().reload();
        Sim::Clock::instance().setManual(1700000000LL * 1000000000LL);
    }
    void inject(Sim::MpFault::Kind kind, int value, uint16_t command = 0, int offset = 0)
    {
        Sim::MpFault f{kind, value, command, offset};
        Sim::Mp::instance().inject(f);
    }
    KAVTest::TempRoot root;
};

#endif
