#pragma once

// Points HOME and XDG_CONFIG_HOME at a fresh temporary folder before the framework looks them
// up, so tests never touch the real user's files. Call from main, before anything else.

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace brevina::testing
{
inline std::string makeTemporaryHome()
{
    char pattern[] = "/tmp/brevina-home-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
        throw std::runtime_error("cannot make a temporary home folder");
    const std::string home = pattern;
    const std::string config = home + "/.config";
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    return home;
}
} // namespace brevina::testing
