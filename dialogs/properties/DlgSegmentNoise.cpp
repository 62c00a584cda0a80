/*
 * Describes the noise panel to its base class, which does the work: a template, a list of three
 * noise types and four property rows. The base reaches the segment through two hooks, one
 * returning the address of the chosen type and one the properties for the rows. The constructor
 * registers the template, so it is known before a dialog is made from it.
 */
#include "dialogs/properties/DlgSegmentNoise.h"

#include "core/model/SegmentNoise.h"
#include "platform/window/DialogTemplate.h"
#include "platform/window/RegisterOnce.h"

namespace {

constexpr int kTypeLabelId = 1189;
constexpr int kTypeListId = 1023;
// One placeholder for each row. The constructor's row ids and the properties from propertiesOf
// come in the same number, so a new row needs an entry in all three and in the template.
constexpr int kFrameIds[] = {1065, 1066, 1067, 1068};

void registerNoiseTemplate() {
    platform::window::registerOnce([] {
        platform::window::DialogTemplate dialog;
        dialog.style = WS_CHILD;
        dialog.cx = 169;
        dialog.cy = 123;
        const DWORD list = WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST |
                           CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
        dialog.items = {
            {"Static", "Noise type", kTypeLabelId, WS_CHILD | WS_VISIBLE, 6, 10, 70, 13},
            {"ComboBox", "", kTypeListId, list, 81, 10, 81, 16},
            {"Static", "", kFrameIds[0], WS_CHILD, 6, 28, 155, 21},
            {"Static", "", kFrameIds[1], WS_CHILD, 6, 49, 155, 21},
            {"Static", "", kFrameIds[2], WS_CHILD, 6, 70, 155, 21},
            {"Static", "", kFrameIds[3], WS_CHILD, 6, 91, 155, 21},
        };
        platform::window::registerDialogTemplate(kDlgSegmentNoiseTemplate, dialog);
    });
}

} // namespace

CDlgSegmentNoise::CDlgSegmentNoise()
    : CDlgPropertiesChoice(kDlgSegmentNoiseTemplate, {kTypeLabelId,
                                                      "Noise type",
                                                      kTypeListId,
                                                      {"Brown noise", "Pink noise", "White noise"},
                                                      1,
                                                      {std::begin(kFrameIds), std::end(kFrameIds)},
                                                      {20080, 20081, 20082, 20083},
                                                      0.38,
                                                      false}) {
    registerNoiseTemplate();
}

int* CDlgSegmentNoise::choiceOf(CSegment* segment) const {
    auto* noise = dynamic_cast<CSegmentNoise*>(segment);
    // The address of the segment's own field is returned, so a write through it changes the
    // segment directly. Null means that this is no noise segment.
    return noise ? &noise->colour : nullptr;
}

std::vector<CSmartProperty*> CDlgSegmentNoise::propertiesOf(CSegment* segment) const {
    // Unlike choiceOf, this needs a noise segment: a reference cast throws std::bad_cast for
    // another kind, and the pointer must not be null.
    auto& noise = dynamic_cast<CSegmentNoise&>(*segment);
    return {&noise.smoothness, &noise.filter, &noise.frequency, &noise.sharpness};
}
