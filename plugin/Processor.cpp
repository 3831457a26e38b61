#include "plugin/Processor.h"

#include "plugin/DryInput.h"
#include "plugin/Editor.h"
#include "plugin/ParameterTable.h"
#include "plugin/PluginStateBlock.h"

#include <algorithm>
#include <cmath>

namespace bh {

namespace {
// Channels of the buffer the block routine reads or writes for a routing: none with mode 0, channel 0 in
// mono, channels 0 and 1 in mono-to-stereo and stereo.
int modelChannels(ChannelRouting r)
{
    const int key = std::clamp(r.outs, 0, 2) + 2 * std::clamp(r.chans, 0, 2);
    switch (key) {
    case 3:
    case 5: return 1;
    case 4:
    case 6: return 2;
    default: return 0;
    }
}
} // namespace

Processor::Processor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      modelHolder(getSampleRate() > 0.0 ? getSampleRate() : 44100.0),
      parameters(*this, nullptr, PluginStateBlock::rootType, ParameterTable::createLayout())
{
    for (int i = 0; i < ParameterTable::count; ++i)
        rawValues[i] = parameters.getRawParameterValue(ParameterTable::ids[i]);
    // The tree lists the parameters in their own order; every value is its default, so nothing changes.
    parameters.replaceState(stateTree(juce::ValueTree(PluginStateBlock::rootType)));

    for (const auto& [id, listener] : registrations())
        parameters.addParameterListener(id, listener);
}

Processor::~Processor()
{
    // The listeners die before the parameters: unregister them first, so that nothing that still sets a
    // parameter during teardown can call into a destroyed listener.
    for (const auto& [id, listener] : registrations())
        parameters.removeParameterListener(id, listener);
}

std::array<std::pair<const char*, Processor::ModelListener*>, 8> Processor::registrations()
{
    using namespace ParameterTable;
    return {{{stompOn, &switchListener},
             {stereoMode, &switchListener},
             {quality, &switchListener},
             {globalInLevel, &inputLevelListener},
             {globalOutLevel, &outputLevelListener},
             {stompDrive, &driveListener},
             {stompTone, &toneListener},
             {stompLevel, &levelListener}}};
}

const juce::String Processor::getName() const { return "Brine Hammer 1.2"; }

ChannelRouting Processor::deriveRouting() const
{
    const float mode = value(Index::stereo);
    const int s = std::isfinite(mode) ? static_cast<int>(mode) : 0;
    ChannelRouting r{std::min(lastNumInputChannels, s + 1), lastNumOutputChannels};
    if (value(Index::stomp) == 0.0f)
        r = {0, 0};
    return r;
}

void Processor::applyRouting(ChannelRouting routing)
{
    activityTracker.selectMode(routing.chans, routing.outs);
    channelsWritten = modelChannels(routing);
    channelsNeeded = std::max(activityTracker.channelsRead(), channelsWritten);
}

Processor::SettingsChange::SettingsChange(Processor& owner) : p(owner), lock(owner.settingsLock)
{
    // The audio thread writes silence while the graph rebuilds what a block reads.
    if (p.suspensions++ == 0)
        p.suspendProcessing(true);
}

// Also runs when a transaction throws.
Processor::SettingsChange::~SettingsChange()
{
    if (--p.suspensions == 0)
        p.suspendProcessing(false);
}

void Processor::prepareToPlay(double sampleRate, int)
{
    const SettingsChange change(*this);

    if (restPending) {
        // A resume plays nothing of what came before the stop, and the same input then gives the same
        // output as in a fresh instance.
        restPending = false;
        modelHolder.restartFromRest();
        activityTracker.clearStatistics();
    }

    const int ins = getTotalNumInputChannels();
    const int outs = getTotalNumOutputChannels();
    const bool rateChanged = sampleRate != lastSampleRate;
    bool rederived = false;
    ChannelRouting routing;
    if (outs != lastNumOutputChannels || ins != lastNumInputChannels || rateChanged) {
        lastNumOutputChannels = outs;
        lastNumInputChannels = ins;
        routing = deriveRouting();
        activityTracker.coefficient = InputActivityTracker::coefficientFor(sampleRate);
        applyRouting(routing);
        if (rateChanged) {
            lastSampleRate = sampleRate;
            setCurrentProgram(1);
        }
        rederived = true;
    }
    pushPlaybackSettings(rederived, routing, sampleRate);
}

void Processor::releaseResources()
{
    const juce::ScopedLock settings(settingsLock);
    restPending = true;
}

bool Processor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannels();
    const auto out = layouts.getMainOutputChannels();
    return (in == 1 && out == 1) || (in == 2 && out == 2) || (in == 1 && out == 2);
}

