#include "OmHarness.h"

#include <map>

#include "Layout.h"
#include "OmObjects.h"

using namespace CmpiCpp;

namespace KAVTest {

struct OmHarness::Ctx {
    Cimom::OmContext* ctx;
    explicit Ctx(Cimom::OmContext* c) : ctx(c) {}
    ~Ctx() { Cimom::deleteContext(ctx); }
    const CMPIContext* get() { return Cimom::contextOf(ctx); }
};

namespace {

std::string itemPath(const CMPIData& d)
{
    if (d.type == CMPI_ref)
        return CmpiObjectPath(static_cast<const CMPIObjectPath*>(d.value.ref)).str();
    if (d.type == CMPI_instance)
        return CmpiInstance(static_cast<const CMPIInstance*>(d.value.inst)).getPath().str();
    return "";
}

} // namespace

OmHarness::OmHarness(const Options& options) : _host(options.hostName)
{
    Sim::layout(Sim::defaultProfile(), _root.path());
    Sim::setState(_root.path(), "/server/hostname", _host);
    for (const std::string& s : options.logSources)
        makeMarker(_root("/tmp/" + s + ".text"), 0);
    writeFile(_root("/etc/kavcimom/providers.reg"), options.registrations);
    Cimom::Config config;
    config.registrations = _root("/etc/kavcimom/providers.reg");
    config.classes = KAV_CIMOM_CLASSES;
    config.log = [](const std::string&) {};
    _om.reset(new Cimom::ObjectManager(config));
    _ctx.reset(new Ctx(_om->requestContext("root")));
}

OmHarness::~OmHarness()
{
    _ctx.reset();
    _om.reset(); // unloads the modules while the root and the logs are there
}

CmpiObjectPath OmHarness::path(const std::string& text)
{
    return CmpiObjectPath(Cimom::parseObjectPath(text));
}

std::vector<std::string> OmHarness::enumerateNames(const std::string& ns, const std::string& cls)
{
    CmpiObjectPath op = makeCmpiObjectPath(CmpiBroker(broker()), ns, cls);
    std::vector<std::string> out;
    _om->enumerate(_ctx->get(), op.toCMPI(), nullptr, true, [&](const CMPIData& d) { out.push_back(itemPath(d)); });
    return out;
}

std::vector<CmpiInstance> OmHarness::enumerate(const std::string& ns, const std::string& cls, const char** properties)
{
    CmpiObjectPath op = makeCmpiObjectPath(CmpiBroker(broker()), ns, cls);
    std::vector<CmpiInstance> out;
    _om->enumerate(_ctx->get(), op.toCMPI(), properties, false,
                   [&](const CMPIData& d) { out.push_back(CmpiInstance(static_cast<const CMPIInstance*>(d.value.inst))); });
    return out;
}

CmpiInstance OmHarness::get(const std::string& text)
{
    CmpiObjectPath op = path(text);
    std::vector<CmpiInstance> out;
    _om->getInstance(_ctx->get(), op.toCMPI(), nullptr, [&](const CMPIData& d) { out.push_back(CmpiInstance(static_cast<const CMPIInstance*>(d.value.inst))); });
    if (out.empty())
        throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND);
    return out.front();
}

std::vector<std::string> OmHarness::_assoc(Cimom::ObjectManager::AssocOp op, const std::string& text, const Filter& f)
{
    CmpiObjectPath p = path(text);
    std::vector<std::string> out;
    _om->associations(op, _ctx->get(), p.toCMPI(), f.assocClass, f.resultClass, f.role, f.resultRole, f.properties,
                      [&](const CMPIData& d) { out.push_back(itemPath(d)); });
    return out;
}

std::vector<std::string> OmHarness::associators(const std::string& path, const Filter& f)
{
    return _assoc(Cimom::ObjectManager::Associators, path, f);
}

std::vector<std::string> OmHarness::associatorNames(const std::string& path, const Filter& f)
{
    return _assoc(Cimom::ObjectManager::AssociatorNames, path, f);
}

std::vector<std::string> OmHarness::references(const std::string& path, const Filter& f)
{
    return _assoc(Cimom::ObjectManager::References, path, f);
}

std::vector<std::string> OmHarness::referenceNames(const std::string& path, const Filter& f)
{
    return _assoc(Cimom::ObjectManager::ReferenceNames, path, f);
}

CmpiArgs OmHarness::args()
{
    return CmpiArgs(Cimom::newArgs());
}

CmpiData OmHarness::invoke(const std::string& text, const std::string& method, const CmpiArgs& in, CmpiArgs* out)
{
    CmpiObjectPath op = path(text);
    CmpiArgs own = args();
    CmpiArgs& o = out ? *out : own;
    CMPIData d = _om->invokeMethod(_ctx->get(), op.toCMPI(), method.c_str(), in.toCMPI(), o.toCMPI());
    CmpiData value(d);
    Cimom::freeData(d);
    return value;
}

CmpiStatus OmHarness::failure(const std::function<void()>& call)
{
    try {
        call();
    } catch (const CmpiStatus& s) {
        return s;
    }
    return CmpiStatus(CMPI_RC_OK);
}

std::vector<std::string> OmHarness::takeLog(const std::string& source)
{
    std::vector<std::string> lines;
    std::string file = _cwd(source + ".log");
    if (!fileExists(file))
        return lines;
    std::vector<std::string> all = splitLines(readFile(file));
    size_t& from = _taken[source];
    for (size_t i = from; i < all.size(); i++) {
        // "[time][source][Level] message": drop the time.
        const std::string& l = all[i];
        size_t close = l.find(']');
        lines.push_back(close == std::string::npos ? l : l.substr(close + 1));
    }
    from = all.size();
    return lines;
}

} // namespace KAVTest
