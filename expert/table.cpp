#include "expert/table.h"

#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#define TWOPLY_HUGE_PAGES 1
#endif

namespace twoply::expert {

namespace {

const std::size_t kMebibyte = std::size_t{1} << 20;

// An entry of the current search outranks any of an older one.
const int kCurrentSearchBonus = 256;

#ifdef TWOPLY_HUGE_PAGES
// Probes land anywhere in the table: with pages of 4 kB nearly every one
// also misses the address cache. Where the system offers pages of 2 MB for
// the asking (Linux), a table of that size or more is laid out on them.
const std::size_t kHugePage = std::size_t{2} << 20;
#endif

void* allocateBuckets(std::size_t bytes) {
    void* block = nullptr;
#ifdef TWOPLY_HUGE_PAGES
    if (bytes >= kHugePage) {
        block = std::aligned_alloc(kHugePage, bytes);
        if (block != nullptr) {
            madvise(block, bytes, MADV_HUGEPAGE);
        }
    }
#endif
    if (block == nullptr) {
        block = std::aligned_alloc(64, bytes);
    }
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

}  // namespace

void Table::Release::operator()(Bucket* block) const {
    std::free(block);
}

Table::Table(std::size_t mebibytes) : bucketCount(0), age(0) {
    // More than half the address space cannot be had: refused before the
    // sum can overflow.
    const std::size_t largest = (static_cast<std::size_t>(-1) / 2) / kMebibyte;
    if (mebibytes > largest) {
        throw std::bad_alloc();
    }
    const std::size_t fitting = mebibytes * (kMebibyte / sizeof(Bucket));
    if (fitting == 0) {
        return;
    }
    bucketCount = 1;
    while (bucketCount * 2 <= fitting) {
        bucketCount *= 2;
    }
    buckets.reset(static_cast<Bucket*>(allocateBuckets(bucketCount * sizeof(Bucket))));
    clear();
}

void Table::clear() {
    if (bucketCount != 0) {
        std::memset(static_cast<void*>(buckets.get()), 0, bucketCount * sizeof(Bucket));
    }
    age = 0;
}

void Table::store(std::uint64_t key, int score, int depth, int move, Bound bound) {
    if (bucketCount == 0) {
        return;
    }
    Bucket& bucket = buckets[key & (bucketCount - 1)];
    Slot* target = nullptr;
    int leastWorth = 0;
    for (Slot& slot : bucket.slots) {
        const std::uint64_t data = slot.data.load(std::memory_order_relaxed);
        const std::uint64_t check = slot.check.load(std::memory_order_relaxed);
        const Bound held = boundOf(data);
        if ((check ^ data) == key && held != Bound::None) {
            // A shallower result of this search does not push out a deeper
            // one, unless it is exact.
            if (ageOf(data) == age && depth < depthOf(data) && bound != Bound::Exact) {
                return;
            }
            target = &slot;
            break;
        }
        const int worth = held == Bound::None
                              ? -1
                              : depthOf(data) + (ageOf(data) == age ? kCurrentSearchBonus : 0);
        if (target == nullptr || worth < leastWorth) {
            target = &slot;
            leastWorth = worth;
        }
    }
    const std::uint64_t data = pack(score, depth, move, bound, age);
    target->check.store(key ^ data, std::memory_order_relaxed);
    target->data.store(data, std::memory_order_relaxed);
}

}  // namespace twoply::expert
