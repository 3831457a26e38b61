#include "plugin/PluginStateBlock.h"
#include "plugin/Processor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

const char* const ids[] = {"global_in_level", "global_out_level", "stomp1_on",        "stomp1_drive",
                           "stomp1_tone",     "stomp1_level",     "ovrsampling_type", "stereo_proc"};

float get(bh::Processor& p, const char* id) { return p.parameters.getRawParameterValue(id)->load(); }

void set(bh::Processor& p, const char* id, float plain)
{
    auto* param = p.parameters.getParameter(id);
    param->setValueNotifyingHost(param->convertTo0to1(plain));
}

std::vector<float> values(bh::Processor& p)
{
    std::vector<float> v;
    for (auto* id : ids)
        v.push_back(get(p, id));
    return v;
}

// A block around any text, with a count that may lie about it.
constexpr int sizeOfText = std::numeric_limits<int>::min();

juce::MemoryBlock block(const std::string& xml, int count = sizeOfText, const char* magic = "VC2!")
{
    juce::MemoryBlock b;
    b.append(magic, 4);
    const juce::uint32 n = juce::ByteOrder::swapIfBigEndian(juce::uint32(count == sizeOfText ? int(xml.size()) : count));
    b.append(&n, 4);
    b.append(xml.data(), xml.size());
    b.append("", 1);
    return b;
}

void restore(bh::Processor& p, const juce::MemoryBlock& b) { p.setStateInformation(b.getData(), int(b.getSize())); }

// The XML text of the processor's saved state.
juce::String savedText(bh::Processor& p)
{
    juce::MemoryBlock b;
    p.getStateInformation(b);
    return juce::String::fromUTF8(static_cast<const char*>(b.getData()) + 8, int(b.getSize()) - 9);
}

TEST(SavedState, BlockLayoutIsMagicCountOneLineOfXmlAndAZeroByte)
{
    bh::Processor p;
    juce::MemoryBlock b;
    p.getStateInformation(b);
    const auto* bytes = static_cast<const char*>(b.getData());
    ASSERT_GT(b.getSize(), 9u);
    EXPECT_EQ(std::memcmp(bytes, "VC2!", 4), 0);
    const auto n = juce::ByteOrder::littleEndianInt(bytes + 4);
    EXPECT_EQ(n, b.getSize() - 9);
    EXPECT_EQ(bytes[b.getSize() - 1], 0);
    const std::string xml(bytes + 8, n);
    EXPECT_EQ(xml.rfind("<QuillStormID>", 0), 0u) << xml; // no declaration in front
    EXPECT_EQ(xml.find('\n'), std::string::npos);
    // one PARAM per parameter, in parameter order, each with its value
    size_t at = 0;
    for (auto* id : ids) {
        const auto found = xml.find(std::string("<PARAM id=\"") + id + "\" value=", at);
        ASSERT_NE(found, std::string::npos) << id;
        at = found;
    }
}

TEST(SavedState, RoundTripsIntoAFreshProcessor)
{
    bh::Processor a;
    set(a, "global_in_level", 7.2f);
    set(a, "global_out_level", 0.25f);
    set(a, "stomp1_on", 0.0f);
    set(a, "stomp1_drive", 50.0f);
    set(a, "stomp1_tone", 3.0f);
    set(a, "stomp1_level", 20.0f);
    set(a, "ovrsampling_type", 1.0f);
    set(a, "stereo_proc", 1.0f);
    juce::MemoryBlock b;
    a.getStateInformation(b); // right after the changes: no timer has run
    bh::Processor fresh;
    int turns = 0;
    fresh.onTurn = [&](bh::Processor::Turn) { ++turns; };
    restore(fresh, b);
    EXPECT_EQ(values(fresh), values(a));
    EXPECT_EQ(turns, 8);

    turns = 0;
    restore(fresh, b); // nothing differs: no listener runs
    EXPECT_EQ(turns, 0);
}

TEST(SavedState, RootNameIsComparedWithoutLetterCase)
{
    bh::Processor p;
    restore(p, block(R"(<quillstormid><PARAM id="stomp1_drive" value="17"/></quillstormid>)"));
    EXPECT_EQ(get(p, "stomp1_drive"), 17.0f);
    EXPECT_TRUE(savedText(p).startsWith("<QuillStormID>"));
}

