#pragma once

#include "core/music/MidiPreview.h"
#include "core/music/MusicInstrument.h"
#include "dialogs/properties/DlgPropertiesBase.h"
#include "ui/UiControlButtonText.h"
#include "ui/UiControlDroplist.h"
#include "ui/UiControlLabel.h"
#include "ui/UiControlList.h"

class CSegmentMusic;

// The music panel's "Orchestra" page: the catalogue by group, the segment's instrument set,
// its drum kit and position mode. A picked instrument sounds through a preview stream of
// the page's own while the session is stopped.
class CDlgSegmentMusicOrchestra : public CDlgPropertiesBase {
public:
    CDlgSegmentMusicOrchestra();
    // Tests hand in a renderer of their own for the preview.
    explicit CDlgSegmentMusicOrchestra(CMidiSynth::RendererFactory previewRenderer);
    ~CDlgSegmentMusicOrchestra() override;

    void setSegment(CSegment* segment) override;
    // Picking stays possible while the session plays; it sounds nothing then, so the
    // preview is closed meanwhile and costs the playback nothing.
    void changePlayState() override;
    // Shows the group and refills "All instruments" with its rows.
    void showGroup(int group);

    CUiControlDroplist& groupList() { return m_group; }
    CUiControlList& allList() { return m_all; }
    CUiControlList& selectedList() { return m_selected; }
    CUiControlDroplist& drumKitList() { return m_drumKit; }
    CUiControlDroplist& positionList() { return m_position; }
    const CMidiPreview& preview() const { return m_preview; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnDestroy();
    void OnSize(UINT nType, int cx, int cy);
    void OnTimer(UINT_PTR nIDEvent);

private:
    CSegmentMusic* music() const;
    void openPreview();
    void fillSelected();
    // The segment's set from the list, in list order.
    void storeSelected();
    void edited();
    void add();
    void remove();
    void clear();
    void create();
    void releaseNote();
    LRESULT onListSelChange(WPARAM, LPARAM list);
    LRESULT onListDblClk(WPARAM list, LPARAM);

    CUiControlDroplist m_group;
    CUiControlLabel m_allLabel;
    CUiControlList m_all;
    CUiControlLabel m_selectedLabel;
    CUiControlList m_selected;
    CUiControlButtonText m_add;
    CUiControlButtonText m_remove;
    CUiControlButtonText m_clear;
    CUiControlButtonText m_create;
    CUiControlDroplist m_drumKit;
    CUiControlDroplist m_position;

    CMusicInstrumentCatalogue m_catalogue;
    CMidiPreview m_preview;
    bool m_sounding = false;
    bool m_filling = false;
    // The preview's failure is told once; later bindings retry without a box.
    bool m_previewFailureTold = false;
};
