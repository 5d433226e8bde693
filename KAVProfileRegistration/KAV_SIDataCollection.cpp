/*
 * Publishes a data collection whose list of implemented classes can grow while requests are
 * served. addImplementedClass() extends the record's name, type and level lists under the mutex,
 * and getInstance() copies them under the same mutex before it builds its answer. The id and the
 * registered name are read without the lock.
 */
#include "KAV_SIDataCollection.h"

#include <vector>

#include "AutoMutex.h"
#include "ProviderClass.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_SIDataCollection::_name = "KAV_SIDataCollection";

KAV_SIDataCollection::KAV_SIDataCollection(Logger& log, const std::string& nameSpace, const PRPDCRec& record)
    : _profileDCRecord(record), _nameSpace(nameSpace), _log(classLogger(log, _name))
{
    pthread_mutex_init(&_listMutex, nullptr);
    _log.info("KAV_SIDataCollection::KAV_SIDataCollection cxtor()");
}

KAV_SIDataCollection::~KAV_SIDataCollection()
{
    _log.info("dxtor()");
    pthread_mutex_destroy(&_listMutex);
}

// One lock covers all three additions, so a reader cannot meet a name whose type or level is still
// to come. There is no check for duplicates here; keeping a class from being added twice is up to
// the caller.
void KAV_SIDataCollection::addImplementedClass(const std::string& name, const std::string& type, int level)
{
    AutoMutex lock(&_listMutex);
    _profileDCRecord.setImplementClassNames(name);
    _profileDCRecord.setImplementClassTypes(type);
    _profileDCRecord.setImplementClassLevels(level);
}

CmpiObjectPath KAV_SIDataCollection::getPath()
{
    CmpiObjectPath path = classPath(_nameSpace, _name);
    // The "P" keeps these keys apart from those of the registered profiles: id 7 gives "QNZ:P7"
    // here and "QNZ:7" there.
    path.addKey("InstanceID", "QNZ:P" + std::to_string(getId()));
    return path;
}

CmpiInstance KAV_SIDataCollection::getInstance()
{
    _log.info("KAV_SIDataCollection::getInstance getInstance()");
    std::vector<std::string> names, types;
    std::vector<int> levels;
    {
        // The lock lasts only for this block, so the worker does not wait while the broker objects
        // are built from the copies.
        AutoMutex lock(&_listMutex);
        // The number of names bounds all three lists, which works because they are extended
        // together.
        for (unsigned i = 0; i < _profileDCRecord.getSizeofImplementClassName(); i++) {
            names.push_back(_profileDCRecord.getImplementClassName(i));
            types.push_back(_profileDCRecord.getImplementClassType(i));
            levels.push_back(_profileDCRecord.getImplementClassLevel(i));
        }
    }
    CmpiBroker broker(KAVUtil::getBroker());
    CmpiInstance inst = makeCmpiInstance(broker, getPath());
    std::string caption = _profileDCRecord.getRegName() + " Profile";
    inst.addProperty("Caption", caption);
    inst.addProperty("Description", caption);
    inst.addProperty("ElementName", caption);
    inst.addProperty("InstanceID", "QNZ:P" + std::to_string(getId()));
    // The count comes from the copy, so the arrays keep matching lengths even if the worker adds a
    // class meanwhile. Before the worker has run, n is 0 and three empty arrays are published.
    unsigned n = static_cast<unsigned>(names.size());
    CmpiArray an = makeCmpiArray(broker, n, CMPI_string);
    CmpiArray at = makeCmpiArray(broker, n, CMPI_string);
    CmpiArray al = makeCmpiArray(broker, n, CMPI_uint16);
    for (unsigned i = 0; i < n; i++) {
        an.setElementAt(i, names[i]);
        at.setElementAt(i, types[i]);
        al.setElementAt(i, static_cast<CMPIUint16>(levels[i]));
    }
    inst.addProperty("CollectionClassNames", an);
    inst.addProperty("CollectionClassNameTypes", at);
    inst.addProperty("CollectionClassLevels", al);
    return inst;
}

} // namespace KAV
