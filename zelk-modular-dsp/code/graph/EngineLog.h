#pragma once

// Engine diagnostics: the parts are written to the standard error stream one after the
// other, as one text without a line end.

#include <cstdio>
#include <sstream>
#include <string>

namespace zelk
{
template <typename... Parts>
void engineLog(const Parts&... parts)
{
    std::ostringstream text;
    (text << ... << parts);
    const std::string s = text.str();
    std::fwrite(s.data(), 1, s.size(), stderr);
    std::fflush(stderr);
}
} // namespace zelk
