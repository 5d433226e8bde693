// The rules of the kept subscriptions (see Subscriptions.h), and the
// object manager's answers of them as associations.

#include "Subscriptions.h"

#include <algorithm>
#include <sstream>

#include "CimomInternal.h"
#include "CmpiCpp.h"
#include "ObjectManager.h"
#include "OmObjects.h"

using CmpiCpp::CmpiStatus;

namespace Cimom {

std::string queryClass(const std::string& query)
{
    std::istringstream in(query);
    std::string word;
    while (in >> word)
        if (sameName(word, "FROM")) {
            std::string cls;
            in >> cls;
            return cls;
        }
    return std::string();
}

bool isSubscriptionRole(const std::string& name)
{
    return std::any_of(std::begin(subscriptionRoles), std::end(subscriptionRoles),
                       [&](const char* r) { return sameName(name, r); });
}

bool selectsBy(bool subscription, bool filter, const std::string& property)
{
    static const char* const ofFilter[] = {"Query", "QueryLanguage", "SourceNamespace", "SourceNamespaces"};
    if (subscription)
        return isSubscriptionRole(property);
    return filter && std::any_of(std::begin(ofFilter), std::end(ofFilter),
                                 [&](const char* s) { return sameName(property, s); });
}

CMPIObjectPath* resolvedReference(const CMPIData& d, const CMPIObjectPath* holder)
{
    PathHolder p(referencedPath(d));
    if (p.op == nullptr)
        return nullptr;
    const bool noNameSpace = pathNameSpace(p.op).empty();
    const bool noHost = pathHost(p.op).empty() && !pathHost(holder).empty();
    if (!noNameSpace && !noHost)
        return nullptr;
    if (noNameSpace)
        p.op->ft->setNameSpace(p.op, pathNameSpace(holder).c_str());
    if (noHost)
        p.op->ft->setHostname(p.op, pathHost(holder).c_str());
    return p.release();
}

CMPIObjectPath* resolvedRoleKeys(const CMPIObjectPath* op)
{
    PathHolder out(nullptr);
    for (const char* role : subscriptionRoles) {
        CMPIStatus st = {CMPI_RC_OK, nullptr};
        CMPIData d = op->ft->getKey(op, role, &st);
        if (st.rc != CMPI_RC_OK)
            continue;
        PathHolder r(resolvedReference(d, op));
        if (r.op == nullptr)
            continue;
        if (out.op == nullptr)
            out.op = op->ft->clone(op, nullptr);
        CMPIValue v;
        v.ref = r.op;
        out.op->ft->addKey(out.op, role, &v, CMPI_ref);
    }
    return out.release();
}

void resolveRoles(CMPIInstance* sub)
{
    PathHolder path(sub->ft->getObjectPath(sub, nullptr));
    for (const char* role : subscriptionRoles) {
        CMPIStatus st = {CMPI_RC_OK, nullptr};
        CMPIData d = sub->ft->getProperty(sub, role, &st);
        if (st.rc != CMPI_RC_OK || d.type != CMPI_ref)
            continue; // (refused as its selection is read)
        PathHolder r(resolvedReference(d, path.op));
        if (r.op == nullptr)
            continue;
        CMPIValue v;
        v.ref = r.op;
        sub->ft->setProperty(sub, role, &v, CMPI_ref);
    }
}

size_t Selection::bytes() const
{
    const size_t ownQuery = query && !sharesQuery ? query->text.size() + query->lang.size() : 0;
    return sizeof(Selection) + sourceNs.size() + queryClass.size() + ownQuery + handler.size() + handlerKey.size();
}

Selection selectionOf(const InstanceStore& store, const Selections& active, const CMPIInstance* subscription)
{
    CmpiCpp::CmpiInstance sub(subscription);
    CmpiCpp::CmpiObjectPath filterPath = CmpiCpp::CmpiObjectPath(sub.getProperty("Filter"));
    CmpiCpp::CmpiObjectPath handlerPath = CmpiCpp::CmpiObjectPath(sub.getProperty("Handler"));
    Selection s;
    s.sourceNs = sub.getPath().getNameSpace().str();
    SubscriptionQuery query;
    query.lang = "WQL";
    // Read where it is kept: no copy of the filter is made.
    const InstanceStore::Kept* filter = store.find(filterPath.toCMPI());
    if (filter == nullptr)
        throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND, "no filter " + filterPath.str());
    const InstanceStore::Kept* handler = store.find(handlerPath.toCMPI());
    if (handler == nullptr)
        throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND, "no handler " + handlerPath.str());
    const CMPIInstance* f = filter->inst;
    auto property = [&](const char* name) {
        CMPIStatus st = {CMPI_RC_OK, nullptr};
        CMPIData d = f->ft->getProperty(f, name, &st);
        return st.rc == CMPI_RC_OK ? d : nullData();
    };
    auto text = [&](const CMPIData& d, std::string& out) {
        if (d.type != CMPI_string || (d.state & CMPI_nullValue) || d.value.string == nullptr)
            return false;
        out = chars(d.value.string);
        return true;
    };
    if (!text(property("Query"), query.text))
        throw CmpiStatus(CMPI_RC_ERR_INVALID_QUERY, "the filter " + filterPath.str() + " has no Query");
    text(property("QueryLanguage"), query.lang);
    // The first of its SourceNamespaces where it names one, else its
    // SourceNamespace (which the former replaces).
    const CMPIData many = property("SourceNamespaces");
    const bool first = many.type == CMPI_stringA && !(many.state & CMPI_nullValue) && many.value.array &&
                       many.value.array->ft->getSize(many.value.array, nullptr) > 0 &&
                       text(many.value.array->ft->getElementAt(many.value.array, 0, nullptr), s.sourceNs);
    if (!first)
        text(property("SourceNamespace"), s.sourceNs);
    s.queryClass = queryClass(query.text);
    if (s.queryClass.empty())
        throw CmpiStatus(CMPI_RC_ERR_INVALID_QUERY, "no class in \"" + query.text + "\"");
    // The query of another subscription to the filter, where it is the
    // same (all that the active subscriptions' writers change is under the
    // store's lock).
    if (std::optional<uint64_t> other = store.firstSubscriptionNaming(*filter)) {
        auto o = active.find(*other);
        if (o != active.end() && o->second.query && o->second.query->text == query.text &&
            o->second.query->lang == query.lang) {
            s.query = o->second.query;
            s.sharesQuery = true;
        }
    }
    if (!s.query)
        s.query = std::make_shared<const SubscriptionQuery>(std::move(query));
    s.handler = handlerPath.str();
    s.handlerKey = store.keyOf(*handler);
    return s;
}

