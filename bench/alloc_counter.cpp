// The benchmark binary's one replacement of global operator new: it counts allocations, so
// a benchmark can report how many a step makes (the hot paths are meant to make none), and
// the bytes they hold, so a long run can show that what it holds stays flat.
#include "alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__APPLE__)
#include <malloc/malloc.h>
#else
#include <malloc.h>
#endif

namespace {
std::atomic<std::size_t> gAllocations{0};
std::atomic<std::size_t> gBytesHeld{0};

std::size_t UsableSize(void* p) noexcept
{
#if defined(_WIN32)
    return ::_msize(p);
#elif defined(__APPLE__)
    return ::malloc_size(p);
#else
    return ::malloc_usable_size(p);
#endif
}

void Release(void* p) noexcept
{
    if (p != nullptr)
        gBytesHeld.fetch_sub(UsableSize(p), std::memory_order_relaxed);
    std::free(p);
}
} // namespace

std::size_t th::bench::Allocations()
{
    return gAllocations.load(std::memory_order_relaxed);
}

std::size_t th::bench::BytesHeld()
{
    return gBytesHeld.load(std::memory_order_relaxed);
}

[[gnu::noinline]] void* operator new(std::size_t size)
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        gBytesHeld.fetch_add(UsableSize(p), std::memory_order_relaxed);
        return p;
    }
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return ::operator new(size);
}

[[gnu::noinline]] void operator delete(void* p) noexcept
{
    Release(p);
}

[[gnu::noinline]] void operator delete[](void* p) noexcept
{
    Release(p);
}

[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept
{
    Release(p);
}

[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept
{
    Release(p);
}
