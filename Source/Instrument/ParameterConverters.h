#pragma once

// Value converters: what some parameters hand their node instead of the plain value. Each is
// (engine front, value) -> number written into the parameter's output port. Values beyond
// 0 .. 1 (the range of every row that uses one) are held at its ends and NaN counts as 0, so a
// converter never puts a NaN or an infinity into the signal.

namespace zelk
{
class Sugar;
}

namespace brevina
{
// A gain: the square of the level.
float levelConstant(zelk::Sugar* sugar, float x);
// Per-sample coefficient of a one-pole glide of 1000^(x - 1) seconds (1 ms to 1 s) at the
// graph's internal rate (host rate times oversampling). Without an engine front the rate is
// that of a 44.1 kHz host at four times oversampling.
float glideDecayConstant(zelk::Sugar* sugar, float x);
// The square root of the control; 0 below the smallest normal float.
float chorusDelayHpfConstant(zelk::Sugar* sugar, float x);
// The output gain, 0 to 2: 0.5 at 0.75, 2 at 1, 0 below 0.00001.
float masterVolumeConstant(zelk::Sugar* sugar, float x);
} // namespace brevina
