#pragma once

// The side panels the editor owns: the route popup, the modulation source selector and route
// summary, notifications, quick help and CV routing.

#include "SectionDetailsMod.h"
#include "SectionModSelect.h"
#include "SectionModSummary.h"
#include "SectionPanelNotifications.h"
#include "SectionPanelQuickHelp.h"
#include "SettingsPanelCV.h"
