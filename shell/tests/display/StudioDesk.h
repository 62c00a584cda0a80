#pragma once

// The studio as its end-to-end tests drive it on the test's desktop: started with a fresh
// home through the shared display-test library, its toolbar, menus and track rows at scale
// 1 on the maximised window, its message boxes found and answered by the keys a user
// presses, its sessions saved through its own chooser and read back by the model.

#include "shell/tests/display/ProgramRun.h"

#include "core/model/OrvenDoc.h"
#include "core/model/Segments.h"
#include "core/model/TrackTypes.h"
#include "platform/window/DialogTemplate.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/display/Program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace studiodesk {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::display::Milliseconds;
using testsupport::display::Point;
using testsupport::display::Program;
using testsupport::display::ProgramSetup;
using testsupport::display::Rect;
using testsupport::display::Screenshot;
using testsupport::display::TextLayout;
using testsupport::display::WindowId;

inline testsupport::display::Desktop& desktop() {
    return programrun::desktop();
}

// A control of a dialog's template, at its dialog units, on the screen in the dialog whose
// inside is at dialog.
inline Rect onDialog(const Rect& dialog, const CRect& units) {
    const CRect pixels = platform::window::dialogUnitsToPixels(units);
    return {dialog.x + pixels.left, dialog.y + pixels.top, pixels.Width(), pixels.Height()};
}
inline Point middleOf(const Rect& r) {
    return {r.x + r.width / 2, r.y + r.height / 2};
}

// The toolbar's buttons.
constexpr Point kSaveButton{100, 26}, kSessionButton{220, 26}, kTracksButton{253, 26},
    kRecordButton{388, 30}, kExportButton{468, 30};
// A toolbar menu opens below its button: rows of 35 pixels, separators of 3.
inline Point menuRow(Point button, int rowsAbove, int separatorsAbove) {
    return {button.x + 80, 79 + 35 * rowsAbove + 3 * separatorsAbove};
}
inline const Point kSessionLengthRow = menuRow(kSessionButton, 0, 0);
inline const Point kNotesRow = menuRow(kSessionButton, 3, 2);
inline const Point kSetTrackNameRow = menuRow(kTracksButton, 4, 1);

// The header panel of a selected segment: Presets and the From box.
constexpr Point kPresetsButton{1730, 86}, kFromBox{1736, 140};

inline ProgramSetup withSettings(std::vector<std::pair<std::string, std::string>> settings) {
    ProgramSetup setup;
    setup.settings = std::move(settings);
    return setup;
}

// The message boxes carry the program's name as their title.
inline constexpr const char* kBoxTitle = "ORVEN Studio";

// The tracks pane: its rows' first top and pitch, and the columns of the session in them.
struct TrackRows {
    int top = 0, pitch = 0;
    int left = 0, width = 0;
    int middle(int track) const { return top + track * pitch + (pitch - 3) / 2; }
    // The session fraction at a column, as the pane maps it.
    double fraction(int x) const { return static_cast<double>(x - left) / (width - 1); }
};

class Studio {
public:
    // The program with a fresh home in folder.
    explicit Studio(const fs::path& folder, ProgramSetup setup = {})
        : program_(desktop(), folder, ORVEN_STUDIO_PROGRAM, std::move(setup)) {}
    ~Studio() {
        if (program_.running())
            program_.waitForExit(0ms);
    }

    Program& program() { return program_; }
    const fs::path& folder() const { return program_.folder(); }
    fs::path documents() const { return program_.home() / "Documents"; }
    fs::path presets() const { return documents() / "ORVEN Studio" / "My Presets"; }
    std::string errors() const { return program_.errors(); }
    WindowId main() const { return main_; }

    // The main window, once the window manager gave it the keyboard.
    testing::AssertionResult open(const std::string& title = "Untitled - ORVEN Studio") {
        if (!program_.started())
            return testing::AssertionFailure() << "not started";
        main_ = program_.window(title);
        if (main_ == 0)
            return testing::AssertionFailure() << "no window \"" << title << "\"\n" << errors();
        if (!desktop().waitForFocus(main_, 10s))
            return testing::AssertionFailure() << "the main window has no keyboard";
        // The start-up timer builds the working session after the window shows.
        std::this_thread::sleep_for(500ms);
        return testing::AssertionSuccess();
    }

