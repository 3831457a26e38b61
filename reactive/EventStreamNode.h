#pragma once
// A node that carries events: the buffer holds the events of its latest turn until the next emit.
#include "reactive/ConditionalCriticalSection.h"
#include "reactive/ObservableNode.h"

#include <vector>

namespace react::impl {

template <typename Dom, typename E>
class EventStreamNode : public ObservableNode<Dom>, public BufferClearAccessPolicy<Dom> {
public:
    using EventType = E;

    std::vector<E> events; // emit order
};

} // namespace react::impl
