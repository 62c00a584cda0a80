#pragma once

#include "dialogs/properties/DlgPropertiesBase.h"
#include "dialogs/properties/UiProperty.h"
#include "ui/UiControlDroplist.h"
#include "ui/UiControlLabel.h"

#include <memory>
#include <vector>

// A sound panel of one drop list for the kind's choice and rows that stay live while the
// session plays; the list is locked then.
class CDlgPropertiesChoice : public CDlgPropertiesBase {
public:
    struct Layout {
        int labelId;
        const char* labelText;
        int listId;
        std::vector<const char*> choices;
        int initialChoice;
        std::vector<int> frameIds;
        std::vector<UINT> rowIds;
        double labelFraction;
        // The list's label moves with the rows' labels too.
        bool alignLabel;
    };

    CDlgPropertiesChoice(UINT templateId, Layout layout);
    void setSegment(CSegment* segment) override;
    void changePlayState() override;

    CUiControlDroplist& choiceList() { return m_list; }
    CUiProperty& row(int index) { return *m_rows[index]; }

protected:
    // The segment's choice and its rows' properties in row order; null when it is not
    // of the panel's kind.
    virtual int* choiceOf(CSegment* segment) const = 0;
    virtual std::vector<CSmartProperty*> propertiesOf(CSegment* segment) const = 0;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnSize(UINT nType, int cx, int cy);

private:
    Layout m_layout;
    CUiControlLabel m_label;
    CUiControlDroplist m_list;
    std::vector<std::unique_ptr<CUiProperty>> m_rows;
};
