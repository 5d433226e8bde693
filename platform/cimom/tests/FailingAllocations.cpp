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

// Every form but the aligned ones (which no code here uses), so that each
// allocation is freed by the same allocator that made it.
namespace {

void* allocate(std::size_t n)
{
    size_t from = failingFrom.load(std::memory_order_relaxed);
    if (from != 0 && n >= from)
        return nullptr;
    return std::malloc(n ? n : 1);
}

void* allocateOrThrow(std::size_t n)
{
    if (void* p = allocate(n))
        return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t n)
{
    return allocateOrThrow(n);
}

void* operator new[](std::size_t n)
{
    return allocateOrThrow(n);
}

void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    return allocate(n);
}

void* operator new[](std::size_t n, const std::nothrow_t&) noexcept
{
    return allocate(n);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
