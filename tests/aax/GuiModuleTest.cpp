// The deliverable's editor object driven as an AAX host drives it, on an X display (label gui): it finds its
// effect through the host, sizes the view, shows the editor in the host's window as the VST 2 plug-in does,
// moves it to another window, reports mouse gestures on its controls, and closes it.
#include "AAX_CString.h"
#include "GuiFixture.h"
#include "GuiTestSupport.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

using namespace simhost;
using bh::test::HostWindow;
using bh::test::PaintedWithin;
using bh::test::XErrorLog;

namespace {

juce::Image ToImage(const std::vector<uint32_t>& pixels, int width, int height)
{
    juce::Image picture(juce::Image::RGB, width, height, true);
    for (int y = 0; y < height && pixels.size() == size_t(width * height); ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixelAt(x, y, juce::Colour(0xFF000000u | pixels[size_t(y * width + x)]));
    return picture;
}

// The editor's picture through the VST 2 plug-in, and the same values set on the AAX effect.
juce::Image Vst2PictureWithTheSameValues(EffectParameters& effect)
{
    const std::pair<const char*, double> values[] = {
        {"stomp1_drive", 40.0 / 64}, {"stomp1_tone", 10.0 / 64}, {"stomp1_level", 1.0},  {"stomp1_on", 0.0},
        {"stereo_proc", 1.0},        {"ovrsampling_type", 1.0},  {"global_in_level", 0.65}};
    for (const auto& [id, v] : values)
        EXPECT_EQ(effect.ApplyParameterNormalized(id, v), 0);
    return bh::test::vst2EditorScreenshot(BH_VSTHOST_PATH, BH_PLUGIN_PATH,
                                          juce::File(BH_SCREENSHOT_DIR).getChildFile("aax-gui-vst2-editor.png"));
}

// Pixels of the host window that differ from `expected`, once the editor has painted (it paints from the
// module's message thread; a loaded machine is slow). The picture is kept as `name` in the screenshot folder.
int PixelsApartOnceShown(const HostWindow& window, const juce::Image& expected, const char* name)
{
    juce::Image shown;
    for (int attempt = 0; attempt < 40; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        shown = ToImage(window.Capture(), 370, 476);
        if (bh::test::countPixelsApart(shown, expected, 2) == 0)
            break;
    }
    juce::File shot = juce::File(BH_SCREENSHOT_DIR).getChildFile(name);
    shot.deleteFile();
    if (juce::FileOutputStream out(shot); out.openedOk())
        juce::PNGImageFormat().writeImageToStream(shown, out);
    EXPECT_EQ(expected.getWidth(), 370);
    EXPECT_EQ(expected.getHeight(), 476);
    const int apart = bh::test::countPixelsApart(shown, expected, 2);
    if (apart != 0)
        ADD_FAILURE() << "see " << shot.getFullPathName();
    return apart;
}

} // namespace

TEST_F(Gui, ShowsTheEditorInTheHostsWindowAsTheVst2PluginDoes)
{
    const juce::Image expected = Vst2PictureWithTheSameValues(*effect);
    ASSERT_TRUE(expected.isValid());

    // The instance's unknown hands the GUI object its effect, with the effect's own count.
    instance.unknown.AnswerWithPlugin(kEffectParametersId, reinterpret_cast<IACFUnknown*>(effect));
    ASSERT_EQ(gui->InitializeGUI(instance.Unknown()), 0);
    float size[2] = {0, 0};
    EXPECT_EQ(gui->QueryViewSize(size), 0);
    EXPECT_EQ(size[0], 476.0f);
    EXPECT_EQ(size[1], 370.0f);

    HostWindow window(370, 476);
    ASSERT_TRUE(window.Open()) << "needs an X display (tools/with-display.sh)";
    Container container(host, window);
    ASSERT_EQ(gui->AssignViewContainer(container.Unknown()), 0);
    EXPECT_EQ(container.calls.CallsAt(6).size(), 1u);  // the view size requested of the host
    EXPECT_EQ(window.Children(), 1u);
    EXPECT_EQ(PixelsApartOnceShown(window, expected, "aax-editor.png"), 0);

    ASSERT_EQ(gui->AssignViewContainer(nullptr), 0);
    EXPECT_EQ(window.Children(), 0u);
    EXPECT_EQ(container.calls.TotalReferences(), 0);
}

TEST_F(Gui, ASecondContainerTakesTheEditorBeforeTheHostDestroysTheFirst)
{
    const juce::Image expected = Vst2PictureWithTheSameValues(*effect);
    ASSERT_TRUE(expected.isValid());
    instance.unknown.AnswerWithPlugin(kEffectParametersId, reinterpret_cast<IACFUnknown*>(effect));
    ASSERT_EQ(gui->InitializeGUI(instance.Unknown()), 0);

    HostWindow first(370, 476), second(370, 476);
    ASSERT_TRUE(first.Open()) << "needs an X display (tools/with-display.sh)";
    Container a(host, first), b(host, second);
    ASSERT_EQ(gui->AssignViewContainer(a.Unknown()), 0);
    ASSERT_EQ(first.Children(), 1u);

    // From here every X error of the process counts, the plug-in's connection included.
    const XErrorLog log;
    ASSERT_EQ(gui->AssignViewContainer(b.Unknown()), 0);  // no null in between
    EXPECT_EQ(a.calls.TotalReferences(), 0);
    EXPECT_EQ(b.calls.CallsAt(6).size(), 1u);  // sized for the new window
    first.Destroy();
    EXPECT_EQ(second.Children(), 1u);
    EXPECT_EQ(PixelsApartOnceShown(second, expected, "aax-editor-second-container.png"), 0);

    ASSERT_EQ(gui->AssignViewContainer(nullptr), 0);
    EXPECT_EQ(second.Children(), 0u);
    EXPECT_EQ(b.calls.TotalReferences(), 0);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{});
}

