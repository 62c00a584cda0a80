#pragma once

// Small property panels for tests of the properties pane: each records what the pane asks
// of it and carries two buttons for the play-state lock.

#include "dialogs/properties/PropertyPanels.h"
#include "platform/window/DialogTemplate.h"
#include "platform/window/Messages.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace panetest {

inline constexpr UINT kTestHeaderTemplate = 9101;
inline constexpr UINT kTestPanelTemplate = 9102;

// Both templates carry the same two button ids, which the enabled check looks up whichever
// template a panel uses.
inline void registerTestPanelTemplates() {
    using platform::window::DialogItemTemplate;
    using platform::window::DialogTemplate;
    const std::vector<DialogItemTemplate> buttons = {
        {"Button", "One", 1001, WS_VISIBLE | WS_TABSTOP, 4, 4, 40, 14},
        {"Button", "Two", 1002, WS_VISIBLE | WS_TABSTOP, 50, 4, 40, 14},
    };
    DialogTemplate header;
    header.style = WS_CHILD;
    header.cx = 200;
    header.cy = 40;
    header.items = buttons;
    platform::window::registerDialogTemplate(kTestHeaderTemplate, header);
    // Copied once the style, width and buttons are set, so the two templates differ only in
    // height, 40 against 100.
    DialogTemplate panel = header;
    panel.cy = 100;
    platform::window::registerDialogTemplate(kTestPanelTemplate, panel);
}

// Overrides count the call and then forward to the base class, so its own handling still runs.
class TestPanel : public CDlgPropertiesBase {
public:
    TestPanel(std::string name, UINT templateId, bool fills, std::string file = {})
        : CDlgPropertiesBase(templateId), name(std::move(name)), fills(fills),
          file(std::move(file)) {}

    void setSegment(CSegment* segment) override {
        ++segmentCalls;
        CDlgPropertiesBase::setSegment(segment);
    }
    void changePlayState() override {
        ++playStateCalls;
        CDlgPropertiesBase::changePlayState();
    }
    std::string getSelectedFile() const override { return file; }
    bool fillsPaneHeight() const override { return fills; }

    // True only if both buttons are enabled; a half-applied lock reads as disabled. The panel's
    // window must exist, since the buttons are looked up in it.
    bool buttonsEnabled() const {
        return GetDlgItem(1001)->IsWindowEnabled() && GetDlgItem(1002)->IsWindowEnabled();
    }

    std::string name;
    bool fills;
    std::string file;
    int segmentCalls = 0;
    int playStateCalls = 0;
};

// Where the panels of one table went once the pane made them.
struct TestPanelSet {
    // Not owned, and null until the matching factory has run.
    TestPanel* header = nullptr;
    std::array<TestPanel*, kTrackTypeCount> kinds{};
    TestPanel* effects = nullptr;
    TestPanel* brainwaves = nullptr;
    TestPanel* bilateral = nullptr;

    // Kinds come first in index order, the header last. Entries can be null, so callers have to
    // check them.
    std::vector<TestPanel*> all() const {
        std::vector<TestPanel*> panels(kinds.begin(), kinds.end());
        panels.insert(panels.end(), {effects, brainwaves, bilateral, header});
        return panels;
    }
    std::vector<std::string> visible() const {
        std::vector<std::string> names;
        for (TestPanel* panel : all()) {
            if (panel && panel->IsWindowVisible())
                names.push_back(panel->name);
        }
        return names;
    }
};

// The voice, music and nature panels fill the pane's height, as the real ones do; the
// voice panel has a file selected.
inline CPropertyPanels testPanels(TestPanelSet& made) {
    registerTestPanelTemplates();
    // The slot is captured by reference and refers to the member of the caller's set, not to a
    // local of this lambda, so it stays valid after maker returns. The other arguments are copied
    // for the later call.
    const auto maker = [](TestPanel*& slot, std::string name, UINT templateId, bool fills,
                          std::string file = {}) {
        return [&slot, name, templateId, fills, file] {
            auto panel = std::make_unique<TestPanel>(name, templateId, fills, file);
            // The address is taken before the move below empties the pointer.
            slot = panel.get();
            return std::unique_ptr<CDlgPropertiesBase>(std::move(panel));
        };
    };
    CPropertyPanels panels;
    panels.header = maker(made.header, "header", kTestHeaderTemplate, false);
    for (int kind = 0; kind < kTrackTypeCount; ++kind) {
        // The kind's index decides both the height and the file: 0, 1 and 2 fill the pane, and
        // only 0 returns a path.
        const bool fills = kind == 0 || kind == 1 || kind == 2;
        panels.kinds[kind] = maker(made.kinds[kind], getTrackTypeName(kind), kTestPanelTemplate,
                                   fills, kind == 0 ? "/voice/take.wav" : "");
    }
    panels.effects = maker(made.effects, "effects", kTestPanelTemplate, false);
    panels.brainwaves = maker(made.brainwaves, "brainwaves", kTestPanelTemplate, false);
    panels.bilateral = maker(made.bilateral, "bilateral", kTestPanelTemplate, false);
    return panels;
}

} // namespace panetest
