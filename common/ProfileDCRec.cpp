#include "ProfileDCRec.h"

namespace KAV {

PRPDCRec::PRPDCRec()
    : _Id(0)
{
}

PRPDCRec::PRPDCRec(int id, const std::string& regName, const std::string& NameSpaces, const char* const* ClassNames,
    const char* const* ClassTypes, const int* ClassLevels)
    : _Id(id)
    , _registeredName(regName)
    , _CollectionNameSpaces(NameSpaces)
{
    for (; ClassNames != nullptr && *ClassNames != nullptr; ++ClassNames)
        _CollectionClassNames.push_back(*ClassNames);
    for (; ClassTypes != nullptr && *ClassTypes != nullptr; ++ClassTypes)
        _CollectionClassTypes.push_back(*ClassTypes);
    for (; ClassLevels != nullptr && *ClassLevels != -1; ++ClassLevels)
        _CollectionClassLevels.push_back(*ClassLevels);
}

PRPDCRec::PRPDCRec(const PRPDCRec& other)
    : _Id(other._Id)
    , _registeredName(other._registeredName)
    , _CollectionNameSpaces(other._CollectionNameSpaces)
    , _CollectionClassNames(other._CollectionClassNames)
    , _CollectionClassTypes(other._CollectionClassTypes)
    , _CollectionClassLevels(other._CollectionClassLevels)
{
}

} // namespace KAV
