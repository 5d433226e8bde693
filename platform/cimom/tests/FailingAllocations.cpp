// (A translation unit of its own, so that no caller sees free() meet what
// operator new returned.)

#include "FailingAllocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<size_t> failingFrom(0); // 0: none fails

} // namespace

namespace CimomTest {

FailingAllocations::FailingAllocations(size_t from)
{
    failingFrom = from;
}

FailingAllocations::~FailingAllocations()
{
    failingFrom = 0;
}

} // namespace CimomTest

void* operator new(std::size_t n)
{
    size_t from = failingFrom.load(std::memory_order_relaxed);
    if (from != 0 && n >= from)
        throw std::bad_alloc();
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
