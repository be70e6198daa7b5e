// The state round trip of the one test host (see HostPrograms.h): saves the state of one
// hosted instance of the plug-in and restores it into a second one, then compares the two
// instances' chunks apart from their "date".
// Exit status 0 when the chunks are equal, 1 when not, 2 when the plug-in cannot be loaded.

#include "HostPrograms.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <iostream>
#include <algorithm>
#include <regex>

namespace
{
// The plug-in's own chunks inside a host's state blob: VST3 keeps them base64-coded in its
// XML, LV2 as a base64 literal in its Turtle text. Their "date" is blanked, and so is the
// CV link's "uniqueId": a restored instance beside its running original takes a fresh one.
// The chunk's XML with every element's attributes in name order: a restored instance keeps
// the inputs' "Enabled" keys of the CV link in its live tree, so they come earlier there.
juce::String canonicalXml (const juce::XmlElement& e)
{
    std::vector<std::pair<juce::String, juce::String>> attributes;
    for (int i = 0; i < e.getNumAttributes(); ++i)
        attributes.emplace_back (e.getAttributeName (i), e.getAttributeValue (i));
    std::sort (attributes.begin(), attributes.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
    juce::String out;
    out << "<" << e.getTagName();
    for (const auto& [name, value] : attributes)
        out << " " << name << "=\"" << value << "\"";
    out << ">";
    for (auto* child : e.getChildIterator())
        out << canonicalXml (*child);
    out << "</" << e.getTagName() << ">";
    return out;
}

std::string canonical (const std::string& text)
{
    if (auto xml = juce::parseXML (juce::String (text.c_str())))
        return canonicalXml (*xml).toStdString();
    return text;
}

std::vector<std::string> chunksIn (const juce::MemoryBlock& blob)
{
    std::vector<std::string> found;
    auto keep = [&found] (const juce::MemoryBlock& bytes) {
        std::string s (static_cast<const char*> (bytes.getData()), bytes.getSize());
        if (s.rfind ("VC2!", 0) == 0)
            found.push_back (canonical (std::regex_replace (std::regex_replace (s.substr (8).c_str(), std::regex (" date=\"[0-9]+\""), " date=\"\""),
                                                            std::regex (" uniqueId=\"[0-9]+\""), " uniqueId=\"\"")));
    };

    if (auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize()))
    {
        for (auto* child : xml->getChildIterator())
        {
            juce::MemoryBlock inner;
            if (inner.fromBase64Encoding (child->getAllSubText().trim()))
            {
                keep (inner);
                // The VST3 wrapper may put its own header before the chunk.
                const std::string s (static_cast<const char*> (inner.getData()), inner.getSize());
                if (auto at = s.find ("VC2!"); at != std::string::npos && at > 0)
                    keep (juce::MemoryBlock (s.data() + at, s.size() - at));
            }
        }
        return found;
    }

    const std::string text (static_cast<const char*> (blob.getData()), blob.getSize());
    const std::regex literal ("\"([0-9]+\\.[^\"\\s]+)\"");
    for (auto it = std::sregex_iterator (text.begin(), text.end(), literal); it != std::sregex_iterator(); ++it)
    {
        juce::MemoryBlock inner;
        if (inner.fromBase64Encoding ((*it)[1].str()))
            keep (inner);
    }
    return found;
}
} // namespace

namespace hosts
{
int runStateRoundTrip (juce::AudioPluginFormatManager& formats, const juce::PluginDescription& description)
{
    const juce::String formatName = description.pluginFormatName;
    juce::String error;
    auto first = formats.createPluginInstance (description, 44100.0, 512, error);
    auto second = formats.createPluginInstance (description, 44100.0, 512, error);
    if (first == nullptr || second == nullptr)
    {
        std::cerr << "cannot create the plug-in: " << error << "\n";
        return 2;
    }

    // Move every parameter of the first instance away from where the second one starts.
    const auto params = first->getParameters();
    for (int i = 0; i < params.size(); ++i)
        params[i]->setValueNotifyingHost (std::fmod (0.29f + 0.137f * (float) i, 1.0f));

    for (auto* p : { first.get(), second.get() })
    {
        p->setRateAndBufferSizeDetails (44100.0, 512);
        p->prepareToPlay (44100.0, 512);
        juce::AudioBuffer<float> buffer (juce::jmax (2, p->getTotalNumOutputChannels()), 512);
        juce::MidiBuffer midi;
        p->processBlock (buffer, midi);
    }

    juce::MemoryBlock saved, restored;
    first->getStateInformation (saved);
    second->setStateInformation (saved.getData(), (int) saved.getSize());
    juce::Thread::sleep (50);
    second->getStateInformation (restored);

    const auto a = chunksIn (saved);
    const auto b = chunksIn (restored);
    std::cout << formatName << ": " << saved.getSize() << " and " << restored.getSize() << " bytes, " << a.size()
              << " chunk(s) found\n";
    if (a.empty() || a != b)
    {
        std::cout << "chunks differ" << (a.empty() ? " (none found)" : "") << "\n";
        for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        {
            size_t at = 0;
            while (at < a[i].size() && at < b[i].size() && a[i][at] == b[i][at])
                ++at;
            if (at < a[i].size() || at < b[i].size())
                std::cout << "first difference at byte " << at << ": " << a[i].substr (at > 40 ? at - 40 : 0, 100) << "\n  against "
                          << b[i].substr (at > 40 ? at - 40 : 0, 100) << "\n";
        }
        return 1;
    }
    std::cout << "chunks equal apart from \"date\" and \"uniqueId\"\n";
    first->releaseResources();
    second->releaseResources();
    return 0;
}
} // namespace hosts