size_t HandlerTable::Entry::bytes() const
{
    // (Its node in the table with the allocations' overhead, and its texts.)
    return sizeof(void*) * 16 + key.size() + (destination ? destination->size() : 0);
}

std::optional<HandlerTable::Entry> HandlerTable::entryOf(const CMPIInstance* kept, const IsA& isA,
                                                        const InstanceStore& store)
{
    PathHolder path(kept->ft->getObjectPath(kept, nullptr));
    std::string hcls = pathClassName(path.op);
    if (!isA(hcls, "CIM_ListenerDestinationCIMXML") && !isA(hcls, "CIM_IndicationHandlerCIMXML"))
        return std::nullopt;
    Entry entry;
    CMPIStatus st = {CMPI_RC_OK, nullptr};
    CMPIData d = kept->ft->getProperty(kept, "Destination", &st);
    if (st.rc == CMPI_RC_OK && d.type == CMPI_string && !(d.state & CMPI_nullValue))
        entry.destination = chars(d.value.string);
    entry.key = store.keyOf(path.op);
    return entry;
}

void HandlerTable::update(Entry&& entry)
{
    auto h = _byKey.find(entry.key);
    if (h != _byKey.end())
        h->second = std::move(entry.destination);
}

const std::optional<std::string>* HandlerTable::find(const std::string& key) const
{
    auto h = _byKey.find(key);
    return h == _byKey.end() ? nullptr : &h->second;
}

// The kept subscriptions are associations (CIM_IndicationSubscription's
// roles Filter and Handler) between the kept filters and handlers they
// name, served here as no provider serves them. A subscription may be kept
// in another namespace than what it names: the store's index of what
// subscriptions name finds them all, at the cost of what is answered.
void ObjectManager::subscriptionsOf(const AssociationFilter& asked, const CMPIObjectPath* op, const Sink& sink) const
{
    const bool names = asked.what() == AssociatorNames || asked.what() == ReferenceNames;
    // Copied under the lock, handed on without it.
    DataList found;
    auto add = [&](const CMPIInstance* inst) {
        CMPIData d;
        d.state = CMPI_goodValue;
        PathHolder p(inst->ft->getObjectPath(inst, nullptr));
        if (names) {
            d.type = CMPI_ref;
            d.value.ref = p.op;
        } else {
            d.type = CMPI_instance;
            d.value.inst = const_cast<CMPIInstance*>(inst);
        }
        found.add(d);
    };
    {
        std::lock_guard<std::mutex> lock(_storeMutex);
        const InstanceStore::Kept* from = _store.find(op);
        if (from == nullptr)
            return;
        // (Read where they are kept: only what is answered is copied.)
        _store.forEachSubscriptionNaming(*from, [&](const CMPIInstance* sub) {
            PathHolder path(sub->ft->getObjectPath(sub, nullptr));
            if (!asked.ofClass(pathClassName(path.op)))
                return;
            PathHolder ends[2] = {PathHolder(referenceOf(sub, subscriptionRoles[0])),
                                  PathHolder(referenceOf(sub, subscriptionRoles[1]))};
            std::vector<AssociationFilter::End> named;
            for (size_t r = 0; r < 2; r++)
                if (ends[r].op)
                    named.push_back({subscriptionRoles[r], ends[r].op});
            asked.answer(
                named, [&](const CMPIObjectPath* end) { return _store.find(end) == from; }, [&] { add(sub); },
                [&](const CMPIObjectPath* far) {
                    if (const InstanceStore::Kept* end = _store.find(far))
                        add(end->inst);
                });
        });
    }
    for (const CMPIData& d : found.items)
        sink(d);
}

