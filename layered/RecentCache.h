#pragma once

// A small cache of built values by key, the most recently used kept: what a sweep alternating
// between a few stacks builds once. Safe to use from several threads.

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <utility>

namespace Multilayer {

template <class Key, class Value, std::size_t N> class RecentCache {
public:
    /// The value of key k: the one kept, or make(k), built under the lock `build` (one build at a
    /// time: callers that asked for the same key meanwhile take the one built) and kept.
    template <class Make> std::shared_ptr<const Value> Get(const Key& k, std::mutex& build, Make&& make)
    {
        if (auto v = Find(k)) return v;
        const std::lock_guard one(build);
        if (auto v = Find(k)) return v;
        std::shared_ptr<const Value> v = make(k);
        const std::lock_guard lock(m_);
        items_.emplace_front(k, v);
        if (items_.size() > N) items_.pop_back();
        return v;
    }
    /// Forgets every value kept.
    void Clear()
    {
        const std::lock_guard lock(m_);
        items_.clear();
    }

private:
    std::shared_ptr<const Value> Find(const Key& k)
    {
        const std::lock_guard lock(m_);
        for (auto it = items_.begin(); it != items_.end(); ++it)
            if (it->first == k) {
                items_.splice(items_.begin(), items_, it);
                return it->second;
            }
        return nullptr;
    }

    std::mutex m_;
    std::list<std::pair<Key, std::shared_ptr<const Value>>> items_;  ///< most recent first
};

}  // namespace Multilayer
