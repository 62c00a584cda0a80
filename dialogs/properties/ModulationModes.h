#pragma once

#include "core/model/Relaxed.h"

// The mode lists of the brainwave and bilateral panels: "No ...", "Session ..." and
// "Segment ..." over the block's enabled flag and its own-rate flag. "No ..." keeps the own
// flag as it was, so choosing the list again later does not forget it.
int getModulationModePosition(bool enabled, bool own);
void applyModulationModePosition(int position, CRelaxed<bool>& enabled, CRelaxed<bool>& own);
