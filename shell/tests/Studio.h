#pragma once

#include "core/base/Registry.h"
#include "core/model/SegmentTone.h"
#include "core/model/Segments.h"
#include "core/model/TrackTypes.h"
#include "platform/audio/AudioDevices.h"
#include "platform/settings/SettingsStore.h"
#include "platform/testhost/TestHost.h"
#include "platform/window/WindowSystem.h"
#include "res/Resource.h"
#include "shell/MainFrame.h"
#include "shell/OrvenView.h"
#include "shell/document/SessionDocument.h"
#include "testsupport/ScratchFolder.h"
#include "ui/UiDialogMessage.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

// The document, main frame and view made by the one template on the test host, past the
// start-up timer, with the output on the null device.
struct Studio {
    struct Box {
        bool shown = false;
        std::string title;
        std::string text;
        std::string details;
        int icon = -1;
    };

    platform::testhost::TestHost host;
    std::unique_ptr<CSingleDocTemplate> docTemplate;
    CSessionDocument* document = nullptr;
    CMainFrame* frame = nullptr;
    COrvenView* view = nullptr;

    // A startupBox records the first message box of the start-up and answers it.
    explicit Studio(bool runStartup = true, CViewServices services = {},
                    Box* startupBox = nullptr) {
        platform::settings::useSettingsFile(testsupport::scratchFolder("shell") / "settings.conf");
        // As after the first run: the welcome page shows only where a test asks for it.
        regWriteString(RegHive::CurrentUser, "MsgHelp", "1");
        docTemplate = std::make_unique<CSingleDocTemplate>(
            IDR_MAINFRAME, [] { return std::make_unique<CSessionDocument>(); },
            [] { return std::make_unique<CMainFrame>(); },
            [services] { return std::make_unique<COrvenView>(services); });
        // Without a sound server the start-up warns that the device failed; it is answered.
        const bool haveDevice = platform::audio::initOutput(-1, 44100);
        platform::audio::freeOutput();
        if (!haveDevice || startupBox)
            answer(0, startupBox);
        document = static_cast<CSessionDocument*>(docTemplate->OpenDocumentFile(nullptr));
        frame = static_cast<CMainFrame*>(docTemplate->frame());
        AfxSetMainWnd(frame);
        view = static_cast<COrvenView*>(docTemplate->view());
        if (runStartup)
            host.advance(10);
        useNullOutput(platform::audio::NullPacing::Unpaced);
    }
    ~Studio() {
        if (view && view->m_hWnd)
            view->transport().stopAll();
        docTemplate.reset();
        AfxSetMainWnd(nullptr);
        platform::window::deliverPosted();
        platform::audio::freeOutput();
    }

    COrvenDoc& session() { return document->session; }

    static void useNullOutput(platform::audio::NullPacing pacing) {
        platform::audio::freeOutput();
        platform::audio::setNullPacing(pacing);
        platform::audio::initOutput(0, 44100);
    }

    // When the next message box shows, records it and presses its button of that index.
    void answer(int button, Box* seen = nullptr) {
        host.whenIdle([this, button, seen] {
            auto* box = dynamic_cast<CUiDialogMessage*>(CWnd::FromHandle(host.activeWindow()));
            if (!box)
                return;
            if (seen)
                *seen = {true, box->title, box->text, box->details, box->icon};
            CWnd* control = box->GetDlgItem(1000 + button);
            if (!control)
                return;
            CRect rect;
            control->GetWindowRect(&rect);
            host.click(rect.CenterPoint());
        });
    }

    // Ctrl+S as the user presses it, on a titled session with changes whose folder is
    // `folder`: whether the session was written there and is no longer modified.
    bool savesWithCtrlS(const std::filesystem::path& folder) {
        regWriteString(RegHive::CurrentUser, "FolderSessions", folder.string());
        session().setTitle("Keys");
        session().setSessionModified();
        host.modifiers = platform::window::kControl;
        host.key('S');
        host.modifiers = 0;
        return std::filesystem::exists(folder / "Keys.orv") && !session().isSessionModified();
    }

    int trackOfKind(int kind) {
        for (int i = 0; i < session().tracks.getCount(); ++i) {
            if (session().tracks.getTrack(i).type == kind)
                return i;
        }
        return -1;
    }

    CSegmentTone& addTone(double startSeconds, double endSeconds, double carrier = 441.0) {
        const int track = trackOfKind(TypeTrack::Tone);
        std::unique_ptr<CSegment> made = CSegments::createSegment(TypeTrack::Tone);
        auto& tone = static_cast<CSegmentTone&>(*made);
        tone.start = startSeconds / session().length;
        tone.end = endSeconds / session().length;
        tone.fadeInSeconds = 0.0;
        tone.fadeOutSeconds = 0.0;
        tone.carrier.setValue(carrier);
        tone.overtones.setValue(0);
        session().tracks.getTrack(track).segments.insertSegment(std::move(made));
        return tone;
    }

    LRESULT send(UINT message, WPARAM w = 0, LPARAM l = 0) {
        return view->SendMessage(message, w, l);
    }

    // Real time passes for the mixer; the fake clock does not move.
    static bool waitUntil(const std::function<bool()>& done, int limitMs = 20000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
};
