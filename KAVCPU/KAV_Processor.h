#ifndef KAV_KAV_PROCESSOR_H
#define KAV_KAV_PROCESSOR_H
// One processor socket: the processor, its chip, its capabilities and its
// location, each from its own copy of the socket's record.

#include <string>

#include "ManagedResourceAdapters/CPUMRA/CPUMRA.h"
#include "CmpiManagedInstance.h"
#include "Logger.h"

namespace KAV {

class KAV_Processor : public CmpiManagedInstance {
public:
    static const unsigned short bitWidth32 = 3;
    static const unsigned short bitWidth64 = 2;
    static const std::string _name;
    KAV_Processor(Logger& log, const std::string& nameSpace, CPUMRADataObject& cpu);
    ~KAV_Processor() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }
    CPUMRADataObject& record() { return _cpu; }

    bool failureIndicationSent;

private:
    CPUMRADataObject _cpu;
    const std::string _nameSpace;
    Logger _log;
};

class KAV_ProcessorChip : public CmpiManagedInstance {
public:
    static const unsigned short bitWidth32 = 3;
    static const unsigned short bitWidth64 = 2;
    static const std::string _name;
    KAV_ProcessorChip(Logger& log, const std::string& nameSpace, CPUMRADataObject& cpu);
    ~KAV_ProcessorChip() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }

private:
    std::string tag();
    const std::string _nameSpace;
    Logger _log;
    CPUMRADataObject _cpu;
};

class KAV_ProcessorCapabilities : public CmpiManagedInstance {
public:
    static const std::string _name;
    KAV_ProcessorCapabilities(Logger& log, const std::string& nameSpace, CPUMRADataObject& cpu);
    ~KAV_ProcessorCapabilities() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }

private:
    const std::string _nameSpace;
    Logger _log;
    CPUMRADataObject _cpu;
};

class KAV_ProcessorLocation : public CmpiManagedInstance {
public:
    static const std::string _name;
    KAV_ProcessorLocation(Logger& log, uint32_t id, const std::string& nameSpace, const CPUMRADataObject& cpu);
    ~KAV_ProcessorLocation() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }
    std::string getPhysicalPosition();
    // Whether the location library can split the location now (it cannot
    // without the management processor): getInstance refuses otherwise.
    bool locatable();

private:
    // The record's location (all bits set when it gives none) split into
    // its parts and kind codes; the library's answer, 0 when it could.
    int _split(physloc_t& loc, std::vector<std::string>& parts, std::vector<uint16_t>& kinds);

    const std::string _nameSpace;
    Logger _log;
    uint32_t _id;
    CPUMRADataObject _cpu;
};

// The position text of a location's parts: on a Tarnwick server the parts
// in reverse order, elsewhere in order with the first two swapped when the
// second kind code is 0; joined by ":".
std::string processorPosition(const std::vector<std::string>& parts, const std::vector<uint16_t>& kinds,
                              bool tarnwick);

} // namespace KAV

#endif
