// The object manager's requests as its local socket carries them, each
// answered, its items in pieces (the socket itself in Channels.cpp, the
// wire's JSON in WireJson.cpp).

#include "Server.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <map>
#include <new>
#include <optional>
#include <poll.h>
#include <pwd.h>
#include <stdexcept>
#include <strings.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "CimClient.h"
#include "CimomInternal.h"
#include "CmpiCpp.h"
#include "Framing.h"
#include "HostSeam.h"
#include "XmlText.h"

using CmpiCpp::CmpiStatus;
using nlohmann::json;

namespace Cimom {

namespace {

// A name goes on as C text: one with a NUL in it would be taken for
// another, cut short.
const std::string& checkedName(const std::string& text)
{
    if (text.find('\0') != std::string::npos)
        throw badValue("a name holds a NUL character");
    return text;
}

struct Props {
    std::vector<std::string> names;
    std::vector<const char*> ptrs;
    const char** get() { return ptrs.empty() ? nullptr : ptrs.data(); }
};

// A property list only when the client gave one.
Props propertyList(const json& request, const char* key = "properties")
{
    Props p;
    if (!request.contains(key) || request[key].is_null())
        return p;
    for (const json& n : request.at(key))
        p.names.push_back(checkedName(n.get<std::string>()));
    for (const std::string& n : p.names)
        p.ptrs.push_back(n.c_str());
    p.ptrs.push_back(nullptr);
    return p;
}

// A request's boolean, or its default where it has none.
bool flag(const json& request, const char* key, bool otherwise)
{
    auto it = request.find(key);
    if (it == request.end() || it->is_null())
        return otherwise;
    if (!it->is_boolean())
        throw badValue(std::string(key) + " is not true or false");
    return it->get<bool>();
}

// What a class is asked with: the operations' defaults where the request
// says nothing.
ClassFlags classFlags(const json& request)
{
    ClassFlags f;
    f.localOnly = flag(request, "localOnly", true);
    f.includeQualifiers = flag(request, "includeQualifiers", true);
    f.includeClassOrigin = flag(request, "includeClassOrigin", false);
    Props props = propertyList(request);
    f.someProperties = !props.ptrs.empty();
    f.properties = props.names;
    f.named = NameSet(props.names);
    return f;
}

std::string str(const json& request, const char* key)
{
    if (!request.contains(key) || !request[key].is_string())
        throw badValue(std::string("the request has no ") + key);
    return checkedName(request[key].get<std::string>());
}

const char* optional(const json& request, const char* key, std::string& keep)
{
    if (!request.contains(key) || request[key].is_null())
        return nullptr;
    keep = checkedName(request[key].get<std::string>());
    return keep.empty() ? nullptr : keep.c_str();
}

// Whether a value's text (a string's, a reference's, a date-time's, an
// array's elements') holds a NUL.
bool holdsNul(const json& v)
{
    if (v.is_string())
        return v.get_ref<const std::string&>().find('\0') != std::string::npos;
    return v.is_array() && std::any_of(v.begin(), v.end(), [](const json& e) { return holdsNul(e); });
}

void setNamed(const json& list, const std::function<void(const std::string&, CMPIData&)>& set)
{
    if (list.is_null())
        return;
    for (const json& p : list) {
        std::string n = checkedName(p.at("name").get<std::string>());
        // A value goes on as CMPI holds text, C text that ends at its first
        // NUL: one with a NUL in it would reach the provider or the store
        // cut short, as another value. Refused as it is given, naming it.
        auto value = p.find("value");
        if (value != p.end() && holdsNul(*value))
            throw badValue("the " + n + " given holds U+0000, which no CMPI string can hold");
        CMPIData d;
        try {
            d = jsonToData(p);
        } catch (const CmpiStatus& s) {
            if (s.getRC() != CMPI_RC_ERR_TYPE_MISMATCH)
                throw;
            throw CmpiStatus(CMPI_RC_ERR_TYPE_MISMATCH, "the " + n + " given: " + s.getMsg());
        }
        set(n, d);
        freeData(d);
    }
}

} // namespace

// ---- requests -------------------------------------------------------------

json Server::handle(const json& request, const std::string& principal)
{
    json whole;
    answer(request, principal, [&](std::string&& piece) {
        CmpiCpp::mergePiece(whole, json::parse(piece));
        return true;
    });
    return whole;
}

namespace {

// Items of a long answer leave in pieces of this many, so that neither end
// holds a whole enumeration.
constexpr size_t itemsPerPiece = 64;

// An answer's text after the head of an object already written (its
// first member, or one under way): the answer's members close it.
std::string closedWith(std::string head, const json& answer)
{
    std::string rest = dumped(answer);
    return head.append(rest.size() > 2 ? "," : "").append(rest, 1, std::string::npos);
}

// Collects the items of one answer and hands them on piece by piece, as
// the text of each message.
class Pieces {
public:
    Pieces(const char* key, const Server::PieceWriter& write) : _key(key), _write(write) { start(); }
    // Writes the item (make(text) appends its JSON) only while the client
    // is still there. Once it has gone, the provider's next item is
    // refused (throws, and the result tells the provider so), so that it
    // makes no more of them.
    template <typename Make> void add(Make&& make)
    {
        if (_dead)
            throw CmpiStatus(CMPI_RC_ERR_FAILED, "the client has gone");
        if (_count++)
            _text += ',';
        make(_text);
        if (_count >= itemsPerPiece) {
            _text += "],\"more\":true}";
            std::string piece;
            piece.swap(_text);
            // (The next one as long as this, most likely: made so at
            // once, not grown and copied as it is written.)
            _text.reserve(std::min(piece.size(), pieceRoom));
            start();
            _dead = !_write(std::move(piece));
        }
    }
    size_t count() const { return _count; }
    // The last piece: the answer itself, with the items not sent yet.
    std::string finish(const json& answer)
    {
        return closedWith(_text + "]", answer);
    }

private:
    // The most the next piece is made room for ahead.
    static constexpr size_t pieceRoom = 1 << 20;
    void start()
    {
        _text += "{\"";
        _text += _key;
        _text += "\":[";
        _count = 0;
    }
    const char* _key;
    const Server::PieceWriter& _write;
    std::string _text; // the piece under way
    size_t _count = 0; // its items
    bool _dead = false; // the client went away: nothing more is made
};

} // namespace

void Server::answer(const json& request, const std::string& principal, const PieceWriter& write)
{
    OmContext* octx = _om.requestContext(principal);
    struct Ctx {
        OmContext* c;
        ~Ctx() { deleteContext(c); }
    } holder{octx};
    const CMPIContext* ctx = contextOf(octx);
    json answer;
    answer["ok"] = true;
    std::string last; // the last piece's text, where items were collected
    try {
        std::string op = str(request, "op");
        // Paths with their reference keys named (see refKeysOf); names then
        // come as {"path": text, "refKeys": {...}}.
        const bool refKeys = request.contains("refKeys") && request["refKeys"] == true;

        if (op == "enumerate" || op == "enumerateNames") {
            PathHolder path(newObjectPath(str(request, "namespace"), str(request, "class")));
            Props props = propertyList(request);
            bool names = op == "enumerateNames";
            Pieces items(names ? "paths" : "instances", write);
            _om.enumerate(ctx, path.op, props.get(), names, [&](const CMPIData& d) {
                items.add([&](std::string& out) {
                    if (names)
                        writeName(out, static_cast<const CMPIObjectPath*>(d.value.ref), refKeys);
                    else
                        writeInstance(out, d.value.inst, refKeys);
                });
            });
            last = items.finish(answer);
        } else if (op == "get") {
            PathHolder path(parseObjectPath(str(request, "path")));
            Props props = propertyList(request);
            Pieces items("instances", write);
            _om.getInstance(ctx, path.op, props.get(), [&](const CMPIData& d) {
                if (items.count() == 0)
                    items.add([&](std::string& out) { writeInstance(out, d.value.inst, refKeys); });
            });
            last = items.finish(answer);
        } else if (op == "create" || op == "modify") {
            PathHolder path(parseObjectPath(str(request, "path")));
            InstanceHolder held(newInstance(path.op));
            CMPIInstance* inst = held.get();
            setNamed(request.value("properties", json()), [&](const std::string& n, CMPIData& d) {
                inst->ft->setProperty(inst, n.c_str(), (d.state & CMPI_nullValue) ? nullptr : &d.value, d.type);
            });
            if (op == "create") {
                PathHolder made(_om.createInstance(ctx, path.op, inst));
                answer["path"] = CmpiCpp::CmpiObjectPath(static_cast<const CMPIObjectPath*>(made.op)).str();
                if (refKeys)
                    answer["refKeys"] = refKeysOf(made.op);
            } else {
                Props props = propertyList(request, "propertyList");
                _om.modifyInstance(ctx, path.op, inst, props.get());
            }
        } else if (op == "delete") {
            PathHolder path(parseObjectPath(str(request, "path")));
            _om.deleteInstance(ctx, path.op);
        } else if ((op == "associators" || op == "associatorNames" || op == "references" || op == "referenceNames") &&
                   !request.contains("path")) {
            // Of a class: classes, from the repository, whole (there is no
            // LocalOnly), without qualifiers unless asked.
            bool names = op == "associatorNames" || op == "referenceNames";
            ClassFlags flags = classFlags(request);
            flags.localOnly = false;
            flags.includeQualifiers = flag(request, "includeQualifiers", false);
            std::string a, r, ro, rr;
            optional(request, "assocClass", a);
            optional(request, "resultClass", r);
            optional(request, "role", ro);
            optional(request, "resultRole", rr);
            Pieces items(names ? "classNames" : "classes", write);
            classAssociations(_om, str(request, "namespace"), str(request, "class"), op[0] == 'r', names, a, r, ro, rr,
                              flags, [&](json&& c) { items.add([&](std::string& out) { out += dumped(c); }); });
            last = items.finish(answer);
        } else if (op == "associators" || op == "associatorNames" || op == "references" || op == "referenceNames") {
            PathHolder path(parseObjectPath(str(request, "path")));
            Props props = propertyList(request);
            std::string a, r, ro, rr;
            const char* assocClass = optional(request, "assocClass", a);
            const char* resultClass = optional(request, "resultClass", r);
            const char* role = optional(request, "role", ro);
            const char* resultRole = optional(request, "resultRole", rr);
            ObjectManager::AssocOp what = op == "associators"       ? ObjectManager::Associators
                                          : op == "associatorNames" ? ObjectManager::AssociatorNames
                                          : op == "references"      ? ObjectManager::References
                                                                    : ObjectManager::ReferenceNames;
            bool names = what == ObjectManager::AssociatorNames || what == ObjectManager::ReferenceNames;
            Pieces items(names ? "paths" : "instances", write);
            _om.associations(what, ctx, path.op, assocClass, resultClass, role, resultRole, props.get(),
                             [&](const CMPIData& d) {
                                 if (d.type == CMPI_ref)
                                     items.add([&](std::string& out) {
                                         writeName(out, static_cast<const CMPIObjectPath*>(d.value.ref), refKeys);
                                     });
                                 else if (d.type == CMPI_instance)
                                     items.add([&](std::string& out) { writeInstance(out, d.value.inst, refKeys); });
                             });
            last = items.finish(answer);
        } else if (op == "invoke") {
            PathHolder path(parseObjectPath(str(request, "path")));
            std::string method = str(request, "method");
            std::unique_ptr<CMPIArgs, Released> inHeld(newArgs()), outHeld(newArgs());
            CMPIArgs* in = inHeld.get();
            CMPIArgs* out = outHeld.get();
            setNamed(request.value("args", json()), [&](const std::string& n, CMPIData& d) {
                in->ft->addArg(in, n.c_str(), (d.state & CMPI_nullValue) ? nullptr : &d.value, d.type);
            });
            CMPIData ret = _om.invokeMethod(ctx, path.op, method.c_str(), in, out);
            answer["return"] = dataToJson(ret, refKeys);
            freeData(ret);
            std::string outText;
            putNamedValues(
                outText, out->ft->getArgCount(out, nullptr),
                [&](CMPICount i, std::string_view& name, std::unique_ptr<CMPIString, Released>& held) {
                    return namedThrough([&](CMPIString** s) { return out->ft->getArgAt(out, i, s, nullptr); }, name,
                                        held);
                },
                refKeys);
            answer["out"] = json::parse(outText);
        } else if (op == "getClass") {
            // (Kept as written: a class asked again the same way is not
            // written again.)
            std::shared_ptr<const std::string> text =
                getClassText(_om, str(request, "namespace"), str(request, "class"), classFlags(request));
            last = closedWith("{\"class\":" + *text, answer);
        } else if (op == "enumerateClasses" || op == "enumerateClassNames") {
            bool names = op == "enumerateClassNames";
            std::string cls;
            if (request.contains("class") && !request["class"].is_null())
                cls = str(request, "class");
            Pieces items(names ? "classNames" : "classes", write);
            enumerateClasses(_om, str(request, "namespace"), cls, flag(request, "deepInheritance", false), names,
                             classFlags(request), [&](json&& c) { items.add([&](std::string& out) { out += dumped(c); }); });
            last = items.finish(answer);
        } else if (op == "getQualifier") {
            answer["qualifier"] = getQualifier(_om, str(request, "namespace"), str(request, "name"));
        } else if (op == "enumerateQualifiers") {
            answer["qualifiers"] = enumerateQualifiers(_om, str(request, "namespace"));
        } else if (op == "restart") {
            _om.requestRestart();
            _om.waitForRestart();
        } else if (op == "ping") {
            answer["delivered"] = _om.deliveredCount();
        } else {
            throw badValue("unknown operation \"" + op + "\"");
        }
    } catch (const CmpiStatus& s) {
        answer = failure(s);
        last.clear();
    } catch (const std::bad_alloc&) {
        answer = outOfMemory();
        last.clear();
    } catch (const std::exception& e) {
        answer = json{{"ok", false}, {"code", static_cast<int>(CMPI_RC_ERR_INVALID_PARAMETER)},
                      {"message", std::string("bad request: ") + e.what()}};
        last.clear();
    }
    write(last.empty() ? dumped(answer) : std::move(last));
}

} // namespace Cimom
