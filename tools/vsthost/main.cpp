// vsthost: a command-line VST 2 host for Brine Hammer. Loads the plug-in by path, shows what a host sees,
// sets parameters, renders a WAV file (or a built-in plucked-guitar phrase) and saves or restores state.
#include "EditorCapture.h"
#include "ParameterRange.h"
#include "Pluck.h"
#include "Render.h"
#include "VstPlugin.h"
#include "Wav.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vsthost;

namespace {

// The plug-in's parameter identifiers in index order: the VST 2 interface knows only indices and names.
const char* const identifiers[] = {"global_in_level", "global_out_level", "stomp1_on",        "stomp1_drive",
                                   "stomp1_tone",     "stomp1_level",     "ovrsampling_type", "stereo_proc"};

// Printed after every command-line error, so it should list each option that parse accepts.
const char* usage = R"(usage: vsthost PLUGIN.so [options]
  --info                  print what a host sees: names, versions, flags, channels, parameters
  --set NAME=VALUE        set a parameter from text in its own units ("40", "On", "Stereo");
                          NAME is an index, an identifier (stomp1_drive) or the parameter's name
  --set-normalised NAME=X set a parameter's normalised value (0..1)
  --bypass                bypass the plug-in as a host does (it passes its input through)
  --in FILE.wav           input file (default: a built-in plucked-guitar phrase)
  --out FILE.wav          render the input through the plug-in and write the result (32-bit float)
  --rate HZ               sample rate of the built-in phrase (default 44100)
  --seconds S             length of the built-in phrase (default 4.2)
  --stereo-in             play the built-in phrase on two input channels
  --outputs N             output channels, 1 or 2 (default 2)
  --block N               host block size in frames (default 512)
  --load-state FILE       hand the plug-in a saved state chunk first
  --save-state FILE       save the plug-in's state chunk at the end
  --screenshot FILE.png   open the editor and save a picture of it
)";

// One --set or --set-normalised, applied in command-line order.
struct ParameterSet {
    // name is looked up by findParameter; value is either text in the parameter's own units or a
    // normalised number.
    std::string name, value;
    // Chosen by which option gave the pair, and decides which path run takes for it.
    bool normalised;
};

// Defaults here apply when an option is absent; an empty path means that step is skipped.
struct Options {
    std::string plugin, in, out, loadState, saveState, screenshot;
    std::vector<ParameterSet> sets;
    bool info = false, stereoIn = false, bypass = false;
    double rate = 44100.0, seconds = 4.2;
    int outputs = 2, block = 512;
};

// Wraps parseNumber so that a bad value names the option it was given to.
double number(const std::string& option, const std::string& text)
{
    const auto value = parseNumber(text);
    if (!value)
        throw std::invalid_argument(option + " takes a number, not \"" + text + "\"");
    return *value;
}

int wholeNumber(const std::string& option, const std::string& text)
{
    const double value = number(option, text);
    // The bound of 1 << 24 (16777216) keeps the cast to int in range and rejects fractions and
    // negatives.
    if (value != std::floor(value) || value < 0 || value > 1 << 24)
        throw std::invalid_argument(option + " takes a whole number, not \"" + text + "\"");
    return static_cast<int>(value);
}

