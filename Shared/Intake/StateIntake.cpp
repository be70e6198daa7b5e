/*
 * Checks XML and text arriving from memory or disk before handing on an element, tree, string or
 * bytes. checkXml works in stages, cheapest first: cut at a zero byte, drop the byte order mark,
 * then test size, UTF-8, markup, parse and root name; the first failure gives the reason. readXml
 * adds a report on standard error, and the XML file and ValueTree readers build on it. File access
 * goes through readOutside, which separates a missing file from a refused one.
 */
#include "StateIntake.h"

#include "Platform/RegularFile.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace brevina::state
{
namespace
{
// Shared by the UTF-8 decoder and the numeric references. Zero is excluded, so "&#0;" is refused,
// as are the surrogates D800 to DFFF, which are not characters by themselves.
bool validCodePoint (uint32_t c) noexcept
{
    return c > 0 && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8 (std::string_view s) noexcept
{
    const auto* p = reinterpret_cast<const unsigned char*> (s.data());
    const auto* end = p + s.size();

    while (p < end)
    {
        const unsigned char b = *p++;

        // ASCII needs no further test, and a zero byte passes as ASCII too. Callers therefore deal
        // with zero bytes first: checkXml cuts the text there, readTextFile refuses it.
        if (b < 0x80)
            continue;

        int extra = 0;
        uint32_t c = 0;
        uint32_t minimum = 0;

        if ((b & 0xE0) == 0xC0)      { extra = 1; c = b & 0x1Fu; minimum = 0x80; }
        else if ((b & 0xF0) == 0xE0) { extra = 2; c = b & 0x0Fu; minimum = 0x800; }
        else if ((b & 0xF8) == 0xF0) { extra = 3; c = b & 0x07u; minimum = 0x10000; }
        else return false;

        // Must come before the loop, which would otherwise read past the end when the text stops
        // in the middle of a sequence.
        if (end - p < extra)
            return false;

        for (int i = 0; i < extra; ++i)
        {
            const unsigned char n = *p++;
            if ((n & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (n & 0x3Fu);
        }

        // The minimum catches overlong forms: C0 AF decodes to 2F, which fits in one byte and lies
        // below 80. Lead bytes F5 to F7 get through the pattern test above but decode beyond
        // 10FFFF and fail here.
        if (c < minimum || ! validCodePoint (c))
            return false;
    }

    return true;
}

bool startsWith (std::string_view s, std::size_t at, std::string_view prefix) noexcept
{
    // Needs at <= s.size(), as the unsigned subtraction would wrap otherwise. Comparing the
    // remaining length first lets callers probe near the end of the text.
    return s.size() - at >= prefix.size() && s.compare (at, prefix.size(), prefix) == 0;
}

bool startsWithIgnoringCase (std::string_view s, std::size_t at, std::string_view prefix) noexcept
{
    if (s.size() - at < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) (unsigned char) s[at + i])
            != juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) (unsigned char) prefix[i]))
            return false;
    return true;
}

// A reference after '&' at `at`: one of the five predefined names, or a numeric reference
// to a valid character. XmlDocument would look any other name up in a DTD.
bool validReference (std::string_view s, std::size_t at, std::size_t& length) noexcept
{
    // For "&amp;" with the ampersand at 0 the semicolon is at 4, the name is the 3 characters
    // between them and length is 5, counting both delimiters. length may be set even when the
    // reference is then refused, so it means something only on true.
    const auto semicolon = s.find (';', at);
    if (semicolon == std::string_view::npos || semicolon - at > 16)
        return false;

    const auto name = s.substr (at + 1, semicolon - at - 1);
    length = semicolon - at + 1;

    for (auto predefined : { "amp", "quot", "apos", "lt", "gt" })
        if (name == predefined)
            return true;

    if (name.size() < 2 || name[0] != '#')
        return false;

    // The length test above guarantees name[1]. "#x41" takes its digits from position 2, "#65"
    // from position 1.
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const auto digits = name.substr (hex ? 2 : 1);

    if (digits.empty() || digits.size() > 8)
        return false;

    uint32_t code = 0;
    for (char d : digits)
    {
        const int v = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) d)
                          : (d >= '0' && d <= '9' ? d - '0' : -1);
        if (v < 0)
            return false;
        // Testing the range after each digit keeps the arithmetic from overflowing: code is at
        // most 10FFFF before the multiplication, so the largest hexadecimal result is 10FFFFF,
        // well within 32 bits.
        code = code * (hex ? 16u : 10u) + (uint32_t) v;
        if (code > 0x10FFFF)
            return false;
    }

    return validCodePoint (code);
}

