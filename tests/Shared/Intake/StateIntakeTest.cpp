/*
 * Checks which XML texts the state intake accepts and which it refuses, with the bounds tried at
 * the last allowed value and one beyond. Small builders produce texts of an exact depth or element
 * count, and check() passes them to checkXml directly. Later tests go through readXml,
 * readValueTree and readXmlFile, where the lines written to stderr matter too. A result tests true
 * when accepted; a refused one has a null element and a reason. Each stderr capture has to be
 * ended before the next one starts.
 */
#include "StateIntake.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace brevina::state;

namespace
{
// The root counts as a level: nested (2) gives <Brev><Brev></Brev></Brev>.
std::string nested (int levels)
{
    std::string s;
    for (int i = 0; i < levels; ++i)
        s += "<Brev>";
    for (int i = 0; i < levels; ++i)
        s += "</Brev>";
    return s;
}

// The root comes on top of the children, so withChildren (4095) holds 4096 elements. Each id is
// distinct.
std::string withChildren (int children)
{
    std::string s = "<Brev>";
    for (int i = 0; i < children; ++i)
        s += "<PARAM id=\"p" + std::to_string (i) + "\" value=\"0.5\"/>";
    return s + "</Brev>";
}

// The fixed seed gives the same bytes on every run, so a failure can be repeated.
std::string randomBytes (std::size_t n, bool withMagic)
{
    std::mt19937 rng (1234);
    std::string s (n, '\0');
    for (auto& c : s)
        c = (char) (rng() & 0xFF);
    // Overwrites the first four bytes and keeps the length, so n must be at least 4 for that to
    // hold.
    if (withMagic)
        s.replace (0, 4, "\x56\x43\x32\x21");
    return s;
}

IntakeResult check (const std::string& text, const IntakeLimits& limits = chunkLimits())
{
    return checkXml (text.data(), text.size(), limits);
}

const std::string goodChunkText = R"(<?xml version="1.0" encoding="UTF-8"?> <Brev version="6" name="A &amp; B &quot;x&quot;" midiMap="a&#9;b&#10;"><PARAM id="x" value="1.0"/></Brev>)";
} // namespace

TEST (StateIntake, AcceptsAWellFormedStateText)
{
    auto r = check (goodChunkText);
    ASSERT_TRUE (r) << r.reason;
    EXPECT_TRUE (r.element->hasTagName ("Brev"));
    EXPECT_EQ (r.element->getStringAttribute ("name"), "A & B \"x\"");
    // An XML parser may turn a literal tab or newline in an attribute into a space. Written as
    // &#9; and &#10; they have to come through unchanged.
    EXPECT_EQ (r.element->getStringAttribute ("midiMap"), "a\tb\n");
    EXPECT_EQ (r.element->getNumChildElements(), 1);
    EXPECT_TRUE (r.reason.isEmpty());
}

TEST (StateIntake, AcceptsTheLimitsExactly)
{
    // Eight levels and, with the root, 4096 elements are the largest texts accepted; the refusal
    // cases below use nine and 4097.
    EXPECT_TRUE (check (nested (8)));
    EXPECT_TRUE (check (withChildren (4095)));

    auto limits = chunkLimits();
    // The byte limit is inclusive: a text of exactly maxBytes passes, and lowering the limit by
    // one refuses the same text.
    limits.maxBytes = goodChunkText.size();
    EXPECT_TRUE (check (goodChunkText, limits));
    limits.maxBytes = goodChunkText.size() - 1;
    EXPECT_FALSE (check (goodChunkText, limits));
}

TEST (StateIntake, AcceptsCommentsCdataByteOrderMarkAndTrailingZero)
{
    // Inside a comment or CDATA section, a declaration or a bare & is plain text and must not
    // trigger the refusals that apply elsewhere.
    EXPECT_TRUE (check ("\xEF\xBB\xBF<Brev><!-- <!DOCTYPE x> & --><PARAM id=\"a\" value=\"1\"/></Brev>"));
    EXPECT_TRUE (check ("<Brev><![CDATA[ <a> & <!ENTITY ]]></Brev>"));
    // The size handed over includes the zero byte and the garbage, so acceptance shows that the
    // text is taken to end at the first zero.
    std::string withZero = "<Brev/>";
    withZero.push_back ('\0');
    withZero += "garbage<<<";
    EXPECT_TRUE (check (withZero));
    // Neither > nor / ends a tag while inside quotes, and the words DOCTYPE and ENTITY matter only
    // as declarations.
    EXPECT_TRUE (check ("<Brev name=\"a > b / c\" />"));
    EXPECT_TRUE (check ("<Brev name=\"ENTITY DOCTYPE\"/>"));
}

