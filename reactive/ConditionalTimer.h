#pragma once
// Update-timing policy of every node. Timing is switched off in this domain: the policy holds no state.

namespace react::impl {

template <long threshold, bool isEnabled>
class ConditionalTimer;

template <long threshold>
class ConditionalTimer<threshold, false> {
public:
    static constexpr bool ExceedsThreshold() { return false; }
};

template <typename Dom, long threshold>
class UpdateTimingPolicy : public ConditionalTimer<threshold, false> {};

} // namespace react::impl
