#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

// The solver's threads (play/solve.h): the workers that search the moves
// side by side (each move's own search may have threads of its own,
// expert/bounded.h). Internal to the solver: no installed
// header names it.
namespace twoply::solving {

// The move numbers of a game nearest the centre first (a drop game's best
// move is most often there), ties to the left.
std::vector<int> centreFirst(int count);

// Calls search(i, nodes) for every i below count on `workers` threads side
// by side (the caller's among them), each taking the next i not yet taken.
// Every worker has ended when this returns; their nodes are added to nodes.
template <class Search>
void searchTogether(std::size_t count, int workers, const Search& search, std::uint64_t& nodes) {
    std::atomic<std::size_t> next{0};
    std::vector<std::uint64_t> counts(static_cast<std::size_t>(workers), 0);
    const auto work = [&](int worker) {
        for (std::size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
            search(i, counts[static_cast<std::size_t>(worker)]);
        }
    };
#if TWOPLY_EXPERT_THREADS
    // The caller's thread is worker 0; a worker that cannot be started
    // leaves its moves to the others. A worker's exception (a table or a
    // board that cannot be had) ends the taking of moves and is thrown on
    // the caller's thread once all have ended.
    std::mutex failing;
    std::exception_ptr failure;
    const auto guarded = [&](int worker) {
        try {
            work(worker);
        } catch (...) {
            next.store(count);
            const std::lock_guard<std::mutex> lock(failing);
            failure = std::current_exception();
        }
    };
    std::vector<std::thread> crew;
    for (int worker = 1; worker < workers; ++worker) {
        try {
            crew.emplace_back(guarded, worker);
        } catch (const std::system_error&) {
            break;
        }
    }
    guarded(0);
    for (std::thread& thread : crew) {
        thread.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
#else
    work(0);
#endif
    for (const std::uint64_t count : counts) {
        nodes += count;
    }
}

}  // namespace twoply::solving
