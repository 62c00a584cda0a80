/*
 * Builds the table from which the program's property panels are made. Each entry is a function
 * that constructs one panel type and returns it as a base pointer, so whoever uses the table needs
 * no knowledge of the concrete classes. Filling the table creates no panel.
 */
#include "dialogs/properties/PropertyPanels.h"

#include "dialogs/properties/DlgPropertiesBilateral.h"
#include "dialogs/properties/DlgPropertiesBrainwaves.h"
#include "dialogs/properties/DlgPropertiesEffects.h"
#include "dialogs/properties/DlgPropertiesTop.h"
#include "dialogs/properties/DlgSegmentBreathwork.h"
#include "dialogs/properties/DlgSegmentMusic.h"
#include "dialogs/properties/DlgSegmentMusicExt.h"
#include "dialogs/properties/DlgSegmentNatureBG.h"
#include "dialogs/properties/DlgSegmentNoise.h"
#include "dialogs/properties/DlgSegmentSuggestions.h"
#include "dialogs/properties/DlgSegmentTone.h"

namespace {

template <class Panel> CPropertyPanels::Make maker() {
    // Each call makes a new panel, owned by the caller.
    return [] { return std::unique_ptr<CDlgPropertiesBase>(std::make_unique<Panel>()); };
}

} // namespace

CPropertyPanels programPropertyPanels() {
    CPropertyPanels panels;
    panels.header = maker<CDlgPropertiesTop>();
    // The track type's value is the index, so every type used here must be below kTrackTypeCount.
    panels.kinds[TypeTrack::Voice] = maker<CDlgSegmentSuggestions>();
    panels.kinds[TypeTrack::Nature] = maker<CDlgSegmentNatureBG>();
    panels.kinds[TypeTrack::Music] = maker<CDlgSegmentMusic>();
    panels.kinds[TypeTrack::Tone] = maker<CDlgSegmentTone>();
    panels.kinds[TypeTrack::Noise] = maker<CDlgSegmentNoise>();
    panels.kinds[TypeTrack::Breathwork] = maker<CDlgSegmentBreathwork>();
    panels.kinds[TypeTrack::ExternalAudio] = maker<CDlgSegmentMusicExt>();
    panels.effects = maker<CDlgPropertiesEffects>();
    panels.brainwaves = maker<CDlgPropertiesBrainwaves>();
    panels.bilateral = maker<CDlgPropertiesBilateral>();
    return panels;
}