void Processor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals flushToZero;
    // A host that hands over fewer channels than it announced gets its block back unchanged rather than
    // reads and writes past the channels it gave.
    if (buffer.getNumChannels() < channelsNeeded)
        return;
    activityTracker.update(activityTracker, buffer);
    if (!(1e-13f >= activityTracker.variance)) {
        modelHolder.process(buffer);
        return;
    }
    // A skipped block leaves as the model would leave near-silence, never as a raw copy of the input.
    for (int ch = 0; ch < channelsWritten; ++ch)
        buffer.clear(ch, 0, buffer.getNumSamples());
}

void Processor::processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const int last = std::min(getTotalNumOutputChannels(), buffer.getNumChannels());
    if (buffer.getNumChannels() < 1)
        return;
    const int inputs = getTotalNumInputChannels();
    for (int ch = 0; ch < last; ++ch)
        if (const int from = dryInputFor(ch, inputs); from != ch)
            buffer.copyFrom(ch, 0, buffer, from, 0, buffer.getNumSamples());
}

// With a tail of 0 the framework's VST 2 wrapper also raises the "no sound in stop" flag. That is kept: it
// tells a host that silent input gives silent output, which holds here, since silence passes the activity
// gate unchanged and only the model's brief ring-out after loud input could be skipped.
double Processor::getTailLengthSeconds() const { return 0.0; }
bool Processor::acceptsMidi() const { return false; }
bool Processor::producesMidi() const { return false; }

juce::AudioProcessorEditor* Processor::createEditor()
{
    return new Editor(*this);
}

bool Processor::hasEditor() const { return true; }
int Processor::getNumPrograms() { return 1; }
int Processor::getCurrentProgram() { return 0; }

void Processor::setCurrentProgram(int)
{
    // Like a preparation: the transaction rebuilds what a block reads.
    const SettingsChange change(*this);
    pushAllParameters(deriveRouting());
}

const juce::String Processor::getProgramName(int) { return {}; }
void Processor::changeProgramName(int, const juce::String&) {}

void Processor::getStateInformation(juce::MemoryBlock& destData)
{
    // The values come from the parameters themselves: the parameter state copies them into its tree only
    // from a timer, so a change made just now (or before the first tick) would otherwise be lost.
    auto tree = parameters.copyState();
    for (int p = 0; p < ParameterTable::count; ++p) {
        auto child = tree.getChildWithProperty("id", ParameterTable::ids[p]);
        if (child.isValid())
            child.setProperty("value", value(p), nullptr);
    }
    // stateTree put the parameters' children first.
    PluginStateBlock::write(tree, destData, ParameterTable::count);
}

void Processor::setStateInformation(const void* data, int sizeInBytes)
{
    const auto restored = PluginStateBlock::read(data, sizeInBytes);
    if (restored.isValid())
        parameters.replaceState(stateTree(restored));
}

juce::ValueTree Processor::stateTree(const juce::ValueTree& restored) const
{
    // One "PARAM" child per parameter comes first, in parameter order, so the parameters are set in that
    // order: the first one with its id, or one without a value, which restores the default. The parameter
    // state binds every child that carries a parameter's id, whatever its type, the last one winning: any
    // other such child is left out. Every other child follows untouched.
    juce::ValueTree tree(PluginStateBlock::rootType);
    tree.copyPropertiesFrom(restored, nullptr);
    const auto isParameter = [](const juce::var& id) {
        return std::any_of(std::begin(ParameterTable::ids), std::end(ParameterTable::ids),
                           [&](const char* p) { return id.toString() == p; });
    };
    for (int p = 0; p < ParameterTable::count; ++p) {
        const juce::String id = ParameterTable::ids[p];
        juce::ValueTree child("PARAM", {{"id", id}});
        for (const auto& c : restored)
            if (c.hasType("PARAM") && c.getProperty("id").toString() == id) {
                child = c.createCopy();
                break;
            }
        // A stored value that is not a finite number leaves the parameter as it is; the others are clamped
        // here, before the framework narrows them to float.
        if (child.hasProperty("value")) {
            const auto stored = PluginStateBlock::readNumber(child.getProperty("value").toString());
            const auto& range = parameters.getParameter(id)->getNormalisableRange();
            child.setProperty("value", stored ? std::clamp(*stored, double(range.start), double(range.end)) : double(value(p)),
                              nullptr);
        }
        tree.appendChild(child, nullptr);
    }
    for (const auto& c : restored)
        if (!isParameter(c.getProperty("id")))
            tree.appendChild(c.createCopy(), nullptr);
    return tree;
}

} // namespace bh

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new bh::Processor(); }
