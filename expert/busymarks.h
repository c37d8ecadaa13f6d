#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace twoply::expert {

// BusyMarks: the positions that the threads of one search to the end on
// many threads are searching right now, by their table keys, so that a
// thread that comes to a node where another is already busy with a move
// searches the node's other moves first and that one last, by when its
// result is most often in the shared table (the young brothers of a node
// are spread over the threads, as in ABDADA). A mark is a hint: a slot
// holds one key, a later mark of another key in the same slot replaces it
// and an unmark clears only its own key, so that a lost or stale mark
// changes only the order of the moves, never a result. Every thread of the
// search reads and writes it at once, without locks; the caller keeps it
// for the search.
class BusyMarks {
public:
    BusyMarks() {
        for (std::atomic<std::uint64_t>& slot : slots) {
            slot.store(kFree, std::memory_order_relaxed);
        }
    }

    bool busy(std::uint64_t key) const {
        return slotOf(key).load(std::memory_order_relaxed) == key;
    }
    void mark(std::uint64_t key) { slotOf(key).store(key, std::memory_order_relaxed); }
    void unmark(std::uint64_t key) {
        std::uint64_t held = key;
        slotOf(key).compare_exchange_strong(held, kFree, std::memory_order_relaxed);
    }

private:
    static constexpr int kSlotBits = 15;
    static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
    // No position's key (a mixed code, tablekeys.h) is all ones in practice;
    // a free slot read as busy would only reorder moves.
    static constexpr std::uint64_t kFree = ~std::uint64_t{0};

    std::atomic<std::uint64_t>& slotOf(std::uint64_t key) { return slots[key & (kSlots - 1)]; }
    const std::atomic<std::uint64_t>& slotOf(std::uint64_t key) const {
        return slots[key & (kSlots - 1)];
    }

    std::atomic<std::uint64_t> slots[kSlots];
};

}  // namespace twoply::expert
