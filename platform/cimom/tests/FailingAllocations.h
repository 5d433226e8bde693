#ifndef CIMOM_TESTS_FAILINGALLOCATIONS_H
#define CIMOM_TESTS_FAILINGALLOCATIONS_H
// Allocations that fail on demand, as where memory has run out: the
// program that links FailingAllocations.cpp has its operator new replaced.

#include <cstddef>

namespace CimomTest {

// While one lives, allocations through operator new fail (throw
// std::bad_alloc), on any thread: every one of at least from bytes, or
// only the nth from now.
class FailingAllocations {
public:
    explicit FailingAllocations(size_t from);
    struct Nth {
        size_t n; // 1: the next allocation
    };
    explicit FailingAllocations(Nth nth);
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;
    // Whether the nth has been reached (and failed).
    bool failed() const;
};

// What the allocations through operator new hold at this moment, in bytes.
size_t allocatedBytes();

} // namespace CimomTest

#endif
