#pragma once

#include <string>

class CAutoGraph;

// The random-walk dialog's rules, apart from its rows.

// "Auto-Graph settings for property: Frequency (Hz)"; no brackets without a unit.
std::string makeAutoGraphTitle(const std::string& propertyName, const std::string& unitText);

// A row's change keeps lower <= upper: the other limit follows the one that was moved.
void coupleAutoGraphLimits(double& lower, double& upper, bool lowerMoved);

// OK: the rows' whole-number values are first brought into the walk's own range, then
// coupled, so that the stored limits are in range and in order.
void storeAutoGraphLimits(CAutoGraph& walk, double lowerRow, double upperRow);
