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

const std::string& str(const json& request, const char* key)
{
    auto it = request.find(key);
    if (it == request.end() || !it->is_string())
        throw badValue(std::string("the request has no ") + key);
    return checkedName(it->get_ref<const std::string&>());
}

// A name the request may give, into keep (left empty where it gives none).
void optional(const json& request, const char* key, std::string& keep)
{
    if (!request.contains(key) || request[key].is_null())
        return;
    keep = checkedName(request[key].get<std::string>());
}

// Whether a value's text (a string's, a reference's, a date-time's, an
// array's elements') holds a NUL.
bool holdsNul(const json& v)
{
    if (v.is_string())
        return v.get_ref<const std::string&>().find('\0') != std::string::npos;
    return v.is_array() && std::any_of(v.begin(), v.end(), [](const json& e) { return holdsNul(e); });
}

// A named value a request gives (a new instance's property, a method's
// argument), read by its declared type.
struct Given {
    std::string name;
    CMPIData data;
};

// The values of a request's list, each refused as it is read where it holds
// what CMPI cannot carry; into, whatever is thrown, holds what was read.
void readGiven(const json& list, std::vector<Given>& into)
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
        into.push_back({std::move(n), nullData()});
        try {
            into.back().data = jsonToData(p);
        } catch (const CmpiStatus& s) {
            if (s.getRC() != CMPI_RC_ERR_TYPE_MISMATCH)
                throw;
            throw CmpiStatus(CMPI_RC_ERR_TYPE_MISMATCH, "the " + into.back().name + " given: " + s.getMsg());
        }
    }
}

enum class Op {
    Enumerate,
    EnumerateNames,
    Get,
    Create,
    Modify,
    Delete,
    Associators,
    AssociatorNames,
    References,
    ReferenceNames,
    Invoke,
    GetClass,
    EnumerateClasses,
    EnumerateClassNames,
    GetQualifier,
    EnumerateQualifiers,
    Restart,
    Ping,
};

const std::pair<const char*, Op> operations[] = {
    {"enumerate", Op::Enumerate},
    {"enumerateNames", Op::EnumerateNames},
    {"get", Op::Get},
    {"create", Op::Create},
    {"modify", Op::Modify},
    {"delete", Op::Delete},
    {"associators", Op::Associators},
    {"associatorNames", Op::AssociatorNames},
    {"references", Op::References},
    {"referenceNames", Op::ReferenceNames},
    {"invoke", Op::Invoke},
    {"getClass", Op::GetClass},
    {"enumerateClasses", Op::EnumerateClasses},
    {"enumerateClassNames", Op::EnumerateClassNames},
    {"getQualifier", Op::GetQualifier},
    {"enumerateQualifiers", Op::EnumerateQualifiers},
    {"restart", Op::Restart},
    {"ping", Op::Ping},
};

// A request read whole as it enters, into what its operation is asked
// with, so that what answers it reads no JSON. Each operation's fields are
// read in the order its answer always took them, so that a request wrong
// in two ways is refused for the same one.
struct Request {
    Op op = Op::Ping;
    // Paths with their reference keys named (see refKeysOf); names then
    // come as {"path": text, "refKeys": {...}}.
    bool refKeys = false;
    PathHolder path{nullptr}; // an instance operation's (an enumeration's: its class)
    std::string nameSpace, cls; // a class operation's
    bool ofClass = false; // associations of a class, not of an instance
    Props properties; // the property list asked for (null: every property)
    ClassFlags flags; // a class operation's
    bool deepInheritance = false;
    std::string assocClass, resultClass, role, resultRole; // (empty: not given)
    std::string method, qualifier;
    std::vector<Given> values; // a new instance's properties, a method's arguments

    Request() = default;
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;
    ~Request()
    {
        for (Given& g : values)
            freeData(g.data);
    }
    void read(const json& request);
    bool names() const
    {
        return op == Op::EnumerateNames || op == Op::AssociatorNames || op == Op::ReferenceNames ||
               op == Op::EnumerateClassNames;
    }
};

