// The deliverable's editor object driven as an AAX host drives it, on an X display (label gui): it finds its
// effect through the host, sizes the view, shows the editor in the host's window as the VST 2 plug-in does,
// and closes it.
#include "AAX_CString.h"
#include "GuiTestSupport.h"
#include "HostWindow.h"
#include "PluginHost.h"


#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace simhost;

namespace {

const ACFUID kEffectParametersId = ParseId("{964E333D-334C-533F-C2C7-3834C3C23E3E}");

class Gui : public ::testing::Test {
protected:
    void SetUp() override
    {
        registration = Register(module, host);
        effect = reinterpret_cast<EffectParameters*>(registration.createEffect());
        effect->AddRef();
        ASSERT_EQ(effect->Initialize(instance.Unknown()), 0);
        gui = reinterpret_cast<AAX_IACFEffectGUI*>(registration.createGUI());
        gui->AddRef();
    }
    void TearDown() override
    {
        EXPECT_EQ(gui->UninitializeGUI(), 0);
        EXPECT_EQ(gui->Release(), 0u);
        EXPECT_EQ(effect->Uninitialize(), 0);
        EXPECT_EQ(effect->Release(), 0u);
        EXPECT_EQ(module.CanUnloadNow(nullptr), 0);
        EXPECT_EQ(host.Unbalanced(), std::vector<std::string>{});
    }

    Host host;
    LoadedModule module{BH_AAX_DELIVERABLE};
    Registration registration;
    InstanceHost instance{host, 44100.0, AAXHost::StemStereo, AAXHost::StemStereo};
    EffectParameters* effect = nullptr;
    AAX_IACFEffectGUI* gui = nullptr;
};

juce::Image ToImage(const std::vector<uint32_t>& pixels, int width, int height)
{
    juce::Image picture(juce::Image::RGB, width, height, true);
    for (int y = 0; y < height && pixels.size() == size_t(width * height); ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixelAt(x, y, juce::Colour(0xFF000000u | pixels[size_t(y * width + x)]));
    return picture;
}

} // namespace

TEST_F(Gui, ShowsTheEditorInTheHostsWindowAsTheVst2PluginDoes)
{
    // The editor's picture through the VST 2 plug-in, for the same values.
    const juce::Image expected = bh::test::vst2EditorScreenshot(
        BH_VSTHOST_PATH, BH_PLUGIN_PATH, juce::File(BH_SCREENSHOT_DIR).getChildFile("aax-gui-vst2-editor.png"));
    ASSERT_TRUE(expected.isValid());

    const std::pair<const char*, double> values[] = {
        {"stomp1_drive", 40.0 / 64}, {"stomp1_tone", 10.0 / 64}, {"stomp1_level", 1.0},  {"stomp1_on", 0.0},
        {"stereo_proc", 1.0},        {"ovrsampling_type", 1.0},  {"global_in_level", 0.65}};
    for (const auto& [id, v] : values)
        ASSERT_EQ(effect->ApplyParameterNormalized(id, v), 0);

    // The instance's unknown hands the GUI object its effect, with the effect's own count.
    instance.unknown.AnswerWithPlugin(kEffectParametersId, reinterpret_cast<IACFUnknown*>(effect));
    ASSERT_EQ(gui->InitializeGUI(instance.Unknown()), 0);
    float size[2] = {0, 0};
    EXPECT_EQ(gui->QueryViewSize(size), 0);
    EXPECT_EQ(size[0], 476.0f);
    EXPECT_EQ(size[1], 370.0f);

    HostWindow window(370, 476);
    ASSERT_TRUE(window.Open()) << "needs an X display (tools/with-display.sh)";
    Object& containerUnknown = host.NewUnknown();
    Object& container = host.AttachRunTime(Kind::ViewContainer, 2, containerUnknown);
    container.SetResult(3, AAXHost::ViewNativeWindow);
    container.SetResult(4, int64_t(window.Id()));
    ASSERT_EQ(gui->AssignViewContainer(containerUnknown.Itf()->AsUnknown()), 0);
    EXPECT_EQ(container.CallsAt(6).size(), 1u);  // the view size requested of the host
    EXPECT_EQ(window.Children(), 1u);

    // The editor paints from the module's message thread: wait for the picture (a loaded machine is slow).
    juce::Image shown;
    for (int attempt = 0; attempt < 40; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        shown = ToImage(window.Capture(), 370, 476);
        if (bh::test::countPixelsApart(shown, expected, 2) == 0)
            break;
    }
    juce::File shot = juce::File(BH_SCREENSHOT_DIR).getChildFile("aax-editor.png");
    shot.deleteFile();
    if (juce::FileOutputStream out(shot); out.openedOk())
        juce::PNGImageFormat().writeImageToStream(shown, out);
    ASSERT_EQ(expected.getWidth(), 370);
    ASSERT_EQ(expected.getHeight(), 476);
    EXPECT_LE(bh::test::countPixelsApart(shown, expected, 2), 0) << "see " << shot.getFullPathName();

    ASSERT_EQ(gui->AssignViewContainer(nullptr), 0);
    EXPECT_EQ(window.Children(), 0u);
    EXPECT_EQ(container.TotalReferences(), 0);
}

TEST_F(Gui, AHostObjectAnsweredAsTheEffectIsNotTakenForOne)
{
    // The host answers with an object of its own: the GUI object talks to it through the table only.
    Object& stranger = host.AttachRunTime(Kind::EffectParameters, 1, host.NewUnknown());
    stranger.SetOut(6, 0, 9);  // GetParameterCount answers 9
    instance.unknown.Answer(kEffectParametersId, stranger.Itf());
    ASSERT_EQ(gui->InitializeGUI(instance.Unknown()), 0);
    float size[2] = {-1, -1};
    EXPECT_EQ(gui->QueryViewSize(size), 0);
    EXPECT_EQ(size[0], -1.0f);  // no editor was built
    Object& containerUnknown = host.NewUnknown();
    Object& container = host.AttachRunTime(Kind::ViewContainer, 2, containerUnknown);
    ASSERT_EQ(gui->AssignViewContainer(containerUnknown.Itf()->AsUnknown()), 0);
    // Every parameter reported, index 0 to 8 and never 9.
    std::vector<int64_t> indexes;
    for (const Call& call : stranger.CallsAt(18))
        indexes.push_back(std::get<int64_t>(call.args[0]));
    EXPECT_EQ(indexes, (std::vector<int64_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    // A second InitializeGUI gives back what the first took.
    ASSERT_EQ(gui->InitializeGUI(instance.Unknown()), 0);
    EXPECT_EQ(stranger.TotalReferences(), 1);
    ASSERT_EQ(gui->AssignViewContainer(nullptr), 0);
    EXPECT_EQ(container.TotalReferences(), 0);
    EXPECT_EQ(gui->InitializeGUI(nullptr), -20011);
    EXPECT_EQ(stranger.TotalReferences(), 0);
}
