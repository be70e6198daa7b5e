#include "PresetText.h"

#include <cstring>
#include <iostream>
#include <optional>

namespace brevina
{
namespace
{
constexpr size_t maximumBytes = 1024 * 1024;
constexpr int maximumDepth = 8;
constexpr int maximumElements = 4096;

// Counts element depth and number on the raw text, before the recursive parser sees it.
juce::String checkStructure(const juce::String& text)
{
    int depth = 0;
    int elements = 0;
    auto p = text.getCharPointer();
    while (!p.isEmpty())
    {
        if (*p != '<')
        {
            ++p;
            continue;
        }
        ++p;
        const auto next = *p;
        if (next == '?' || next == '!')
        {
            if (next == '!' && p[1] == '-' && p[2] == '-')
            {
                // Comments may hold any characters.
                while (!p.isEmpty() && !(p[0] == '-' && p[1] == '-' && p[2] == '>'))
                    ++p;
            }
            continue;
        }
        if (next == '/')
        {
            --depth;
            continue;
        }
        ++elements;
        if (elements > maximumElements)
            return "more than " + juce::String(maximumElements) + " elements";
        // Find the end of the tag, skipping quoted attribute values.
        juce::juce_wchar quote = 0;
        juce::juce_wchar previous = 0;
        while (!p.isEmpty())
        {
            const auto c = *p;
            if (quote != 0)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
                quote = c;
            else if (c == '>')
                break;
            previous = c;
            ++p;
        }
        if (previous != '/')
        {
            ++depth;
            if (depth > maximumDepth)
                return "nesting deeper than " + juce::String(maximumDepth);
        }
    }
    return {};
}

juce::String refusal(const juce::String& text)
{
    if ((size_t) text.getNumBytesAsUTF8() > maximumBytes)
        return "larger than 1 MiB";
    if (text.containsIgnoreCase("<!DOCTYPE") || text.containsIgnoreCase("<!ENTITY"))
        return "a DOCTYPE or ENTITY declaration";
    return checkStructure(text);
}

void report(const juce::String& origin, const juce::String& reason)
{
    std::cerr << "Brevina: preset text refused (" << origin.toStdString() << "): " << reason.toStdString() << std::endl;
}
} // namespace

namespace PresetText
{
std::unique_ptr<juce::XmlElement> parse(const juce::String& text, const juce::String& origin)
{
    if (const auto reason = refusal(text); reason.isNotEmpty())
    {
        report(origin, reason);
        return nullptr;
    }
    juce::XmlDocument document(text);
    auto element = document.getDocumentElement();
    if (element == nullptr)
        report(origin, document.getLastParseError().isEmpty() ? juce::String("not XML") : "not XML: " + document.getLastParseError());
    return element;
}

std::optional<juce::String> readFile(const juce::File& file)
{
    juce::FileInputStream stream(file);
    if (!stream.openedOk())
    {
        report(file.getFullPathName(), "cannot be read");
        return std::nullopt;
    }
    juce::MemoryBlock bytes;
    stream.readIntoMemoryBlock(bytes, (ssize_t) maximumBytes + 1);
    if (bytes.getSize() > maximumBytes)
    {
        report(file.getFullPathName(), "larger than 1 MiB");
        return std::nullopt;
    }
    const auto* data = static_cast<const char*>(bytes.getData());
    if (!juce::CharPointer_UTF8::isValidString(data, (int) bytes.getSize())
        || std::memchr(data, 0, bytes.getSize()) != nullptr)
    {
        report(file.getFullPathName(), "not UTF-8 text");
        return std::nullopt;
    }
    return juce::String::fromUTF8(data, (int) bytes.getSize());
}

std::unique_ptr<juce::XmlElement> parseFile(const juce::File& file)
{
    const auto text = readFile(file);
    if (!text)
        return nullptr;
    return parse(*text, file.getFullPathName());
}
} // namespace PresetText
} // namespace brevina
