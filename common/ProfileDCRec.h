#ifndef KAV_PROFILEDCREC_H
#define KAV_PROFILEDCREC_H
// One configuration data collection: a product profile's name and the CIM
// classes whose instances make up that part of the configuration data,
// each with its type ("Instance" or "Association") and level.

#include <cstdint>
#include <string>
#include <vector>

#include "KAVExport.h"

namespace KAV {

class KAV_EXPORT PRPDCRec {
public:
    PRPDCRec();
    // The lists are read up to their terminators: the first null class name
    // or type, the first -1 level (0 is an ordinary level).
    PRPDCRec(int id, const std::string& regName, const std::string& NameSpaces, const char* const* ClassNames,
        const char* const* ClassTypes, const int* ClassLevels);
    // A copy starts without implementation lists: they belong to the record
    // a caller filled, and follow it only by assignment.
    PRPDCRec(const PRPDCRec& other);
    PRPDCRec& operator=(const PRPDCRec& other) = default;

    int getId() const { return _Id; }
    std::string getRegName() const { return _registeredName; }
    std::string getCollectionNameSpace() const { return _CollectionNameSpaces; }
    unsigned int getSizeofCollectionClassName() const
    {
        return static_cast<unsigned int>(_CollectionClassNames.size());
    }
    unsigned int getSizeofCollectionNameType() const { return static_cast<unsigned int>(_CollectionClassTypes.size()); }
    unsigned int getSizeofCollectionClassLevel() const
    {
        return static_cast<unsigned int>(_CollectionClassLevels.size());
    }
    unsigned int getSizeofImplementClassName() const { return static_cast<unsigned int>(_ImplementClassNames.size()); }
    // Positions are the caller's to keep below the list's size.
    std::string getCollectionClassName(unsigned int i) const { return _CollectionClassNames[i]; }
    std::string getCollectionNameType(unsigned int i) const { return _CollectionClassTypes[i]; }
    int getCollectionClassLevel(unsigned int i) const { return _CollectionClassLevels[i]; }
    std::string getImplementClassName(unsigned int i) const { return _ImplementClassNames[i]; }
    std::string getImplementClassType(unsigned int i) const { return _ImplementClassTypes[i]; }
    int getImplementClassLevel(unsigned int i) const { return _ImplementClassLevels[i]; }

    void setImplementClassNames(const std::string& name) { _ImplementClassNames.push_back(name); }
    void setImplementClassTypes(const std::string& type) { _ImplementClassTypes.push_back(type); }
    void setImplementClassLevels(int level) { _ImplementClassLevels.push_back(level); }

private:
    int32_t _Id;
    std::string _registeredName;
    std::string _CollectionNameSpaces;
    std::vector<std::string> _CollectionClassNames;
    std::vector<std::string> _CollectionClassTypes;
    std::vector<int32_t> _CollectionClassLevels;
    std::vector<std::string> _ImplementClassNames;
    std::vector<std::string> _ImplementClassTypes;
    std::vector<int32_t> _ImplementClassLevels;
};

} // namespace KAV

#endif
