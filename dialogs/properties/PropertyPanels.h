#pragma once

#include "core/model/TrackTypes.h"
#include "dialogs/properties/DlgPropertiesBase.h"

#include <array>
#include <functional>
#include <memory>

// What the properties pane makes its panels from: the header above, one sound panel per
// track kind and the three tab panels. A missing entry leaves that place empty.
struct CPropertyPanels {
    using Make = std::function<std::unique_ptr<CDlgPropertiesBase>()>;
    Make header;
    std::array<Make, kTrackTypeCount> kinds;
    Make effects;
    Make brainwaves;
    Make bilateral;
};

// The program's panels; each joins the table with its dialog.
CPropertyPanels programPropertyPanels();
