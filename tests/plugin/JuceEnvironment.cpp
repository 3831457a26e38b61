// The framework's message manager and timers, alive for the whole test run as in a host.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

namespace {
class JuceEnvironment : public ::testing::Environment {
public:
    void SetUp() override { init = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { init.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> init;
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new JuceEnvironment);
} // namespace
