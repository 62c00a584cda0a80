#pragma once

#include "core/base/FileMoves.h"
#include "core/engine/AudioCdProgress.h"
#include "platform/cd/DriveAccess.h"
#include "platform/window/Static.h"
#include "tools/export/UiThreadCalls.h"
#include "tools/video/VideoPlayerError.h"
#include "ui/SoundFilePreview.h"
#include "ui/UiCommands.h"
#include "ui/UiControlButtonText.h"
#include "ui/UiControlEdit.h"
#include "ui/UiControlLabel.h"
#include "ui/UiControlProgress.h"
#include "ui/UiDialog.h"

#include <functional>
#include <optional>
#include <string>
#include <thread>

inline constexpr UINT kDlgExportEndTemplate = 424;

// "End of Export": rename, play, move, show or delete the new sound file, burn it to an
// audio CD (converted first when it is not a 44.1 kHz 16-bit WAV) or write a copy of the
// session's background video with it as the sound track. The burn runs on a thread of its
// own and the video job on the job's thread; both reach the dialog only through posts to
// its window, and the dialog cannot be closed while either runs.
class CDlgExportEnd : public CUiDialog, private IAudioCdProgress {
public:
    enum Row { kExportVideo, kBurnAudioCd, kOpenFolder, kDelete, kFinish };

    // Starts writing outputVideo: sourceVideo with audioPath as its sound track; reports
    // through the callback on its own thread.
    using VideoJob =
        std::function<void(const std::string& sourceVideo, const std::string& outputVideo,
                           const std::string& audioPath, VideoJobCallback callback)>;

    CDlgExportEnd(std::string folder, std::string fileName, CWnd* owner = nullptr,
                  platform::cd::DriveAccess& drives = platform::cd::systemDriveAccess());
    ~CDlgExportEnd() override;

    // Set before DoModal.
    int burnerIndex = 0;
    bool needsConversion = false;
    std::string videoPath; // empty: the session has no background video
    VideoJob videoJob;     // empty: no video job can run
    // The system calls a rename or a move goes through.
    FileMoveCalls fileCalls = systemFileMoveCalls();

    const std::string& getFolder() const { return m_folder; }
    const std::string& getFileName() const { return m_fileName; }
    std::string getPath() const { return m_folder + "/" + m_fileName; }
    bool isPlaying() const { return m_preview.isPlaying(); }
    bool isBusy() const { return m_converting || m_burning || m_videoRunning; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnTimer(UINT_PTR id);
    void OnOK() override {}
    void OnCancel() override;

private:
    // The burn's status label and bar, on the user-interface thread.
    void setStatusText(const std::string& text) override;
    void setProgress(double fraction) override;

    void rename(std::string& text);
    void renameTo(std::string& text);
    void moveToFolder();
    void deleteAndClose();
    void runRow(int row);
    void burnAudioCd();
    bool makeCdWaveFile();
    void burnThread(HWND self, const CUiThreadCalls& calls, const std::string& path);
    void onBurnDone();
    void endBurn();
    void exportVideo();
    void onVideoExportProgress(double value, TypeVideoPlayerError code);
    void enableControls(bool enable);
    void close(int result);
    int tell(const std::string& text, const std::string& details, int icon, int buttons = 4);
    void showInFolder(const std::string& folder, const std::string& file);

    std::string m_folder;
    std::string m_fileName;
    platform::cd::DriveAccess& m_drives;
    CUiControlLabel m_done, m_nameCaption, m_locationCaption, m_location, m_status;
    CUiControlEdit m_name;
    CUiControlButtonText m_play, m_move;
    CStatic m_commandsPlace;
    CUiControlProgress m_progress;
    CUiCommands m_commands;
    CSoundFilePreview m_preview;
    bool m_renaming = false;
    bool m_converting = false;
    bool m_burning = false;
    bool m_videoRunning = false;
    // Set while burning: the file the burn thread reads, the export itself or its CD copy.
    std::string m_cdTempPath;
    std::string m_videoOutput;
    // Shared with the burn thread, closed when the dialog goes while it burns.
    std::optional<CUiThreadCalls> m_burnCalls;
    std::thread m_burnThread;
};