TEST (StateIntake, RefusesHostileTexts)
{
    struct Case
    {
        const char* what;
        std::string text;
    };

    // Several entries sit just past a bound. 1114112 is 0x110000, one above the last Unicode code
    // point; the "over one MiB" value alone is 1048576 bytes, so the markup around it exceeds the
    // limit. In the UTF-8 entries, 0x28 is no continuation byte, C0 AF is a two-byte form of "/",
    // and E2 82 lacks its third byte.
    const Case cases[] = {
        { "empty", "" },
        { "only a zero byte", std::string (1, '\0') },
        { "plain text", "this is not XML" },
        { "number", "12345" },
        { "unclosed root", "<Brev><PARAM id=\"a\" value=\"1\"/>" },
        { "mismatched tags", "<Brev><PARAM></Other></Brev>" },
        { "doctype with entities",
          "<?xml version=\"1.0\"?><!DOCTYPE Brev [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>"
          "<Brev name=\"&b;\"/>" },
        { "doctype lower case", "<!doctype Brev><Brev/>" },
        { "external entity", "<!DOCTYPE Brev [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><Brev name=\"&x;\"/>" },
        { "bare entity declaration", "<!ENTITY x \"y\"><Brev/>" },
        { "other declaration", "<!ELEMENT Brev ANY><Brev/>" },
        { "unknown entity reference", "<Brev name=\"&foo;\"/>" },
        { "unknown entity in content", "<Brev>&foo;</Brev>" },
        { "reference to zero", "<Brev name=\"&#0;\"/>" },
        { "reference to a surrogate", "<Brev name=\"&#xD800;\"/>" },
        { "reference beyond unicode", "<Brev name=\"&#1114112;\"/>" },
        { "endless reference", "<Brev name=\"&#99999999999999999999;\"/>" },
        { "reference without semicolon", "<Brev name=\"&amp\"/>" },
        { "ten thousand nested", nested (10000) },
        { "nine nested", nested (9) },
        { "4097 elements", withChildren (4096) },
        { "invalid utf-8", "<Brev name=\"\xC3\x28\"/>" },
        { "overlong utf-8", "<Brev name=\"\xC0\xAF\"/>" },
        { "utf-8 surrogate", "<Brev name=\"\xED\xA0\x80\"/>" },
        { "truncated utf-8", "<Brev name=\"\xE2\x82" },
        { "random bytes", randomBytes (1000000, false) },
        { "random bytes with magic", randomBytes (1000000, true) },
        { "over one MiB", "<Brev name=\"" + std::string ((1u << 20), 'a') + "\"/>" },
        { "wrong root", "<Foo/>" },
        { "root differing in case", "<brev/>" },
        { "unterminated comment", "<Brev><!-- </Brev>" },
        { "unterminated tag", "<Brev name=\"x\"" },
        { "lt in attribute", "<Brev name=\"<\"/>" },
        { "end tag first", "</Brev><Brev>" },
    };

    // A refusal has to be complete: false, no partly built element, and a reason that can be
    // shown.
    for (const auto& c : cases)
    {
        auto r = check (c.text);
        EXPECT_FALSE (r) << c.what;
        EXPECT_EQ (r.element, nullptr) << c.what;
        EXPECT_TRUE (r.reason.isNotEmpty()) << c.what;
    }
}

