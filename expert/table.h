#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace twoply::expert {

// What a stored score says about the position's value.
enum class Bound : std::uint8_t {
    None = 0,   // an empty slot
    Upper = 1,  // the value is at most the score (every move failed low)
    Lower = 2,  // the value is at least the score (a move failed high)
    Exact = 3,
};

// One stored result: 16 bytes, four to a cache line.
struct TableEntry {
    std::uint64_t key;
    std::int32_t score;
    std::uint8_t depth;
    std::uint8_t move;  // kNoMove when none is known
    Bound bound;
    std::uint8_t age;  // the search that stored it, counted modulo 256
};

// Table: the transposition table, a power-of-two number of buckets of four
// entries, found by the low bits of the position's key and told apart by the
// whole key. Owns its memory, allocated once in the constructor, which throws
// std::bad_alloc when the size cannot be had; probe and store allocate
// nothing. A size of 0 MiB makes a table that stores nothing
// and finds nothing. Scores are stored as the search gives them; keeping win
// distances relative to the node is the search's concern.
//
// Threads: probe and store may be called from any number of threads at once,
// without locks. An entry is two words, the key XOR the data and the data,
// each read and written whole (relaxed atomics); a probe takes an entry only
// when its two words agree with the key, so that two stores racing on one
// slot, or a store racing a probe, leave at worst a slot that no key finds,
// never a torn entry taken for another position's. Storing the XOR costs a
// lone thread nothing: it finds and replaces exactly what a plain key would.
// clear(), nextSearch() and the destructor must not race anything.
class Table {
public:
    static constexpr std::uint8_t kNoMove = 0xff;

    // The largest power-of-two number of buckets that fits in mebibytes.
    explicit Table(std::size_t mebibytes);

    // Forgets every entry.
    void clear();
    // Starts a new search: entries of earlier searches are replaced first.
    void nextSearch() { ++age; }

    // The entry stored for the key, or false.
    bool probe(std::uint64_t key, TableEntry& found) const {
        if (bucketCount == 0) {
            return false;
        }
        const Bucket& bucket = buckets[key & (bucketCount - 1)];
        for (const Slot& slot : bucket.slots) {
            const std::uint64_t data = slot.data.load(std::memory_order_relaxed);
            const std::uint64_t check = slot.check.load(std::memory_order_relaxed);
            if ((check ^ data) == key && boundOf(data) != Bound::None) {
                found = unpack(key, data);
                return true;
            }
        }
        return false;
    }

    // Keeps a result: over the entry of the same key, else over the least
    // useful entry of the bucket (empty, then of an older search, then the
    // shallowest).
    void store(std::uint64_t key, int score, int depth, int move, Bound bound);

    // Asks the processor to fetch the key's bucket, ahead of a probe.
    void prefetch(std::uint64_t key) const {
        if (bucketCount != 0) {
            __builtin_prefetch(&buckets[key & (bucketCount - 1)]);
        }
    }

    std::size_t entryCount() const { return bucketCount * kBucketSize; }

private:
    static constexpr int kBucketSize = 4;

    // A TableEntry as two words: check = key ^ data, and data, which holds
    // the score in its low 32 bits, then depth, move, bound and age.
    struct Slot {
        std::atomic<std::uint64_t> check;
        std::atomic<std::uint64_t> data;
    };
    static_assert(sizeof(Slot) == sizeof(TableEntry), "a slot keeps the entry's 16 bytes");

    struct alignas(64) Bucket {
        Slot slots[kBucketSize];
    };

    static std::uint64_t pack(int score, int depth, int move, Bound bound, std::uint8_t age) {
        return static_cast<std::uint32_t>(score) |
               static_cast<std::uint64_t>(static_cast<std::uint8_t>(depth)) << 32 |
               static_cast<std::uint64_t>(static_cast<std::uint8_t>(move)) << 40 |
               static_cast<std::uint64_t>(bound) << 48 | static_cast<std::uint64_t>(age) << 56;
    }
    static Bound boundOf(std::uint64_t data) { return static_cast<Bound>((data >> 48) & 0xff); }
    static std::uint8_t depthOf(std::uint64_t data) {
        return static_cast<std::uint8_t>(data >> 32);
    }
    static std::uint8_t ageOf(std::uint64_t data) { return static_cast<std::uint8_t>(data >> 56); }
    static TableEntry unpack(std::uint64_t key, std::uint64_t data) {
        return TableEntry{
            key,           static_cast<std::int32_t>(static_cast<std::uint32_t>(data)),
            depthOf(data), static_cast<std::uint8_t>(data >> 40),
            boundOf(data), ageOf(data)};
    }

    // Frees the buckets however they were allocated.
    struct Release {
        void operator()(Bucket* block) const;
    };

    std::unique_ptr<Bucket[], Release> buckets;
    std::size_t bucketCount;
    std::uint8_t age;
};

}  // namespace twoply::expert
