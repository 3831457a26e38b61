// The parameter registry: registration order, lookups, delegate attachment, ownership of duplicates.
#include "AAX_CLinearTaperDelegate.h"
#include "AAX_CNumberDisplayDelegate.h"
#include "AAX_CParameter.h"
#include "AAX_CParameterRegistry.h"
#include "RecordingAutomationDelegate.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using aax2test::RecordingAutomationDelegate;
using Strings = std::vector<std::string>;

// Counts its own destructions, so a test sees which parameters the registry freed.
class CountedParameter : public AAX_CParameter<float> {
public:
    // Every instance gets the same 0-to-1 taper and display delegate, so only the identifier
    // differs. The counter pointer is stored, not owned, and must outlive the parameter.
    explicit CountedParameter(const char* id, int* destroyed)
        : AAX_CParameter<float>(id, AAX_CString(id), 0.0f, AAX_CLinearTaperDelegate<float, 0>(0.0f, 1.0f),
                                AAX_CNumberDisplayDelegate<float, 3, 0>(), true),
          destroyedCount(destroyed)
    {
    }
    // A freed pointer cannot be probed, so ownership is checked by how far this counter has
    // climbed.
    ~CountedParameter() override { ++*destroyedCount; }

private:
    int* destroyedCount;
};

// Adding b before a shows that indices follow insertion order, not identifier order: b is 0 and a
// is 1.
TEST(ParameterRegistry, KeepsRegistrationOrderAndFindsByIdentifier)
{
    int destroyed = 0;
    AAX_CParameterRegistry registry;
    auto* b = new CountedParameter("b", &destroyed);
    auto* a = new CountedParameter("a", &destroyed);
    EXPECT_TRUE(registry.AddParameter(b));
    EXPECT_TRUE(registry.AddParameter(a));
    EXPECT_EQ(registry.Count(), 2);
    EXPECT_EQ(registry.IndexOfID("a"), 1);
    EXPECT_EQ(registry.IndexOfID("b"), 0);
    EXPECT_EQ(registry.ParameterAt(1), a);
    EXPECT_EQ(registry.FindByID("a"), a);
    EXPECT_EQ(registry.FindByID("b"), b);

    // Null, empty, a case change, an unknown name and a trailing space all miss, giving nullptr
    // and -1.
    for (const char* id : {static_cast<const char*>(nullptr), "", "A", "c", "a "}) {
        EXPECT_EQ(registry.FindByID(id), nullptr) << (id ? id : "null");
        EXPECT_EQ(registry.IndexOfID(id), -1) << (id ? id : "null");
    }
    // Indices outside 0 to Count()-1 give nullptr, and a null parameter is refused without
    // changing the count.
    EXPECT_EQ(registry.ParameterAt(-1), nullptr);
    EXPECT_EQ(registry.ParameterAt(2), nullptr);
    EXPECT_FALSE(registry.AddParameter(nullptr));
    EXPECT_EQ(registry.Count(), 2);
}

TEST(ParameterRegistry, LookupIsCaseSensitive)
{
    int destroyed = 0;
    AAX_CParameterRegistry registry;
    registry.AddParameter(new CountedParameter("MasterBypassID", &destroyed));
    EXPECT_EQ(registry.FindByID("masterbypassid"), nullptr);
    EXPECT_NE(registry.FindByID("MasterBypassID"), nullptr);
}

// A rejected duplicate is deleted by the registry, so the caller must not touch the pointer it
// passed. The counter reaching 1 shows the copy was freed and the first kept.
TEST(ParameterRegistry, DuplicateIdentifierIsRejectedAndFreed)
{
    int destroyed = 0;
    RecordingAutomationDelegate host;
    AAX_CParameterRegistry registry;
    registry.SetAutomationDelegate(&host);
    auto* first = new CountedParameter("stomp1_drive", &destroyed);
    EXPECT_TRUE(registry.AddParameter(first));
    EXPECT_FALSE(registry.AddParameter(new CountedParameter("stomp1_drive", &destroyed)));
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(registry.Count(), 1);
    EXPECT_EQ(registry.FindByID("stomp1_drive"), first);
    EXPECT_EQ(host.count("register"), 1u); // the duplicate never reached the host

    // The registered parameter offered again is the registry's already: it must survive.
    EXPECT_FALSE(registry.AddParameter(first));
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(registry.FindByID("stomp1_drive"), first);
}

// Only parameters added after SetAutomationDelegate are registered with the host; setting the
// delegate later does not reach parameters already held.
TEST(ParameterRegistry, AttachesTheDelegateSetBeforeRegistration)
{
    int destroyed = 0;
    RecordingAutomationDelegate host;
    AAX_CParameterRegistry registry;
    auto* early = new CountedParameter("early", &destroyed);
    registry.AddParameter(early);
    registry.SetAutomationDelegate(&host);
    auto* late = new CountedParameter("late", &destroyed);
    registry.AddParameter(late);
    EXPECT_EQ(host.calls, (Strings{"register late"}));

    host.calls.clear();
    early->SetNormalized(0.5); // no delegate: applied at once
    EXPECT_EQ(early->GetNormalized(), 0.5);
    EXPECT_TRUE(host.calls.empty());
}

