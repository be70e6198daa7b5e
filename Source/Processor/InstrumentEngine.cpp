#include "InstrumentEngine.h"

#include <array>

namespace brevina
{
InstrumentEngine::InstrumentEngine()
{
    // The engine front binds itself to the facade and the graph; its start builds the signal
    // path. The modulation processor and the block loop need the built path.
    sugar = std::make_unique<zelk::Sugar>(&soundDevice, settingsName, patchName, productName, std::array<std::string, 4> {}, &graph);
    sugar->start();
    // The product fades in from silence over the first tens of milliseconds it renders.
    graph.outputGain.current = 0.0f;
    graph.outputGain.target = 0.0f;
    modProcessor = std::make_unique<zelk::ZKModProcessor>(&graph, modulationName);
    loop = std::make_unique<EngineHost>(graph);
    ownPush = std::make_unique<OwnParameterPush>(graph);
    loop->addStep({ "own parameters", EngineHost::Stage::ownParameters, [this](int) { ownPush->apply(); } });
    loop->addStep({ "modulation", EngineHost::Stage::modulation, [this](int) { modProcessor->process(); } });

    ids.reserve(static_cast<size_t>(valueCount()));
    for (int row = 0; row < loop->rowCount(); ++row)
        ids.push_back(graph.definitionParams[static_cast<size_t>(row)] != nullptr ? graph.definitionParams[static_cast<size_t>(row)]->name
                                                                                  : std::string());
    for (const OwnParameter& p : brevina::ownParameters())
        ids.emplace_back(p.id);
    for (size_t i = 0; i < ids.size(); ++i)
        indexById.emplace(ids[i], static_cast<int>(i));
}

int InstrumentEngine::valueIndex(const std::string& id) const
{
    const auto it = indexById.find(id);
    return it != indexById.end() ? it->second : -1;
}

const std::string& InstrumentEngine::valueId(int index) const
{
    static const std::string noId;
    return index >= 0 && static_cast<size_t>(index) < ids.size() ? ids[static_cast<size_t>(index)] : noId;
}

void InstrumentEngine::setValue(int index, float value) noexcept
{
    if (index < rowCount())
        loop->setHostValue(index, value);
    else
        ownPush->set(index - rowCount(), value);
}

float InstrumentEngine::getValue(int index) const noexcept
{
    return index < rowCount() ? loop->getHostValue(index) : ownPush->get(index - rowCount());
}

void InstrumentEngine::bindValue(int index, std::atomic<float>* source) noexcept
{
    if (index < rowCount())
        loop->bindHostValue(index, source);
    else
        ownPush->bind(index - rowCount(), source);
}

InstrumentEngine::~InstrumentEngine()
{
    // The loop and the modulation processor point into the graph and the front: they go first.
    loop.reset();
    ownPush.reset();
    modProcessor.reset();
    sugar.reset();
}

void InstrumentEngine::prepare(float sampleRate, int maxBlockFrames)
{
    loop->prepare(sampleRate, maxBlockFrames);
    loop->warmUp();
}

bool InstrumentEngine::setValue(const std::string& id, float value)
{
    const int index = valueIndex(id);
    if (index < 0)
        return false;
    setValue(index, value);
    return true;
}
} // namespace brevina
