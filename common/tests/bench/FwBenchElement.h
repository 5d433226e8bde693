#ifndef FWBENCH_ELEMENT_H
#define FWBENCH_ELEMENT_H
// The element the collection's benchmark publishes: two keys and two
// properties, as a small CIM class of a provider would have.

#include <string>

#include "FwDemoObjects.h"

namespace FwDemo {

inline KAV::CmpiManagedInstance* benchElement(CMPIUint32 i)
{
    auto* e = new Element("KAV_FwBenchThing", {{"CreationClassName", "KAV_FwBenchThing"}, {"DeviceID", std::to_string(i)}});
    e->set("ElementName", "bench thing " + std::to_string(i));
    e->set("Speed", i);
    return e;
}

} // namespace FwDemo

#endif
