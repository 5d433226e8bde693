#ifndef KAV_PATHASSOCIATION_H
#define KAV_PATHASSOCIATION_H
// The one shape of a two-ended association of the hardware providers. A
// module declares each class as a row (class name, the roles of the
// constructor's two ends, which of them comes first in the key order) and
// names it with the template:
//
//   constexpr AssociationRow RealizesFanRow = {"KAV_RealizesFan", "Dependent", "Antecedent", FirstEndFirst};
//   using KAV_RealizesFan = Association<RealizesFanRow>;
//
// Each end is either a managed instance of the same collection, whose path
// is asked for afresh on every call and which the association never owns,
// or a fixed path copied when the association is built. Two managed ends,
// one managed end and a fixed path, or two fixed paths: the constructor's
// arguments decide. The path has the two roles as reference keys in the
// row's order and the local host name; the instance repeats them as
// reference properties in the same order, then whatever addProperties of a
// derived class adds. getAssociatedPath gives the other end for either end
// and an empty path otherwise.

#include <memory>
#include <string>

#include "CmpiManagedInstance.h"
#include "KAVUtil.h"
#include "Logger.h"

namespace KAV {

enum AssociationKeyOrder { FirstEndFirst, SecondEndFirst };

struct AssociationRow {
    const char* className;
    const char* firstRole;  // the role of the constructor's first end
    const char* secondRole; // the role of its second end
    AssociationKeyOrder keyOrder;
    // getPath, getInstance and getAssociatedPath log their names at info.
    bool logCalls = false;
};

// One end: a managed instance (not owned) or a copy of a fixed path.
class KAV_EXPORT AssociationEnd {
public:
    AssociationEnd(CmpiManagedInstance* managed) : _managed(managed) {}
    AssociationEnd(const CmpiCpp::CmpiObjectPath& fixed) : _managed(nullptr), _fixed(new CmpiCpp::CmpiObjectPath(fixed)) {}
    CmpiCpp::CmpiObjectPath path() const { return _managed != nullptr ? _managed->getPath() : *_fixed; }
    CmpiManagedInstance* managed() const { return _managed; }

private:
    CmpiManagedInstance* _managed;
    std::shared_ptr<const CmpiCpp::CmpiObjectPath> _fixed;
};

class KAV_EXPORT EndAssociation : public CmpiManagedInstanceAssociation {
public:
    EndAssociation(const AssociationRow& row, Logger& log, const std::string& nameSpace, const AssociationEnd& first,
                   const AssociationEnd& second);
    ~EndAssociation() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_row.className); }
    CmpiCpp::CmpiObjectPath getAssociatedPath(const CmpiCpp::CmpiObjectPath& path) override;

    CmpiCpp::CmpiObjectPath firstEnd() const { return _first.path(); }
    CmpiCpp::CmpiObjectPath secondEnd() const { return _second.path(); }
    CmpiManagedInstance* firstManaged() const { return _first.managed(); }
    CmpiManagedInstance* secondManaged() const { return _second.managed(); }

protected:
    // Properties after the two references; none by default.
    virtual void addProperties(CmpiCpp::CmpiInstance&) {}
    Logger _log;

private:
    const AssociationRow& _row;
    const std::string _nameSpace;
    const AssociationEnd _first;
    const AssociationEnd _second;
};

template <const AssociationRow& Row, class Base = EndAssociation> class Association : public Base {
public:
    static const std::string _name;
    Association(Logger& log, const std::string& nameSpace, const AssociationEnd& first, const AssociationEnd& second)
        : Base(Row, log, nameSpace, first, second)
    {
    }
};

template <const AssociationRow& Row, class Base> const std::string Association<Row, Base>::_name = Row.className;

// The association of two fixed paths, by its older name.
template <const AssociationRow& Row> using PathAssociation = Association<Row>;

} // namespace KAV

#endif
