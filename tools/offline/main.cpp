// Runs the pedal model offline on a WAV file, so it can be heard and measured without a host:
//   bh_offline in.wav out.wav [--drive 0..64] [--tone 0..64] [--level 0..64] [--stomp 0|1]
//              [--quality 0|1] [--mode mono|mono-stereo|stereo] [--rate Hz]
//              [--in-level gain] [--out-level gain] [--block frames]
// The host rate defaults to the file's; --rate runs the model as if the host ran at that rate. The
// output is a 32-bit float WAV with two channels in the mono-to-stereo mode. A mono file in the stereo
// mode is processed in mono and a stereo file in the mono mode as mono to stereo, as the plug-in does.
#include "Wav.h"
#include "circuit/ModelHolderSignals.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <map>
#include <memory>
#include <string>

namespace {

struct Settings {
    unsigned int drive = 32, tone = 32, level = 32, quality = 1, stomp = 1;
    std::string mode = "stereo";
    double rate = 0.0, inLevel = 1.0, outLevel = 1.0 / 0.35;
    int block = 512;
};

int usage(const char* why)
{
    std::cerr << "bh_offline: " << why << "\n"
              << "usage: bh_offline in.wav out.wav [--drive 0..64] [--tone 0..64] [--level 0..64] [--stomp 0|1]\n"
                 "                  [--quality 0|1] [--mode mono|mono-stereo|stereo] [--rate Hz]\n"
                 "                  [--in-level gain] [--out-level gain] [--block frames]\n";
    return 2;
}

bool parse(int argc, char** argv, Settings& s, std::string& error)
{
    for (int i = 3; i < argc; i += 2) {
        const std::string key = argv[i];
        if (i + 1 >= argc) {
            error = "missing value for " + key;
            return false;
        }
        const std::string value = argv[i + 1];
        char* end = nullptr;
        const double number = std::strtod(value.c_str(), &end);
        const bool numeric = end != value.c_str() && *end == 0;
        auto knob = [&](unsigned int& out) {
            if (!numeric || number < 0 || number > 64)
                return false;
            out = unsigned(number);
            return true;
        };
        bool ok = true;
        if (key == "--drive") ok = knob(s.drive);
        else if (key == "--tone") ok = knob(s.tone);
        else if (key == "--level") ok = knob(s.level);
        else if (key == "--stomp") { ok = numeric && (number == 0 || number == 1); s.stomp = unsigned(number); }
        else if (key == "--quality") { ok = numeric && (number == 0 || number == 1); s.quality = unsigned(number); }
        else if (key == "--mode") { ok = value == "mono" || value == "mono-stereo" || value == "stereo"; s.mode = value; }
        else if (key == "--rate") { ok = numeric && number > 0; s.rate = number; }
        else if (key == "--in-level") { ok = numeric; s.inLevel = number; }
        else if (key == "--out-level") { ok = numeric; s.outLevel = number; }
        else if (key == "--block") { ok = numeric && number >= 1 && number <= 65536; s.block = int(number); }
        else { error = "unknown option " + key; return false; }
        if (!ok) {
            error = "bad value for " + key + ": " + value;
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return usage("needs an input and an output file");
    Settings s;
    std::string error;
    if (!parse(argc, argv, s, error))
        return usage(error.c_str());

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const juce::File inFile = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(inFile));
    if (reader == nullptr)
        return usage(("cannot read " + inFile.getFullPathName().toStdString()).c_str());

    const int inChannels = int(reader->numChannels);
    if (inChannels < 1 || inChannels > 2)
        return usage(("the input has " + std::to_string(inChannels) + " channels; 1 or 2 are processed").c_str());
    const auto frames = reader->lengthInSamples;
    const double rate = s.rate > 0 ? s.rate : reader->sampleRate;
    // Channels processed and written, as the processor's routing would send them: the stereo mode
    // processes as many channels as the input has, the mono modes the first one onto every output.
    const int outChannels = s.mode == "mono-stereo" ? 2 : inChannels;
    unsigned int chans = s.mode == "stereo" ? unsigned(inChannels) : 1u, outs = unsigned(outChannels);
    if (s.stomp == 0)
        chans = outs = 0;

    bh::ModelHolderSignals model(rate);
    auto& im = react::InputManager<react::D>::Instance();
    im.RunTransaction([&] {
        im.SubmitInput(model.inputLevelEvents, s.inLevel);
        im.SubmitInput(model.outputLevelEvents, s.outLevel);
        im.SubmitInput(model.channelCountVar, chans);
        im.SubmitInput(model.outputCountVar, outs);
        im.SubmitInput(model.oversamplingVar, s.quality);
        im.SubmitInput(model.stompOnVar, s.stomp == 1);
        im.SubmitInput(model.driveVar, s.drive);
        im.SubmitInput(model.toneVar, s.tone);
        im.SubmitInput(model.levelVar, s.level);
    });
    im.RunTransaction([&] { im.SubmitInput(model.sampleRateVar, rate); });

    const juce::File outFile = juce::File::getCurrentWorkingDirectory().getChildFile(argv[2]);
    vsthost::Audio output;
    output.sampleRate = reader->sampleRate;
    output.channels.assign(size_t(outChannels), std::vector<float>(size_t(frames)));

    juce::AudioBuffer<float> buffer(std::max(outChannels, inChannels), s.block);
    for (juce::int64 start = 0; start < frames; start += s.block) {
        const int n = int(std::min<juce::int64>(s.block, frames - start));
        buffer.setSize(buffer.getNumChannels(), n, false, false, true);
        buffer.clear();
        reader->read(&buffer, 0, n, start, true, inChannels > 1);
        model.process(buffer);
        for (int ch = 0; ch < outChannels; ++ch)
            std::copy_n(buffer.getReadPointer(ch), n, output.channels[size_t(ch)].begin() + start);
    }
    try {
        vsthost::writeWav(outFile.getFullPathName().toStdString(), output);
    } catch (const std::exception& e) {
        return usage(e.what());
    }
    std::cout << "bh_offline: " << frames << " frames at " << rate << " Hz, mode " << s.mode << ", quality "
              << s.quality << ", drive/tone/level " << s.drive << "/" << s.tone << "/" << s.level << " -> "
              << outFile.getFullPathName() << "\n";
    return 0;
}
