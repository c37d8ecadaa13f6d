#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "expert/crew.h"
#include "expert/expert.h"

namespace twoply::expert {

using Clock = std::chrono::steady_clock;

// Poller: counts the nodes of one thread's search and, every kPollInterval
// nodes (and at the node limit exactly), reads what may end it: the node
// limit, the stop request, the caller's stopWhen and the clock for the main
// thread (helper 0); the crew's stop and node count for a helper. Once it
// has said stop it says so until the search ends. Keeps a copy of the
// limits; borrows the stop request and the crew (null when searching
// alone), which the caller keeps for the search. The main thread's first
// iteration is never cut short, so that a search always has a move.
class Poller {
public:
    Poller(const std::atomic<bool>& stopRequested, const Limits& limits, Clock::time_point start,
           Crew* crew, int helper)
        : stopRequested(stopRequested),
          limits(limits),
          deadline(deadlineOf(start, limits.seconds)),
          crew(crew),
          helperIndex(helper),
          nodes(0),
          reportedNodes(0),
          nextPoll(kPollInterval),
          iteration(0),
          aborted(false) {}

    // Counts a node and says whether the search is to stop.
    bool countNodeAndPoll() {
        if (++nodes >= nextPoll) {
            poll();
        }
        return aborted;
    }
    // Counts a node without reading the limits (the root's).
    void countNode() { ++nodes; }
    bool stopped() const { return aborted; }
    std::uint64_t nodeCount() const { return nodes; }
    // This thread's nodes and, with a crew, the helpers' as far as they
    // have added them.
    std::uint64_t crewNodeCount() const {
        return crew != nullptr ? nodes + crew->helperNodes.load(std::memory_order_relaxed) : nodes;
    }
    // The depth of the iteration under way (kMaxPlies for a search to the
    // end), which the main thread's polls read.
    void startIteration(int depth) { iteration = depth; }
    int helper() const { return helperIndex; }

private:
    static constexpr std::uint64_t kPollInterval = 1024;
    // Budgets beyond this are as good as none (and cannot overflow the clock).
    static constexpr double kLongestBudget = 1e7;

    static Clock::time_point deadlineOf(Clock::time_point start, double seconds) {
        const double budget = seconds < kLongestBudget ? seconds : kLongestBudget;
        return start +
               std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(budget));
    }

    void poll() {
        if (helperIndex > 0) {
            nextPoll = nodes + kPollInterval;
            const std::uint64_t helperNodes =
                crew->helperNodes.fetch_add(nodes - reportedNodes, std::memory_order_relaxed) +
                (nodes - reportedNodes);
            reportedNodes = nodes;
            const std::uint64_t allNodes =
                helperNodes + crew->mainNodes.load(std::memory_order_relaxed);
            if (crew->helpersStop.load(std::memory_order_relaxed) ||
                (crew->nodeLimit > 0 && allNodes >= crew->nodeLimit)) {
                aborted = true;
            }
            return;
        }
        if (crew != nullptr) {
            crew->mainNodes.store(nodes, std::memory_order_relaxed);
        }
        nextPoll = nodes + kPollInterval;
        if (limits.nodes > 0 && nextPoll > limits.nodes && nodes < limits.nodes) {
            nextPoll = limits.nodes;
        }
        if (iteration <= 1) {
            return;
        }
        const std::uint64_t allNodes =
            crew != nullptr ? nodes + crew->helperNodes.load(std::memory_order_relaxed) : nodes;
        if (limits.nodes > 0 && allNodes >= limits.nodes) {
            aborted = true;
        }
        if (stopRequested.load(std::memory_order_relaxed) ||
            (limits.stopWhen && limits.stopWhen())) {
            aborted = true;
        }
        if (limits.seconds > 0 && Clock::now() >= deadline) {
            aborted = true;
        }
    }

    const std::atomic<bool>& stopRequested;
    const Limits limits;
    const Clock::time_point deadline;
    Crew* const crew;       // null when searching alone
    const int helperIndex;  // 0 for the main thread

    std::uint64_t nodes;
    std::uint64_t reportedNodes;  // a helper's nodes added to the crew's count
    std::uint64_t nextPoll;
    int iteration;
    bool aborted;
};

}  // namespace twoply::expert