Options parse(int argc, char** argv)
{
    if (argc < 2)
        throw std::invalid_argument("no plug-in given");
    Options o;
    o.plugin = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        // The value is taken by advancing i, so the outer loop does not read it again as an
        // option.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc)
                throw std::invalid_argument(a + " needs a value");
            return argv[++i];
        };
        if (a == "--info")
            o.info = true;
        else if (a == "--set" || a == "--set-normalised") {
            const auto s = next();
            const auto eq = s.find('=');
            if (eq == std::string::npos)
                throw std::invalid_argument(a + " takes NAME=VALUE");
            // Only the first '=' splits the pair, so the value may itself contain '='.
            o.sets.push_back({s.substr(0, eq), s.substr(eq + 1), a == "--set-normalised"});
        } else if (a == "--bypass")
            o.bypass = true;
        else if (a == "--in")
            o.in = next();
        else if (a == "--out")
            o.out = next();
        else if (a == "--rate")
            o.rate = number(a, next());
        else if (a == "--seconds")
            o.seconds = number(a, next());
        else if (a == "--stereo-in")
            o.stereoIn = true;
        else if (a == "--outputs")
            o.outputs = wholeNumber(a, next());
        else if (a == "--block")
            o.block = wholeNumber(a, next());
        else if (a == "--load-state")
            o.loadState = next();
        else if (a == "--save-state")
            o.saveState = next();
        else if (a == "--screenshot")
            o.screenshot = next();
        else
            throw std::invalid_argument("unknown option " + a);
    }
    // Rate and block are checked once after all options, since either may have come from its
    // default.
    if (o.rate <= 0.0 || o.block < 1)
        throw std::invalid_argument("the rate and the block size must be positive");
    return o;
}

// Lookup order is index, then identifier, then the plug-in's own name, so a name that parses as a
// valid index is always taken as that index.
int findParameter(VstPlugin& p, const std::string& name)
{
    const int n = p.numParameters();
    if (const auto index = parseNumber(name); index && *index >= 0 && *index < n && *index == std::floor(*index))
        return static_cast<int>(*index);
    // identifiers holds eight entries, so only indices below both eight and the parameter count
    // are compared.
    for (int i = 0; i < n && i < 8; ++i)
        if (name == identifiers[i])
            return i;
    for (int i = 0; i < n; ++i)
        if (name == p.parameterName(i))
            return i;
    throw std::invalid_argument("no parameter " + name + ": NAME is an index from 0 to " + std::to_string(n - 1) +
                                ", an identifier (stomp1_drive) or a parameter's name");
}

// Spells a 32-bit id as four characters, most significant byte first; 0x41424344 gives "ABCD".
std::string fourCC(int v)
{
    std::string s;
    for (int shift = 24; shift >= 0; shift -= 8)
        s += static_cast<char>((v >> shift) & 0xff);
    return s;
}

void printInfo(VstPlugin& p)
{
    auto& fx = p.effect();
    std::printf("effect name     %s\n", p.effectName().c_str());
    std::printf("product         %s\n", p.product().c_str());
    std::printf("vendor          %s\n", p.vendor().c_str());
    std::printf("vendor version  %d\n", p.vendorVersion());
    std::printf("unique id       '%s' (%d)\n", fourCC(fx.uniqueID).c_str(), fx.uniqueID);
    std::printf("version         %d\n", fx.version);
    std::printf("category        %d\n", p.category());
    std::printf("inputs          %d\n", fx.numInputs);
    std::printf("outputs         %d\n", fx.numOutputs);
    std::printf("programs        %d\n", fx.numPrograms);
    std::printf("parameters      %d\n", fx.numParams);
    std::printf("initial delay   %d\n", fx.initialDelay);
    std::printf("flags          ");
    const std::pair<int, const char*> flags[] = {{effFlagsHasEditor, "has-editor"},
                                                 {effFlagsCanReplacing, "can-replacing"},
                                                 {effFlagsProgramChunks, "program-chunks"},
                                                 {effFlagsIsSynth, "is-synth"},
                                                 {effFlagsNoSoundInStop, "no-sound-in-stop"},
                                                 {effFlagsCanDoubleReplacing, "can-double-replacing"}};
    for (const auto& [bit, name] : flags)
        if (fx.flags & bit)
            std::printf(" %s", name);
    std::printf("\n");
    for (int i = 0; i < p.numParameters(); ++i) {
        const std::string label = p.parameterLabel(i);
        // Parameters beyond the eight known identifiers show "?" in the identifier column.
        std::printf("param %d %-17s %-20s %s%s%s (%.6f)\n", i, i < 8 ? identifiers[i] : "?",
                    ("\"" + p.parameterName(i) + "\"").c_str(), p.parameterDisplay(i).c_str(),
                    label.empty() ? "" : " ", label.c_str(), p.parameter(i));
    }
}

