#pragma once

#include "dialogs/properties/DlgPropertiesBase.h"
#include "ui/UiControlButtonText.h"
#include "ui/UiControlDroplist.h"
#include "ui/UiControlLabel.h"

#include <string>

inline constexpr UINT kDlgSegmentMusicExtTemplate = 343;

// The sound panel of an external-audio segment: its file, the trimmed range of it and how it
// plays. The segment's length follows the file, the trims and the play method.
class CDlgSegmentMusicExt : public CDlgPropertiesBase {
public:
    static constexpr int kFileId = 1058;
    static constexpr int kNameId = 1258;
    static constexpr int kLengthId = 1059;
    static constexpr int kTrimId = 1011;
    static constexpr int kTrimTextId = 1077;
    static constexpr int kMethodLabelId = 1287;
    static constexpr int kMethodId = 1288;

    CDlgSegmentMusicExt();
    void setSegment(CSegment* segment) override;
    void changePlayState() override;
    std::string getSelectedFile() const override;

    // The trimmed range and its length, empty when the whole file plays.
    std::string formatTrimText() const;

    CUiControlButtonText& fileButton() { return m_file; }
    CUiControlButtonText& trimButton() { return m_trim; }
    CUiControlLabel& nameLabel() { return m_name; }
    CUiControlLabel& lengthLabel() { return m_length; }
    CUiControlLabel& trimLabel() { return m_trimText; }
    CUiControlDroplist& methodList() { return m_method; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnSize(UINT nType, int cx, int cy);

private:
    void refresh();
    void updateFileInfo();
    void onFile();
    void onTrim();
    void onMethod(int position);

    CUiControlButtonText m_file;
    CUiControlLabel m_name;
    CUiControlLabel m_length;
    CUiControlButtonText m_trim;
    CUiControlLabel m_trimText;
    CUiControlLabel m_methodLabel;
    CUiControlDroplist m_method;
};
