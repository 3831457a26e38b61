#pragma once
// One VST 2 plug-in instance loaded from a shared library, driven the way a host drives it: opened,
// configured, resumed, fed blocks of audio, asked for its parameters and its state, closed.
#include <pluginterfaces/fst/aeffectx.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vsthost {

// What the plug-in may ask of this host: the interface version, the process level and little else.
intptr_t basicHostCallback(AEffect* effect, int opcode, int index, intptr_t value, void* ptr, float opt);

// The shared library; several instances may be made from one library.
class VstLibrary {
public:
    // Uses the named entry point, or the other one of VSTPluginMain and main when it is missing.
    explicit VstLibrary(const std::string& path, const std::string& entryPoint = "VSTPluginMain"); // throws std::runtime_error
    ~VstLibrary();
    VstLibrary(const VstLibrary&) = delete;
    VstLibrary& operator=(const VstLibrary&) = delete;

    AEffect* createEffect(audioMasterCallback host = &basicHostCallback) const; // null when the entry point declines

private:
    void* handle = nullptr;
    AEffect* (*entry)(audioMasterCallback) = nullptr;
};

class VstPlugin {
public:
    explicit VstPlugin(const VstLibrary& library, audioMasterCallback host = &basicHostCallback); // throws std::runtime_error
    ~VstPlugin();
    VstPlugin(const VstPlugin&) = delete;
    VstPlugin& operator=(const VstPlugin&) = delete;

    AEffect& effect() { return *fx; }
    intptr_t dispatch(int opcode, int index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f);

    std::string effectName();
    std::string vendor();
    std::string product();
    int vendorVersion();
    int category();

    int numParameters() const { return fx->numParams; }
    std::string parameterName(int index);
    std::string parameterDisplay(int index);
    std::string parameterLabel(int index);
    float parameter(int index) const { return fx->getParameter(fx, index); }
    void setParameter(int index, float normalised) { fx->setParameter(fx, index, normalised); }
    bool setParameterText(int index, const std::string& text);
    // The host's bypass (the plug-in then runs its bypassed routine); true when the plug-in takes it.
    bool setBypass(bool bypassed);

    std::vector<char> state();
    void setState(const std::vector<char>& chunk);

    // Channel layout, sample rate and block size, then resume (the plug-in prepares itself).
    bool setLayout(int inputs, int outputs);
    void start(double sampleRate, int blockSize);
    void stop();
    // Processes one block in place: in has the plug-in's input channels, out its output channels.
    void process(float** in, float** out, int frames) { fx->processReplacing(fx, in, out, frames); }

private:
    AEffect* fx = nullptr;
    bool running = false;
};

} // namespace vsthost
