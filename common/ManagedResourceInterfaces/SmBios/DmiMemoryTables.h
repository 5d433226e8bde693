#ifndef KAV_DMIMEMORYTABLES_H
#define KAV_DMIMEMORYTABLES_H
// The code-to-text tables of the memory records (internal to the library).
#include <cstddef>
#include <string>

namespace DmiMemoryTables {
extern const char* const LocationsStrings[15];
extern const char* const useStrings[8];
extern const char* const memCorrectStrings[8];
extern const char* const formFactorStrings[16];
extern const char* const memoryTypesStrings[27];

template <typename E, size_t N>
void lookup(const char* const (&table)[N], unsigned code, E& value, std::string& text)
{
    value = static_cast<E>(code);
    if (code < N)
        text = table[code];
}
} // namespace DmiMemoryTables
#endif