void Request::read(const json& request)
{
    const std::string& name = str(request, "op");
    auto known = std::find_if(std::begin(operations), std::end(operations),
                              [&](const std::pair<const char*, Op>& o) { return name == o.first; });
    if (known == std::end(operations))
        throw badValue("unknown operation \"" + name + "\"");
    op = known->second;
    auto keys = request.find("refKeys");
    refKeys = keys != request.end() && *keys == true;
    switch (op) {
    case Op::Enumerate:
    case Op::EnumerateNames:
        path.op = newObjectPath(str(request, "namespace"), str(request, "class"));
        properties = propertyList(request);
        break;
    case Op::Get:
        path.op = parseObjectPath(str(request, "path"));
        properties = propertyList(request);
        break;
    case Op::Create:
    case Op::Modify:
        path.op = parseObjectPath(str(request, "path"));
        readGiven(request.value("properties", json()), values);
        if (op == Op::Modify)
            properties = propertyList(request, "propertyList");
        break;
    case Op::Delete:
        path.op = parseObjectPath(str(request, "path"));
        break;
    case Op::Associators:
    case Op::AssociatorNames:
    case Op::References:
    case Op::ReferenceNames:
        ofClass = !request.contains("path");
        if (ofClass) {
            // Of a class: classes, from the repository, whole (there is no
            // LocalOnly), without qualifiers unless asked.
            flags = classFlags(request);
            flags.localOnly = false;
            flags.includeQualifiers = flag(request, "includeQualifiers", false);
        } else {
            path.op = parseObjectPath(str(request, "path"));
            properties = propertyList(request);
        }
        optional(request, "assocClass", assocClass);
        optional(request, "resultClass", resultClass);
        optional(request, "role", role);
        optional(request, "resultRole", resultRole);
        if (ofClass) {
            nameSpace = str(request, "namespace");
            cls = str(request, "class");
        }
        break;
    case Op::Invoke:
        path.op = parseObjectPath(str(request, "path"));
        method = str(request, "method");
        readGiven(request.value("args", json()), values);
        break;
    case Op::GetClass:
        nameSpace = str(request, "namespace");
        cls = str(request, "class");
        flags = classFlags(request);
        break;
    case Op::EnumerateClasses:
    case Op::EnumerateClassNames:
        if (request.contains("class") && !request["class"].is_null())
            cls = str(request, "class");
        nameSpace = str(request, "namespace");
        deepInheritance = flag(request, "deepInheritance", false);
        flags = classFlags(request);
        break;
    case Op::GetQualifier:
        nameSpace = str(request, "namespace");
        qualifier = str(request, "name");
        break;
    case Op::EnumerateQualifiers:
        nameSpace = str(request, "namespace");
        break;
    case Op::Restart:
    case Op::Ping:
        break;
    }
}

// A class name given or not, as the object manager takes it.
const char* given(const std::string& name)
{
    return name.empty() ? nullptr : name.c_str();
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
    // (Most answers' members are only this: written as they are. A null
    // answer is one that has no member but "ok":true. The head itself is
    // returned, with its room: not a copy of it.)
    bool onlyOk = answer.is_null();
    if (!onlyOk && answer.size() == 1) {
        auto ok = answer.find("ok");
        onlyOk = ok != answer.end() && *ok == true;
    }
    if (onlyOk) {
        head.append(",\"ok\":true}");
        return head;
    }
    std::string rest = dumped(answer);
    head.append(rest.size() > 2 ? "," : "").append(rest, 1, std::string::npos);
    return head;
}

