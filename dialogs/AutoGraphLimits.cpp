/*
 * Words the random-walk dialog's title and puts its two limit rows into a walk as an ordered pair
 * inside the walk's own range.
 */
#include "dialogs/AutoGraphLimits.h"

#include "core/model/AutoGraph.h"

#include <algorithm>

std::string makeAutoGraphTitle(const std::string& propertyName, const std::string& unitText) {
    std::string title = "Auto-Graph settings for property: " + propertyName;
    if (!unitText.empty())
        title += " (" + unitText + ")";
    return title;
}

void coupleAutoGraphLimits(double& lower, double& upper, bool lowerMoved) {
    if (lower <= upper)
        return;
    if (lowerMoved)
        upper = lower;
    else
        lower = upper;
}

void storeAutoGraphLimits(CAutoGraph& walk, double lowerRow, double upperRow) {
    const double min = walk.min;
    const double max = walk.max;
    // std::clamp needs min <= max. Rows of 5 and 250 on a walk of 0.1..100 give 5 and 100.
    double lower = std::clamp(lowerRow, min, max);
    double upper = std::clamp(upperRow, min, max);
    // A clamp can cross them (rows 0..0 over a walk of 0.1..100); the lower limit leads.
    coupleAutoGraphLimits(lower, upper, true);
    walk.lower = lower;
    walk.upper = upper;
}