std::vector<char> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int run(const Options& o)
{
    // The library is declared before the plug-in, so it is destroyed after it.
    VstLibrary library(o.plugin);
    VstPlugin plugin(library);

    // The saved state is applied before any --set, so explicit settings override values from the
    // loaded chunk.
    if (!o.loadState.empty())
        plugin.setState(readFile(o.loadState));
    for (const auto& set : o.sets) {
        const int index = findParameter(plugin, set.name);
        if (set.normalised) {
            const auto value = parseNumber(set.value);
            // The range is checked here because the normalised value goes straight to setParameter
            // without any text probing.
            if (!value || *value < 0.0 || *value > 1.0)
                throw std::invalid_argument(set.name + " takes a normalised value from 0 to 1, not \"" + set.value + "\"");
            plugin.setParameter(index, static_cast<float>(*value));
            continue;
        }
        // The text is checked against the probed range first so that the error can describe what
        // the parameter accepts.
        const ParameterRange range = probeRange(plugin, index);
        if (!range.accepts(set.value))
            throw std::invalid_argument(set.name + " takes " + range.describe() + ", not \"" + set.value + "\"");
        if (!plugin.setParameterText(index, set.value))
            throw std::runtime_error("the plug-in did not take \"" + set.value + "\" for " + set.name);
    }
    // Bypass is set after all parameters, just before rendering.
    if (o.bypass && !plugin.setBypass(true))
        throw std::runtime_error("the plug-in did not take the bypass");
    // Info is printed on request, or as the default action when no output, state file or
    // screenshot was asked for.
    if (o.info || (o.out.empty() && o.saveState.empty() && o.screenshot.empty()))
        printInfo(plugin);

    if (!o.out.empty()) {
        Audio input = o.in.empty() ? pluckedPhrase(o.rate, o.seconds) : readWav(o.in);
        // --stereo-in only affects the built-in phrase, by copying its first channel; a WAV input
        // keeps its own channels.
        if (o.in.empty() && o.stereoIn)
            input.channels.push_back(input.channels[0]);
        const Audio output = render(plugin, input, o.outputs, o.block);
        writeWav(o.out, output);
        std::printf("wrote %s: %d channel(s), %d frames at %.0f Hz\n", o.out.c_str(), output.numChannels(),
                    output.numFrames(), output.sampleRate);
        // Levels are reported per channel for both the input and the rendered output so the
        // plug-in's effect can be compared.
        const auto in = levels(input), out = levels(output);
        for (size_t ch = 0; ch < in.size(); ++ch)
            std::printf("input  ch%zu peak %7.2f dBFS  rms %7.2f dBFS\n", ch, in[ch].peakDb, in[ch].rmsDb);
        for (size_t ch = 0; ch < out.size(); ++ch)
            std::printf("output ch%zu peak %7.2f dBFS  rms %7.2f dBFS\n", ch, out[ch].peakDb, out[ch].rmsDb);
    }
    if (!o.saveState.empty()) {
        // State is saved after rendering, so it holds the loaded state, the --set values and any
        // bypass.
        const auto chunk = plugin.state();
        std::ofstream out(o.saveState, std::ios::binary);
        out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        if (!out)
            throw std::runtime_error("cannot write " + o.saveState);
    }
    if (!o.screenshot.empty()) {
        std::string error;
        // captureEditor reports failure through its return value and the error string, which is
        // turned into an exception here.
        if (!captureEditor(plugin, o.screenshot, error))
            throw std::runtime_error(error);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // invalid_argument is caught before the general exception, because it derives from it; usage
    // errors exit with 2 and print the usage text, all other failures exit with 1.
    try {
        return run(parse(argc, argv));
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "vsthost: %s\n%s", e.what(), usage);
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vsthost: %s\n", e.what());
        return 1;
    }
}