// Collects the items of one answer and hands them on piece by piece, as
// the text of each message.
class Pieces {
public:
    Pieces(const char* key, const Server::PieceWriter& write) : _key(key), _write(write)
    {
        // (Made as long as this thread's last answer at once, not grown
        // and copied item by item: the items are written inside the
        // provider's call. A short last answer's text is taken as it is,
        // with its room.)
        _text.swap(keptText);
        _text.clear();
        _text.reserve(std::min(lastLength, firstRoom));
        start();
    }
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
    // Once the answer's last text has gone: its room is kept for this
    // thread's next answer, while it is short.
    static void keep(std::string& text)
    {
        if (text.capacity() <= keptRoom && text.capacity() > keptText.capacity())
            keptText.swap(text);
    }
    // The last piece: the answer itself, with the items not sent yet.
    std::string finish(const json& answer)
    {
        _text += ']';
        lastLength = _text.size() + 64;
        return closedWith(std::move(_text), answer);
    }

private:
    // The length of the last piece this thread finished, and a little for
    // what closes it.
    static thread_local size_t lastLength;
    // The most the next piece is made room for ahead, and the first (as
    // long as the last answer's, which may have been a long one's).
    static constexpr size_t pieceRoom = 1 << 20, firstRoom = 64 << 10;
    // The text of this thread's last answer, kept for the next while it
    // takes no more than keptRoom.
    static thread_local std::string keptText;
    static constexpr size_t keptRoom = 16 << 10;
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

thread_local size_t Pieces::lastLength = 0;
thread_local std::string Pieces::keptText;

} // namespace