TEST_F(Gui, ReportsPressDragAndReleaseOnEveryControlBoundToAParameter)
{
    instance.unknown.AnswerWithPlugin(kEffectParametersId, reinterpret_cast<IACFUnknown*>(effect));
    ASSERT_EQ(gui->InitializeGUI(instance.Unknown()), 0);
    HostWindow window(370, 476);
    ASSERT_TRUE(window.Open()) << "needs an X display (tools/with-display.sh)";
    Container container(host, window);
    constexpr uint32_t kModifiers = 0x14;
    container.calls.SetOut(5, 0, kModifiers);  // what QueryModifiers writes
    ASSERT_EQ(gui->AssignViewContainer(container.Unknown()), 0);

    // A user clicks on an editor that has painted: by then its window is mapped at its size and the module's
    // message thread runs its event loop.
    ASSERT_TRUE(PaintedWithin(window, std::chrono::seconds(20))) << "the editor never painted in the host's window";

    // A point on each control, from the editor's layout; the LED follows the foot switch and binds nothing.
    struct Case {
        const char* parameter;  // null: no report
        int x, y;
    };
    const Case cases[] = {{"stereo_proc", 62, 27},     {"global_in_level", 150, 27}, {"ovrsampling_type", 296, 27},
                          {"stomp1_level", 120, 111},  {nullptr, 178, 241},          {"stomp1_drive", 237, 111},
                          {"stomp1_tone", 178, 188},   {"stomp1_on", 179, 369}};
    // The editor handles the events on the module's message thread; each gesture waits for its release report,
    // as a user's next click comes after the last one's release.
    const auto releasesReported = [&](size_t count) {
        for (int attempt = 0; attempt < 200 && container.calls.CallsAt(9).size() < count; ++attempt) {
            window.Wake();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return container.calls.CallsAt(9).size() >= count;
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        window.Press(c.x, c.y);
        window.Drag(c.x + 5, c.y);
        window.Drag(c.x + 10, c.y);
        window.Release(c.x + 10, c.y);
        if (c.parameter == nullptr)
            continue;
        for (const char* gesture : {"down ", "drag ", "up "})
            expected.push_back(gesture + std::string(c.parameter) + " 20");
        EXPECT_TRUE(releasesReported(expected.size() / 3)) << "no release reported for " << c.parameter;
    }

    // Each report follows its own QueryModifiers; repeated drags of one gesture count once.
    std::vector<Call> calls;
    for (const Call& call : container.calls.Operations())
        if (call.slot == 5 || (call.slot >= 7 && call.slot <= 9))
            calls.push_back(call);
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_TRUE(calls[i].slot == 5 || (i > 0 && calls[i - 1].slot == 5)) << calls[i];
    const std::vector<std::string> seen = ReportedGestures(container.calls);
    EXPECT_EQ(seen, expected);

    ASSERT_EQ(gui->AssignViewContainer(nullptr), 0);
}

TEST_F(Gui, TwoGuiObjectsOnOneEffectEachShowAnEditorOfTheirOwn)
{
    instance.unknown.AnswerWithPlugin(kEffectParametersId, reinterpret_cast<IACFUnknown*>(effect));
    for (const bool firstClosesFirst : {true, false}) {
        SCOPED_TRACE(firstClosesFirst ? "the first closes first" : "the second closes first");
        AAX_IACFEffectGUI* guis[2] = {};
        HostWindow first(370, 476), second(370, 476);
        ASSERT_TRUE(first.Open()) << "needs an X display (tools/with-display.sh)";
        HostWindow* windows[2] = {&first, &second};
        for (int i = 0; i < 2; ++i) {
            guis[i] = reinterpret_cast<AAX_IACFEffectGUI*>(registration.createGUI());
            guis[i]->AddRef();
            ASSERT_EQ(guis[i]->InitializeGUI(instance.Unknown()), 0);
            Container container(host, *windows[i]);
            ASSERT_EQ(guis[i]->AssignViewContainer(container.Unknown()), 0);
        }
        EXPECT_EQ(first.Children(), 1u);
        EXPECT_EQ(second.Children(), 1u);

        const int order[2] = {firstClosesFirst ? 0 : 1, firstClosesFirst ? 1 : 0};
        for (const int i : order) {
            EXPECT_EQ(guis[i]->AssignViewContainer(nullptr), 0);
            EXPECT_EQ(windows[i]->Children(), 0u);
            EXPECT_EQ(windows[1 - i]->Children(), i == order[0] ? 1u : 0u);
            EXPECT_EQ(guis[i]->UninitializeGUI(), 0);
            EXPECT_EQ(guis[i]->Release(), 0u);
        }
    }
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
