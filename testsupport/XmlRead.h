#ifndef KAV_TEST_XMLREAD_H
#define KAV_TEST_XMLREAD_H
// Reading CIM-XML documents parsed with libxml2 in tests: an attribute, the
// first element of a name anywhere below, a property's text.

#include <string>

#include <libxml/tree.h>

namespace KAVTest {

inline std::string xmlAttributeValue(const xmlNode* n, const char* name)
{
    xmlChar* v = n ? xmlGetProp(const_cast<xmlNode*>(n), reinterpret_cast<const xmlChar*>(name)) : nullptr;
    std::string s = v ? reinterpret_cast<const char*>(v) : "";
    xmlFree(v);
    return s;
}

inline const xmlNode* xmlFindElement(const xmlNode* n, const char* name)
{
    for (; n; n = n->next) {
        if (n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, reinterpret_cast<const xmlChar*>(name)) == 0)
            return n;
        if (const xmlNode* f = xmlFindElement(n->children, name))
            return f;
    }
    return nullptr;
}

// The text of a property element of the instance element, "<absent>" when
// it has none of that name.
inline std::string xmlPropertyText(const xmlNode* inst, const std::string& name)
{
    for (const xmlNode* p = inst ? inst->children : nullptr; p; p = p->next)
        if (p->type == XML_ELEMENT_NODE && xmlAttributeValue(p, "NAME") == name) {
            xmlChar* t = xmlNodeGetContent(const_cast<xmlNode*>(p));
            std::string s = t ? reinterpret_cast<const char*>(t) : "";
            xmlFree(t);
            return s;
        }
    return "<absent>";
}

} // namespace KAVTest

#endif
