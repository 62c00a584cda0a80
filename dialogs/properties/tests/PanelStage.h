#pragma once

#include "core/model/OrvenDoc.h"
#include "platform/testhost/TestHost.h"
#include "platform/window/ComboBox.h"
#include "platform/window/DocView.h"
#include "platform/window/MessagePayload.h"
#include "ui/AppView.h"
#include "ui/Theme.h"
#include "ui/UiDialogMessage.h"
#include "ui/UiMessages.h"
#include "ui/tests/ScopedDisplayScale.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace panels_test {

// A program message as a window received it; to is 'v' for the view, 'p' for the parent.
struct Note {
    char to;
    UINT message;
    WPARAM wParam;
    bool operator==(const Note&) const = default;
};

// The window that holds rows and panels; it notes what they send their parent.
class NotingHolder : public CWnd {
public:
    std::vector<Note>* log = nullptr;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message >= WM_APP && log)
            log->push_back({'p', message, wParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The main view as the panels reach it: it notes every program message and answers the
// selection questions from its fields.
class NotingView : public CView, public CAppView {
public:
    std::vector<Note> notes;
    std::vector<std::string> logLines;
    std::vector<std::string> helpTopics;
    int selectedTrack = -1;
    int selectedIndex = -1;
    COrvenDoc* doc = nullptr;

    LRESULT sendToView(UINT message, WPARAM wParam, LPARAM lParam) override {
        return SendMessage(message, wParam, lParam);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message < WM_APP)
            return CView::WindowProc(message, wParam, lParam);
        notes.push_back({'v', message, wParam});
        if (message == UWM_GET_SELECTED_TRACK)
            *platform::window::borrowedPayload<int>(wParam) = selectedTrack;
        else if (message == UWM_GET_SELECTED_SEGMENT_INDEX)
            *platform::window::borrowedPayload<int>(wParam) = selectedIndex;
        else if (message == UWM_LOG_EVENT)
            logLines.push_back(*platform::window::borrowedPayload<const std::string>(wParam));
        else if (message == UWM_SHOW_HELP)
            helpTopics.push_back(*platform::window::borrowedPayload<const std::string>(wParam));
        else if (message == UWM_SET_MODIFIED && doc)
            doc->setSessionModified();
        return 0;
    }
    // The notes without the selection questions, which every time edit asks.
    std::vector<UINT> messages() const {
        std::vector<UINT> result;
        for (const Note& note : notes)
            if (note.message != UWM_GET_SELECTED_TRACK &&
                note.message != UWM_GET_SELECTED_SEGMENT_INDEX)
                result.push_back(note.message);
        return result;
    }
};

// A main window with that view, and a top-level window to hold panels and rows.
struct Stage {
    platform::testhost::TestHost host;
    uitest::ScopedDisplayScale displayScale;
    COrvenDoc doc;
    std::unique_ptr<CSingleDocTemplate> docTemplate;
    NotingView* view = nullptr;
    NotingHolder holder;

    explicit Stage(double scale = 1.0) : host(scale), displayScale(scale) {
        docTemplate = std::make_unique<CSingleDocTemplate>(
            128, [] { return std::make_unique<CDocument>(); },
            [] { return std::make_unique<CFrameWnd>(); },
            [] { return std::make_unique<NotingView>(); });
        docTemplate->OpenDocumentFile(nullptr);
        AfxSetMainWnd(docTemplate->frame());
        view = static_cast<NotingView*>(docTemplate->view());
        view->doc = &doc;
        holder.log = &view->notes;
        holder.Create(nullptr, "holder", WS_POPUP | WS_VISIBLE, CRect(100, 100, 700, 700), nullptr,
                      0);
    }
    ~Stage() {
        holder.DestroyWindow();
        AfxSetMainWnd(nullptr);
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    // The next message boxes (up to upTo of them) are answered with their first button;
    // their texts are kept in boxes.
    void answerBoxes(int upTo = 1) {
        for (int i = 0; i < upTo; ++i) {
            host.whenIdle([this] {
                if (auto* box =
                        dynamic_cast<CUiDialogMessage*>(CWnd::FromHandle(host.activeWindow()))) {
                    boxes.push_back(box->text);
                    box->SendMessage(WM_COMMAND, 1000, 0);
                }
            });
        }
    }
    std::vector<std::string> boxes;

    CPoint screenCentre(const CWnd& wnd) const {
        CRect rect;
        wnd.GetWindowRect(&rect);
        return rect.CenterPoint();
    }
};

// One panel on the holder, given the document.
template <class Panel> struct PanelOnStage : Stage {
    Panel panel;
    explicit PanelOnStage(UINT templateId) {
        panel.Create(templateId, &holder);
        panel.setDocument(&doc);
        panel.MoveWindow(0, 0, 360, 300);
        panel.ShowWindow(SW_SHOW);
    }
    void play(bool playing) {
        doc.isPlaying = playing;
        panel.changePlayState();
    }
    // A choice in a drop list as the list reports it.
    void choose(CComboBox& list, int position) {
        list.SetCurSel(position);
        panel.SendMessage(WM_COMMAND, MAKEWPARAM(list.GetDlgCtrlID(), CBN_SELCHANGE),
                          reinterpret_cast<LPARAM>(list.m_hWnd));
    }
};

} // namespace panels_test
