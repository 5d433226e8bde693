#ifndef KAV_DMIOEMSTRINGS_H
#define KAV_DMIOEMSTRINGS_H
#include "DmiElement.h"

// Type 11.
class KAV_EXPORT DmiOemStrings : public DmiElement {
public:
    explicit DmiOemStrings(const DmiElement& e);
    void print() override;
    void decode() override;

    std::string productID;
};
#endif
