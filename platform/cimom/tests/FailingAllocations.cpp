// (A translation unit of its own, so that no caller sees free() meet what
// operator new returned.)

#include "FailingAllocations.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

std::atomic<size_t> failingFrom(0); // 0: none fails
std::atomic<size_t> failingIn(0);   // the allocations left to the one that fails; 0: none
std::atomic<size_t> held(0);        // what operator new's allocations hold

} // namespace

namespace CimomTest {

FailingAllocations::FailingAllocations(size_t from)
{
    failingFrom = from;
}

FailingAllocations::FailingAllocations(Nth nth)
{
    failingIn = nth.n;
}

FailingAllocations::~FailingAllocations()
{
    failingFrom = 0;
    failingIn = 0;
}

bool FailingAllocations::failed() const
{
    return failingIn == 0;
}

size_t allocatedBytes()
{
    return held;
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
    // (Counted down to 1, which fails, and left at 0.)
    for (size_t left = failingIn.load(); left != 0;)
        if (failingIn.compare_exchange_weak(left, left - 1)) {
            if (left == 1)
                return nullptr;
            break;
        }
    void* p = std::malloc(n ? n : 1);
    if (p)
        held += malloc_usable_size(p);
    return p;
}

void release(void* p)
{
    if (p)
        held -= malloc_usable_size(p);
    std::free(p);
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
    release(p);
}

void operator delete[](void* p) noexcept
{
    release(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    release(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    release(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    release(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    release(p);
}