// Walks the markup without building anything; returns the reason of a refusal or empty.
juce::String scanMarkup (std::string_view s, const IntakeLimits& limits)
{
    int depth = 0;
    int elements = 0;
    std::vector<std::string_view> open; // names of the open elements, at most maxDepth
    std::size_t i = 0;

    // Searches from i, so callers first step over the opening characters. Otherwise "<!-->" would
    // count as a complete comment, with its own opening dashes taken for the closing ones.
    auto skipPast = [&] (std::string_view terminator) {
        const auto found = s.find (terminator, i);
        if (found == std::string_view::npos)
            return false;
        i = found + terminator.size();
        return true;
    };

    while (i < s.size())
    {
        const char c = s[i];

        if (c == '&')
        {
            std::size_t length = 0;
            if (! validReference (s, i, length))
                return "unknown or malformed character reference";
            i += length;
            continue;
        }

        if (c != '<')
        {
            ++i;
            continue;
        }

        if (startsWith (s, i, "<?"))
        {
            i += 2;
            if (! skipPast ("?>"))
                return "unterminated processing instruction";
            continue;
        }

        if (startsWith (s, i, "<!--"))
        {
            i += 4;
            if (! skipPast ("-->"))
                return "unterminated comment";
            continue;
        }

        if (startsWith (s, i, "<![CDATA["))
        {
            i += 9;
            if (! skipPast ("]]>"))
                return "unterminated CDATA section";
            continue;
        }

        // Has to follow the comment and CDATA tests, since those also begin with "<!" and
        // everything that gets this far is refused. The two named cases only give a more exact
        // reason.
        if (startsWith (s, i, "<!"))
        {
            if (startsWithIgnoringCase (s, i, "<!DOCTYPE"))
                return "DOCTYPE not allowed";
            if (startsWithIgnoringCase (s, i, "<!ENTITY"))
                return "ENTITY not allowed";
            return "markup declaration not allowed";
        }

        if (startsWith (s, i, "</"))
        {
            const auto nameStart = i + 2;
            i = nameStart;
            if (! skipPast (">"))
                return "unterminated end tag";
            // depth and open grow and shrink together, so a depth that is still not negative
            // guarantees that open.back() below has an element.
            if (--depth < 0)
                return "end tag without start tag";
            // i now stands just past '>'. For "</a >" starting at 0, nameStart is 2 and i is 5,
            // which gives the two characters "a "; trailing white space is legal there and is
            // trimmed before comparing.
            auto name = s.substr (nameStart, i - 1 - nameStart);
            while (! name.empty() && juce::CharacterFunctions::isWhitespace ((juce::juce_wchar) name.back()))
                name.remove_suffix (1);
            if (name != open.back())
                return "mismatched end tag";
            open.pop_back();
            continue;
        }

        // A start tag; quoted attribute values may hold '>' and '/'.
        if (++elements > limits.maxElements)
            return "more than " + juce::String (limits.maxElements) + " elements";

        const auto nameStart = ++i;
        char quote = 0;
        bool closed = false;
        bool selfClosing = false;

        while (i < s.size())
        {
            const char t = s[i];

            if (quote != 0)
            {
                if (t == quote)
                    quote = 0;
                else if (t == '<')
                    return "'<' inside an attribute value";
                else if (t == '&')
                {
                    std::size_t length = 0;
                    if (! validReference (s, i, length))
                        return "unknown or malformed character reference";
                    // The reference has been stepped over completely, so continue skips the
                    // increment at the end of the loop, which would lose a character, possibly the
                    // closing quote.
                    i += length;
                    continue;
                }
            }
            else if (t == '"' || t == '\'')
                quote = t;
            else if (t == '<')
                return "'<' inside a tag";
            else if (t == '>')
            {
                // Only the character directly before '>' counts. In <a b="/"> that is the quote,
                // so the tag stays open.
                selfClosing = s[i - 1] == '/';
                closed = true;
                ++i;
                break;
            }

            ++i;
        }

        if (! closed)
            return "unterminated start tag";

        // Self-closing tags count as elements but not as depth: with maxDepth 1, <a><b/></a> is
        // accepted and <a><b></b></a> is refused.
        if (! selfClosing)
        {
            if (++depth > limits.maxDepth)
                return "nesting deeper than " + juce::String (limits.maxDepth) + " levels";
            auto nameEnd = nameStart;
            while (nameEnd < s.size() && s[nameEnd] != '>' && s[nameEnd] != '/'
                   && ! juce::CharacterFunctions::isWhitespace ((juce::juce_wchar) s[nameEnd]))
                ++nameEnd;
            // The views point into s and copy nothing; s outlives the vector, which is local to
            // this walk.
            open.push_back (s.substr (nameStart, nameEnd - nameStart));
        }
    }

    if (elements == 0)
        return "no element";
    if (depth != 0)
        return "unclosed element";

    return {};
}

