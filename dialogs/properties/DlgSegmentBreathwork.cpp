/*
 * Supplies the breathwork segment's pattern list and five property rows to CDlgPropertiesChoice,
 * which is given all texts, ids and proportions through the constructor. The overrides hand it
 * pointers into the segment itself: choiceOf the pattern number, propertiesOf the values for the
 * rows. The frame ids, the row ids and the properties are separate lists in one shared order, so a
 * change to one needs the same change in the others.
 */
#include "dialogs/properties/DlgSegmentBreathwork.h"

#include "core/model/SegmentBreathwork.h"
#include "platform/window/DialogTemplate.h"
#include "platform/window/RegisterOnce.h"

namespace {

constexpr int kPatternLabelId = 1222;
// Listed from top to bottom as the template places them, not by number: the fourth row is 1073,
// with row id 20088 and the heartbeat level.
constexpr int kFrameIds[] = {1070, 1074, 1071, 1073, 1072};
constexpr int kPatternListId = 1031;

// The order matters, because the segment stores its pattern as a plain int. More texts than
// kBreathPatternCount would not compile, while fewer would leave null pointers at the end.
constexpr const char* kPatterns[kBreathPatternCount] = {
    "Pattern 1 : 0 : 1 : 0  In and Out",        "Pattern 2 : 1 : 2 : 1  Short Pauses",
    "Pattern 1 : 0 : 2 : 0  Practice Stage 1",  "Pattern 1 : 1 : 2 : 0  Practice Stage 2",
    "Pattern 1 : 2 : 2 : 0  Practice Stage 3",  "Pattern 1 : 3 : 2 : 0  Practice Stage 4",
    "Pattern 1 : 4 : 2 : 0  Classic Pranayama", "Pattern 1 : 4 : 2 : 1  Pause at the End",
    "Pattern 1 : 1 : 1 : 0  Triangle Breath",   "Pattern 1 : 1 : 1 : 1  Square Breath",
};

void registerBreathworkTemplate() {
    platform::window::registerOnce([] {
        platform::window::DialogTemplate dialog;
        dialog.style = WS_CHILD;
        dialog.cx = 169;
        dialog.cy = 151;
        const DWORD list = WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST |
                           CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
        dialog.items = {
            {"Static", "Pattern", kPatternLabelId, WS_CHILD | WS_VISIBLE, 9, 13, 64, 13},
            {"ComboBox", "", kPatternListId, list, 86, 13, 75, 16},
            {"Static", "", kFrameIds[0], WS_CHILD, 6, 32, 155, 21},
            {"Static", "", kFrameIds[1], WS_CHILD, 6, 54, 155, 21},
            {"Static", "", kFrameIds[2], WS_CHILD, 6, 75, 155, 21},
            {"Static", "", kFrameIds[3], WS_CHILD, 6, 97, 155, 21},
            {"Static", "", kFrameIds[4], WS_CHILD, 6, 118, 155, 21},
        };
        platform::window::registerDialogTemplate(kDlgSegmentBreathworkTemplate, dialog);
    });
}

} // namespace

CDlgSegmentBreathwork::CDlgSegmentBreathwork()
    : CDlgPropertiesChoice(kDlgSegmentBreathworkTemplate,
                           {kPatternLabelId,
                            "Pattern",
                            kPatternListId,
                            {std::begin(kPatterns), std::end(kPatterns)},
                            0,
                            {std::begin(kFrameIds), std::end(kFrameIds)},
                            {20084, 20085, 20086, 20088, 20087},
                            0.30,
                            true}) {
    registerBreathworkTemplate();
}

// The pointer cast gives null both for a null segment and for one of another type, so this doubles
// as the type test.
int* CDlgSegmentBreathwork::choiceOf(CSegment* segment) const {
    auto* breath = dynamic_cast<CSegmentBreathwork*>(segment);
    return breath ? &breath->pattern : nullptr;
}

std::vector<CSmartProperty*> CDlgSegmentBreathwork::propertiesOf(CSegment* segment) const {
    // Needs a breathwork segment: the reference cast throws std::bad_cast for another type, and a
    // null pointer must not get this far.
    auto& breath = dynamic_cast<CSegmentBreathwork&>(*segment);
    return {&breath.cycle, &breath.voice, &breath.breathing, &breath.heartbeatLevel,
            &breath.heartbeatRate};
}
