#pragma once

// The full-canvas preset library view, as a stand-in.

#include "StandInPanel.h"

namespace brevina
{
class PresetPanel : public StandInPanel
{
public:
    explicit PresetPanel(BrevinaEditor*) : StandInPanel("Preset Library") {}
};
} // namespace brevina
