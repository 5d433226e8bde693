#ifndef KAV_KAV_SASENCLOSURE_H
#define KAV_KAV_SASENCLOSURE_H
// The classes of one storage box behind a SAS HBA: drive cage, enclosure,
// enclosure processor (its four-part status carries the box's overall, fan,
// power and temperature state), location, and the box's firmware. They read
// the box's record through its wrapper.

#include "KAV_SASElement.h"
#include "KAV_SASList.h"
#include "SasRecords.h"

namespace KAV {

class KAV_SASBoxElement : public KAV_SASElement {
public:
    KAV_SASBoxElement(const std::string& className, Logger& log, const std::string& nameSpace, SAS_LL_HBA* hba,
                      KAV_SASStorageBox* box)
        : KAV_SASElement(className, log, nameSpace), _cntlrIndex(hba != nullptr ? hba->Data.Index : 0),
          _index(box->stboxIndex), _hba(hba), _box(box)
    {
    }

protected:
    const VLR_STORAGE_SYSTEM& record() const { return _box->stbox->SsBox.RegStorSys; }
    // The class name, the HBA's and the box's numbers.
    std::string boxName() const;
    uint32_t _cntlrIndex, _index;
    SAS_LL_HBA* _hba;
    KAV_SASStorageBox* _box;
};

class KAV_SASDriveCage : public KAV_SASBoxElement {
public:
    static const std::string _name;
    KAV_SASDriveCage(Logger& log, const std::string& nameSpace, SAS_LL_HBA* hba, KAV_SASStorageBox* box)
        : KAV_SASBoxElement(_name, log, nameSpace, hba, box)
    {
    }

protected:
    void addKeys(CmpiCpp::CmpiObjectPath& path) override;
    void addProperties(CmpiCpp::CmpiInstance& inst) override;
};

class KAV_SASStorageEnclosure : public KAV_SASBoxElement {
public:
    static const std::string _name;
    KAV_SASStorageEnclosure(Logger& log, const std::string& nameSpace, SAS_LL_HBA* hba, KAV_SASStorageBox* box)
        : KAV_SASBoxElement(_name, log, nameSpace, hba, box)
    {
    }

protected:
    void addKeys(CmpiCpp::CmpiObjectPath& path) override;
    void addProperties(CmpiCpp::CmpiInstance& inst) override;
};

class KAV_SASStorageEnclosureProcessor : public KAV_SASBoxElement {
public:
    static const std::string _name;
    static const int DedicatedOther = 2;
    KAV_SASStorageEnclosureProcessor(Logger& log, const std::string& nameSpace, SAS_LL_HBA* hba,
                                     KAV_SASStorageBox* box)
        : KAV_SASBoxElement(_name, log, nameSpace, hba, box)
    {
    }

protected:
    void addKeys(CmpiCpp::CmpiObjectPath& path) override;
    void addProperties(CmpiCpp::CmpiInstance& inst) override;
};

class KAV_SASStorageEnclosureLocation : public KAV_SASBoxElement {
public:
    static const std::string _name;
    static const int EnclosureElementLocationTagDescBox = 19;
    KAV_SASStorageEnclosureLocation(Logger& log, const std::string& nameSpace, SAS_LL_HBA* hba,
                                    KAV_SASStorageBox* box)
        : KAV_SASBoxElement(_name, log, nameSpace, hba, box)
    {
    }

protected:
    void addKeys(CmpiCpp::CmpiObjectPath& path) override;
    void addProperties(CmpiCpp::CmpiInstance& inst) override;

private:
    std::string position() const;
};

class KAV_SASEnclosureFirmware : public KAV_SASBoxElement {
public:
    static const std::string _name;
    KAV_SASEnclosureFirmware(Logger& log, const std::string& nameSpace, SAS_LL_HBA* hba, KAV_SASStorageBox* box)
        : KAV_SASBoxElement(_name, log, nameSpace, hba, box)
    {
    }

protected:
    void addKeys(CmpiCpp::CmpiObjectPath& path) override;
    void addProperties(CmpiCpp::CmpiInstance& inst) override;

private:
    // The box's serial number; a box without one (a target-managed array
    // keeps none) is named as its other objects are, by the HBA's and its
    // own number, so that no two firmware identities share an empty key.
    std::string instanceID() const;
};

} // namespace KAV

#endif
