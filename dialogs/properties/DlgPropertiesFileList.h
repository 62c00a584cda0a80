#pragma once

#include "core/model/Segment.h"
#include "dialogs/properties/DlgPropertiesBase.h"
#include "ui/UiControlButtonText.h"
#include "ui/UiControlDroplist.h"
#include "ui/UiControlLabel.h"
#include "ui/UiControlList.h"

#include <array>
#include <string>
#include <vector>

// A sound panel over a segment's list of sound files: add, remove, reorder and preview them,
// and choose the order they play in. The list and its buttons are locked while the session
// plays.
class CDlgPropertiesFileList : public CDlgPropertiesBase {
public:
    static constexpr int kListId = 1055;
    static constexpr int kAddId = 1001;
    static constexpr int kRemoveId = 1054;
    static constexpr int kUpId = 1004;
    static constexpr int kDownId = 1005;
    static constexpr int kPlayId = 1084;
    static constexpr int kOrderLabelId = 1219;
    static constexpr int kOrderListId = 1024;
    static constexpr int kButtonIds[] = {kAddId, kRemoveId, kUpId, kDownId, kPlayId};

    struct Kind {
        const char* folderValue;
        std::array<const char*, 2> orders;
        int initialOrder;
    };

    void changePlayState() override;
    bool fillsPaneHeight() const override { return true; }

    CUiControlList& fileList() { return m_list; }
    const CUiControlList& fileList() const { return m_list; }
    CUiControlDroplist& orderList() { return m_order; }
    CUiControlButtonText& button(int id);

protected:
    CDlgPropertiesFileList(UINT templateId, Kind kind);

    // The segment's files; null when it is not of the panel's kind.
    virtual std::vector<CFileListEntry>* filesOf(CSegment* segment) const = 0;
    // After an Add or a Remove.
    virtual void filesAddedOrRemoved() {}
    virtual void orderChosen(int position) = 0;

    // One row per file, row 0 selected when stopped and not empty, else no selection.
    void fillFileList();
    std::vector<CFileListEntry>* files() const;
    // The five buttons in one row centred over the width, their bottom at bottom; the file
    // list from its own top down to a margin above them.
    void placeButtonsAndList(int cx, int bottom);
    int margin() const;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    CUiControlLabel m_orderLabel;

private:
    void onAdd();
    void onRemove();
    void onMove(int step);
    void onPlay();

    Kind m_kind;
    CUiControlList m_list;
    std::array<CUiControlButtonText, std::size(kButtonIds)> m_buttons;
    CUiControlDroplist m_order;
};

// The list row of a file: its name without folder and extension.
std::string fileListRowText(const CFileListEntry& entry);
