/*
 * Checks how the processor saves and restores its state. The tests build blocks by hand, pass them
 * to setStateInformation and compare the eight parameters before and after. Helpers read and set
 * each parameter in plain units, build a block from a magic, a 32-bit little-endian count, XML
 * text and a zero byte, and pull the XML text back out of a saved block. The tests cover the block
 * layout, round trips, blocks that must change nothing, the reader's size and shape limits, writer
 * output the reader must take back, and number parsing through PluginStateBlock::readNumber. Each
 * case uses fresh Processor objects, so no state carries from one case to the next.
 */
#include "plugin/PluginStateBlock.h"
#include "plugin/Processor.h"
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// The order here sets the order of every vector from values(), and of `known`, `defaults` and the
// enum in the PARAM test. The layout test also expects the saved PARAMs in this order.
const char* const ids[] = {"global_in_level", "global_out_level", "stomp1_on",        "stomp1_drive",
                           "stomp1_tone",     "stomp1_level",     "ovrsampling_type", "stereo_proc"};

// Reads the plain value through the parameter's atomic, in the same units that set() takes.
float get(bh::Processor& p, const char* id) { return p.parameters.getRawParameterValue(id)->load(); }

// Sets a plain value by converting it to the 0-to-1 range and notifying the host, the same path
// host automation takes. A value between steps ends up on a step, so read the value back instead
// of assuming it.
void set(bh::Processor& p, const char* id, float plain)
{
    auto* param = p.parameters.getParameter(id);
    param->setValueNotifyingHost(param->convertTo0to1(plain));
}

std::vector<float> values(bh::Processor& p)
{
    // The values come in `ids` order, so two vectors compare parameter by parameter.
    std::vector<float> v;
    for (auto* id : ids)
        v.push_back(get(p, id));
    return v;
}

// A block around any text, with a count that may lie about it.
constexpr int sizeOfText = std::numeric_limits<int>::min();

// Lays out magic, count, text and a zero byte. The sentinel makes the count default to the text
// length, so int's minimum can't be passed as a real count. A negative count such as -1 becomes a
// very large unsigned value.
juce::MemoryBlock block(const std::string& xml, int count = sizeOfText, const char* magic = "VC2!")
{
    juce::MemoryBlock b;
    b.append(magic, 4);
    // For 60 bytes of text the count is 60 and the block has 4 + 4 + 60 + 1 = 69 bytes. That is
    // why the layout test expects the count to equal the size minus 9. swapIfBigEndian keeps the
    // count little-endian on any host.
    const juce::uint32 n = juce::ByteOrder::swapIfBigEndian(juce::uint32(count == sizeOfText ? int(xml.size()) : count));
    b.append(&n, 4);
    b.append(xml.data(), xml.size());
    b.append("", 1);
    return b;
}

// Passes the whole block, zero byte included, as the size.
void restore(bh::Processor& p, const juce::MemoryBlock& b) { p.setStateInformation(b.getData(), int(b.getSize())); }

// The XML text of the processor's saved state.
juce::String savedText(bh::Processor& p)
{
    juce::MemoryBlock b;
    p.getStateInformation(b);
    // Skips the 8-byte header and drops the trailing zero byte, hence size minus 9. It assumes the
    // block was written validly.
    return juce::String::fromUTF8(static_cast<const char*>(b.getData()) + 8, int(b.getSize()) - 9);
}

