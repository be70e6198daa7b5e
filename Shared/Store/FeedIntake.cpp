/*
 * Filters data from the feed server and the store file. Text goes through parse, which scans the
 * nesting before the parser runs; a single feed entry then goes through acceptEntry, which returns
 * a checked copy or void. The other functions check and encode the moment, compare dotted versions
 * and prepare text for output. No state is kept between calls.
 */
#include "FeedIntake.h"

#include "Launcher.h"

#include <climits>

namespace brevina::FeedIntake
{
namespace
{
bool isAsciiLetterOrDigit(juce::juce_wchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
} // namespace

// Counts depth in one pass without recursing itself. Whether the kinds of brackets match is left
// to the parser.
bool nestingWithin(const juce::String& text, int maxDepth)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (inString)
        {
            // The character after a backslash is passed over whatever it is, so an escaped quote
            // does not end the string.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
        {
            if (++depth > maxDepth)
                return false;
        }
        else if (c == ']' || c == '}')
            --depth;
    }
    return true;
}

juce::var parse(const juce::String& text, const FeedLimits& limits)
{
    if (! nestingWithin(text, limits.maxNesting))
        return {};
    juce::var result;
    if (juce::JSON::parse(text, result).failed())
        return {};
    return result;
}

namespace
{
// Walks the value recursively and measures strings and member names in UTF-8 bytes; numbers,
// booleans and void pass. Refusing anything deeper than 64 levels bounds the recursion whatever
// the caller's nesting limit is.
bool stringsWithin(const juce::var& value, int maxBytes, int depth)
{
    if (depth > 64)
        return false;
    if (value.isString())
        return value.toString().getNumBytesAsUTF8() <= (size_t) maxBytes;
    if (auto* array = value.getArray())
    {
        for (const auto& v : *array)
            if (! stringsWithin(v, maxBytes, depth + 1))
                return false;
        return true;
    }
    if (auto* object = value.getDynamicObject())
    {
        for (const auto& property : object->getProperties())
            if (property.name.toString().getNumBytesAsUTF8() > (size_t) maxBytes
                || ! stringsWithin(property.value, maxBytes, depth + 1))
                return false;
    }
    return true;
}
} // namespace

juce::var acceptEntry(const juce::var& element, const FeedLimits& limits)
{
    auto* source = element.getDynamicObject();
    if (source == nullptr)
        return {};
    const auto id = source->getProperty("id");
    if (! id.isString() || id.toString().isEmpty() || ! stringsWithin(element, limits.maxStringBytes, 0))
        return {};

    // Works on a clone, so removing members leaves the caller's parsed tree as it was.
    auto entry = juce::var(source->clone().get());
    auto* object = entry.getDynamicObject();
    const auto link = object->getProperty("link");
    // An entry with no link member at all skips this block and keeps its button.
    if (object->hasProperty("link") && ! (link.isString() && isSafeHttpsAddress(link.toString())))
    {
        object->removeProperty("link");
        object->removeProperty("button");
    }
    return entry;
}

bool isValidMoment(const juce::var& moment)
{
    if (! moment.isString())
        return false;
    const auto text = moment.toString();
    if (text.isEmpty() || text.length() > 64)
        return false;
    for (auto c : text)
        if (! (isAsciiLetterOrDigit(c) || c == '.' || c == '_' || c == ':' || c == '-'))
            return false;
    return true;
}

juce::String encodeMoment(const juce::String& moment)
{
    juce::String out;
    for (auto c : moment)
    {
        // Of the characters isValidMoment admits, only ":" gets encoded: "12:30" becomes
        // "12%3A30". Just the low byte of a character is used, so the moment should have passed
        // isValidMoment first.
        if ((isAsciiLetterOrDigit(c) || c == '.' || c == '_' || c == '-'))
            out << juce::String::charToString(c);
        else
            out << "%" << juce::String::toHexString((int) (c & 0xff)).toUpperCase().paddedLeft('0', 2);
    }
    return out;
}

int atoiSaturated(const juce::String& text)
{
    auto p = text.getCharPointer();
    while (! p.isEmpty() && juce::CharacterFunctions::isWhitespace(*p))
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }
    long long value = 0;
    while (*p >= '0' && *p <= '9')
    {
        value = value * 10 + (*p - '0');
        // Clamped after each digit to 2147483648, one past INT_MAX. The next multiplication then
        // stays within long long, and the negative branch can still tell when to return INT_MIN.
        if (value > (long long) INT_MAX + 1)
            value = (long long) INT_MAX + 1;
        ++p;
    }
    if (negative)
        return value > (long long) INT_MAX ? INT_MIN : (int) -value;
    return value > INT_MAX ? INT_MAX : (int) value;
}

// Compares the parts as numbers from the left; the first unequal pair decides, and a missing part
// counts as 0. From "1.9" to "1.10" is newer because 9 < 10, while "1.2" and "1.2.0" are equal and
// give false. Text after a part's digits is ignored, so "2b" reads as 2.
bool isNewerVersion(const juce::String& installed, const juce::String& offered)
{
    juce::StringArray a, b;
    a.addTokens(installed, ".", "\"");
    b.addTokens(offered, ".", "\"");
    const int n = juce::jmax(a.size(), b.size());
    for (int i = 0; i < n; ++i)
    {
        const int x = i < a.size() ? atoiSaturated(a[i]) : 0;
        const int y = i < b.size() ? atoiSaturated(b[i]) : 0;
        if (x < y)
            return true;
        if (y < x)
            return false;
    }
    return false;
}

juce::String printable(const juce::String& text)
{
    juce::String out;
    // Besides the characters below 0x20 and DEL, this covers the C1 controls from 0x80 to 0x9f.
    for (auto c : text)
        out << ((c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0)) ? juce::String("?") : juce::String::charToString(c));
    return out;
}
} // namespace brevina::FeedIntake
