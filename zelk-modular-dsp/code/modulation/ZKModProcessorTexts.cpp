// Route texts of the modulation matrix (saved and restored with presets and the plug-in
// state), their upgrade from older state versions, and the copy of one layer's routes to the
// other. Message thread; nothing here changes a cell directly: the readers and the copy post
// commands that the audio thread applies at its next sub-block, in posting order.

#include "modulation/ModRouteText.h"
#include "modulation/ZKModProcessor.h"

#include <cctype>
#include <cmath>

namespace zelk
{
namespace
{
bool equalsIgnoringCase(const std::string& a, const std::string& b) noexcept
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The controller group of the other layer; other groups stay.
std::string counterpartSection(const std::string& section)
{
    if (equalsIgnoringCase(section, "Cntrl 1"))
        return "Cntrl 2";
    if (equalsIgnoringCase(section, "Cntrl 2"))
        return "Cntrl 1";
    return section;
}

// Before version 6 a Sample & Hold amount meant a period; now it is a rate.
int16_t upgradedSampleAndHoldAmount(int16_t amount) noexcept
{
    const float period = std::fabs(static_cast<float>(amount) * 0.0001f);
    return static_cast<int16_t>(std::trunc(period * -1000.0f + 1100.0001f));
}
} // namespace

std::string ZKModProcessor::getEnabledMods() const
{
    std::string text;
    for (int i = 0; i < cellCount; ++i)
        if (cells[static_cast<size_t>(i)].isEnabled())
            modtext::appendRoute(text, cells[static_cast<size_t>(i)].record.load());
    return text;
}

std::string ZKModProcessor::getStoredMods() const
{
    std::string text;
    for (int i = 0; i < cellCount; ++i)
    {
        const ModCell& cell = cells[static_cast<size_t>(i)];
        if (!cell.isStored() || cell.isEnabled())
            continue;
        const ModRecord r = cell.record.load();
        if (r.hasNonDefaultSettings())
            modtext::appendRoute(text, r);
    }
    return text;
}

bool ZKModProcessor::isValidTextRoute(const ModRecord& r) const noexcept
{
    if (r.sourceRow < 0 || r.sourceRow >= sourceCount || r.destinationColumn < 0 || r.destinationColumn >= destinationCount)
        return false;
    const int sourceCategory = sources[r.sourceRow].category;
    const int destinationCategory = destinations[r.destinationColumn].category;
    if (sourceCategory == ModEndpoint::categoryEmpty || destinationCategory == ModEndpoint::categoryEmpty)
        return false;
    // A global source never drives the shared output stage.
    return !(sourceCategory == ModEndpoint::categoryGlobal && destinationCategory == ModEndpoint::categoryOutput);
}

void ZKModProcessor::postTextRoutes(const std::string& text, ModCommandType type)
{
    if (!isServing())
        return;
    const size_t routes = modtext::routeCount(text);
    for (size_t k = 0; k < routes; ++k)
    {
        const ModRecord r = modtext::readRoute(text, k);
        if (isValidTextRoute(r))
            postCommand(type, sanitisedModRecord(r, sources, sourceCount));
    }
}

void ZKModProcessor::setEnabledMods(const std::string& text)
{
    postTextRoutes(text, ModCommandType::enableWithSettings);
}

void ZKModProcessor::setStoredMods(const std::string& text)
{
    postTextRoutes(text, ModCommandType::storeSettings);
}

std::string ZKModProcessor::upgradeMods(const std::string& text, int version)
{
    std::string upgraded;
    const size_t routes = modtext::routeCount(text);
    upgraded.reserve(routes * modtext::charsPerRoute);
    for (size_t k = 0; k < routes; ++k)
    {
        ModRecord r = modtext::readRoute(text, k);
        if (version < currentStateVersion && r.function == static_cast<int16_t>(ModFunction::sampleAndHold) && r.functionAmount != 0)
            r.functionAmount = upgradedSampleAndHoldAmount(r.functionAmount);
        modtext::appendRoute(upgraded, r);
    }
    return upgraded;
}

void ZKModProcessor::copyModDest(const std::string& from, const std::string& to)
{
    if (!isServing() || from.empty())
        return;
    for (int i = 0; i < cellCount; ++i)
    {
        const ModCell& cell = cells[static_cast<size_t>(i)];
        const ModEndpoint& source = sources[i / destinationCount];
        const ModEndpoint& destination = destinations[i % destinationCount];
        const bool live = cell.isEnabled();
        if (destination.name.find(from) == std::string::npos || (!live && !cell.isStored()))
            continue;

        const std::string targetName = replaceAll(destination.name, from, to);
        const std::string targetSection = counterpartSection(source.section);
        // The controller row is kept: a layer-1 controller stays a layer-1 controller.
        const ModRecord settings = cell.record.load();
        for (int row = 0; row < sourceCount; ++row)
        {
            if (!equalsIgnoringCase(sources[row].name, source.name) || !equalsIgnoringCase(sources[row].section, targetSection))
                continue;
            for (int column = 0; column < destinationCount; ++column)
            {
                if (!equalsIgnoringCase(destinations[column].name, targetName))
                    continue;
                ModRecord copy = settings;
                copy.sourceRow = static_cast<int16_t>(row);
                copy.destinationColumn = static_cast<int16_t>(column);
                postCommand(live ? ModCommandType::enableCopy : ModCommandType::storeSettings,
                            sanitisedModRecord(copy, sources, sourceCount));
            }
        }
    }
}
} // namespace zelk