// Unregistration follows insertion order, x then y. Every parameter is freed and every lookup then
// misses.
TEST(ParameterRegistry, DeleteAllUnregistersAndEmpties)
{
    int destroyed = 0;
    RecordingAutomationDelegate host;
    AAX_CParameterRegistry registry;
    registry.SetAutomationDelegate(&host);
    registry.AddParameter(new CountedParameter("x", &destroyed));
    registry.AddParameter(new CountedParameter("y", &destroyed));
    host.calls.clear();
    registry.DeleteAllParameters();
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(host.calls, (Strings{"unregister x", "unregister y"}));
    EXPECT_EQ(registry.Count(), 0);
    EXPECT_EQ(registry.FindByID("x"), nullptr);
    EXPECT_EQ(registry.IndexOfID("y"), -1);
    EXPECT_EQ(registry.ParameterAt(0), nullptr);

    registry.AddParameter(new CountedParameter("z", &destroyed)); // the delegate stays
    EXPECT_EQ(host.calls.back(), "register z");
}

// A host that runs `onTouch` after recording a touch.
class TouchingHost : public RecordingAutomationDelegate {
public:
    // Left empty, RequestTouch only records.
    std::function<void()> onTouch;
    AAX_Result RequestTouch(const char* id) override
    {
        // Recording before onTouch runs puts "touch x" ahead of whatever the callback triggers,
        // such as the unregister lines.
        const AAX_Result result = RecordingAutomationDelegate::RequestTouch(id);
        if (onTouch)
            onTouch();
        return result;
    }
};

// Holds are nested so the test shows that ending the inner one frees nothing. Only when the outer
// one ends are x and y destroyed.
TEST(ParameterRegistry, DuringAHoldDeletedParametersLeaveTheHostAtOnceAndAreFreedWhenTheLastHoldEnds)
{
    // The host removes the parameters while it answers an edit's touch or its request; what the edit sends
    // after that is dropped.
    const struct {
        const char* name;
        bool inTouch;
        Strings calls;
    } cases[] = {{"in the touch", true, {"touch x", "unregister x", "unregister y"}},
                 {"in the request", false, {"touch x", "request x 0.25", "unregister x", "unregister y"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int destroyed = 0;
        TouchingHost host;
        AAX_CParameterRegistry registry;
        registry.SetAutomationDelegate(&host);
        auto* x = new CountedParameter("x", &destroyed);
        registry.AddParameter(x);
        registry.AddParameter(new CountedParameter("y", &destroyed));
        host.calls.clear();
        {
            // While a hold lives, DeleteAllParameters empties the registry and unregisters at once
            // but defers deletion; that keeps x valid for the edit and the checks below.
            const AAX_CParameterRegistry::DeletionHold outer(registry);
            {
                const AAX_CParameterRegistry::DeletionHold inner(registry);
                const auto removeAll = [&] { registry.DeleteAllParameters(); };
                if (c.inTouch)
                    host.onTouch = removeAll;
                else
                    host.onRequest = [&](const char*, double) { removeAll(); };
                x->SetNormalized(0.25);
                // Cleared while still inside the holds so the lambdas, which capture the registry
                // by reference, cannot run again.
                host.onTouch = nullptr;
                host.onRequest = nullptr;
            }
            EXPECT_EQ(destroyed, 0);
            EXPECT_EQ(registry.Count(), 0);
            EXPECT_EQ(registry.FindByID("x"), nullptr);
            EXPECT_EQ(host.calls, c.calls);
            // The value stays 0 because onRequest here deletes instead of applying 0.25.
            EXPECT_EQ(x->GetNormalized(), 0.0);
            // A parameter added during the hold survives its end, so the count afterwards is 2,
            // not 3.
            registry.AddParameter(new CountedParameter("x", &destroyed));
        }
        EXPECT_EQ(destroyed, 2);
        EXPECT_NE(registry.FindByID("x"), nullptr);
        registry.DeleteAllParameters(); // no hold: at once
        EXPECT_EQ(destroyed, 3);
    }
}

// Parameters still registered when the registry goes out of scope are deleted by its destructor,
// with no DeleteAllParameters call.
TEST(ParameterRegistry, DestructorFreesWhatIsRegistered)
{
    int destroyed = 0;
    {
        AAX_CParameterRegistry registry;
        registry.AddParameter(new CountedParameter("x", &destroyed));
        registry.AddParameter(new CountedParameter("y", &destroyed));
    }
    EXPECT_EQ(destroyed, 2);
}

} // namespace
