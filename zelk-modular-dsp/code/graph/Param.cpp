/*
 * Renders a parameter's value as a signal, lazily, when a port collects it. A message stores the
 * quantised value and moves the smoother's target; the collect methods then use one constant, or
 * the frames in the output port's main buffer if a glide was rendered. writePos says how far that
 * buffer is filled in this sub-block, and perFrame that it must be read frame by frame.
 * postProcess() clears both, so it has to run before the next sub-block of a parameter that
 * rendered.
 */
#include "graph/Param.h"

#include "graph/Graph.h"

#include <cmath>
#include <cstring>

namespace zelk
{
Param::Param(Graph* g, int index, Type paramType, int nodeIdx, int port, const std::string& paramName, Range r,
             UICallback ui, Converter conv)
    : Node(g, port),
      value(r.defaultValue),
      converter(std::move(conv)),
      paramIndex(index),
      type(paramType),
      portIndex(port),
      resetValue(r.defaultValue),
      range(r),
      uiCallback(std::move(ui))
{
    name = "param " + paramName;
    kind = parameterNode;
    nodeIndex = nodeIdx;
    smoother.init(dsp, 0.0005f, r.defaultValue + offset);
    if (converter)
    {
        convertedFrom = value;
        convertedResult = converter(sugar(), value);
        convertedAtRate = dsp->fs;
    }
    const std::string portName = "param" + paramName + " out";
    Port& p = graph->getPort(portIndex);
    p.owner = this;
    p.name = portName;
    p.index = portIndex;
    p.direction = static_cast<int>(PortDirection::output);
    p.weight = 0.0f;
    p.reset();
    firstClaimedPort = portIndex;
    endClaimedPort = portIndex + 1;
}

Sugar* Param::sugar() const noexcept
{
    return graph != nullptr ? graph->sugar : nullptr;
}

float Param::converted(float x)
{
    if (!converter)
        return x;
    // Converters may depend on the sample rate, so a rate change empties the cache.
    if (x == convertedFrom && convertedAtRate == dsp->fs)
        return convertedResult;
    convertedResult = converter(sugar(), x);
    convertedFrom = x;
    convertedAtRate = dsp->fs;
    return convertedResult;
}

float Param::quantise(float v) const noexcept
{
    const float lo = range.min;
    const float hi = range.max;
    // One or no steps is continuous: there is no step width to round to.
    if (range.steps > 1 && lo != hi)
    {
        // With range 0 to 1 and 5 steps, 0.3 gives trunc(0.3 * 4 / 1 + 0.5) = 1 and so 0.25. A
        // reversed range works too, since v - lo and span are then both negative.
        const float span = hi - lo;
        const float stepsMinusOne = static_cast<float>(range.steps - 1);
        v = std::trunc((v - lo) * stepsMinusOne / span + 0.5f) * span / stepsMinusOne + lo;
    }
    if (lo <= hi)
        return v < lo ? lo : (v > hi ? hi : v);
    return v < hi ? hi : (v > lo ? lo : v);
}

void Param::setValue(float v)
{
    if (!std::isfinite(v))
        return;
    value = quantise(v);
    smoother.target = value + offset;
    // During a state switch the value jumps: with current equal to target, no glide follows.
    if (graph->stateSwitching.load(std::memory_order_relaxed))
        smoother.current = smoother.target;
    if (onValueSet)
        onValueSet(sugar(), this, value);
}

// Works like setValue() but reports to uiCallback instead of onValueSet; onMessage() calls
// onValueSet itself for the messages that come through here.
void Param::updateValue(float v)
{
    if (!std::isfinite(v))
        return;
    const float old = value;
    value = quantise(v);
    smoother.target = value + offset;
    if (graph->stateSwitching.load(std::memory_order_relaxed))
        smoother.current = smoother.target;
    if (old != v && uiCallback)
        uiCallback(sugar(), name, value);
}

void Param::noteTouched() noexcept
{
    // A parameter enters the graph's list at most once per sub-block, as the mark lasts until
    // postProcess().
    if (touched == 0 && inRenderList != 0)
    {
        touched = 1;
        graph->noteTouchedParam(this);
    }
}

void Param::renderGlide(int endFrame)
{
    Vec4* out = graph->getPort(portIndex).main;
    noteTouched();
    perFrame = 1;
    for (int f = writePos; f < endFrame; ++f)
    {
        // The frame is written before the step, so the first one still holds the current value. A
        // moving value misses the cache in converted(), so the converter runs per frame.
        out[f] = Vec4(converted(smoother.current - offset));
        smoother.step();
    }
    writePos = endFrame;
}

void Param::onMessage(int frame, int msgType, float v)
{
    switch (msgType)
    {
        case setValueMessage:
            setValue(v);
            break;
        case updateValueMessage:
            updateValue(v);
            writePos = 0;
            if (onValueSet)
                onValueSet(sugar(), this, value);
            break;
        case sampleAccurateMessage:
            // Frames before the event must keep the old target, so they are rendered first. For an
            // event at frame 6 of 16, frames 0 to 5 glide here and process() later fills 6 to 15
            // towards the new value.
            if (frame >= 0 && writePos < frame && frame <= dsp->blockFrames && type == continuous)
                renderGlide(frame);
            updateValue(v);
            if (onValueSet)
                onValueSet(sugar(), this, value);
            break;
        default:
            break;
    }
}

void Param::process()
{
    noteTouched();
    // Several ports may collect one parameter in a sub-block; the flag lets the first render serve
    // them all, so the smoother advances only once.
    if (needsProcess != 0)
    {
        const int n = dsp->blockFrames;
        Vec4* out = graph->getPort(portIndex).main;
        if (type == toggle)
        {
            out[0] = Vec4(value);
        }
        else if (smoother.current != smoother.target)
        {
            renderGlide(n);
        }
        else
        {
            const Vec4 v(converted(value));
            for (int f = writePos; f < n; ++f)
                out[f] = v;
            writePos = n;
        }
        needsProcess = 0;
    }
    processed = 1;
}

void Param::postProcess()
{
    needsProcess = 1;
    perFrame = 0;
    writePos = 0;
    processed = 0;
    touched = 0;
}

bool Param::restingContribution(float scale, float& v)
{
    // A nonzero writePos means part of the block is already rendered, so the rest is filled even
    // if the smoother has settled. perFrame is tested after process(), which may set it.
    if (smoother.current != smoother.target || writePos != 0)
        process();
    if (perFrame != 0)
        return false;
    v = converted(value);
    // A scale of 0 stands for unscaled, not for silence.
    if (scale != 0.0f)
        v *= scale;
    return true;
}

void Param::collect(int& count, Vec4* dst, float scale)
{
    const int n = dsp->blockFrames;
    float v;
    if (restingContribution(scale, v))
    {
        const Vec4 vv(v);
        if (count == 0)
            for (int f = 0; f < n; ++f)
                dst[f] = vv;
        else
            for (int f = 0; f < n; ++f)
                dst[f] += vv;
    }
    else
    {
        const bool scaled = scale != 0.0f && scale != 1.0f;
        const Vec4* src = graph->getPort(portIndex).main;
        if (count == 0)
        {
            if (scaled)
                for (int f = 0; f < n; ++f)
                    dst[f] = src[f] * scale;
            else if (dst != src)
                std::memcpy(static_cast<void*>(dst), src, sizeof(Vec4) * static_cast<size_t>(n));
        }
        else
        {
            if (scaled)
                for (int f = 0; f < n; ++f)
                    dst[f] += src[f] * scale;
            else
                for (int f = 0; f < n; ++f)
                    dst[f] += src[f];
        }
    }
    ++count;
}

const Vec4* Param::restingBlock(int n, float scale)
{
    // The same test and the same value as collect()'s constant branch.
    if (smoother.current != smoother.target || writePos != 0 || perFrame != 0)
        return nullptr;
    float v = converted(value);
    if (scale != 0.0f)
        v *= scale;
    // Refills only when the value's bits change or more frames are asked for than are filled. The
    // longer length is written, so a request for 8 after one for 16 leaves no old value in frames
    // 8 to 15. The block is shared: a later call with another value or scale overwrites what an
    // earlier caller was given.
    if (n > restingFrames || std::memcmp(&v, &restingValue, sizeof v) != 0)
    {
        const Vec4 vv(v);
        const int frames = n > restingFrames ? n : restingFrames;
        for (int f = 0; f < frames; ++f)
            resting[f] = vv;
        restingValue = v;
        restingFrames = frames;
    }
    return resting;
}

void Param::collectInBuffer(Vec4* dst, float scale)
{
    int count = 1; // always adds
    collect(count, dst, scale);
}

void Param::collectBlock(int& count, Vec4* dst, float scale)
{
    if (smoother.current != smoother.target || writePos != 0)
        process();
    const int h = dsp->hostBlockFrames;
    const int factor = dsp->factor;
    const bool scaled = scale != 0.0f && scale != 1.0f;
    if (perFrame != 0)
    {
        const Vec4* src = graph->getPort(portIndex).main;
        for (int j = 0; j < h; ++j)
        {
            // Takes the first frame of each group of factor frames: with factor 2, host frames 0,
            // 1 and 2 read 0, 2 and 4.
            const Vec4 v = scaled ? src[j * factor] * scale : src[j * factor];
            dst[j] = count == 0 ? v : dst[j] + v;
        }
    }
    else
    {
        float v = converted(value);
        if (scale != 0.0f)
            v *= scale;
        for (int j = 0; j < h; ++j)
            dst[j] = count == 0 ? Vec4(v) : dst[j] + Vec4(v);
    }
    ++count;
}

// Uses the newly set value at once, without process(), so a glide in progress has no effect here
// and the sub-block's render state stays untouched.
void Param::collectOne(int& count, Vec4& acc, float scale)
{
    float v = converted(value);
    if (scale != 0.0f)
        v *= scale;
    acc = count == 0 ? Vec4(v) : acc + Vec4(v);
    ++count;
}
} // namespace zelk
