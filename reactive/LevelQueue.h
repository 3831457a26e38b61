#pragma once
// The engine's queue of scheduled nodes, taken one level at a time. The order of ticks within a level is
// the order the two-ended partition leaves the lowest level's entries in; it is not stable.
#include "reactive/SeqNode.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace react::impl::toposort {

class LevelQueue {
public:
    using Entry = std::pair<SeqNode*, std::int32_t>;
    static constexpr std::int32_t noLevel = std::numeric_limits<std::int32_t>::max();

    void Push(SeqNode& node, std::int32_t level) { entries.emplace_back(&node, level); }

    // Moves the entries of the lowest queued level into the batch; false when nothing was queued.
    bool TakeLowestLevel() {
        batch.clear();
        minLevel = noLevel;
        for (const Entry& e : entries)
            if (e.second < minLevel)
                minLevel = e.second;

        // Entries of the lowest level go to the back: the front cursor stops on one, the back cursor on one
        // of another level, and the two are swapped.
        auto front = entries.begin();
        auto back = entries.end();
        for (;;) {
            while (front != back && front->second != minLevel)
                ++front;
            if (front == back)
                break;
            bool met = false;
            do {
                --back;
                if (back == front) {
                    met = true;
                    break;
                }
            } while (back->second == minLevel);
            if (met)
                break;
            std::iter_swap(front, back);
            ++front;
        }

        batch.reserve(static_cast<std::size_t>(entries.end() - front));
        for (auto it = front; it != entries.end(); ++it)
            batch.push_back(it->first);
        entries.erase(front, entries.end());
        return !batch.empty();
    }

    // Forgets everything queued (a turn abandoned by an exception) and clears the nodes' queued flags.
    void Clear() {
        for (const Entry& e : entries)
            e.first->queued = false;
        for (SeqNode* node : batch)
            node->queued = false;
        entries.clear();
        batch.clear();
        minLevel = noLevel;
    }

    const std::vector<SeqNode*>& Batch() const { return batch; }
    const std::vector<Entry>& Entries() const { return entries; }
    std::int32_t MinLevel() const { return minLevel; }

private:
    std::vector<SeqNode*> batch;
    std::vector<Entry> entries;
    std::int32_t minLevel = noLevel;
};

} // namespace react::impl::toposort
