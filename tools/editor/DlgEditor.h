#pragma once

#include "core/engine/BufferPlayer.h"
#include "tools/editor/DlgEditorProgress.h"
#include "tools/editor/EditorFiles.h"
#include "ui/UiControlButtonIcon.h"
#include "ui/UiDialog.h"

#include <memory>
#include <string>
#include <vector>

class CAudioOptions;

// The sound editor window over the model: waveform with overview strip, ruler, time readout
// and file information, the editing toolbar, mouse selection, zoom and playback of the
// edited frames. In trim mode it only selects and plays, and hands the selection back as a
// trim range in seconds. Ends with IDOK after a normal close of a loaded file, else IDCANCEL.
class CDlgEditor : public CUiDialog {
public:
    explicit CDlgEditor(CEditorMemoryLimits limits = {});
    ~CDlgEditor() override;

    const CAudioOptions* options = nullptr;
    std::string path;
    bool trimMode = false;
    double trimStart = 0.0;
    double trimEnd = 0.0;
    // Records a take for Record; without one Record does nothing.
    EditorRecorder recorder;

    // The regions of the client area, recomputed on every resize.
    struct Regions {
        CRect toolbar, overview, waveform, ruler, bottom, readout, info;
    };
    const Regions& regions() const { return m_regions; }
    CEditorFiles& model() { return m_model; }
    bool isLoaded() const { return m_loaded; }
    bool isPlaying() const { return m_playing; }
    const CDlgEditorProgress& progress() const { return m_progress; }
    const std::string& lastFolder() const { return m_lastFolder; }
    // The texts the bottom band shows.
    std::string readoutText() const;
    std::string infoText() const;

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override;
    void OnCancel() override;
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnSize(UINT nType, int cx, int cy);
    void OnGetMinMaxInfo(MINMAXINFO* info);
    void OnTimer(UINT_PTR nIDEvent);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnMouseLeave();
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);

private:
    enum class Region { none, overview, waveform, ruler };
    enum class Edge { none, start, end };

    int ask(const std::string& text, const std::string& details, int icon, int buttons);
    void showMessage(const std::string& text, const std::string& details = {});
    void createToolbar();
    void layout();
    bool isAllowed(unsigned command) const;
    void runCommand(unsigned command);
    void edit(bool (CEditorFiles::*operation)(), bool marksModified, const char* failure,
              const char* details);
    bool loadPath(const std::string& file);
    bool askToSave();
    EditorSaveResult save(const std::string& file, int formatType);
    void saveAs();
    void recordAndInsert();
    void openFile();
    std::string chooseFile(bool forSaving);
    void play();
    void stopPlayback();
    void rewind();
    void closeWindow();
    void showHelp();
    void beginBusy(const std::string& text);
    void endBusy();
    Region regionAt(CPoint point) const;
    void updatePointer(CPoint point);
    int waveformWidth() const { return m_regions.waveform.Width(); }

    void paintOverview(CDC& dc) const;
    void paintWaveform(CDC& dc) const;
    void paintChannel(CDC& dc, const CRect& half, int channel) const;
    void paintSelection(CDC& dc, const CRect& area, double start, double end) const;
    void paintRuler(CDC& dc) const;
    void paintReadout(CDC& dc);
    void paintInfo(CDC& dc);

    CEditorFiles m_model;
    CBufferPlayer m_player;
    CDlgEditorProgress m_progress;
    std::vector<std::unique_ptr<CUiControlButtonIcon>> m_buttons;
    Regions m_regions;
    HACCEL m_accelerators = nullptr;
    HCURSOR m_arrow = nullptr;
    HCURSOR m_viewBoxCursor = nullptr;
    HCURSOR m_dragCursor = nullptr;
    CFont m_timeFont, m_fractionFont, m_textFont, m_smallFont;
    std::string m_lastFolder;
    bool m_loaded = false;
    bool m_playing = false;
    bool m_busy = false;
    bool m_dragging = false;
    bool m_draggingViewBox = false;
    bool m_inViewBox = false;
    Region m_region = Region::none;
    Region m_dragRegion = Region::none;
    Edge m_edge = Edge::none;
    Edge m_dragEdge = Edge::none;
    double m_hoverFraction = 0.0;
    double m_dragAnchor = 0.0;
};
