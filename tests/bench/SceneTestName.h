#pragma once

// A scene case's name as a test name: letters and digits kept, anything else an underscore.

#include "support/SoundScenes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

inline std::string sceneTestName(const testing::TestParamInfo<benchsupport::SceneCase>& info)
{
    std::string name = info.param.name;
    for (char& ch : name)
        ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
}