TEST (StateIntake, NamesTheReason)
{
    EXPECT_TRUE (check ("<!DOCTYPE Brev><Brev/>").reason.contains ("DOCTYPE"));
    EXPECT_TRUE (check ("<!ENTITY a 'b'><Brev/>").reason.contains ("ENTITY"));
    EXPECT_TRUE (check (nested (9)).reason.contains ("nesting"));
    // The text has 4097 elements; the number expected in the reason is the limit.
    EXPECT_TRUE (check (withChildren (4096)).reason.contains ("4096"));
    EXPECT_TRUE (check ("<Foo/>").reason.contains ("Foo"));
    EXPECT_TRUE (check ("\xFF<Brev/>").reason.contains ("UTF-8"));
}

TEST (StateIntake, AnyRootWhenNoneIsExpected)
{
    auto limits = controllerMapLimits();
    EXPECT_EQ (limits.maxBytes, 64u * 1024u);
    EXPECT_TRUE (check ("<Foo/>", limits));
    // The content alone fills the 65536 bytes, so the tags push it over.
    EXPECT_FALSE (check ("<Foo>" + std::string (64 * 1024, 'a') + "</Foo>", limits));
    EXPECT_EQ (controllerMapLimits (100).maxBytes, 100u);
}

TEST (StateIntake, ReadReportsOneLineOnStderrOnlyWhenRefused)
{
    testing::internal::CaptureStderr();
    auto good = readXml (juce::String (goodChunkText), chunkLimits(), "state chunk");
    EXPECT_TRUE (good);
    EXPECT_EQ (testing::internal::GetCapturedStderr(), "");

    testing::internal::CaptureStderr();
    // The refused text ends in a newline itself, yet the report has to remain a single line.
    auto bad = readXml (juce::String ("<Foo/>\n"), chunkLimits(), "state chunk");
    EXPECT_FALSE (bad);
    const auto line = testing::internal::GetCapturedStderr();
    EXPECT_EQ (std::count (line.begin(), line.end(), '\n'), 1) << line;
    EXPECT_EQ (line.rfind ("Brevina: state chunk refused: ", 0), 0u) << line;
}

TEST (StateIntake, ValueTreeFormKeepsAttributesAsText)
{
    // The second text is refused for its root, so its report is captured and dropped. That refusal
    // shows up as an invalid tree.
    testing::internal::CaptureStderr();
    auto tree = readValueTree (juce::String (goodChunkText), chunkLimits(), "t");
    auto invalid = readValueTree (juce::String ("<Foo/>"), chunkLimits(), "t");
    testing::internal::GetCapturedStderr();

    ASSERT_TRUE (tree.isValid());
    EXPECT_TRUE (tree.hasType ("Brev"));
    EXPECT_EQ (tree.getProperty ("version").toString(), "6");
    EXPECT_EQ (tree.getChild (0).getProperty ("id").toString(), "x");
    EXPECT_FALSE (invalid.isValid());
}

TEST (StateIntake, FilesAreCheckedBeforeReading)
{
    auto dir = juce::File::createTempFile ("intake");
    ASSERT_TRUE (dir.createDirectory());
    auto small = dir.getChildFile ("a.ccmap");
    auto big = dir.getChildFile ("b.ccmap");
    ASSERT_TRUE (small.replaceWithText ("<Map><M id=\"x\"/></Map>"));
    // 65 * 1024 letters are 66560 bytes, above the 65536 that controllerMapLimits() allows.
    ASSERT_TRUE (big.replaceWithText ("<Map>" + juce::String::repeatedString ("a", 65 * 1024) + "</Map>"));

    testing::internal::CaptureStderr();
    EXPECT_TRUE (readXmlFile (small, controllerMapLimits()));
    auto refusedBig = readXmlFile (big, controllerMapLimits());
    auto refusedMissing = readXmlFile (dir.getChildFile ("none.ccmap"), controllerMapLimits());
    const auto err = testing::internal::GetCapturedStderr();

    EXPECT_FALSE (refusedBig);
    EXPECT_TRUE (refusedBig.reason.contains ("larger"));
    EXPECT_FALSE (refusedMissing);
    // One line each for the oversized and the missing file: readXmlFile is expected to report a
    // missing file, and the accepted one adds nothing.
    EXPECT_EQ (std::count (err.begin(), err.end(), '\n'), 2) << err;
    dir.deleteRecursively();
}
