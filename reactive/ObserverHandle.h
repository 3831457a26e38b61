#pragma once
// Handle of an observer: a plain pointer to the observer, which its subject owns, and an owning reference
// to the subject. Releasing it never stops the observer; only Detach does.
#include "reactive/Domain.h"
#include "reactive/ObservableNode.h"
#include "reactive/ObserverNode.h"

#include <memory>
#include <utility>

namespace react {

class ObserverHandle {
public:
    ObserverHandle() = default;
    ObserverHandle(impl::ObserverNode<D>* observerNode, std::shared_ptr<impl::ObservableNode<D>> subjectNode)
        : observer(observerNode), subject(std::move(subjectNode)) {}

    // Move-only: a copy could keep pointing at an observer that another copy detached.
    ObserverHandle(ObserverHandle&& other) noexcept
        : observer(std::exchange(other.observer, nullptr)), subject(std::move(other.subject)) {}
    ObserverHandle& operator=(ObserverHandle&& other) noexcept {
        observer = std::exchange(other.observer, nullptr);
        subject = std::move(other.subject);
        return *this;
    }
    ObserverHandle(const ObserverHandle&) = delete;
    ObserverHandle& operator=(const ObserverHandle&) = delete;

    // Takes the observer out of the graph and destroys it, then lets go of the subject.
    void Detach() {
        if (!observer)
            return;
        observer->RemoveFromSubject();
        observer = nullptr;
        subject.reset();
    }

    bool IsValid() const { return observer != nullptr; }
    impl::ObserverNode<D>* Node() const { return observer; }

private:
    impl::ObserverNode<D>* observer = nullptr;
    std::shared_ptr<impl::ObservableNode<D>> subject;
};

} // namespace react
