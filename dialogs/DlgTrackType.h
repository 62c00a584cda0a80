#pragma once

#include "ui/UiCommands.h"
#include "ui/UiDialog.h"

#include <string>
#include <vector>

inline constexpr UINT kDlgTrackTypeTemplate = 500;
inline constexpr UINT kTrackTypeListId = 20000;

// "Select New Track Type": one row per kind with its icon; a click picks the row's kind.
class CDlgTrackType : public CUiDialog {
public:
    CDlgTrackType();

    // The kind names in kind order, filled by the caller.
    std::vector<std::string> names;
    // -1 when the window closed without a choice, or the click fell on no row.
    int chosenIndex = -1;

    CUiCommands& list() { return m_list; }

protected:
    BOOL OnInitDialog() override;

private:
    CUiCommands m_list;
};
