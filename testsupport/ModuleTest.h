#ifndef KAVTEST_MODULETEST_H
#define KAVTEST_MODULETEST_H
// What the hardware modules' tests share on top of the module harness: a
// fixture that runs "PerformWork" as the executive does and takes the
// alerts and traps raised since the last look, a client's write of a
// membership's "Included", a trap as text, a path naming this host
// otherwise, the management processor's event-filter bits in hex, and
// clients reading and writing while the worker polls or while a poll is
// held inside its locks.

#include <atomic>
#include <cstdio>
#include <functional>
#include <sched.h>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ModuleHarness.h"

namespace KAVTest {

// A client's modify of the membership at path that writes "Included";
// a value that is not a boolean is sent as a string.
inline nlohmann::json includedWrite(const std::string& path, const nlohmann::json& value,
                                    const nlohmann::json& propertyList = nlohmann::json())
{
    nlohmann::json req = {{"op", "modify"},
                          {"path", path},
                          {"properties", {{{"name", "Included"}, {"type", value.is_boolean() ? "boolean" : "string"},
                                           {"value", value}}}}};
    if (!propertyList.is_null())
        req["propertyList"] = propertyList;
    return req;
}

// The trap as "generic specific", then a line per binding: its type, its
// OID, and its value (a four-byte integer as a number, anything else as its
// bytes, in brackets when bracketed).
inline std::string dumpTrap(const Sim::MpTrap& t, bool bracketed = false)
{
    std::string dump = std::to_string(t.generic) + " " + std::to_string(t.specific) + "\n";
    for (const Sim::MpTrap::Binding& b : t.bindings) {
        dump += std::to_string(b.type) + " ";
        for (size_t i = 0; i < b.oid.size(); ++i)
            dump += (i ? "." : "") + std::to_string(b.oid[i]);
        dump += " ";
        if (b.type == 2 && b.data.size() == 4)
            dump += std::to_string(b.data[0] | b.data[1] << 8 | b.data[2] << 16 | b.data[3] << 24);
        else if (bracketed)
            dump += "[" + std::string(b.data.begin(), b.data.end()) + "]";
        else
            dump += std::string(b.data.begin(), b.data.end());
        dump += "\n";
    }
    return dump;
}

// The path with every host on it and on its references ("//host/...")
// named host instead, as a client may name this one.
inline std::string onHost(const std::string& path, const std::string& host)
{
    std::string out = path;
    for (size_t at = out.find("\"//"); at != std::string::npos; at = out.find("\"//", at + 3))
        out.replace(at + 3, out.find('/', at + 3) - at - 3, host);
    return out;
}

// The bytes of a processor variable in hex; false when it is absent.
inline bool variableHex(const std::string& name, std::string& hex)
{
    std::vector<uint8_t> b;
    hex.clear();
    if (!Sim::Mp::instance().variable(name, b))
        return false;
    for (uint8_t x : b) {
        char two[3];
        snprintf(two, sizeof two, "%02x", x);
        hex += two;
    }
    return true;
}

class ModuleTest : public ::testing::Test {
protected:
    // autostart: the path of the module's autostart instance.
    ModuleTest(const Sim::Profile& profile, const std::string& moduleDir, const std::string& reg,
               const std::string& library, const std::string& autostart)
        : h(profile, moduleDir, reg, library), _autostart(autostart)
    {
    }
    ModuleTest(const Sim::Profile& profile, const std::vector<RegisteredModule>& modules,
               const std::string& autostart)
        : h(profile, modules), _autostart(autostart)
    {
    }

    // One "PerformWork"; its result.
    nlohmann::json work() { return h.performWork(_autostart)["value"]; }
    nlohmann::json get(const std::string& path) { return h.call({{"op", "get"}, {"path", path}})["instances"][0]; }
    // Event numbers of the alerts raised since the last call, in order.
    std::vector<std::string> events()
    {
        std::vector<std::string> out;
        for (const nlohmann::json& i : h.takeIndications())
            out.push_back(ModuleHarness::property(i, "EventID"));
        return out;
    }
    // Specific numbers of the traps relayed since the last call, in order.
    std::vector<uint32_t> traps()
    {
        std::vector<uint32_t> out;
        for (const Sim::MpTrap& t : h.takeTraps())
            out.push_back(t.specific);
        return out;
    }

