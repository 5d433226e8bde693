#include "DmiOemStrings.h"

DmiOemStrings::DmiOemStrings(const DmiElement& e) : DmiElement(e)
{
    name = "Oem Strings";
}

void DmiOemStrings::decode()
{
    static const std::string tag = "Product ID: ";
    if (length <= 4)
        return;
    for (size_t off = 4; off < length; ++off) {
        uint8_t n = 0;
        if (!_get(off, n))
            break;
        std::string s = trim(_toString(n));
        if (s.find(tag) != std::string::npos)
            productID = s.substr(tag.size());
    }
}

void DmiOemStrings::print()
{
    DmiElement::print();
    _printField("Product ID", productID);
}