    // The pointer comes from beside the point: xdotool's synchronous move to where the
    // pointer already is waits for a motion that never comes.
    bool click(Point at) const {
        return desktop().moveTo(at.x - 1, at.y) && sleep(100ms) && desktop().click(at.x, at.y) &&
               sleep(200ms);
    }
    // A toolbar menu's row: the button, then the row.
    bool menu(Point button, Point row) const { return click(button) && sleep(300ms) && click(row); }
    std::vector<WindowId> windows() const { return program_.windows(); }
    WindowId newWindow(const std::vector<WindowId>& before, Milliseconds limit = 10s) const {
        return program_.newWindow(before, limit);
    }
    WindowId window(const std::string& title, Milliseconds limit = 10s) const {
        return program_.window(title, limit);
    }
    // A message box of the program, 0 when none shows within the limit.
    WindowId box(Milliseconds limit = 10s) const { return program_.window(kBoxTitle, limit); }
    // How many of the program's message boxes show now.
    int boxesShown() const {
        int n = 0;
        for (WindowId w : program_.windows())
            n += desktop().visible(w) && desktop().title(w) == kBoxTitle;
        return n;
    }
    // The text a box shows, read until it holds the words wanted.
    std::string boxText(WindowId box, const std::string& wanted) const {
        return desktop().waitForText(
            desktop().geometry(box),
            [&](const std::string& text) { return flat(text).find(wanted) != std::string::npos; },
            6s, TextLayout::Block);
    }
    static std::string flat(std::string text) {
        for (char& c : text)
            c = c == '\n' ? ' ' : c;
        return text;
    }

    // The rows of the tracks pane, found by their fills down a column right of the drawn
    // segments.
    TrackRows rows() const {
        TrackRows found;
        const auto isRow = [](const Screenshot& s, int y) {
            const Screenshot::Rgb c = s.at(1500, y);
            return c == Screenshot::Rgb{60, 60, 60} || c == Screenshot::Rgb{80, 80, 80};
        };
        const auto tops = [&](const Screenshot& s) {
            std::vector<int> all;
            for (int y = 60; y < 698; ++y)
                if (isRow(s, y) && !isRow(s, y - 1))
                    all.push_back(y);
            return all;
        };
        const Screenshot shot =
            desktop().grabWhen([&](const Screenshot& s) { return tops(s).size() >= 7; });
        const std::vector<int> all = tops(shot);
        if (all.size() < 2)
            return found;
        const auto strip = shot.span(0, shot.area().width - 1, all[0] + 1, [&](int x, int y) {
            return shot.at(x, y) == Screenshot::Rgb{60, 60, 60} ||
                   shot.at(x, y) == Screenshot::Rgb{80, 80, 80};
        });
        return {all[0], all[1] - all[0], strip.first, strip.second + 1 - strip.first};
    }
    // A segment drawn by dragging in an empty stretch of a track's row; it is selected.
    bool drawSegment(const TrackRows& rows, int track, int from, int to) const {
        const int y = rows.middle(track);
        return desktop().drag({{from, y}, {(from + to) / 2, y}, {to, y}}) && sleep(300ms);
    }

    // Ctrl+S: the first time through the Save As chooser, then in place; true once the file
    // is written again.
    bool save(const fs::path& path) const {
        std::error_code ignored;
        const bool named = fs::exists(path, ignored);
        fs::remove(path, ignored);
        if (!desktop().keysTo(main_, {"ctrl+s"}))
            return false;
        if (!named && !desktop().chooseFile("Save As", path, program_.pid()))
            return false;
        return desktop().waitUntil([&] { return fs::exists(path); }, 10s);
    }

    // A Tone segment drawn from x 600 to 800 in the working session; it is selected.
    testing::AssertionResult drawToneSegment() const {
        const TrackRows found = rows();
        if (found.pitch <= 0)
            return testing::AssertionFailure() << "no track rows";
        if (!drawSegment(found, TypeTrack::Tone, 600, 800))
            return testing::AssertionFailure() << "no drag";
        return testing::AssertionSuccess();
    }

    // A twelve-second session of one tone over its length written to path, then opened as a
    // user does: Ctrl+O and the chooser; the window takes the file's name.
    testing::AssertionResult openToneSession(const fs::path& path) {
        COrvenDoc doc;
        doc.length = 12;
        const int track = doc.tracks.addTrack(-1, TypeTrack::Tone);
        std::unique_ptr<CSegment> tone = CSegments::createSegment(TypeTrack::Tone);
        tone->start = 0.0;
        tone->end = 1.0;
        doc.tracks.getTrack(track).segments.insertSegment(std::move(tone));
        if (!doc.OnSaveDocument(path.string()))
            return testing::AssertionFailure() << "no session written";
        if (!desktop().keysTo(main_, {"ctrl+o"}) ||
            !desktop().chooseFile("Open a session file", path, program_.pid()))
            return testing::AssertionFailure() << "no Open chooser\n" << errors();
        return open(path.stem().string() + " - ORVEN Studio");
    }

    // Closes the main window; the program ends cleanly.
    void quit() {
        EXPECT_EQ(program_.close(main_), 0) << errors();
        EXPECT_TRUE(program_.clean()) << errors();
    }

    static bool sleep(Milliseconds time) {
        std::this_thread::sleep_for(time);
        return true;
    }

private:
    Program program_;
    WindowId main_ = 0;
};

// A saved session read back by the model's own loader.
inline std::unique_ptr<COrvenDoc> readSession(const fs::path& path) {
    auto doc = std::make_unique<COrvenDoc>();
    if (!doc->OnOpenDocument(path.string()))
        return nullptr;
    return doc;
}

} // namespace studiodesk
