#pragma once
// The second interface of observer nodes, through which their subject owns and unlinks them.

namespace react::impl {

class IObserver {
public:
    virtual ~IObserver() = default;
    // Detaches the observer from its subject, which then destroys it.
    virtual void RemoveFromSubject() = 0;
    // Leaves the subject's successor list and forgets the subject (does nothing while the subject is dying).
    virtual void UnlinkSubject() = 0;
};

} // namespace react::impl
