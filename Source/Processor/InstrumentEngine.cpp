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
    modProcessor = std::make_unique<zelk::ZKModProcessor>(&graph, modulationName);
    loop = std::make_unique<EngineHost>(graph);
    loop->addStep({ "modulation", EngineHost::Stage::modulation, [this](int) { modProcessor->process(); } });
}

InstrumentEngine::~InstrumentEngine()
{
    // The loop and the modulation processor point into the graph and the front: they go first.
    loop.reset();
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
    const int row = loop->rowIndex(id);
    if (row < 0)
        return false;
    loop->setHostValue(row, value);
    return true;
}
} // namespace brevina
