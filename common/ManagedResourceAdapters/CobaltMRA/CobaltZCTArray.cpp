#include "CobaltZCTArray.h"

CobaltZCTArray::CobaltZCTArray() {}

CobaltZCTArray::CobaltZCTArray(Logger& log) : _log(log)
{
    _log.appendLogSource(":CobaltZCTArray");
    _log.info("cxtor()");
}

CobaltZCTArray::~CobaltZCTArray()
{
    _log.info("dxtor()");
}

bool CBZCTArrayInVector(CobaltZCTArray& array, std::vector<CobaltZCTArray>& arrays)
{
    return findZCTArrayInVector(array.getArrayID(), arrays) >= 0;
}

void findNewCBZCTArrays(std::vector<CobaltZCTArray>& previous, std::vector<CobaltZCTArray>& current,
                        std::vector<CobaltZCTArray>& found)
{
    found.clear();
    for (CobaltZCTArray& a : current)
        if (!CBZCTArrayInVector(a, previous))
            found.push_back(a);
}

void findRemovedCBZCTArrays(std::vector<CobaltZCTArray>& previous, std::vector<CobaltZCTArray>& current,
                            std::vector<CobaltZCTArray>& removed)
{
    removed.clear();
    for (CobaltZCTArray& a : previous)
        if (!CBZCTArrayInVector(a, current))
            removed.push_back(a);
}

long findZCTArrayInVector(std::string arrayID, std::vector<CobaltZCTArray>& arrays)
{
    for (size_t i = 0; i < arrays.size(); ++i)
        if (arrays[i].getArrayID() == arrayID)
            return static_cast<long>(i);
    return -1;
}
