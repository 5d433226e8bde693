// The system resource adapters: processors, power supplies, fans,
// temperature sensors and the server event log as the adapters read them.

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "Demo.h"
#include "Logger.h"
#include "ManagedResourceAdapters/CPUMRA/CPUMRA.h"
#include "ManagedResourceAdapters/FanMRA/FanMRA.h"
#include "ManagedResourceAdapters/PowerSupplyMRA/PowerSupplyMRA.h"
#include "ManagedResourceAdapters/RVLMRA/RVLMRA.h"
#include "ManagedResourceAdapters/SensorMRA/SensorMRA.h"
#include "Mp.h"

namespace {

// The demo prints five sections, each read through resource adapters that share one logger. A
// section creates its adapter, asks for the first item and continues with the next until a status
// other than success ends the walk. Getters report their own status, and where it matters a failed
// one is shown as "n/a" or a similar text instead of a default value. Processors, power supplies
// and fans refill one data object on each step, while sensors and log entries arrive as new
// objects that the loop owns.
const char* orNA(MRAStatusEnum rc, const std::string& v, std::string& keep)
{
    // The returned pointer refers to keep, so it holds only while the caller's string lives and is
    // not changed.
    keep = rc == MRA_STATUS_SUCCESS ? v : "n/a";
    return keep.c_str();
}

void processors(Logger& log)
{
    printf("Processors:\n");
    std::unique_ptr<CPUMRA> a(cpuMRAFactory(log));
    CPUMRADataObject c(log);
    // This text is printed after the loop unless a processor's getter replaces it.
    std::string sps = "none (no version record of firmware type 9; the tiered profile has one)";
    for (MRAStatusEnum rc = a->getFirstData(false, c); rc == MRA_STATUS_SUCCESS; rc = a->getNextData(false, c)) {
        c.getSPSFirmwareVersion(sps);
        uint32_t n = 0, cores = 0, threads = 0;
        std::string desc, loc;
        KAV::operationalStatus st;
        bool vt = false;
        c.getProcNumber(n);
        c.getCoreCount(cores);
        c.getThreadCount(threads);
        c.getCpuDescription(desc);
        c.getPhysLoc(loc);
        c.getOperationalStatus(st);
        c.getVTStatus(vt);
        printf("  CPU %u: %s\n         %u cores, %u threads, status %u (%s), virtualization %s, location %s\n", n,
               desc.c_str(), cores, threads, static_cast<unsigned>(st),
               Demo::operationalStatusWords(static_cast<unsigned>(st)), vt ? "on" : "off", loc.c_str());
        // Each processor's data object carries its own list of caches, so they are printed before
        // the next step refills c.
        for (CPUMRACacheObject& k : c.cacheList) {
            std::string d;
            uint32_t blocks = 0;
            k.getCacheDescription(d);
            k.getBlockNum(blocks);
            // The division is in whole numbers: 262144 prints as 256 KB, and anything below 1024
            // as 0 KB.
            printf("         %-22s %u KB\n", d.c_str(), blocks / 1024);
        }
    }
    printf("  Platform-services firmware version: %s\n", sps.c_str());
}

void powerSupplies(Logger& log)
{
    // The status value is used directly as an index, so the texts must stay in the order of
    // powerSupplyStatusEnum, and a new value there needs a text here.
    static const char* status[] = {"unknown", "OK", "degraded", "failed", "AC input lost", "predictive failure",
                                   "not present"};
    printf("Power supplies:\n");
    std::unique_ptr<PowerSupplyMRA> a(powerSupplyMRAFactory(log));
    PowerSupplyMRADataObject p(log);
    for (MRAStatusEnum rc = a->getFirstData(false, &p); rc == MRA_STATUS_SUCCESS; rc = a->getNextData(false, &p)) {
        std::string name, part, serial, keep;
        powerSupplyStatusEnum st;
        uint32_t watts = 0;
        int group = -1;
        p.getPowerSupplyName(name);
        // The statuses of part number and wattage are kept, so that an unreadable value prints as
        // "n/a" and not as an empty text or 0 W.
        MRAStatusEnum prc = p.getPowerSupplyPartNumber(part);
        p.getPowerSupplySerialNumber(serial);
        p.getPowerSupplyStatus(st);
        MRAStatusEnum wrc = p.getPowerSupplyTotalOutputPower(watts);
        p.getPowerSupplyRedundancyGroupId(group);
        // orNA is used once in this call. A second use with the same keep would overwrite the
        // first text before printf reads it, so the part number has its own conditional.
        printf("  %-16s %-14s %s W, part %s, serial %s, redundancy group %d\n", name.c_str(), status[st],
               orNA(wrc, std::to_string(watts), keep), prc == MRA_STATUS_SUCCESS ? part.c_str() : "n/a",
               serial.c_str(), group);
    }
    // Redundancy comes from a separate adapter that walks groups, not supplies; the group id
    // printed in both places links the two.
    std::unique_ptr<PowerSupplyRedundancyMRA> r(powerSupplyRedundancyMRAFactory(log));
    PowerSupplyMRARedundancyDataObject g(log);
    static const char* red[] = {"unknown", "fully redundant", "degraded redundancy", "non-redundant",
                                "overall failure"};
    for (MRAStatusEnum rc = r->getFirstData(false, &g); rc == MRA_STATUS_SUCCESS; rc = r->getNextData(false, &g)) {
        int id = 0, min = 0, max = 0;
        powerSupplyRedundancyStateEnum st;
        g.getPowerSupplyRedundancyGroupId(id);
        g.getPowerSupplyMinRequiredForRedundancy(min);
        g.getPowerSupplyMaxSupportedForRedundancy(max);
        g.getPowerSupplyRedundancyState(st);
        // A group that needs one supply and supports two prints "1 of 2 needed".
        printf("  redundancy group %d: %s (%d of %d needed)\n", id, red[st], min, max);
    }
    std::unique_ptr<PowerSupplySubsystemMRA> s(powerSupplySubsystemMRAFactory(log));
    PowerSupplyMRASubsystemDataObject sub(log);
    // One record is read, without a loop. Whether the firmware line appears depends on the
    // getter's status below.
    s->getFirstData(false, &sub);
    std::string fw;
    if (sub.getPowerControllerPICFirmwareVersion(fw) == MRA_STATUS_SUCCESS)
        printf("  power controller firmware %s\n", fw.c_str());
}

void fans(Logger& log)
{
    // Indexed by fanStatusEnum, so the order of the texts has to follow it.
    static const char* status[] = {"unknown", "OK", "degraded", "failed", "not present"};
    printf("Fans:\n");
    std::unique_ptr<FanMRA> a(fanMRAFactory(log));
    FanMRADataObject f(log);
    for (MRAStatusEnum rc = a->getFirstData(false, &f); rc == MRA_STATUS_SUCCESS; rc = a->getNextData(false, &f)) {
        std::string name, loc, keep;
        fanStatusEnum st;
        float pct = 0;
        int rpm = 0;
        f.getFanName(name);
        f.getFanStatus(st);
        MRAStatusEnum prc = f.getFanPercentSpeed(pct);
        MRAStatusEnum rrc = f.getFanSpeed(rpm);
        f.getPhysLocStr(loc);
        char speed[32];
        // The percentage is preferred, rounded to whole numbers, so 34.6 prints as "35%". Only
        // when it is unavailable does the RPM reading appear, and if that fails as well the column
        // shows "n/a RPM".
        if (prc == MRA_STATUS_SUCCESS)
            snprintf(speed, sizeof speed, "%.0f%%", pct);
        else
            snprintf(speed, sizeof speed, "%s RPM", orNA(rrc, std::to_string(rpm), keep));
        printf("  %-8s %-11s %-9s location %s\n", name.c_str(), status[st], speed, loc.c_str());
    }
    std::unique_ptr<FanRedundancyMRA> r(fanRedundancyMRAFactory(log));
    FanMRARedundancyDataObject g(log);
    // This table follows fanRedundancyStateEnum, separately from the one for power supplies.
    static const char* red[] = {"unknown", "fully redundant", "degraded redundancy", "non-redundant",
                                "overall failure"};
    for (MRAStatusEnum rc = r->getFirstData(false, &g); rc == MRA_STATUS_SUCCESS; rc = r->getNextData(false, &g)) {
        int id = 0, max = 0;
        fanRedundancyStateEnum st;
        g.getFanRedundancyGroupId(id);
        g.getFanMaxSupportedForRedundancy(max);
        g.getFanRedundancyState(st);
        printf("  cooling redundancy group %d: %s, %d fans\n", id, red[st], max);
    }
}

void temperatures(Logger& log)
{
    printf("Temperature sensors:\n");
    std::unique_ptr<SensorMRA> a(SensorMRAFactory(log));
    SensorMRADataObject* raw = nullptr;
    for (MRAStatusEnum rc = a->getFirstData(&raw); rc == MRA_STATUS_SUCCESS; rc = a->getNextData(&raw)) {
        // Each successful call hands over a sensor object through raw. Taking ownership at the top
        // of the body frees it at the end of the turn, before raw is used for the next one.
        std::unique_ptr<SensorMRADataObject> s(raw);
        std::string name, type, state = "n/a";
        sensorTypeEnum t;
        sensorStateEnum st;
        float now = 0, caution = 0;
        s->getSensorName(name);
        s->getSensorType(t, type);
        s->getSensorState(st, state);
        // Both texts start as "n/a" and are replaced only when the reading succeeds, so a sensor
        // without a caution threshold is still listed with its temperature.
        char temp[16] = "n/a", limit[16] = "n/a";
        if (s->getSensorTemperature(now) == MRA_STATUS_SUCCESS)
            snprintf(temp, sizeof temp, "%.1f C", now);
        if (s->getSensorCautionThreshold(caution) == MRA_STATUS_SUCCESS)
            snprintf(limit, sizeof limit, "%.1f C", caution);
        printf("  %-18s %-14s %-9s %-9s caution at %s\n", name.c_str(), type.c_str(), temp, state.c_str(), limit);
    }
}

void eventLog(Logger& log)
{
    // The eight texts are indexed by logEntrySeverity, from 0 for unknown to 7 for critical.
    static const char* sev[] = {"unknown", "other", "information", "repaired", "caution", "minor", "major",
                                "critical"};
    printf("Server event log:\n");
    std::unique_ptr<RVLMRA> it(RVLMRAFactory(log));
    RVLMRADataObject* raw = nullptr;
    for (MRAStatusEnum rc = it->getFirstData(&raw); rc == MRA_STATUS_SUCCESS; rc = it->getNextData(&raw)) {
        // Entries are owned in the same way as the sensors: one object per step, freed when the
        // turn ends.
        std::unique_ptr<RVLMRADataObject> e(raw);
        std::string id, text;
        logEntrySeverity s;
        time_t when = 0;
        int count = 0;
        e->getRecordID(id);
        e->getDescription(text);
        e->getSeverity(s);
        e->getOccurrenceCount(count);
        char date[32] = "no time";
        // An entry without a timestamp keeps "no time"; formatting the initial 0 would show a date
        // in 1970.
        if (e->getUpdateTimestamp(when) == MRA_STATUS_SUCCESS) {
            struct tm tmv;
            // UTC makes the output independent of the host's time zone. The formatted date is 20
            // characters long, which fills the column below exactly.
            gmtime_r(&when, &tmv);
            strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", &tmv);
        }
        printf("  #%-3s %-20s %-11s x%d  %s\n", id.c_str(), date, sev[s], count, text.c_str());
    }
}

// The state directory goes unnamed because this part only reads. Without a management processor
// the sections still run, after a note that explains the thinner output.
void demoAdapters(const std::string&)
{
    Logger log; // no source: the adapters' log lines go nowhere here
    if (!Sim::Mp::instance().present())
        printf("(the simulated server has no management processor: only the firmware tables are read)\n");
    processors(log);
    powerSupplies(log);
    fans(log);
    temperatures(log);
    eventLog(log);
}

// Constructing this object is what hands demoAdapters to the demo; nothing else here calls it.
Demo::Part part(40, "System resource adapters: processors, power, fans, temperatures, event log", demoAdapters);

} // namespace
