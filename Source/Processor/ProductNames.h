#pragma once

// The names the engine front is made with: its settings, its own patch file and the
// product. Written here once; the owner of the instrument and the test harnesses use them.

namespace brevina::names
{
inline constexpr const char* settings = "brevinaSettings";
inline constexpr const char* patch = "brevinaPatch";
inline constexpr const char* product = "Brevina";
} // namespace brevina::names
