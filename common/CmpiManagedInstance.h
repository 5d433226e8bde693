#ifndef KAV_CMPIMANAGEDINSTANCE_H
#define KAV_CMPIMANAGEDINSTANCE_H
// The base of every CIM object a provider publishes, and of the two kinds
// of association objects. A provider hands its objects to its
// CmpiManagedInstanceCollection, which owns them and answers the object
// manager's requests by calling these operations.
//
// Rules a derived class keeps, because the collection relies on them:
// getClassName() names the class of getPath(); getPath() gives equal paths
// on every call while the object stands for the same thing, with the local
// host name (KAVUtil::getHostName()) as host; getInstance() is called once
// per delivery. The collection calls these with its mutex held: they must
// not call back into their own collection.

#include <atomic>
#include <vector>

#include "AutoMutex.h"
#include "CmpiCpp.h"
#include "KAVExport.h"

namespace KAV {

class KAV_EXPORT CmpiManagedInstance {
public:
    CmpiManagedInstance();
    virtual ~CmpiManagedInstance();
    virtual CmpiCpp::CmpiObjectPath getPath() = 0;
    virtual CmpiCpp::CmpiInstance getInstance() = 0;
    // Runs an extrinsic method on this object; the default knows none and
    // throws CmpiStatus 17 (method not found) without a message.
    virtual void invokeMethod(const CmpiCpp::CmpiName& methodName, const CmpiCpp::CmpiArgs& in,
                              CmpiCpp::CmpiMethodResult& result);
    virtual CmpiCpp::CmpiName getClassName() = 0;

    // Invisible objects stay in their collection but no request sees them.
    // The worker flips the flag while requests read it, so it is atomic.
    bool visible() const { return _visible.load(std::memory_order_relaxed); }
    void setVisible(bool visible) { _visible.store(visible, std::memory_order_relaxed); }

private:
    CmpiManagedInstance(const CmpiManagedInstance&) = delete;
    CmpiManagedInstance& operator=(const CmpiManagedInstance&) = delete;
    std::atomic<bool> _visible;
};

// An association with two ends.
class KAV_EXPORT CmpiManagedInstanceAssociation : public CmpiManagedInstance {
public:
    // The path of the other end when path is one end's, else an empty path
    // (one made from the broker alone).
    virtual CmpiCpp::CmpiObjectPath getAssociatedPath(const CmpiCpp::CmpiObjectPath& path) = 0;
};

// An association with more than two ends.
class KAV_EXPORT CmpiManagedInstanceMultiAssociation : public CmpiManagedInstance {
public:
    // The paths of all the other ends, in the association's order, when
    // path is one end's; else an empty vector.
    virtual std::vector<CmpiCpp::CmpiObjectPath> getAssociatedPaths(const CmpiCpp::CmpiObjectPath& path) = 0;
};

} // namespace KAV

#endif