    ModuleHarness h;

private:
    std::string _autostart;
};

// Forty worker runs while one client keeps reading (read gives the number
// of answers that were not whole) and another writes "Included" of the
// membership at member forty times, alternately false and true (so true
// last). Each run must give 0; gives the number of wrong answers and
// refused writes.
inline int pollWhileReadingAndWriting(ModuleHarness& h, const std::string& autostart, const std::string& member,
                                      const std::function<int()>& read)
{
    std::atomic<bool> done(false);
    std::atomic<int> wrong(0);
    std::thread reader([&] {
        while (!done)
            wrong += read();
    });
    std::thread writer([&] {
        for (int i = 0; i < 40; ++i) {
            nlohmann::json answer = h.call(includedWrite(member, i % 2 == 1), false);
            if (!answer["ok"].get<bool>())
                ++wrong;
        }
    });
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(0, h.performWork(autostart)["value"].get<int>());
    writer.join();
    done = true;
    reader.join();
    return wrong.load();
}

// What keeps a poll inside its locks. arm() runs before the poll starts
// and answers whether the hold is set; held() answers, once the poll has
// started, whether it is held (waiting up to a minute); release() lets it
// go on, and may be called when nothing is held. notHeld says what was
// missing when the poll is not held.
struct PollHold {
    std::function<bool()> arm;
    std::function<bool()> held;
    std::function<void()> release;
    std::string notHeld;
};

// The hold of a call the poll makes to device inside its locks.
inline PollHold heldAtCall(Sim::CallHold& hold, const std::string& device)
{
    return {[&hold] {
                hold.arm();
                return true;
            },
            [&hold] { return hold.held(); }, [&hold] { hold.release(); }, "the poll asks " + device + " nothing"};
}

// A poll held inside its locks while a read, a write (none when write is
// empty) and a second poll arrive, one after the other: none of them gets
// in beside it. Each waits asleep: the read and the write at one lock (the
// one requests take), the second poll at another (the worker guard). Once
// the poll goes on, all of them are answered. No thread needs to happen to
// overlap another: each comes while the poll is held.
inline void checkHeldPollKeepsOthersOut(ModuleHarness& h, const std::string& autostart,
                                        const std::function<void()>& read, const std::function<void()>& write,
                                        const PollHold& hold)
{
    struct Arrival {
        const char* what;
        std::function<void()> run;
        std::atomic<pid_t> tid{0};
        std::atomic<bool> done{false};
        uintptr_t waitsOn = 0;
        std::thread thread;
    } arrivals[3];
    arrivals[0].what = "the read";
    arrivals[0].run = read;
    arrivals[1].what = "the write";
    arrivals[1].run = write;
    arrivals[2].what = "a second poll";
    arrivals[2].run = [&] { EXPECT_EQ(0, h.performWork(autostart)["value"].get<int>()); };
    std::atomic<int> heldResult{-1};
    std::atomic<pid_t> heldTid{0};
    std::thread held;
    // Whatever fails below, the poll goes on and every thread ends.
    struct LetGo {
        const PollHold& hold;
        std::thread& held;
        Arrival* arrivals;
        ~LetGo()
        {
            hold.release();
            if (held.joinable())
                held.join();
            for (int i = 0; i < 3; ++i)
                if (arrivals[i].thread.joinable())
                    arrivals[i].thread.join();
        }
    } letGo{hold, held, arrivals};
    ASSERT_TRUE(hold.arm()) << hold.notHeld;
    held = std::thread([&] {
        heldTid = threadId();
        heldResult = h.performWork(autostart)["value"].get<int>();
    });
    ASSERT_TRUE(hold.held()) << hold.notHeld;
    while (heldTid.load() == 0)
        sched_yield();
    waitUntilAsleep(heldTid.load());
    ASSERT_EQ(-1, heldResult.load()) << hold.notHeld << ": the poll was answered before anything arrived";
    for (Arrival& a : arrivals) {
        if (!a.run)
            continue;
        a.thread = std::thread([&a] {
            a.tid = threadId();
            a.run();
            a.done = true;
        });
        while (a.tid.load() == 0)
            sched_yield();
        waitUntilAsleep(a.tid.load());
        a.waitsOn = a.done ? 0 : lockWaitedOn(a.tid.load());
        EXPECT_FALSE(a.done.load()) << a.what << " was answered while a poll was inside";
    }
    uintptr_t requests = arrivals[0].waitsOn;
    EXPECT_NE(0u, requests) << "the read waits on no lock";
    if (write) {
        EXPECT_EQ(requests, arrivals[1].waitsOn) << "the read and the write do not wait at one lock";
    }
    EXPECT_NE(0u, arrivals[2].waitsOn) << "the second poll waits on no lock";
    EXPECT_NE(requests, arrivals[2].waitsOn)
        << "the second poll got past the worker guard: it waits where requests wait";
    hold.release();
    held.join();
    for (Arrival& a : arrivals)
        if (a.thread.joinable()) {
            a.thread.join();
            EXPECT_TRUE(a.done.load()) << a.what;
        }
    EXPECT_EQ(0, heldResult.load());
}

// The same, the poll held at the first call it makes to the held device
// (by default its first sensor read or request to the management
// processor, made under the provider mutex, within the worker guard).
inline void checkHeldPollKeepsOthersOut(ModuleHarness& h, const std::string& autostart,
                                        const std::function<void()>& read, const std::function<void()>& write,
                                        Sim::CallHold& hold = Sim::Mp::instance().requestHold(),
                                        const char* device = "the management processor")
{
    checkHeldPollKeepsOthersOut(h, autostart, read, write, heldAtCall(hold, device));
}

// What a module's first redundancy set (group 1) and its collection
// publish.
struct RedundancyTexts {
    std::string setClass;
    std::string setCaption;     // "Caption" and "ElementName" before the group number
    std::string setDescription; // after the caption
    int minNeeded, maxSupported;
    std::string collectionClass;
    std::string collectionCaption;
    std::string collectionLead;       // "Description" before the status text
    std::vector<std::string> okDegradedFailed; // the status texts
};

// Checks the set, then the collection's status and texts while the
// group's sensor reading (at pointer) goes fully redundant, degraded,
// failed and back; run makes one worker run.
inline void checkRedundancyTexts(ModuleHarness& h, const std::function<void()>& run, const std::string& pointer,
                                 const RedundancyTexts& t)
{
    nlohmann::json set = h.instances(t.setClass)[0];
    EXPECT_EQ("QNZ:" + t.setClass + ":1", ModuleHarness::property(set, "InstanceID"));
    EXPECT_EQ(t.setCaption + "1", ModuleHarness::property(set, "Caption"));
    EXPECT_EQ(t.setCaption + "1", ModuleHarness::property(set, "ElementName"));
    EXPECT_EQ(t.setCaption + "1" + t.setDescription, ModuleHarness::property(set, "Description"));
    EXPECT_EQ(t.minNeeded, ModuleHarness::property(set, "MinNumberNeeded"));
    EXPECT_EQ(t.maxSupported, ModuleHarness::property(set, "MaxNumberSupported"));
    EXPECT_EQ(0, ModuleHarness::property(set, "LoadBalanceAlgorithm"));
    EXPECT_EQ(nlohmann::json({3}), ModuleHarness::property(set, "TypeOfSet"));
    const struct {
        int masked;
        int status;
        size_t text;
    } steps[] = {{0x01, 2, 0}, {0x04, 3, 1}, {0x20, 6, 2}, {0x01, 2, 0}};
    for (const auto& s : steps) {
        const std::string& text = t.okDegradedFailed.at(s.text);
        SCOPED_TRACE(text);
        h.setState(pointer, {{"masked", s.masked}});
        run();
        nlohmann::json c = h.instances(t.collectionClass)[0];
        EXPECT_EQ("QNZ:" + t.collectionClass + ":1", ModuleHarness::property(c, "InstanceID"));
        EXPECT_EQ(t.collectionCaption, ModuleHarness::property(c, "Caption"));
        EXPECT_EQ(t.collectionCaption, ModuleHarness::property(c, "ElementName"));
        EXPECT_EQ(nlohmann::json({s.status}), ModuleHarness::property(c, "GroupOperationalStatus"));
        EXPECT_EQ(nlohmann::json({text}), ModuleHarness::property(c, "GroupStatusDescriptions"));
        EXPECT_EQ(t.collectionLead + text, ModuleHarness::property(c, "Description"));
    }
}

// A module whose members carry "Included", kept in its store and in one
// management processor variable of filter bits.
struct IncludedModule {
    std::string moduleDir, reg, library;
    std::string storeFile;   // the store, under the server's root
    std::string variable;    // the filter variable
    std::string memberClass; // the membership whose first instance is looked at
    size_t members;          // how many the default server has (lines in the store)
};

// One start: what is stored and what the processor holds before, and what
// the first member, its store line and the bits are after.
struct IncludedAtStartCase {
    const char* what;
    bool stored;           // a line for the first member saying false
    const char* variable;  // the filter variable before the start in hex pairs ("": absent)
    bool readable;         // the variable can be read at the start
    const char* bitsAfter; // the variable after the start in hex ("": absent)
    const char* lineAfter; // the first member's value in the store
    bool included;         // the first member's "Included"
};

// At start the store and the filter bits are reconciled: runs each case on
// a new default server.
inline void checkIncludedAtStart(const IncludedModule& m, const std::vector<IncludedAtStartCase>& cases)
{
    std::string line;
    {
        ModuleHarness first(Sim::builtInProfile("default"), m.moduleDir, m.reg, m.library);
        first.names(m.memberClass);
        line = splitLines(readFile(first.root()(m.storeFile)))[0];
    }
    std::string key = line.substr(0, line.find(' '));
    for (const IncludedAtStartCase& k : cases) {
        SCOPED_TRACE(k.what);
        Sim::Profile p = Sim::builtInProfile("default");
        if (*k.variable != '\0')
            p.doc["mp"]["variables"][m.variable] = k.variable;
        ModuleHarness h(p, m.moduleDir, m.reg, m.library);
        if (k.stored)
            writeFile(h.root()(m.storeFile), key + " 0\r\n");
        if (!k.readable)
            Sim::Mp::instance().failVariables(5);
        nlohmann::json members = h.instances(m.memberClass);
        Sim::Mp::instance().failVariables(0);
        std::string bits;
        variableHex(m.variable, bits);
        EXPECT_EQ(k.bitsAfter, bits);
        std::string stored = readFile(h.root()(m.storeFile));
        EXPECT_NE(std::string::npos, stored.find(key + " " + k.lineAfter + "\r\n")) << stored;
        EXPECT_EQ(m.members, splitLines(stored).size()) << stored;
        EXPECT_EQ(k.included, ModuleHarness::property(members[0], "Included"));
    }
}

} // namespace KAVTest

#endif
