#ifndef CIMOM_TESTS_FAILINGALLOCATIONS_H
#define CIMOM_TESTS_FAILINGALLOCATIONS_H
// Allocations that fail on demand, as where memory has run out: the
// program that links FailingAllocations.cpp has its operator new replaced.

#include <cstddef>

namespace CimomTest {

// While one lives, every allocation through operator new of at least
// from bytes, on any thread, throws std::bad_alloc.
class FailingAllocations {
public:
    explicit FailingAllocations(size_t from);
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;
};

} // namespace CimomTest

#endif