void Server::answer(const json& request, const std::string& principal, const PieceWriter& write)
{
    OmContext* octx = _om.requestContext(principal);
    struct Ctx {
        OmContext* c;
        ~Ctx() { deleteContext(c); }
    } holder{octx};
    const CMPIContext* ctx = contextOf(octx);
    // Null while the answer has no member but "ok":true (as most have):
    // no tree made for it.
    json answer;
    auto member = [&answer](const char* name) -> json& {
        if (answer.is_null())
            answer["ok"] = true;
        return answer[name];
    };
    std::string last; // the last piece's text, where items were collected
    try {
        Request r;
        r.read(request);
        const bool refKeys = r.refKeys;
        const bool names = r.names();
        switch (r.op) {
        case Op::Enumerate:
        case Op::EnumerateNames: {
            Pieces items(names ? "paths" : "instances", write);
            _om.enumerate(ctx, r.path.op, r.properties.get(), names, [&](const CMPIData& d) {
                items.add([&](std::string& out) {
                    if (names)
                        writeName(out, static_cast<const CMPIObjectPath*>(d.value.ref), refKeys);
                    else
                        writeInstance(out, d.value.inst, refKeys);
                });
            });
            last = items.finish(answer);
            break;
        }
        case Op::Get: {
            // The instance is written once the provider's call has returned,
            // so that its writing is not done under the provider's locks
            // (where every other request into the provider waits for it):
            // kept as delivered where it can be, and written at once where
            // it cannot.
            Pieces items("instances", write);
            DeliveredInstance delivered;
            bool kept = false;
            _om.getInstance(ctx, r.path.op, r.properties.get(), [&](const CMPIData& d) {
                if (kept || items.count() > 0)
                    return;
                kept = delivered.keep(d.value.inst);
                if (!kept)
                    items.add([&](std::string& out) { writeInstance(out, d.value.inst, refKeys); });
            });
            if (const CMPIInstance* inst = kept ? delivered.settle() : nullptr)
                items.add([&](std::string& out) { writeInstance(out, inst, refKeys); });
            last = items.finish(answer);
            break;
        }
        case Op::Create:
        case Op::Modify: {
            InstanceHolder held(newInstance(r.path.op));
            CMPIInstance* inst = held.get();
            for (Given& g : r.values)
                inst->ft->setProperty(inst, g.name.c_str(), (g.data.state & CMPI_nullValue) ? nullptr : &g.data.value,
                                      g.data.type);
            if (r.op == Op::Create) {
                PathHolder made(_om.createInstance(ctx, r.path.op, inst));
                member("path") = CmpiCpp::CmpiObjectPath(static_cast<const CMPIObjectPath*>(made.op)).str();
                if (refKeys)
                    member("refKeys") = refKeysOf(made.op);
            } else {
                _om.modifyInstance(ctx, r.path.op, inst, r.properties.get());
            }
            break;
        }
        case Op::Delete:
            _om.deleteInstance(ctx, r.path.op);
            break;
        case Op::Associators:
        case Op::AssociatorNames:
        case Op::References:
        case Op::ReferenceNames:
            if (r.ofClass) {
                Pieces items(names ? "classNames" : "classes", write);
                classAssociations(_om, r.nameSpace, r.cls, r.op == Op::References || r.op == Op::ReferenceNames,
                                  names, r.assocClass, r.resultClass, r.role, r.resultRole, r.flags,
                                  [&](json&& c) { items.add([&](std::string& out) { out += dumped(c); }); });
                last = items.finish(answer);
            } else {
                ObjectManager::AssocOp what = r.op == Op::Associators       ? ObjectManager::Associators
                                              : r.op == Op::AssociatorNames ? ObjectManager::AssociatorNames
                                              : r.op == Op::References      ? ObjectManager::References
                                                                            : ObjectManager::ReferenceNames;
                Pieces items(names ? "paths" : "instances", write);
                _om.associations(what, ctx, r.path.op, given(r.assocClass), given(r.resultClass), given(r.role),
                                 given(r.resultRole), r.properties.get(), [&](const CMPIData& d) {
                                     if (d.type == CMPI_ref)
                                         items.add([&](std::string& out) {
                                             writeName(out, static_cast<const CMPIObjectPath*>(d.value.ref), refKeys);
                                         });
                                     else if (d.type == CMPI_instance)
                                         items.add(
                                             [&](std::string& out) { writeInstance(out, d.value.inst, refKeys); });
                                 });
                last = items.finish(answer);
            }
            break;
        case Op::Invoke: {
            std::unique_ptr<CMPIArgs, Released> inHeld(newArgs()), outHeld(newArgs());
            CMPIArgs* in = inHeld.get();
            CMPIArgs* out = outHeld.get();
            for (Given& g : r.values)
                in->ft->addArg(in, g.name.c_str(), (g.data.state & CMPI_nullValue) ? nullptr : &g.data.value,
                               g.data.type);
            CMPIData ret = _om.invokeMethod(ctx, r.path.op, r.method.c_str(), in, out);
            member("return") = dataToJson(ret, refKeys);
            freeData(ret);
            std::string outText;
            putNamedValues(
                outText, out->ft->getArgCount(out, nullptr),
                [&](CMPICount i, std::string_view& name, std::unique_ptr<CMPIString, Released>& held) {
                    return namedThrough([&](CMPIString** s) { return out->ft->getArgAt(out, i, s, nullptr); }, name,
                                        held);
                },
                refKeys);
            member("out") = json::parse(outText);
            break;
        }
        case Op::GetClass: {
            // (Kept as written: a class asked again the same way is not
            // written again.)
            std::shared_ptr<const std::string> text = getClassText(_om, r.nameSpace, r.cls, r.flags);
            last = closedWith("{\"class\":" + *text, answer);
            break;
        }
        case Op::EnumerateClasses:
        case Op::EnumerateClassNames: {
            Pieces items(names ? "classNames" : "classes", write);
            enumerateClasses(_om, r.nameSpace, r.cls, r.deepInheritance, names, r.flags,
                             [&](json&& c) { items.add([&](std::string& out) { out += dumped(c); }); });
            last = items.finish(answer);
            break;
        }
        case Op::GetQualifier:
            member("qualifier") = getQualifier(_om, r.nameSpace, r.qualifier);
            break;
        case Op::EnumerateQualifiers:
            member("qualifiers") = enumerateQualifiers(_om, r.nameSpace);
            break;
        case Op::Restart:
            _om.requestRestart();
            _om.waitForRestart();
            break;
        case Op::Ping:
            member("delivered") = _om.deliveredCount();
            break;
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
    if (!last.empty()) {
        write(std::move(last));
        Pieces::keep(last);
    } else {
        write(answer.is_null() ? std::string("{\"ok\":true}") : dumped(answer));
    }
}

} // namespace Cimom
