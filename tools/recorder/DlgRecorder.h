#pragma once

#include "tools/recorder/RecorderWorker.h"
#include "ui/UiControlButtonIcon.h"
#include "ui/UiControlButtonText.h"
#include "ui/UiControlDroplist.h"
#include "ui/UiDialog.h"

#include "platform/window/Edit.h"
#include "platform/window/Static.h"

#include <memory>
#include <string>

class CAppView;
class CAudioOptions;

// "Script Recorder": records the voice into a sound file while the script scrolls.
class CDlgRecorder : public CUiDialog {
public:
    enum class State { Ready, Recording, Paused };

    explicit CDlgRecorder(CWnd* owner = nullptr);
    ~CDlgRecorder() override;

    // Before DoModal. A script slot receives the edited script when a recording stops; a
    // fixed path is where the recording goes; noEndDialog skips "End of Recording".
    void setup(const CAudioOptions* options, std::string* scriptSlot, std::string fixedPath,
               std::string sessionTitle, bool noEndDialog);
    // Receives the transport messages and the end dialog's actions; the active view when null.
    CAppView* view = nullptr;

    State getState() const;
    const std::string& getFullPath() const { return m_fullPath; }
    double getRecordedSeconds() const { return m_recordedSeconds; }
    double getScrollDuration() const { return m_scrollDuration; }
    int getReadPosition() const { return m_readPosition; }
    int getHighlightEnd() const { return m_highlightEnd; }
    CRecorderWorker& worker() { return m_worker; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnTimer(UINT_PTR id);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnOK() override;
    void OnCancel() override;

private:
    void createButtons();
    void record();
    bool runCountdown();
    void startRecording();
    void pauseRecording();
    void stopRecording();
    void makeRecordingPath();
    void scroll();
    void updateControls();
    void applyFont(int index);
    void pasteText();
    void togglePair(int hide, int show);
    bool sessionPlayback() const;
    void sendToView(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void showWriteFailure(int code);
    void runEndDialog();
    void paintTopBand(CDC& dc, const CRect& band);
    void paintReadingLine(CDC& dc);
    std::int64_t now() const;

    const CAudioOptions* m_options = nullptr;
    std::string* m_scriptSlot = nullptr;
    std::string m_fixedPath;
    std::string m_sessionTitle;
    bool m_noEndDialog = false;

    std::string m_script;
    std::string m_folder, m_fileName, m_fullPath;
    bool m_recording = false;
    bool m_paused = false;
    bool m_scrollPaused = false;
    bool m_autoScroll = false;
    bool m_writeFailed = false;
    int m_speedIndex = 0;
    int m_fontIndex = 2;
    double m_scrollDuration = 0;
    int m_readPosition = 0;
    int m_highlightEnd = 0;
    int m_charsPerLine = 32;
    double m_recordedSeconds = 0;
    double m_scrolledSeconds = 0;
    std::int64_t m_lastTick = 0;

    std::vector<std::unique_ptr<CUiControlButtonIcon>> m_buttons;
    CUiControlButtonText m_paste, m_pauseScrolling, m_help;
    CUiControlDroplist m_speedList, m_fontList;
    CEdit m_scriptBox;
    CStatic m_readingLine, m_scriptPlace;
    CFont m_timeFont, m_stateFont, m_lineFont;
    CFont m_scriptFonts[5];

    CRecorderWorker m_worker;
};
