#ifndef KAV_DMIQNZREDUNDANTROM_H
#define KAV_DMIQNZREDUNDANTROM_H
#include "DmiElement.h"

// Type 193: The backup ROM image.
class KAV_EXPORT DmiQNZRedundantROM : public DmiElement {
public:
    explicit DmiQNZRedundantROM(const DmiElement& e);
    void print() override;
    void decode() override;

    bool available;
    std::string date;
    std::string bootblock;
    std::string firmwareversion;
};
#endif
