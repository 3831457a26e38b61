#pragma once
// The model holder with the fourteen reactive handles that configure it. Setting the graph's inputs
// (through react::InputManager<D>) picks the model rate and network record, the processing mode, the
// foot switch, the knob setting and the levels; the audio thread only calls process.
//
// Threads: knob changes and level events may arrive while a block runs; they reach the audio thread
// through the holder's lock-free hand-offs. Rate, quality, routing and foot-switch changes rebuild
// and reset what the audio thread uses: make them with processing suspended (or before playback).
#include "ChannelProcessor.h"
#include "ModelHolderST.h"
#include "RateSetup.h"
#include "reactive/React.h"

#include <mutex>

namespace bh {

class ModelHolderSignals {
public:
    using Holder = ModelHolderST<ChannelProcessor>;

    // Builds the models at four times startRate and the graph with its own initial input values.
    explicit ModelHolderSignals(double startRate);
    ~ModelHolderSignals();

    ModelHolderSignals(const ModelHolderSignals&) = delete;
    ModelHolderSignals& operator=(const ModelHolderSignals&) = delete;

    // The block entry: channels 0 and 1 in place.
    void process(juce::AudioBuffer<float>& buffer) { holder.process(buffer); }
    void processBlock(const ChannelBlock& block) { holder.processBlock(block); }

    // The functions of the derived signals and observers; the graph runs them inside its turns.
    RateSetup rateSetupFunction(double sampleRate, unsigned int quality);
    unsigned int processingModeFunction(unsigned int chans, unsigned int outs, const RateSetup& setup);
    bool stompFunction(bool on);
    unsigned int knobIndexFunction(unsigned int drive, unsigned int tone, unsigned int level);
    void inputLevelObserver(double level);
    void outputLevelObserver(double level);

    void resetProcessingState();
    // Clears the models' history as a change of rate or routing does, keeping the configuration and the
    // levels reached: the model at rest starts without a click, so nothing fades in.
    void restartFromRest();
    void setModelRate(double modelRate, double baseRate);

    Holder holder;

private:
    void clearFilters();

    // Held while the graph is built, so no turn elsewhere in the process overlaps it.
    std::unique_lock<std::recursive_mutex> buildLock;

public:
    react::EventSourceHandle<double> inputLevelEvents;
    react::EventSourceHandle<double> outputLevelEvents;
    react::VarHandle<unsigned int> channelCountVar;
    react::VarHandle<unsigned int> outputCountVar;
    react::VarHandle<unsigned int> oversamplingVar;
    react::VarHandle<double> sampleRateVar;
    react::VarHandle<bool> stompOnVar;
    react::VarHandle<unsigned int> driveVar;
    react::VarHandle<unsigned int> toneVar;
    react::VarHandle<unsigned int> levelVar;
    react::SignalHandle<RateSetup> rateSetupSignal;
    react::SignalHandle<unsigned int> processingModeSignal;
    react::SignalHandle<bool> stompSignal;
    react::SignalHandle<unsigned int> knobIndexSignal;
};

} // namespace bh