TEST(SavedState, ForeignOrBrokenBlocksChangeNothing)
{
    const std::string good = R"(<QuillStormID><PARAM id="stomp1_drive" value="17"/></QuillStormID>)";
    std::vector<juce::MemoryBlock> blocks = {
        block(R"(<OtherID><PARAM id="stomp1_drive" value="17"/></OtherID>)"),
        block(good, -1, "VC3!"),
        block(good, 0),
        block(good, -5),
        block("this is not xml <<<"),
        block("\xff\xfe<QuillStormID/>"),
    };
    blocks.emplace_back("VC2!\x01\0\0\0", 8); // eight bytes: too short
    blocks.emplace_back();
    for (size_t i = 0; i < blocks.size(); ++i) {
        bh::Processor p;
        set(p, "stomp1_tone", 9.0f);
        const auto before = values(p);
        restore(p, blocks[i]);
        EXPECT_EQ(values(p), before) << "block " << i;
    }
    bh::Processor p;
    p.setStateInformation(nullptr, 100);
}

TEST(SavedState, CountBeyondTheBlockIsReadToTheEnd)
{
    bh::Processor p;
    auto b = block(R"(<QuillStormID><PARAM id="stomp1_level" value="5"/></QuillStormID>)", 100000);
    b.setSize(b.getSize() - 1); // no zero byte either
    restore(p, b);
    EXPECT_EQ(get(p, "stomp1_level"), 5.0f);
}

TEST(SavedState, RootWithoutParametersRestoresEveryDefault)
{
    bh::Processor p;
    set(p, "stomp1_drive", 30.0f);
    set(p, "stomp1_on", 0.0f);
    set(p, "global_in_level", 9.0f);
    restore(p, block("<QuillStormID/>"));
    bh::Processor defaults;
    EXPECT_EQ(values(p), values(defaults));
}

TEST(SavedState, StoredValuesAreClampedAndGarbageIsIgnored)
{
    bh::Processor p;
    set(p, "stomp1_tone", 9.0f);
    set(p, "global_out_level", 0.5f);
    restore(p, block(R"(<QuillStormID>)"
                     R"(<PARAM id="stomp1_drive" value="100"/>)"
                     R"(<PARAM id="stomp1_level" value="-3"/>)"
                     R"(<PARAM id="stomp1_tone" value="abc"/>)"
                     R"(<PARAM id="global_out_level" value="nan"/>)"
                     R"(<PARAM id="global_in_level" value="2.44"/>)"
                     R"(<PARAM id="unknown_thing" value="3"/><Extra note="kept"/>)"
                     R"(</QuillStormID>)"));
    EXPECT_EQ(get(p, "stomp1_drive"), 64.0f);
    EXPECT_EQ(get(p, "stomp1_level"), 0.0f);
    EXPECT_EQ(get(p, "stomp1_tone"), 9.0f);
    EXPECT_EQ(get(p, "global_out_level"), 0.5f);
    EXPECT_NEAR(get(p, "global_in_level"), 2.4f, 1e-6f);
    const auto text = savedText(p);
    EXPECT_NE(text.indexOf(R"(<PARAM id="unknown_thing" value="3"/>)"), -1) << text;
    EXPECT_NE(text.indexOf(R"(<Extra note="kept"/>)"), -1) << text;
}

TEST(SavedState, ParametersWithoutValueTakeTheirDefaults)
{
    bh::Processor p;
    set(p, "stomp1_drive", 30.0f);
    restore(p, block(R"(<QuillStormID><PARAM id="stomp1_drive"/><PARAM id="stomp1_tone" value="1"/></QuillStormID>)"));
    EXPECT_EQ(get(p, "stomp1_drive"), 0.0f);
    EXPECT_EQ(get(p, "stomp1_tone"), 1.0f);
}

TEST(SavedState, SwitchSettingsRestoredThroughTheirListeners)
{
    bh::Processor p;
    p.setPlayConfigDetails(2, 2, 44100.0, 512);
    p.prepareToPlay(44100.0, 512);
    restore(p, block(R"(<QuillStormID><PARAM id="stomp1_on" value="0"/></QuillStormID>)"));
    EXPECT_FALSE(p.holder().stompOnVar.Value());
    EXPECT_EQ(p.holder().channelCountVar.Value(), 0u);
    EXPECT_FALSE(p.isSuspended());
}

} // namespace