IntakeResult refused (juce::String reason)
{
    IntakeResult r;
    r.reason = std::move (reason);
    return r;
}
} // namespace

IntakeLimits chunkLimits()
{
    // Sets only the root name; size, depth and element limits stay at the defaults of
    // IntakeLimits. Presets share these limits, so a change here reaches them too.
    IntakeLimits l;
    l.expectedRoot = "Brev";
    return l;
}

IntakeLimits presetLimits()
{
    return chunkLimits();
}

IntakeLimits controllerMapLimits (std::size_t capBytes)
{
    IntakeLimits l;
    l.maxBytes = capBytes;
    return l;
}

IntakeResult checkXml (const void* data, std::size_t size, const IntakeLimits& limits)
{
    if (data == nullptr || size == 0)
        return refused ("empty text");

    const auto* bytes = static_cast<const char*> (data);
    // Text may come with a terminator or padding after it. What follows the first zero byte is
    // ignored and does not count towards the size; a zero in first place leaves nothing, which is
    // refused below as empty.
    if (const void* zero = std::memchr (bytes, 0, size))
        size = (std::size_t) (static_cast<const char*> (zero) - bytes);

    std::string_view text (bytes, size);

    if (startsWith (text, 0, "\xEF\xBB\xBF"))
        text.remove_prefix (3);

    // Measured after the mark is removed, so the mark does not use up the allowance, and before
    // the two walks over the text, so their cost is bounded by maxBytes.
    if (text.size() > limits.maxBytes)
        return refused ("larger than " + juce::String ((juce::int64) limits.maxBytes) + " bytes");

    if (text.empty())
        return refused ("empty text");

    if (! isValidUtf8 (text))
        return refused ("not valid UTF-8");

    // Runs before XmlDocument sees the text, so declarations, unknown entities and excessive
    // nesting are refused without the parser acting on them.
    if (auto reason = scanMarkup (text, limits); reason.isNotEmpty())
        return refused (reason);

    juce::XmlDocument document (juce::String::fromUTF8 (text.data(), (int) text.size()));
    document.setEmptyTextElementsIgnored (true);

    IntakeResult result;
    result.element = document.getDocumentElement();

    // An element together with a parse error is refused as well; refused() starts a new result, so
    // a partly read element is dropped.
    if (result.element == nullptr || document.getLastParseError().isNotEmpty())
    {
        const auto error = document.getLastParseError();
        return refused ("not XML" + (error.isNotEmpty() ? " (" + error + ")" : juce::String()));
    }

    if (limits.expectedRoot.isNotEmpty() && result.element->getTagName() != limits.expectedRoot)
        return refused ("root element \"" + result.element->getTagName() + "\", expected \""
                        + limits.expectedRoot + "\"");

    return result;
}

void reportRefusal (juce::StringRef source, const juce::String& reason)
{
    // A file name may contain line breaks; removing them keeps each refusal on one line. The text
    // goes through "%s", so a percent sign in it is not taken as a format.
    auto line = ("Brevina: " + juce::String (source) + " refused: " + reason).removeCharacters ("\r\n");
    std::fprintf (stderr, "%s\n", line.toRawUTF8());
    std::fflush (stderr);
}

IntakeResult readXml (const void* data, std::size_t size, const IntakeLimits& limits, juce::StringRef source)
{
    // checkXml itself stays silent, for callers that want to handle a refusal themselves; the
    // report is made here, once.
    auto result = checkXml (data, size, limits);
    if (! result)
        reportRefusal (source, result.reason);
    return result;
}

