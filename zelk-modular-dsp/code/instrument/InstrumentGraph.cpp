/*
 * Answers the engine's voice and switch queries from a bound synth node and bound parameters, any
 * of which may be null: setters then do nothing, switches read as off and every gate counts as
 * closed.
 */
#include "instrument/InstrumentGraph.h"

#include "instrument/SynthNode.h"

namespace zelk
{
InstrumentGraph::InstrumentGraph(int oversamplingFactor, int voiceCount) : Graph(oversamplingFactor, voiceCount) {}

InstrumentGraph::~InstrumentGraph()
{
    // These containers are emptied while the Graph base is still alive, since a base is destroyed
    // after this body. definitionParams holds raw pointers, so clearing it frees no parameter.
    arpParameters.reset();
    cvInputNodes.clear();
    definitionParams.clear();
    // Rows go from the last to the first.
    while (!parameterDefinitions.empty())
        parameterDefinitions.pop_back();
}

Node* InstrumentGraph::synthNode()
{
    return synth;
}

KeyBoard* InstrumentGraph::keyBoard()
{
    return synth != nullptr ? &synth->getKeyBoard() : nullptr;
}

bool InstrumentGraph::isOn(Param* p)
{
    return p != nullptr && p->convertedValue() == 1.0f;
}

void InstrumentGraph::setPolyphonic(bool on)
{
    if (monoPolyParam != nullptr)
        monoPolyParam->setValue(on ? 1.0f : 0.0f);
}

bool InstrumentGraph::getPolyphonic()
{
    return isOn(monoPolyParam);
}

void InstrumentGraph::setLegato(bool on)
{
    if (legatoParam != nullptr)
        legatoParam->setValue(on ? 1.0f : 0.0f);
}

bool InstrumentGraph::getLegato()
{
    // Polyphonic play masks the switch without changing the parameter, so legato returns with mono
    // play.
    return isOn(legatoParam) && !isOperatingAsPoly();
}

void InstrumentGraph::setLegatoAux(bool on)
{
    if (legatoAuxParam != nullptr)
        legatoAuxParam->setValue(on ? 1.0f : 0.0f);
}

bool InstrumentGraph::getLegatoAux()
{
    return isOn(legatoAuxParam) && !isOperatingAsPoly();
}

void InstrumentGraph::setGlideOnLegato(bool on)
{
    if (glideOnLegatoParam != nullptr)
        glideOnLegatoParam->setValue(on ? 1.0f : 0.0f);
}

bool InstrumentGraph::getGlideOnLegato()
{
    return isOn(glideOnLegatoParam) && !isOperatingAsPoly();
}

bool InstrumentGraph::isVoiceGateClosed(int voice)
{
    Node* s = synthNode();
    if (s == nullptr)
        return true;
    // The gate is the port after the synth's base port, and voices 0 to 3 map to the lanes of its
    // first vector.
    Port& gate = getPort(s->getBasePort() + 1);
    const Vec4* signal = gate.collect();
    return signal[0][voice & 3] == 0.0f;
}
} // namespace zelk
