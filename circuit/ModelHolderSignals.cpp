/*
 * Couples a reactive graph to a ModelHolderST: two level event sources and eight vars feed four
 * derived signals, whose functions reconfigure the holder as a side effect and return the value
 * they chose. Sample rate and oversampling give a RateSetup. Channel count, output count and that
 * setup give the processing mode, so a rate change also reselects the process routine. The foot
 * switch selects each channel's block, and drive, tone and level give a knob index whose set is
 * published to the holder. Level events skip the signals and post targets directly.
 */
#include "ModelHolderSignals.h"

#include "EmbeddedResources.h"

namespace bh {

// Members are built in declaration order, which this list follows: holder first, then buildLock
// takes the graph mutex, then each var before the signals made from it, and rateSetupSignal before
// processingModeSignal, which reads it. Reordering the header's fields would hand a signal an
// unbuilt handle.
ModelHolderSignals::ModelHolderSignals(double startRate)
    : holder(4.0 * startRate),
      buildLock(react::impl::GraphMutex()),
      inputLevelEvents(react::CreateEventSource<double>()),
      outputLevelEvents(react::CreateEventSource<double>()),
      channelCountVar(react::CreateVar(1u)),
      outputCountVar(react::CreateVar(2u)),
      oversamplingVar(react::CreateVar(1u)),
      sampleRateVar(react::CreateVar(44100.0)),
      stompOnVar(react::CreateVar(false)),
      driveVar(react::CreateVar(0u)),
      toneVar(react::CreateVar(16u)),
      levelVar(react::CreateVar(32u)),
      rateSetupSignal(react::CreateSignal(sampleRateVar, oversamplingVar, [this](double rate, unsigned int quality) {
          return rateSetupFunction(rate, quality);
      })),
      processingModeSignal(react::CreateSignal(
          channelCountVar, outputCountVar, rateSetupSignal,
          [this](unsigned int chans, unsigned int outs, const RateSetup& setup) {
              return processingModeFunction(chans, outs, setup);
          })),
      stompSignal(react::CreateSignal(stompOnVar, [this](bool on) { return stompFunction(on); })),
      knobIndexSignal(react::CreateSignal(driveVar, toneVar, levelVar,
                                          [this](unsigned int drive, unsigned int tone, unsigned int level) {
                                              return knobIndexFunction(drive, tone, level);
                                          }))
{
    // No block runs yet: the first knob set goes straight into the stages, then the component set
    // builds the curves around it.
    holder.applyPendingChanges();
    holder.channel0.clippingStage().setCircuitVariant(5);
    holder.channel1.clippingStage().setCircuitVariant(5);
    react::AddObserver(inputLevelEvents, [this](double level) { inputLevelObserver(level); });
    react::AddObserver(outputLevelEvents, [this](double level) { outputLevelObserver(level); });
    // Released only after both observers are attached, so no turn elsewhere sees the graph without
    // its level forwarding.
    buildLock.unlock();
}

ModelHolderSignals::~ModelHolderSignals()
{
    // Released as one piece, newest first, so no turn elsewhere sees half a graph.
    react::GraphLock lock;
    // holder is declared before every handle, so it is destroyed after them, once this body has
    // emptied them under the lock.
    knobIndexSignal = {};
    stompSignal = {};
    processingModeSignal = {};
    rateSetupSignal = {};
    levelVar = {};
    toneVar = {};
    driveVar = {};
    stompOnVar = {};
    sampleRateVar = {};
    oversamplingVar = {};
    outputCountVar = {};
    channelCountVar = {};
    outputLevelEvents = {};
    inputLevelEvents = {};
}

RateSetup ModelHolderSignals::rateSetupFunction(double sampleRate, unsigned int quality)
{
    holder.applyPendingChanges(); // a knob set in flight is taken before the rate changes under it
    const RateSetup setup = rateSetupFor(sampleRate, quality);
    resetProcessingState();
    // The channels run at the setup's ratio times its base rate, while the ramps are given the
    // base rate; e.g. a ratio of 4 at 48000 gives 192000 for the channels.
    setModelRate(double(ratioOf(setup)) * baseRateOf(setup), baseRateOf(setup));
    int size = 0;
    // size is filled by the lookup and not used here. Channel 0 loads the record and channel 1
    // copies its parameters, so both input stages match after a single lookup.
    const char* record = resources::lookupResource(recordNameFor(setup).text, size);
    auto& input0 = holder.channel0.inputStage();
    input0.loadParameters(record, true, true);
    holder.channel1.inputStage().copyParametersFrom(input0, true, true);
    // The clipping stages drop their history so nothing from the old rate carries into the new
    // one.
    holder.channel0.clippingStage().resetState();
    holder.channel1.clippingStage().resetState();
    return setup;
}

unsigned int ModelHolderSignals::processingModeFunction(unsigned int chans, unsigned int outs, const RateSetup& setup)
{
    // The RateSetup is a signal input, so a rate or quality change reruns this after
    // rateSetupFunction and the routine is picked with the new rate code.
    const unsigned int mode = processingModeFor(chans, outs);
    // restartFromRest leaves the ramps alone; restarting the input ramp afterwards adds the
    // fade-in for the new routing.
    restartFromRest();
    holder.inputRamp.restartFromZero(); // a new routing fades in
    holder.selectProcessRoutine(mode, rateCodeOf(setup));
    return mode;
}

bool ModelHolderSignals::stompFunction(bool on)
{
    // One switch drives both channels; the returned value becomes the signal's value.
    holder.channel0.selectBlock(on);
    holder.channel1.selectBlock(on);
    return on;
}

unsigned int ModelHolderSignals::knobIndexFunction(unsigned int drive, unsigned int tone, unsigned int level)
{
    // A single set, built from channel 0's clipping stage at its current rate, is published
    // through the holder's hand-off.
    const unsigned int k = knobIndexFor(drive, tone, level);
    // Built aside from the stage's rate and parts, which no block changes; handed over whole.
    holder.publishKnobSet(holder.channel0.clippingStage().makeKnobSet(k));
    return k;
}

void ModelHolderSignals::inputLevelObserver(double level)
{
    // Narrowed to float and posted unscaled, unlike the output level.
    holder.postInputTarget(float(level));
}

void ModelHolderSignals::outputLevelObserver(double level)
{
    // Output targets are 0.35 of the event value, e.g. 1.0 posts 0.35f.
    holder.postOutputTarget(float(level * 0.35));
}

void ModelHolderSignals::resetProcessingState()
{
    // Clears only the filters and restarts the input ramp from zero, so audio fades back in; input
    // and clipping stage states are left as they are.
    clearFilters();
    holder.inputRamp.restartFromZero();
}

void ModelHolderSignals::clearFilters()
{
    holder.channel0.clearFilters();
    holder.channel1.clearFilters();
}

void ModelHolderSignals::restartFromRest()
{
    // Pending knob changes land first, so the cleared state belongs to the set that then runs.
    holder.applyPendingChanges();
    clearFilters();
    holder.channel0.inputStage().resetToOperatingPoint();
    holder.channel1.inputStage().resetToOperatingPoint();
    holder.channel0.clippingStage().resetState();
    holder.channel1.clippingStage().resetState();
}

void ModelHolderSignals::setModelRate(double modelRate, double baseRate)
{
    holder.channel0.setSampleRate(modelRate);
    holder.channel1.setSampleRate(modelRate);
    // Ramps are sized from the base rate, the channels from the model rate.
    holder.inputRamp.setRampLength(baseRate);
    holder.outputRamp.setRampLength(baseRate);
}

} // namespace bh
