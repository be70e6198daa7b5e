#pragma once

// Where every node and port of the instrument lives: the node index and first port of each
// module and of each parameter the patch creates itself. A node's ports follow its first
// port in the order of its module's port list, so a port is written `slot.port + Module::x`.
//
// Layer 2 repeats layer 1: its nodes sit 32 node indices and 263 ports above their layer-1
// twins, its parameters 78 node indices and 263 ports above theirs. The few objects that
// break the pattern (the shared filters, the LFOs, the synth node's auxiliary ports) are
// named per layer below.
//
// The parameter definition rows carry their own indices; the plan leaves room for them.

namespace brevina::plan
{
constexpr int nodeIndexCount = 300;
constexpr int portIndexCount = 813;
constexpr int mainOutputPort = 812;

constexpr int layerCount = 2;
constexpr int layerNodeStride = 32;
constexpr int layerParamNodeStride = 78;
constexpr int layerPortStride = 263;

// A node index and the node's first port.
struct Slot
{
    int node;
    int port;
};

// The layer's twin of a layer-1 module node or of a layer-1 parameter.
constexpr Slot inLayer(Slot layer1, int layer) noexcept
{
    return { layer1.node + layer * layerNodeStride, layer1.port + layer * layerPortStride };
}
constexpr Slot paramInLayer(Slot layer1, int layer) noexcept
{
    return { layer1.node + layer * layerParamNodeStride, layer1.port + layer * layerPortStride };
}
constexpr int portInLayer(int layer1Port, int layer) noexcept
{
    return layer1Port + layer * layerPortStride;
}

// Parameters created directly, shared by both layers.
namespace param
{
constexpr Slot synthOsc1Octave { 6, 9 };
constexpr Slot synthNoiseTone { 7, 10 };
constexpr Slot synthNoiseFilter { 8, 11 };
constexpr Slot accentRelayThreshold { 9, 12 };
constexpr Slot baseTuning { 10, 13 };
constexpr Slot gateRouting { 12, 0 }; // "controlsto0_envelopes_t", read by node index
constexpr Slot hold { 1, 6 };
constexpr Slot keyboardCorrection { 2, 7 };
constexpr Slot compEnabled { 3, 8 };
constexpr Slot monoPoly { 11, 1 };
constexpr Slot glideOnLegato { 13, 2 };
constexpr Slot pitchWheel { 4, 4 };
constexpr Slot modWheel { 5, 3 };

// Layer-1 parameters created directly (layer 2: paramInLayer).
constexpr Slot accent { 14, 50 };
constexpr Slot legato { 15, 51 };          // layer 2: "legatoAuxParam"
constexpr Slot osc2Octave { 22, 58 };
constexpr Slot subOctave { 28, 64 };
constexpr Slot subFilterMode { 58, 80 };
constexpr Slot crossoverEnabled { 60, 82 };
constexpr Slot effectSwitch { 68, 127 };   // layer 1 delay stereo, layer 2 chorus expand

// The output port of the master volume row, which also gets an explicit wire.
constexpr int synthVolumePort = 5;
} // namespace param

// Shared module nodes.
constexpr Slot accentRelay { 219, 25 };
constexpr Slot synth { 170, 768 };
constexpr Slot lowPassFilter { 217, 28 };
constexpr Slot highPassFilter { 218, 39 };

// LFOs: three per layer, numbered 0..2 within the layer.
constexpr Slot lfo(int layer, int k) noexcept
{
    return { 211 + 3 * layer + k, 247 + 9 * k + layer * layerPortStride };
}

// CV input mini-patches, i = 0..7: 24 ports and five node indices each.
constexpr int cvInputCount = 8;
constexpr Slot cvNoise(int i) noexcept { return { 171 + 5 * i, 576 + 24 * i }; }
constexpr Slot cvEnv(int i) noexcept { return { 172 + 5 * i, 580 + 24 * i }; }
constexpr Slot cvLfo(int i) noexcept { return { 173 + 5 * i, 582 + 24 * i }; }
constexpr Slot cvNode(int i) noexcept { return { 174 + 5 * i, 597 + 24 * i }; }
constexpr Slot cvRandom(int i) noexcept { return { 175 + 5 * i, 591 + 24 * i }; }

// Layer-1 module nodes (layer 2: inLayer), in the order the builder creates them.
namespace layer
{
constexpr Slot vco0 { 234, 128 };
constexpr Slot vco0Channeler { 235, 141 };
constexpr Slot vco1Channeler { 236, 143 };
constexpr Slot noise { 237, 157 };
constexpr Slot sub { 238, 145 };
constexpr Slot freqSplitter { 246, 161 };
constexpr Slot detuneSplitter { 247, 163 };
constexpr Slot waveSplitter { 248, 165 };
constexpr Slot widthSplitter { 249, 167 };
constexpr Slot vcoAmp { 239, 171 };
constexpr Slot oscSpread { 241, 189 };
constexpr Slot submixer { 251, 193 };
constexpr Slot subChanneler { 242, 195 };
constexpr Slot pitchCtrlChanneler { 250, 169 };
constexpr Slot subMapper { 243, 197 };
constexpr Slot accentChanneler { 244, 199 };
constexpr Slot accentController { 245, 201 };
constexpr Slot noiseSubAmp { 240, 180 };
constexpr Slot filterADSR { 253, 229 };
constexpr Slot lowpassEGAtten { 254, 286 };
constexpr Slot subSvf { 252, 202 };
constexpr Slot crossover { 255, 208 };
constexpr Slot volumeADSR { 262, 221 };
constexpr Slot vca { 261, 214 };
constexpr Slot modEnv { 263, 237 };
constexpr Slot effectInChanneler { 258, 307 };
constexpr Slot effect { 257, 299 }; // layer 1 delay, layer 2 chorus
constexpr Slot effectOutChanneler { 259, 309 };
constexpr Slot saturation { 256, 295 };
constexpr Slot random1 { 264, 274 };
constexpr Slot random2 { 265, 280 };
constexpr Slot finalChanneler { 260, 311 }; // created with the output stage
} // namespace layer

// Output stage.
constexpr Slot downMixer { 298, 785 };
constexpr Slot compressor { 299, 795 };
constexpr Slot meter { 231, 809 };
constexpr Slot trunk { 232, 805 };
constexpr Slot downSampler { 233, 811 };
} // namespace brevina::plan
