#pragma once
// A node that owns the observers watching it; they are unlinked and deleted in the order they were added
// when the node goes.
#include "reactive/GraphLock.h"
#include "reactive/IObserver.h"
#include "reactive/NodeBase.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace react::impl {

template <typename Dom>
class Observable {
public:
    Observable() = default;
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    ~Observable() {
        GraphLock lock;
        for (auto& observer : observers)
            observer->UnlinkSubject();
        for (auto& observer : observers)
            observer.reset();
    }

    void RegisterObserver(std::unique_ptr<IObserver> observer) { observers.push_back(std::move(observer)); }

    // Takes the observer out of the list first, so the list is consistent while it is deleted.
    void UnregisterObserver(IObserver* observer) {
        auto it = std::find_if(observers.begin(), observers.end(),
                               [observer](const std::unique_ptr<IObserver>& o) { return o.get() == observer; });
        if (it == observers.end())
            return;
        std::unique_ptr<IObserver> removed = std::move(*it);
        observers.erase(it);
    }

    std::size_t ObserverCount() const { return observers.size(); }

private:
    std::vector<std::unique_ptr<IObserver>> observers;
};

template <typename Dom>
class ObservableNode : public NodeBase<Dom>, public Observable<Dom> {};

} // namespace react::impl