TEST(SavedState, BlockLayoutIsMagicCountOneLineOfXmlAndAZeroByte)
{
    bh::Processor p;
    juce::MemoryBlock b;
    p.getStateInformation(b);
    const auto* bytes = static_cast<const char*>(b.getData());
    // More than 9 bytes means at least one byte of text sits between the header and the zero byte.
    ASSERT_GT(b.getSize(), 9u);
    EXPECT_EQ(std::memcmp(bytes, "VC2!", 4), 0);
    // littleEndianInt reads the count the same way on any host byte order.
    const auto n = juce::ByteOrder::littleEndianInt(bytes + 4);
    // The count covers the text only, not the zero byte.
    EXPECT_EQ(n, b.getSize() - 9);
    EXPECT_EQ(bytes[b.getSize() - 1], 0);
    const std::string xml(bytes + 8, n);
    // rfind with start 0 returns 0 only when the text begins with the root tag, so nothing, not
    // even a declaration, comes first.
    EXPECT_EQ(xml.rfind("<QuillStormID>", 0), 0u) << xml; // no declaration in front
    EXPECT_EQ(xml.find('\n'), std::string::npos);
    // one PARAM per parameter, in parameter order, each with its value
    size_t at = 0;
    for (auto* id : ids) {
        // Searching from the previous match makes the order part of the check: a PARAM written
        // before the one listed ahead of it in `ids` would not be found.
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
    // The state is taken straight after setValueNotifyingHost, so the saved block must already
    // carry the changes without waiting for anything deferred.
    a.getStateInformation(b); // right after the changes: no timer has run
    bh::Processor fresh;
    int turns = 0;
    // All eight values in `a` differ from a fresh processor's defaults, so the restore should fire
    // the probe's hook once per parameter, eight times in all.
    bh::ProcessorProbe::onTurn(fresh) = [&](bh::ProcessorProbe::Turn) { ++turns; };
    restore(fresh, b);
    EXPECT_EQ(values(fresh), values(a));
    EXPECT_EQ(turns, 8);

    turns = 0;
    // Restoring the same block again changes no value, so the hook must not fire at all.
    restore(fresh, b); // nothing differs: no listener runs
    EXPECT_EQ(turns, 0);
}

TEST(SavedState, RootNameIsComparedWithoutLetterCase)
{
    bh::Processor p;
    // The root is written in lower case but still accepted. The next save writes it back in its
    // usual case.
    restore(p, block(R"(<quillstormid><PARAM id="stomp1_drive" value="17"/></quillstormid>)"));
    EXPECT_EQ(get(p, "stomp1_drive"), 17.0f);
    EXPECT_TRUE(savedText(p).startsWith("<QuillStormID>"));
}

TEST(SavedState, ForeignOrBrokenBlocksChangeNothing)
{
    const std::string good = R"(<QuillStormID><PARAM id="stomp1_drive" value="17"/></QuillStormID>)";
    // Each block differs from a good one in one way: a foreign root, a wrong magic with count -1,
    // a zero count, a negative count, text that is not XML, or bytes in front of the root.
    std::vector<juce::MemoryBlock> blocks = {
        block(R"(<OtherID><PARAM id="stomp1_drive" value="17"/></OtherID>)"),
        block(good, -1, "VC3!"),
        block(good, 0),
        block(good, -5),
        block("this is not xml <<<"),
        block("\xff\xfe<QuillStormID/>"),
    };
    // Eight bytes: magic and a count of 1, with no text byte behind it.
    blocks.emplace_back("VC2!\x01\0\0\0", 8); // eight bytes: too short
    // A block of zero bytes.
    blocks.emplace_back();
    for (size_t i = 0; i < blocks.size(); ++i) {
        // Each block gets its own processor, so a change made by one block can't hide behind
        // another.
        bh::Processor p;
        set(p, "stomp1_tone", 9.0f);
        // Tone is moved off its default of 32 first, so a block read as an empty state would show
        // up as a change.
        const auto before = values(p);
        restore(p, blocks[i]);
        EXPECT_EQ(values(p), before) << "block " << i;
    }
    bh::Processor p;
    set(p, "stomp1_tone", 9.0f);
    const auto before = values(p);
    // The data pointer and size are broken directly here: a null pointer with a positive size, a
    // negative size, and a zero size with valid data. None of them may change a parameter.
    p.setStateInformation(nullptr, 100);
    const auto valid = block(good);
    p.setStateInformation(valid.getData(), -int(valid.getSize()));
    p.setStateInformation(valid.getData(), 0);
    EXPECT_EQ(values(p), before);
}

TEST(SavedState, BlocksWithAnotherMagicChangeNothing)
{
    const std::string good = R"(<QuillStormID><PARAM id="stomp1_tone" value="3"/></QuillStormID>)";
    // The magic is compared exactly: another digit, lower case, reversed order and all zero bytes
    // are each refused. The literals all have at least four bytes, so block() reads none past
    // them.
    for (const char* magic : {"VC3!", "vc2!", "!2CV", "\0\0\0\0"}) {
        bh::Processor p;
        set(p, "stomp1_tone", 9.0f);
        restore(p, block(good, sizeOfText, magic));
        EXPECT_EQ(get(p, "stomp1_tone"), 9.0f) << magic;
    }
}

TEST(SavedState, CountBeyondTheBlockIsReadToTheEnd)
{
    bh::Processor p;
    // The count claims 100000 bytes, far more than the block holds, and the zero byte is removed
    // too. The reader must still take the text up to the end of the block.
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
    // An empty root resets every parameter to its default, not only the ones it names, so all
    // three earlier changes are undone.
    restore(p, block("<QuillStormID/>"));
    bh::Processor defaults;
    EXPECT_EQ(values(p), values(defaults));
}

TEST(SavedState, StoredValuesAreClampedAndGarbageIsIgnored)
{
    bh::Processor p;
    set(p, "stomp1_tone", 9.0f);
    set(p, "global_out_level", 0.5f);
    // Drive 100 is clamped to its maximum of 64 and level -3 to 0. "abc" and "nan" are unreadable,
    // so tone and output level keep their current values rather than their defaults. Input level
    // 2.44 lands on the step 2.4. The unknown PARAM and the foreign element survive into the next
    // save.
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
    // EXPECT_NEAR is used because the stepped value 2.4 can't be held exactly as a float.
    EXPECT_NEAR(get(p, "global_in_level"), 2.4f, 1e-6f);
    const auto text = savedText(p);
    EXPECT_NE(text.indexOf(R"(<PARAM id="unknown_thing" value="3"/>)"), -1) << text;
    EXPECT_NE(text.indexOf(R"(<Extra note="kept"/>)"), -1) << text;
}

TEST(SavedState, ParametersWithoutValueTakeTheirDefaults)
{
    bh::Processor p;
    set(p, "stomp1_drive", 30.0f);
    // A PARAM without a value sends drive back to its default of 0, undoing the earlier 30. This
    // differs from an unreadable value, which keeps the current one.
    restore(p, block(R"(<QuillStormID><PARAM id="stomp1_drive"/><PARAM id="stomp1_tone" value="1"/></QuillStormID>)"));
    EXPECT_EQ(get(p, "stomp1_drive"), 0.0f);
    EXPECT_EQ(get(p, "stomp1_tone"), 1.0f);
}

TEST(SavedState, SwitchSettingsRestoredThroughTheirListeners)
{
    bh::Processor p;
    // Preparing to play first means the switch change goes through its listeners while a playing
    // configuration is set. The restore must not leave the processor suspended.
    p.setPlayConfigDetails(2, 2, 44100.0, 512);
    p.prepareToPlay(44100.0, 512);
    restore(p, block(R"(<QuillStormID><PARAM id="stomp1_on" value="0"/></QuillStormID>)"));
    EXPECT_FALSE(p.holder().stompOnVar.Value());
    EXPECT_EQ(p.holder().channelCountVar.Value(), 0u);
    EXPECT_FALSE(p.isSuspended());
}

// Every parameter away from its default, so that a block read as an empty state shows.
const std::vector<float> known = {7.2f, 0.25f, 0.0f, 50.0f, 9.0f, 20.0f, 1.0f, 1.0f};
// Defaults in `ids` order: for example index 4, tone, is 32 and index 5, level, is 64. Every entry
// differs from `known`.
const std::vector<float> defaults = {3.3f, 1.0f, 1.0f, 0.0f, 32.0f, 64.0f, 0.0f, 0.0f};

// The values in force afterwards: the input level snaps to its step.
std::vector<float> setKnown(bh::Processor& p)
{
    // The vector returned is what callers compare against, rather than `known`, because 7.2 for
    // the input level ends up on a step.
    for (size_t i = 0; i < known.size(); ++i)
        set(p, ids[i], known[i]);
    return values(p);
}

std::string repeated(const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

std::string rootAttributes(int count)
{
    // Builds an empty root with count attributes named a0, a1 and so on. For count 2 this gives
    // <QuillStormID a0="1" a1="1"/>.
    std::string xml = "<QuillStormID";
    for (int i = 0; i < count; ++i)
        xml += " a" + std::to_string(i) + "=\"1\"";
    return xml + "/>";
}

std::string children(int count)
{
    // One PARAM plus count - 1 Extra elements, so the root has exactly count children. 1024 must
    // be read and 1025 refused.
    return R"(<QuillStormID><PARAM id="stomp1_tone" value="3"/>)" + repeated("<Extra/>", count - 1) + "</QuillStormID>";
}

// Whether a block of this text, with or without its zero byte, changes any parameter of a processor that
// held `known`. Without the zero byte a sanitizer sees any read past the text.
bool restoresAnything(const std::string& xml)
{
    bool changed = false;
    // The first pass keeps the zero byte and the second drops it.
    for (const bool zeroByte : {true, false}) {
        bh::Processor p;
        const auto before = setKnown(p);
        auto b = block(xml);
        if (!zeroByte)
            b.setSize(b.getSize() - 1);
        restore(p, b);
        // Since every `known` value is off its default, a block read as an empty state would also
        // count as a change.
        changed = changed || values(p) != before;
    }
    return changed;
}

// Damaged and hostile blocks: each returns at once and restores nothing.
TEST(SavedState, MalformedOrHostileBlocksRestoreNothing)
{
    const std::string drive = R"(<PARAM id="stomp1_drive" value="17"/>)";
    // The drive PARAM comes before the deep nesting, so a reader that gave up partway but kept
    // what it had would change drive to 17.
    const std::string deep = drive + repeated("<a>", 30000) + repeated("</a>", 30000);
    // Every case contains either a drive PARAM or a root that would reset values to defaults, so a
    // lenient reader would change something. The numbered cases sit just past the limits that the
    // next test shows are still read.
    const std::pair<const char*, std::string> cases[] = {
        {"processing instruction and text", "<QuillStormID><?x?>t</QuillStormID>"},
        {"self-referencing entity in the content", R"(<!DOCTYPE QuillStormID [<!ENTITY a "&a;">]><QuillStormID>&a;</QuillStormID>)"},
        {"self-referencing entity", R"(<!DOCTYPE QuillStormID [<!ENTITY e "&e;&e;">]><QuillStormID a="&e;"/>)"},
        {"30000 nested elements", "<QuillStormID>" + deep + "</QuillStormID>"},
        {"20000 nested elements", "<QuillStormID>" + repeated("<a>", 20000) + repeated("</a>", 20000) + "</QuillStormID>"},
        {"one nested element", R"(<QuillStormID><PARAM id="stomp1_drive"><x/></PARAM></QuillStormID>)"},
        {"100000 root attributes", rootAttributes(100000)},
        {"1000000 root attributes", rootAttributes(1000000)},
        {"65 root attributes", rootAttributes(65)},
        {"1025 children", children(1025)},
        {"reference cut at the end", "<QuillStormID>&#x"},
        {"reference cut in a value", R"(<QuillStormID><PARAM id="stomp1_drive" value="&#x)"},
        {"undefined entity", R"(<QuillStormID><PARAM id="stomp1_drive" value="&e;"/></QuillStormID>)"},
        {"reference beyond unicode", R"(<QuillStormID><PARAM id="stomp1_drive" value="&#x110000;"/></QuillStormID>)"},
        {"reference to zero", R"(<QuillStormID><PARAM id="stomp1_drive" value="&#0;"/></QuillStormID>)"},
        {"cut after the root's name", "<QuillStormID"},
        {"cut after the first '<'", "<"},
        {"cut inside a child", R"(<QuillStormID><PARAM id="stomp1_drive" val)"},
        {"root never closed", "<QuillStormID>" + drive},
        {"end tag of another name", "<QuillStormID>" + drive + "</QuillStormId>"},
        {"unquoted attributes", R"(<QuillStormID><PARAM id=stomp1_drive value=17/></QuillStormID>)"},
        {"attributes without space", R"(<QuillStormID><PARAM id="stomp1_drive"value="17"/></QuillStormID>)"},
        {"value as a nested element", R"(<QuillStormID><PARAM id="stomp1_drive"><value>17</value></PARAM></QuillStormID>)"},
        {"text in a child", R"(<QuillStormID><PARAM id="stomp1_drive" value="17">x</PARAM></QuillStormID>)"},
        {"overlong UTF-8 '<'", "<QuillStormID>\xc0\xbcPARAM id=\"stomp1_drive\" value=\"17\"/></QuillStormID>"},
        {"UTF-8 surrogate", "<QuillStormID a=\"\xed\xa0\x80\">" + drive + "</QuillStormID>"},
        {"control character", "<QuillStormID a=\"\x01\">" + drive + "</QuillStormID>"},
        {"'<' in a value", R"(<QuillStormID><PARAM id="stomp1_drive" value="<17"/></QuillStormID>)"},
        {"two values in one PARAM", R"(<QuillStormID><PARAM id="stomp1_tone" value="3" value="5"/></QuillStormID>)"},
        {"CDATA", "<QuillStormID><![CDATA[x]]>" + drive + "</QuillStormID>"},
        {"second root", "<QuillStormID/><QuillStormID/>"},
        {"text after the root", "<QuillStormID/>x"},
        {"text larger than the cap", "<QuillStormID>" + drive + std::string(1 << 20, ' ') + "</QuillStormID>"},
        {"declaration after white space", R"( <?xml version="1.0"?><QuillStormID>)" + drive + "</QuillStormID>"},
        {"declaration after a comment", R"(<!-- c --><?xml version="1.0"?><QuillStormID>)" + drive + "</QuillStormID>"},
        {"declaration inside the root", R"(<QuillStormID><?xml version="1.0"?>)" + drive + "</QuillStormID>"},
        {"declaration in capitals", R"(<?XML version="1.0"?><QuillStormID>)" + drive + "</QuillStormID>"},
        {"declaration without attributes", R"(<?xml ?><QuillStormID>)" + drive + "</QuillStormID>"},
        {"declaration without version", R"(<?xml encoding="UTF-8"?><QuillStormID>)" + drive + "</QuillStormID>"},
        {"declaration out of order", R"(<?xml encoding="UTF-8" version="1.0"?><QuillStormID>)" + drive + "</QuillStormID>"},
        {"declaration with another attribute", R"(<?xml version="1.0" x="1"?><QuillStormID>)" + drive + "</QuillStormID>"},
        {"declaration of version 2", R"(<?xml version="2.0"?><QuillStormID>)" + drive + "</QuillStormID>"},
        {"declaration never closed", R"(<?xml version="1.0"<QuillStormID>)" + drive + "</QuillStormID>"},
        {"two declarations", R"(<?xml version="1.0"?><?xml version="1.0"?><QuillStormID>)" + drive + "</QuillStormID>"},
        {"byte-order mark after the declaration", "<?xml version=\"1.0\"?>\xEF\xBB\xBF<QuillStormID>" + drive + "</QuillStormID>"},
        {"two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBF<QuillStormID>" + drive + "</QuillStormID>"},
        {"byte-order mark inside the root", "<QuillStormID>\xEF\xBB\xBF" + drive + "</QuillStormID>"},
        {"'--' inside a comment", "<QuillStormID><!-- a -- b -->" + drive + "</QuillStormID>"},
        {"comment ending in '--->'", "<QuillStormID><!-- a --->" + drive + "</QuillStormID>"},
        {"comment never closed", "<QuillStormID>" + drive + "<!-- </QuillStormID>"},
        {"comment cut at the end", "<QuillStormID/><!--"},
        {"comment inside a tag", R"(<QuillStormID><PARAM <!-- c --> id="stomp1_drive" value="17"/></QuillStormID>)"},
        {"processing instruction never closed", "<QuillStormID>" + drive + "<?app </QuillStormID>"},
        {"processing instruction without target", "<QuillStormID><? app?>" + drive + "</QuillStormID>"},
    };
    for (const auto& [name, xml] : cases)
        EXPECT_FALSE(restoresAnything(xml)) << name;
}

TEST(SavedState, LimitsOfTheReaderAreFarAboveWhatItWrites)
{
    const std::string drive = R"(<PARAM id="stomp1_drive" value="17"/>)";
    // The filler length is 2^20 minus the length of the text without filler, so the first case is
    // exactly 1 << 20 bytes long. The "larger than the cap" case above has padded.size() more
    // bytes than that.
    const auto padded = "<QuillStormID>" + drive + "</QuillStormID>";
    const std::pair<const char*, std::string> cases[] = {
        {"text as large as the cap", "<QuillStormID>" + drive + std::string((1 << 20) - padded.size(), ' ') + "</QuillStormID>"},
        {"64 root attributes", rootAttributes(64)},
        {"1024 children", children(1024)},
    };
    for (const auto& [name, xml] : cases)
        EXPECT_TRUE(restoresAnything(xml)) << name;
}

// Moves every parameter of p to an end of its range away from where `others` has it.
void setOtherThan(bh::Processor& p, bh::Processor& others)
{
    // A parameter whose normalized value in `others` is below 0.5 is set to 1, otherwise to 0.
    // Either way it ends up on the opposite side from `others`.
    for (auto* id : ids) {
        auto* param = p.parameters.getParameter(id);
        param->setValueNotifyingHost(others.parameters.getParameter(id)->getValue() < 0.5f ? 1.0f : 0.0f);
    }
}

// Blocks the reader takes whose state grows when the processor writes it: by the values it adds to the
// parameters, the parameters' elements it adds, and the framework's escaping (an "é" of two bytes is
// written as six, a '"' as six).
TEST(SavedState, WhatIsReadIsWrittenSoThatItIsReadAgain)
{
    // Values chosen away from `known` (drive 3 rather than 50, for example), so the restore shows
    // on every parameter.
    const std::string every =
        R"(<PARAM id="global_in_level" value="2.4"/><PARAM id="global_out_level" value="0.5"/><PARAM id="stomp1_on" value="0"/><PARAM id="stomp1_drive" value="3"/>)"
        R"(<PARAM id="stomp1_tone" value="4"/><PARAM id="stomp1_level" value="5"/><PARAM id="ovrsampling_type" value="1"/><PARAM id="stereo_proc" value="1"/>)";
    // The id plus 63 further attributes make 64 attributes on one PARAM, the most the reader
    // accepts. The processor then has a value to add to it.
    std::string wide = R"(<PARAM id="stomp1_tone")";
    for (int i = 0; i < 63; ++i)
        wide += " a" + std::to_string(i) + "=\"1\"";
    wide += "/>";
    // 200000 two-byte characters. Escaped at six bytes each, this grows past the 1 << 20 limit on
    // the text.
    const auto accents = repeated("\xC3\xA9", 200000); // 400 kB, 1.2 MB escaped
    // 180000 double quotes inside a single-quoted attribute. Written as six bytes each, they come
    // to about 1.08 MB.
    const auto quotes = "'" + std::string(180000, '"') + "'";
    std::string valueless;
    for (auto* id : ids)
        valueless += std::string(R"(<PARAM id=")") + id + R"("/>)";
    // `frame` is the text with an empty note, so the filler of 'a' makes the whole text exactly 1
    // << 20 bytes, right at the cap.
    const auto fill = [&](const std::string& before, const std::string& after) {
        const auto frame = "<QuillStormID>" + before + R"(<Extra note=""/>)" + after + "</QuillStormID>";
        return "<QuillStormID>" + before + R"(<Extra note=")" + std::string((1u << 20) - frame.size(), 'a') + R"("/>)" + after +
               "</QuillStormID>";
    };
    const struct {
        const char* name;
        std::string xml;
        std::string kept; // foreign content that fits and must stay
    } cases[] = {
        {"a PARAM with 64 attributes and no value", "<QuillStormID>" + wide + every + "</QuillStormID>", R"( a61="1")"},
        {"1020 foreign children and four PARAMs", "<QuillStormID>" + every.substr(0, every.find("<PARAM id=\"stomp1_tone\"")) +
                                                      "<First/>" + repeated("<Extra/>", 1019) + "</QuillStormID>", "<First/>"},
        {"400 kB of two-byte UTF-8 in a foreign child", "<QuillStormID>" + every + R"(<First x="1"/><Extra note=")" + accents + R"("/></QuillStormID>)", R"(<First x="1"/>)"},
        {"quotes in a foreign child", "<QuillStormID>" + every + R"(<First x="1"/><Extra note=)" + quotes + "/></QuillStormID>", R"(<First x="1"/>)"},
        {"400 kB of two-byte UTF-8 in the root", R"(<QuillStormID note=")" + accents + R"(">)" + every + "</QuillStormID>", ""},
        {"400 kB of two-byte UTF-8 in a PARAM", "<QuillStormID>" + std::string(R"(<PARAM id="stomp1_drive" value="3" note=")") + accents + R"("/>)" +
                                                   every + "</QuillStormID>", ""},
        {"text at the cap, PARAMs without value", fill(valueless, ""), ""},
        {"text at the cap, PARAMs after the filler", fill("<First/>", every), "<First/>"},
    };
    for (const auto& c : cases) {
        bh::Processor a;
        setKnown(a);
        const auto b = block(c.xml);
        // Checks first that the reader accepts the hand-made block, so a later failure points at
        // what the processor writes.
        ASSERT_TRUE(bh::PluginStateBlock::read(b.getData(), int(b.getSize())).isValid()) << c.name;
        restore(a, b);
        set(a, "stomp1_tone", 10.0f); // moved after the restore: the next save must carry it
        juce::MemoryBlock saved;
        a.getStateInformation(saved);
        bh::Processor other;
        // `other` starts away from `a` on every parameter, and the ASSERT below confirms it. Only
        // a restore that sets all eight makes them equal.
        setOtherThan(other, a);
        ASSERT_NE(values(other), values(a)) << c.name;
        restore(other, saved);
        EXPECT_EQ(values(other), values(a)) << c.name;
        EXPECT_NE(savedText(a).indexOf(c.kept), -1) << c.name;
    }
}

// Trees no restore makes, written by the block alone: the reader takes every block back, with the eight
// parameters' ids and values.
TEST(SavedState, TheWriterLeavesOutWhatTheReaderRefuses)
{
    const auto tree = [](auto&& change) {
        // A root of eight PARAMs whose values are 0 to 7, in `ids` order, before `change` edits
        // the tree.
        juce::ValueTree t(bh::PluginStateBlock::rootType);
        for (int i = 0; i < 8; ++i)
            t.appendChild(juce::ValueTree("PARAM", {{"id", ids[i]}, {"value", i}}), nullptr);
        change(t);
        return t;
    };
    // `t` is taken by value, but a juce::ValueTree copy refers to the same shared data, so these
    // properties land on the caller's tree.
    const auto attributes = [](juce::ValueTree t, int count, const juce::var& value) {
        for (int i = 0; i < count; ++i)
            t.setProperty(juce::Identifier("a" + juce::String(i)), value, nullptr);
    };
    // Each tree goes past a limit the reader enforces: more than 64 attributes, more than 1024
    // children, or text that escapes past the cap (each '&' becomes several bytes).
    const std::pair<const char*, juce::ValueTree> cases[] = {
        {"70 root attributes", tree([&](juce::ValueTree& t) { attributes(t, 70, 1); })},
        {"1100 children", tree([](juce::ValueTree& t) {
             // 1092 Extra elements plus the eight PARAMs make the 1100 children the case name
             // gives.
             for (int i = 0; i < 1092; ++i)
                 t.appendChild(juce::ValueTree("Extra"), nullptr);
         })},
        {"70 attributes on a foreign child", tree([&](juce::ValueTree& t) {
             t.appendChild(juce::ValueTree("Extra"), nullptr);
             attributes(t.getChild(8), 70, 1);
         })},
        {"a PARAM's id and value after 70 attributes", tree([&](juce::ValueTree& t) {
             // Child 5 is the stomp1_level PARAM. Its id and value are re-added after 70 other
             // attributes, so they come last in the element.
             auto param = t.getChild(5);
             param.removeAllProperties(nullptr);
             attributes(param, 70, 1);
             param.setProperty("id", ids[5], nullptr).setProperty("value", 5, nullptr);
         })},
        {"2 MB in a root attribute", tree([](juce::ValueTree& t) { t.setProperty("note", juce::String::repeatedString("&", 1 << 21), nullptr); })},
    };
    for (const auto& [name, state] : cases) {
        juce::MemoryBlock b;
        bh::PluginStateBlock::write(state, b, 8);
        const auto read = bh::PluginStateBlock::read(b.getData(), int(b.getSize()));
        ASSERT_TRUE(read.isValid()) << name;
        // Whatever the writer leaves out, the first eight children read back must still be the
        // PARAMs with their ids and values.
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(read.getChild(i).getProperty("id").toString(), ids[i]) << name;
            EXPECT_EQ(read.getChild(i).getProperty("value").toString(), juce::String(i)) << name;
        }
    }
}

// What may stand around and between the elements in well-formed XML: each of these restores the drive.
TEST(SavedState, DeclarationCommentsAndByteOrderMarkAreRead)
{
    const std::string drive = R"(<PARAM id="stomp1_drive" value="17"/>)";
    const std::string root = "<QuillStormID>" + drive + "</QuillStormID>";
    // Built with the framework's XML writer so its default output, whatever it puts around the
    // root, is among the forms that must be read.
    juce::XmlElement framework("QuillStormID");
    auto* param = framework.createNewChildElement("PARAM");
    param->setAttribute("id", "stomp1_drive");
    param->setAttribute("value", 17);
    const std::pair<const char*, std::string> cases[] = {
        {"the framework's writer with its defaults", framework.toString().toStdString()},
        {"declaration", R"(<?xml version="1.0" encoding="UTF-8"?>)" + root},
        {"declaration in single quotes with standalone", "<?xml version='1.0' encoding='utf-8' standalone='yes' ?>\n" + root},
        {"declaration of the version alone", R"(<?xml version="1.1"?>)" + root},
        {"byte-order mark", "\xEF\xBB\xBF" + root},
        {"byte-order mark and declaration", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + root},
        {"comments around the root", "<!-- before -->\n" + root + "<!-- after -->\n"},
        {"comments between and inside the elements",
         "<QuillStormID><!-- a-b - c --><!---->" + std::string(R"(<PARAM id="stomp1_drive" value="17"><!-- x --></PARAM>)") +
             "<!--\n-->\n</QuillStormID>"},
        {"processing instructions", "<?app?><?xml-stylesheet href=\"s\"?><QuillStormID><?app x?>" + drive + "<?app ? > <\"?></QuillStormID>"},
        {"everything at once", "\xEF\xBB\xBF<?xml version=\"1.0\"?><!-- c --><?app?><QuillStormID><!-- c -->" + drive + "</QuillStormID><!-- c -->"},
        // The cost stays in proportion to the text.
        {"100000 comments", "<QuillStormID>" + repeated("<!-- c -->", 100000) + drive + "</QuillStormID>"},
        {"a comment of 800000 dashes and letters", "<QuillStormID><!--" + repeated("-x", 400000) + "-->" + drive + "</QuillStormID>"},
        {"a processing instruction of 800000 '?'", "<QuillStormID><?app " + repeated("?x", 400000) + "?>" + drive + "</QuillStormID>"},
    };
    for (const auto& [name, xml] : cases) {
        bh::Processor p;
        setKnown(p);
        restore(p, block(xml));
        // Only drive is named in each case, so every other parameter should take its default. That
        // shows the root was read, not skipped.
        auto expected = defaults;
        expected[3] = 17.0f;
        EXPECT_EQ(values(p), expected) << name;
    }
}

// Well-formed blocks, and the parameters after restoring each into a processor that held `known`.
TEST(SavedState, EachParameterReadsTheFirstPARAMWithItsIdAndNothingElse)
{
    // Starts from `defaults` and overrides the listed indices. For example, with({{drive, 10.0f}})
    // is `defaults` with index 3 set to 10.
    auto with = [](std::vector<std::pair<int, float>> changes) {
        auto v = defaults;
        for (auto [i, x] : changes)
            v[size_t(i)] = x;
        return v;
    };
    // Indices in `ids` order, used to index `defaults`, `known` and `with`.
    enum { inLevel, outLevel, on, drive, tone, level, quality, stereo };
    // The cases show an unreadable value (beyond double, infinity, hexadecimal, decimal comma)
    // keeping the `known` value. A readable one beyond float is clamped: -1e300 becomes 0 and
    // 1e300 becomes 64. Only the first PARAM for an id counts, and references are expanded before
    // ids and values are compared, as the expected 17 and 12 show.
    const struct {
        const char* name;
        std::string xml;
        std::vector<float> expected;
    } cases[] = {
        {"two PARAMs for one id", R"(<PARAM id="stomp1_drive" value="10"/><PARAM id="stomp1_drive" value="50"/>)", with({{drive, 10.0f}})},
        {"a foreign element with a parameter's id", R"(<Extra id="stomp1_tone" value="5"/>)", defaults},
        {"a PARAM after a foreign element", R"(<Extra id="stomp1_tone" value="5"/><PARAM id="stomp1_tone" value="6"/>)", with({{tone, 6.0f}})},
        {"a second PARAM with nan", R"(<PARAM id="stomp1_tone" value="3"/><PARAM id="stomp1_tone" value="nan"/>)", with({{tone, 3.0f}})},
        {"a foreign element with nan", R"(<PARAM id="stomp1_tone" value="3"/><Extra id="stomp1_tone" value="nan"/>)", with({{tone, 3.0f}})},
        {"a value beyond double", R"(<PARAM id="stomp1_drive" value="1e+3333333333333"/>)", with({{drive, known[drive]}})},
        {"a value beyond float", R"(<PARAM id="stomp1_level" value="-1e300"/><PARAM id="stomp1_drive" value="1e300"/>)", with({{level, 0.0f}, {drive, 64.0f}})},
        {"infinity", R"(<PARAM id="global_out_level" value="inf"/><PARAM id="stomp1_drive" value="-infinity"/>)", with({{outLevel, known[outLevel]}, {drive, known[drive]}})},
        {"a hexadecimal value", R"(<PARAM id="stomp1_drive" value="0x10"/>)", with({{drive, known[drive]}})},
        {"a decimal comma", R"(<PARAM id="global_in_level" value="2,5"/>)", with({{inLevel, known[inLevel]}})},
        {"references", R"(<PARAM id="stomp1&#95;drive" value="&#x31;7"/><PARAM id='stomp1_tone' value='&#49;&#x32;'/>)", with({{drive, 17.0f}, {tone, 12.0f}})},
        {"spaces, signs and exponents", "\n <PARAM  id = \"stomp1_level\"\tvalue=\" +1.2e1 \" />\n <PARAM id=\"stomp1_on\" value=\"-0\"></PARAM>\n", with({{level, 12.0f}, {on, 0.0f}})},
        {"extra attributes and children", R"(<PARAM id="stereo_proc" value="1" note="&lt;&amp;&gt;&quot;&apos;"/><Other x="1"></Other>)", with({{stereo, 1.0f}})},
        {"every parameter", R"(<PARAM id="global_in_level" value="2.4"/><PARAM id="global_out_level" value="0.5"/><PARAM id="stomp1_on" value="0"/><PARAM id="stomp1_drive" value="3"/><PARAM id="stomp1_tone" value="4"/><PARAM id="stomp1_level" value="5"/><PARAM id="ovrsampling_type" value="1"/><PARAM id="stereo_proc" value="1"/>)",
         {2.4f, 0.5f, 0.0f, 3.0f, 4.0f, 5.0f, 1.0f, 1.0f}},
    };
    for (const auto& c : cases) {
        bh::Processor p;
        setKnown(p);
        restore(p, block("<QuillStormID>" + c.xml + "</QuillStormID>"));
        const auto v = values(p);
        // Compared within 1e-6 because the stepped input level 2.4 is not exact.
        for (size_t i = 0; i < v.size(); ++i)
            EXPECT_NEAR(v[i], c.expected[i], 1e-6f) << c.name << ": " << ids[i];
        // What the host reads back and the next save writes are the values in force.
        const auto text = savedText(p);
        // Values that ended up unreadable must not come back out as "nan" or "inf" text.
        EXPECT_EQ(text.indexOf("nan"), -1) << c.name << ": " << text;
        EXPECT_EQ(text.indexOf("inf"), -1) << c.name << ": " << text;
        // A second processor restored from the next save must hold exactly the values now in
        // force.
        bh::Processor again;
        juce::MemoryBlock saved;
        p.getStateInformation(saved);
        restore(again, saved);
        EXPECT_EQ(values(again), v) << c.name;
    }
}

TEST(SavedState, NumbersAreReadInOneFormOnly)
{
    // The last entry is float 7.2 widened to double and written to 16 significant digits. It must
    // be read back as exactly that double. Spaces around a number are allowed, and so are "+.5"
    // and "5.".
    const std::pair<const char*, double> good[] = {{"17", 17.0},   {" -2.5e1 ", -25.0}, {"+.5", 0.5}, {"5.", 5.0},
                                                   {"1E2", 100.0}, {"0.1", 0.1},        {"7.199999809265137", 7.199999809265137}};
    for (const auto& [text, number] : good)
        EXPECT_EQ(bh::PluginStateBlock::readNumber(text), number) << text;
    // Refused: empty or blank text, words, nan and infinity, hexadecimal, an incomplete exponent,
    // a lone dot, doubled signs, a comma, two numbers, exponents too large or too small, and
    // trailing letters.
    for (const char* text : {"", " ", "abc", "nan", "inf", "-inf", "0x10", "1e", "e5", ".", "--1", "+-1", "1,5", "1 2",
                             "1e+3333333333333", "1e-3333333333333", "17abc"})
        EXPECT_FALSE(bh::PluginStateBlock::readNumber(text).has_value()) << text;
}

} // namespace
