/*
 * Turns two flags into a list position from 0 to 2 and back; other positions, such as -1, change
 * nothing.
 */
#include "dialogs/properties/ModulationModes.h"

int getModulationModePosition(bool enabled, bool own) {
    if (!enabled)
        return 0;
    return own ? 2 : 1;
}

void applyModulationModePosition(int position, CRelaxed<bool>& enabled, CRelaxed<bool>& own) {
    if (position < 0 || position > 2)
        return;
    enabled = position != 0;
    if (position != 0)
        own = position == 2;
}
