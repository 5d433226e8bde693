#include "FCHBAClass.h"

#include "KAVPhysloc.h"
#include "ProviderClass.h"

using namespace CmpiCpp;

namespace KAV {

const FcHbaPort& fcPortAt(const FcHbaAdapter* adapter, uint32_t n)
{
    static const FcHbaPort blank{Logger()};
    if (adapter == nullptr || n >= adapter->ports.size())
        return blank;
    return adapter->ports[n];
}

std::string fcPortWWNKey(const FcHbaAdapter* adapter, uint32_t n)
{
    return "QNZ:" + adapter->nodeWWNtoString() + "-" + fcPortAt(adapter, n).portWWNtoString();
}

std::string fcLocationText(const FcHbaAdapter* adapter)
{
    return "PCI " + KAVPhysloc::physlocToHWLocation(adapter->getPhysloc());
}

FcAdapterElement::FcAdapterElement(Logger& log, const std::string& nameSpace, const std::string& className, int id,
                                   FcHbaAdapter* adapter)
    : _nameSpace(nameSpace), _className(className), _id(id), _log(classLogger(log, className)), _adapter(adapter)
{
    _log.info("cxtor()");
}

FcAdapterElement::~FcAdapterElement()
{
    _log.info("dxtor()");
}

CmpiObjectPath FcAdapterElement::newPath() const
{
    return classPath(_nameSpace, _className);
}

} // namespace KAV
