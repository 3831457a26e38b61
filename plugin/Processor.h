#pragma once
// The plug-in's audio processor: the eight parameters and their listeners, the saved state, the input
// activity gate in front of the circuit model, and the playback settings that configure the model.
#include "plugin/GraphInputs.h"
#include "plugin/InputActivityTracker.h"
#include "plugin/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <utility>

namespace bh {

// (chans, outs): input channels the model processes and output channels it writes; (0, 0) with the foot
// switch off.
struct ChannelRouting {
    int chans = 0;
    int outs = 0;
};

class Processor : public juce::AudioProcessor {
public:
    Processor();
    ~Processor() override;

    const juce::String getName() const override;
    void prepareToPlay(double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& newName) override;
    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

    // Serialises what reconfigures the model: preparation, program and switch changes (a state restore
    // through the switch changes it makes). The process call never waits on it: a callback that must
    // prepare first only tries it.
    juce::CriticalSection& getSettingsLock() noexcept { return settingsLock; }

    // Feeds one group of parameters into the graph: the listener of a target forwards every change of the
    // parameters registered with it. It runs on the thread that changed the parameter and waits there for
    // any graph turn under way, in this instance or another (the graph is one per process): a host that
    // plays automation on its audio thread waits that long, outside the process call.
    class ModelListener : public juce::AudioProcessorValueTreeState::Listener {
    public:
        ModelListener(Processor& owner, int target);
        void parameterChanged(const juce::String& parameterID, float newValue) override;

        Processor& owner;
        const int target;
    };

    ModelHolderSignals& holder() { return modelHolder; }
    const InputActivityTracker& tracker() const { return activityTracker; }
    ChannelRouting deriveRouting() const;

private:
    friend struct ProcessorProbe; // the tests' view of the hooks below

    // The graph turns this processor runs.
    enum class Turn { allParameters, playbackSettings, switchSettings, input };
    struct Hooks {
        std::function<void(Turn)> onTurn;
        // Inside a switch change, between working out the routing and pushing it.
        std::function<void()> onSwitchRoutingDerived;
    };

    // A change of the model's configuration: holds the settings lock, and keeps processing suspended
    // until the outermost change ends. The callback lock is taken only to flip the suspended state.
    class SettingsChange {
    public:
        explicit SettingsChange(Processor& owner);
        ~SettingsChange();
        SettingsChange(const SettingsChange&) = delete;
        SettingsChange& operator=(const SettingsChange&) = delete;

    private:
        Processor& p;
        const juce::ScopedLock lock;
    };

    // Positions in ParameterTable::ids, which rawValues follows.
    struct Index {
        enum : int { inLevel, outLevel, stomp, drive, tone, level, quality, stereo };
    };
    float value(int index) const { return rawValues[index]->load(std::memory_order_relaxed); }
    void pushAllParameters(ChannelRouting routing);
    void pushPlaybackSettings(bool rederived, ChannelRouting routing, double sampleRate);
    void pushSwitchSettings(ChannelRouting routing);
    void switchChanged();
    void applyRouting(ChannelRouting routing);
    void turnDone(Turn turn);
    juce::ValueTree stateTree(const juce::ValueTree& restored) const;
    // Each parameter with the listener it reports to, in registration order.
    std::array<std::pair<const char*, ModelListener*>, 8> registrations();

    ModelHolderSignals modelHolder;
    InputActivityTracker activityTracker;
    double lastSampleRate = 0.0;
    int lastNumInputChannels = 0;
    int lastNumOutputChannels = 0;

public:
    juce::AudioProcessorValueTreeState parameters;

private:
    ModelListener switchListener{*this, 0};
    ModelListener inputLevelListener{*this, 1};
    ModelListener outputLevelListener{*this, 2};
    ModelListener driveListener{*this, 4};
    ModelListener toneListener{*this, 5};
    ModelListener levelListener{*this, 6};

    std::atomic<float>* rawValues[ParameterTable::count] = {};
    // Channels a block must carry for the current routing and tracker; changed only while processing
    // is suspended.
    int channelsNeeded = 0;
    // Channels the block routine writes for the current routing: a block the gate skips clears them.
    int channelsWritten = 0;
    // Set when playback stops; the next preparation then starts the model and the gate from rest.
    bool restPending = false;
    // A change made from inside another (a listener of the first, a program change inside a preparation)
    // resumes processing only when the outermost ends; guarded by the settings lock.
    int suspensions = 0;
    juce::CriticalSection settingsLock;
    Hooks hooks;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Processor)
};

} // namespace bh