CMPIInstance* ObjectManager::findStored(const CmpiCpp::CmpiObjectPath& want) const
{
    std::lock_guard<std::mutex> lock(_storeMutex);
    const InstanceStore::Kept* k = _store.find(want.toCMPI());
    return k ? k->inst->ft->clone(k->inst, nullptr) : nullptr;
}

std::optional<HandlerTable::Entry> ObjectManager::handlerEntry(const CMPIInstance* kept) const
{
    return HandlerTable::entryOf(
        kept, [this](const std::string& cls, const std::string& base) { return classIsA(cls, base); }, _store);
}

void ObjectManager::activateSubscription(const CMPIContext* ctx, const Selection& selection, bool activate)
{
    std::string principal = "root";
    if (ctx) {
        CMPIStatus st = {CMPI_RC_OK, nullptr};
        CMPIData d = ctx->ft->getEntry(ctx, CMPIPrincipal, &st);
        if (st.rc == CMPI_RC_OK && d.type == CMPI_string && !(d.state & CMPI_nullValue))
            principal = chars(d.value.string);
    }
    const std::string& qcls = selection.queryClass;
    std::vector<const Registration*> regs;
    for (const Registration* r : registrationsFor(selection.sourceNs, KindIndication))
        if ((classIsA(r->cls, qcls) || classIsA(qcls, r->cls)) &&
            std::none_of(regs.begin(), regs.end(), [&](const Registration* o) { return o->provider == r->provider; }))
            regs.push_back(r);
    if (!activate) {
        for (const Registration* r : regs)
            filterCall(ctx, r->provider, r->cls, selection, principal, false);
        return;
    }
    size_t done = 0;
    try {
        for (; done < regs.size(); done++)
            filterCall(ctx, regs[done]->provider, regs[done]->cls, selection, principal, true);
    } catch (...) {
        // Those activated before are told the filter is gone again.
        while (done > 0) {
            done--;
            try {
                filterCall(ctx, regs[done]->provider, regs[done]->cls, selection, principal, false);
            } catch (...) {
                logQuietly(*this, [&] {
                    return "deactivating a refused subscription in " + regs[done]->provider + " failed";
                });
            }
        }
        throw;
    }
}

void ObjectManager::filterCall(const CMPIContext* ctx, const std::string& provider, const std::string& cls,
                               const Selection& selection, const std::string& principal, bool activate)
{
    Lease lease;
    std::shared_ptr<Module> m = module(provider, lease);
    if (m->nmi == nullptr)
        return;
    CMPISelectExp* se = newSelectExp(selection.query->text, selection.query->lang);
    struct SeHolder {
        CMPISelectExp* se;
        ~SeHolder() { se->ft->release(se); }
    } seh{se};
    PathHolder op(newObjectPath(selection.sourceNs, cls));
    CallScope scope;
    // The count of a provider's active filters, taken back should the call
    // it is for fail.
    auto count = [&](int by) {
        std::lock_guard<std::mutex> lock(_mutex);
        int& n = _activeFilters[provider];
        n = std::max(0, n + by);
        return n;
    };
    if (activate) {
        checkMI(m->nmi->ft->authorizeFilter(m->nmi, ctx, se, cls.c_str(), op.op, principal.c_str()));
        // This object manager never polls: a provider that asks for it
        // is told so in the log and still activated.
        CMPIStatus poll = m->nmi->ft->mustPoll(m->nmi, ctx, se, cls.c_str(), op.op);
        if (poll.rc != CMPI_RC_OK)
            log("provider " + provider + " asks to be polled for " + cls + " (" + CmpiStatus::rcName(poll.rc) +
                "); it is not");
        const bool first = count(1) == 1;
        try {
            checkMI(m->nmi->ft->activateFilter(m->nmi, ctx, se, cls.c_str(), op.op, first ? 1 : 0));
        } catch (...) {
            count(-1);
            throw;
        }
        if (first) {
            try {
                checkMI(m->nmi->ft->enableIndications(m->nmi, ctx));
            } catch (...) {
                count(-1);
                m->nmi->ft->deActivateFilter(m->nmi, ctx, se, cls.c_str(), op.op, 1);
                throw;
            }
        }
    } else {
        const bool last = count(-1) == 0;
        checkMI(m->nmi->ft->deActivateFilter(m->nmi, ctx, se, cls.c_str(), op.op, last ? 1 : 0));
        if (last)
            checkMI(m->nmi->ft->disableIndications(m->nmi, ctx));
    }
}

} // namespace Cimom
