#include "res/MusicDialogTemplates.h"

#include "platform/window/DialogTemplate.h"
#include "platform/window/Messages.h"
#include "platform/window/RegisterOnce.h"

#include <cstddef>

namespace {

constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;
constexpr DWORD kButton = kShown | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kDropList =
    kShown | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
// The pages fill the panel between the separator and the tab strip; rows are 21 high.
constexpr int kPageWidth = 169;
constexpr int kRowHeight = 21;

platform::window::DialogTemplate childTemplate(int cy) {
    platform::window::DialogTemplate dialog;
    dialog.style = WS_CHILD;
    dialog.cx = kPageWidth;
    dialog.cy = cy;
    return dialog;
}

// Hidden frames of the parameter rows, stacked from top.
template <std::size_t N>
void addRowPlaces(platform::window::DialogTemplate& dialog, const int (&places)[N], int top) {
    for (int place : places) {
        dialog.items.push_back({"Static", "", place, WS_CHILD, 6, top, 157, kRowHeight});
        top += kRowHeight;
    }
}

void registerPanel() {
    platform::window::DialogTemplate dialog = childTemplate(240);
    dialog.items = {
        {"Button", "Compose", IDC_MUSIC_COMPOSE, kButton, 6, 6, 50, 15},
        {"Separator", "", IDC_MUSIC_SEPARATOR, kShown, 0, 26, kPageWidth, 1},
        {"Static", "", IDC_MUSIC_TABS_PLACE, WS_CHILD, 0, 222, kPageWidth, 15},
    };
    platform::window::registerDialogTemplate(IDD_SEGMENT_MUSIC, dialog);
}

void registerOrchestra() {
    platform::window::DialogTemplate dialog = childTemplate(190);
    dialog.items = {
        {"ComboBox", "", IDC_ORCHESTRA_GROUP, kDropList, 6, 4, 157, 16},
        {"Static", "All instruments", IDC_ORCHESTRA_ALL_LABEL, kShown, 6, 24, 76, 11},
        {"Static", "", IDC_ORCHESTRA_ALL_PLACE, WS_CHILD, 6, 36, 76, 100},
        {"Static", "Selected instruments", IDC_ORCHESTRA_SELECTED_LABEL, kShown, 87, 24, 80, 11},
        {"Static", "", IDC_ORCHESTRA_SELECTED_PLACE, WS_CHILD, 87, 36, 76, 100},
        {"Button", "Add", IDC_ORCHESTRA_ADD, kButton, 6, 140, 37, 15},
        {"Button", "Remove", IDC_ORCHESTRA_REMOVE, kButton, 46, 140, 37, 15},
        {"Button", "Clear", IDC_ORCHESTRA_CLEAR, kButton, 87, 140, 37, 15},
        {"Button", "Create", IDC_ORCHESTRA_CREATE, kButton, 126, 140, 37, 15},
        {"ComboBox", "", IDC_ORCHESTRA_DRUM_KIT, kDropList, 6, 162, 76, 16},
        {"ComboBox", "", IDC_ORCHESTRA_POSITION, kDropList, 87, 162, 76, 16},
    };
    platform::window::registerDialogTemplate(IDD_SEGMENT_MUSIC_ORCHESTRA, dialog);
}

void registerComposition() {
    platform::window::DialogTemplate dialog = childTemplate(160);
    dialog.items = {
        {"Static", "Pattern", IDC_COMPOSITION_PATTERN_LABEL, kShown, 6, 6, 55, 13},
        {"ComboBox", "", IDC_COMPOSITION_PATTERN, kDropList, 66, 4, 97, 16},
        {"Static", "Phrase length", IDC_COMPOSITION_PHRASE_LENGTH_LABEL, kShown, 6, 24, 55, 13},
        {"ComboBox", "", IDC_COMPOSITION_PHRASE_LENGTH, kDropList, 66, 22, 97, 16},
    };
    addRowPlaces(dialog, IDC_COMPOSITION_ROW_PLACES, 44);
    platform::window::registerDialogTemplate(IDD_SEGMENT_MUSIC_COMPOSITION, dialog);
}

void registerPerformance() {
    platform::window::DialogTemplate dialog = childTemplate(160);
    addRowPlaces(dialog, IDC_PERFORMANCE_ROW_PLACES, 4);
    platform::window::registerDialogTemplate(IDD_SEGMENT_MUSIC_PERFORMANCE, dialog);
}

} // namespace

void registerMusicDialogTemplates() {
    platform::window::registerOnce([] {
        registerPanel();
        registerOrchestra();
        registerComposition();
        registerPerformance();
    });
}
