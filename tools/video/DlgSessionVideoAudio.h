#pragma once

#include "tools/video/VideoPlayerError.h"
#include "ui/UiControlButtonText.h"
#include "ui/UiControlLabel.h"
#include "ui/UiControlProgress.h"
#include "ui/UiControlSeparator.h"
#include "ui/UiDialog.h"

#include <functional>
#include <string>

inline constexpr UINT kDlgSessionVideoAudioTemplate = 504;

// "Background Video": tells the session length a newly chosen video set and offers to bring
// the video's sound into the session as an MP3 file beside the video. While the sound is
// extracted the dialog cannot be closed; it ends by itself when the job ends.
class CDlgSessionVideoAudio : public CUiDialog {
public:
    // Starts the extraction job and returns at once; the callback runs on the job's thread.
    using StartExtraction = std::function<void(const std::string& videoPath,
                                               const std::string& mp3Path, VideoJobCallback)>;

    explicit CDlgSessionVideoAudio(StartExtraction startExtraction, CWnd* owner = nullptr);

    // Set before DoModal.
    double sessionLength = 0.0;
    std::string videoPath;

    // The extracted sound file, empty unless the extraction succeeded.
    const std::string& getMp3Path() const { return m_mp3Path; }
    bool isExtracting() const { return m_extracting; }
    // The video's path with ".mp3" for its extension.
    static std::string mp3PathFor(const std::string& videoPath);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

private:
    void showLayout(bool extracting);
    void startExtraction();
    void endExtraction(TypeVideoPlayerError code);

    StartExtraction m_startExtraction;
    CUiControlLabel m_selected, m_lengthCaption, m_length, m_question;
    CUiControlProgress m_progress;
    CUiControlButtonText m_yes, m_no, m_ok;
    CUiControlSeparator m_separator;
    bool m_extracting = false;
    std::string m_mp3Path;
};