IntakeResult readXml (const juce::String& text, const IntakeLimits& limits, juce::StringRef source)
{
    return readXml (text.toRawUTF8(), text.getNumBytesAsUTF8(), limits, source);
}

namespace
{
// The whole file through the platform's reader, never waiting on what is not a file.
FileIntakeResult readOutside (const juce::File& file, std::size_t maxBytes, std::size_t namedCap)
{
    // maxBytes limits the read, while namedCap is the limit given to the message. They differ when
    // the caller allows for a byte order mark: a cap of 1000 is read with 1003 but named as 1000.
    FileIntakeResult result;
    const auto path = file.getFullPathName();
    if (path.isEmpty())
    {
        result.missing = true;
        result.reason = "no such file";
        return result;
    }
    const auto read = platform::readRegularFile (path.toStdString(), maxBytes);
    if (! read)
    {
        result.missing = read.status == platform::FileReadStatus::missing;
        result.reason = juce::String (platform::describe (read, namedCap));
        return result;
    }
    result.accepted = true;
    result.bytes.append (read.bytes.data(), read.bytes.size());
    return result;
}
} // namespace

IntakeResult readXmlFile (const juce::File& file, const IntakeLimits& limits)
{
    const auto source = file.getFullPathName();
    // Three bytes of slack for a byte order mark.
    auto read = readOutside (file, limits.maxBytes + 3, limits.maxBytes);
    if (! read)
    {
        // Reported before the reason is moved into the result. Refusals further down are reported
        // by readXml, so each one appears once.
        reportRefusal (source, read.reason);
        return refused (std::move (read.reason));
    }
    // The size is tested again on the content. With a cap of 1000, a 1002-byte file without a mark
    // fits the reader's 1003 but is refused here, while with a mark it counts as 999.
    return readXml (read.bytes.getData(), read.bytes.getSize(), limits, source);
}

TextIntakeResult readTextFile (const juce::File& file, std::size_t maxBytes)
{
    TextIntakeResult result;
    const auto source = file.getFullPathName();

    auto refuse = [&] (juce::String reason) {
        reportRefusal (source, reason);
        result.reason = std::move (reason);
        return result;
    };

    // No slack here: a byte order mark counts towards maxBytes, unlike in readXmlFile.
    auto read = readOutside (file, maxBytes, maxBytes);
    if (! read)
        return refuse (read.reason);

    std::string_view text (static_cast<const char*> (read.bytes.getData()), read.bytes.getSize());
    // A zero byte refuses the whole file instead of ending the text as in checkXml. The test is
    // needed because isValidUtf8 lets zero through.
    if (text.find ('\0') != std::string_view::npos)
        return refuse ("contains a zero byte");
    if (startsWith (text, 0, "\xEF\xBB\xBF"))
        text.remove_prefix (3);
    if (! isValidUtf8 (text))
        return refuse ("not valid UTF-8");

    result.accepted = true;
    result.text = juce::String::fromUTF8 (text.data(), (int) text.size());
    return result;
}

FileIntakeResult readFileBytes (const juce::File& file, std::size_t maxBytes)
{
    auto result = readOutside (file, maxBytes, maxBytes);
    // A missing file is left to the caller through result.missing and not reported, whereas the
    // XML and text readers above report it too.
    if (! result && ! result.missing)
        reportRefusal (file.getFullPathName(), result.reason);
    return result;
}

bool isRegularFile (const juce::File& file)
{
    const auto path = file.getFullPathName();
    return path.isNotEmpty() && platform::isRegularFile (path.toStdString());
}

juce::ValueTree readValueTree (const void* data, std::size_t size, const IntakeLimits& limits, juce::StringRef source)
{
    // A refusal gives an invalid tree, so callers test isValid(); the reason goes only to standard
    // error. The tree is built from the element, which is freed with result on return.
    auto result = readXml (data, size, limits, source);
    return result ? juce::ValueTree::fromXml (*result.element) : juce::ValueTree();
}

juce::ValueTree readValueTree (const juce::String& text, const IntakeLimits& limits, juce::StringRef source)
{
    auto result = readXml (text, limits, source);
    return result ? juce::ValueTree::fromXml (*result.element) : juce::ValueTree();
}
} // namespace brevina::state
