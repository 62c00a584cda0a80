// New, Open, Save As, notes, transcript, export, names, the user guide and the web pages, as
// the view runs them with a scripted user.
#include "Studio.h"

#include "core/base/FileNames.h"
#include "core/base/Folders.h"
#include "core/base/Registry.h"
#include "core/model/AtomicFile.h"
#include "core/model/SegmentSuggestions.h"
#include "core/model/tests/NonFiles.h"
#include "dialogs/DlgGetName.h"
#include "dialogs/DlgNotes.h"
#include "dialogs/DlgSessionLength.h"
#include "dialogs/DlgVoiceTexts.h"
#include "online/WebService.h"
#include "platform/settings/SettingsStore.h"
#include "testsupport/ScratchFolder.h"
#include "ui/UiMessages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr int kYes = 0, kNo = 1, kCancel = 2;

fs::path sessionsFolder(const std::string& name) {
    const fs::path folder = testsupport::freshFolder("sessions/" + name);
    regWriteString(RegHive::CurrentUser, "FolderSessions", folder.string());
    return folder;
}

std::vector<double> tonesOf(const COrvenDoc& doc) {
    std::vector<double> carriers;
    for (int i = 0; i < doc.tracks.getCount(); ++i) {
        const auto& segments = doc.tracks.getTrack(i).segments;
        for (int s = 0; s < segments.getCount(); ++s) {
            if (const auto* tone = dynamic_cast<const CSegmentTone*>(segments.getSegment(s)))
                carriers.push_back(tone->carrier.getValue());
        }
    }
    return carriers;
}

std::string frameCaption(Studio& studio) {
    return studio.frame->GetWindowTextString();
}

// A session file with one 528 Hz tone, written by a document of its own.
fs::path writeSession(const fs::path& folder, const std::string& name) {
    COrvenDoc doc;
    doc.length = 600;
    doc.tracks.createDefaultTracks();
    std::unique_ptr<CSegment> made = CSegments::createSegment(TypeTrack::Tone);
    made->start = 0.0;
    made->end = 0.1;
    static_cast<CSegmentTone&>(*made).carrier.setValue(528.0);
    for (int i = 0; i < doc.tracks.getCount(); ++i) {
        if (doc.tracks.getTrack(i).type == TypeTrack::Tone)
            doc.tracks.getTrack(i).segments.insertSegment(std::move(made));
    }
    doc.notes = "from " + name;
    const fs::path file = folder / (name + ".orv");
    EXPECT_TRUE(doc.OnSaveDocument(file.string()));
    return file;
}

} // namespace

TEST(FileCommandsTest, NewAndOpenKeepAModifiedSessionUnlessItWasSavedOrGivenUp) {
    enum class Save { works, cancelled, fails };
    struct Case {
        const char* name;
        int button;
        Save save;
        bool proceeds;
    };
    const Case cases[] = {
        {"yes, saved", kYes, Save::works, true},
        {"yes, the name is not given", kYes, Save::cancelled, false},
        {"yes, the folder cannot hold it", kYes, Save::fails, false},
        {"no", kNo, Save::works, true},
        {"cancel", kCancel, Save::works, false},
    };
    for (const bool open : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(open ? "open: " : "new: ") + c.name);
            Studio studio;
            const fs::path folder =
                sessionsFolder(std::string(open ? "open-" : "new-") + std::to_string(&c - cases));
            const fs::path other = writeSession(folder, "Other");
            auto& chooser = *studio.host.fakes.fileChooser;
            if (c.save == Save::cancelled) {
                chooser.answers.push_back({false, {}});
            } else {
                studio.session().setTitle("Evening");
                if (c.save == Save::fails) {
                    std::ofstream(folder / "file") << "x";
                    regWriteString(RegHive::CurrentUser, "FolderSessions",
                                   (folder / "file").string());
                }
            }
            if (open)
                chooser.answers.push_back({true, {other.string()}});
            studio.addTone(0, 60, 432.0);
            studio.session().setSessionModified();
            Studio::Box question, failure;
            studio.answer(c.button, &question);
            if (c.save == Save::fails)
                studio.answer(0, &failure);
            studio.send(open ? UWM_OPEN_SESSION : UWM_NEW_SESSION);

            EXPECT_TRUE(question.shown);
            EXPECT_EQ(question.title, "Session");
            EXPECT_EQ(failure.shown, c.save == Save::fails && c.button == kYes);
            const bool saved = c.button == kYes && c.save == Save::works;
            EXPECT_EQ(fs::exists(folder / "Evening.orv"), saved);
            if (!c.proceeds) {
                EXPECT_EQ(tonesOf(studio.session()), std::vector<double>{432.0});
                EXPECT_TRUE(studio.session().isSessionModified());
                continue;
            }
            EXPECT_FALSE(studio.session().isSessionModified());
            if (open) {
                EXPECT_EQ(tonesOf(studio.session()), std::vector<double>{528.0});
                EXPECT_EQ(studio.session().getTitle(), "Other");
                EXPECT_EQ(frameCaption(studio), "Other - ORVEN Studio");
            } else {
                EXPECT_TRUE(tonesOf(studio.session()).empty());
                EXPECT_EQ(studio.session().length, kNewSessionLength);
                EXPECT_EQ(frameCaption(studio), "Untitled - ORVEN Studio");
            }
        }
    }
}

TEST(FileCommandsTest, ACancelledOpenChangesNothingAlsoAfterNo) {
    for (const bool modified : {false, true}) {
        SCOPED_TRACE(modified);
        Studio studio;
        const fs::path folder = sessionsFolder("cancelled-open");
        studio.session().setTitle("Evening");
        studio.session().setPathName((folder / "Evening.orv").string());
        studio.addTone(0, 60, 432.0);
        if (modified) {
            studio.session().setSessionModified();
            studio.answer(kNo);
        }
        studio.host.fakes.fileChooser->answers.push_back({false, {}});
        studio.send(UWM_OPEN_SESSION);

        auto& asked = studio.host.fakes.fileChooser->asked;
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].title, "Open a session file");
        EXPECT_EQ(asked[0].initialFolder, folder.string());
        ASSERT_EQ(asked[0].filters.size(), 1u);
        EXPECT_EQ(asked[0].filters[0].name, "ORVEN Session Files (*.orv)");
        EXPECT_EQ(tonesOf(studio.session()), std::vector<double>{432.0});
        EXPECT_EQ(studio.session().getTitle(), "Evening");
        EXPECT_EQ(studio.session().getPathName(), (folder / "Evening.orv").string());
        EXPECT_EQ(studio.session().isSessionModified(), modified);
    }
}

TEST(FileCommandsTest, AnOpenedFileGivesTitleCaptionAndSessionsFolder) {
    Studio studio;
    sessionsFolder("elsewhere");
    const fs::path folder = testsupport::freshFolder("sessions/opened");
    const fs::path file = writeSession(folder, "Morning.session");
    studio.host.fakes.fileChooser->answers.push_back({true, {file.string()}});
    studio.send(UWM_OPEN_SESSION);
    EXPECT_EQ(studio.session().getTitle(), "Morning.session");
    EXPECT_EQ(studio.session().getPathName(), file.string());
    EXPECT_EQ(studio.session().notes, "from Morning.session");
    EXPECT_EQ(frameCaption(studio), "Morning.session - ORVEN Studio");
    EXPECT_EQ(readFolderSetting("FolderSessions"), folder.string());
}

TEST(FileCommandsTest, ADamagedFileShowsItsMessageAndResetsThePanes) {
    Studio studio;
    const fs::path folder = sessionsFolder("damaged");
    const fs::path good = writeSession(folder, "Good");
    std::string bytes;
    {
        std::ifstream in(good, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The header and the first tracks survive; the rest is cut off.
    const fs::path damaged = folder / "Damaged.orv";
    std::ofstream(damaged, std::ios::binary) << bytes.substr(0, bytes.size() * 2 / 3);
    studio.addTone(0, 60, 432.0);
    studio.view->tracksPane().selectedTrack = studio.trackOfKind(TypeTrack::Tone);
    studio.view->tracksPane().selectedSegment = 0;
    studio.send(UWM_SESSION_CHANGED);
    studio.host.fakes.fileChooser->answers.push_back({true, {damaged.string()}});
    Studio::Box box;
    studio.answer(0, &box);
    studio.send(UWM_OPEN_SESSION);
    EXPECT_TRUE(box.shown);
    EXPECT_EQ(box.title, "Session File");
    EXPECT_EQ(studio.view->tracksPane().selectedTrack, -1);
    EXPECT_EQ(studio.view->tracksPane().selectedSegment, -1);
    EXPECT_EQ(studio.view->propertiesPane().shownSegment(), nullptr);
    EXPECT_EQ(studio.session().getTitle(), kUntitledTitle);
    EXPECT_EQ(frameCaption(studio), "Untitled - ORVEN Studio");
}

// The refused file leaves the new session "Untitled", unmodified: a later New, Open or close
// has nothing to ask.
TEST(FileCommandsTest, ARefusedOpenLeavesTheNewSessionUnmodified) {
    Studio studio;
    const fs::path folder = sessionsFolder("refused");
    const fs::path target = folder / "x.orv";
    const auto refuse = [&](const std::string& kind, const std::string& text) {
        SCOPED_TRACE(kind);
        studio.addTone(0, 60, 432.0);
        studio.session().setSessionModified();
        studio.answer(kNo); // the old session is given up
        studio.host.fakes.fileChooser->answers.push_back({true, {target.string()}});
        Studio::Box box;
        studio.answer(0, &box);
        studio.send(UWM_OPEN_SESSION);
        EXPECT_EQ(box.title, "Session File");
        EXPECT_EQ(box.text, text);
        EXPECT_EQ(studio.session().getTitle(), kUntitledTitle);
        EXPECT_EQ(frameCaption(studio), "Untitled - ORVEN Studio");
        EXPECT_FALSE(studio.session().isSessionModified());
        EXPECT_FALSE(studio.document->IsModified());
        EXPECT_TRUE(tonesOf(studio.session()).empty());
    };
    const fs::path good = writeSession(folder, "Good");
    std::string bytes;
    {
        std::ifstream in(good, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    struct Damaged {
        const char* kind;
        std::string content;
        const char* text;
    };
    const Damaged damaged[] = {
        {"another magic", "\x67" + bytes.substr(1), "Invalid ORVEN file."},
        {"a newer version", bytes.substr(0, 4) + "\x62\x1b" + bytes.substr(6),
         "ORVEN software is older than the ORVEN session file."},
        {"cut inside the length", bytes.substr(0, 10),
         "The file ends unexpectedly; it is damaged or incomplete."},
    };
    for (const Damaged& d : damaged) {
        std::ofstream(target, std::ios::binary) << d.content;
        refuse(d.kind, d.text);
    }
    testing_support::CNonFiles things(folder / "things", kMaxSessionFileBytes);
    things.forEach(target, [&](const std::string& kind) {
        EXPECT_TRUE(things.endsInTime([&] { refuse(kind, "Invalid ORVEN file."); })) << kind;
    });
    // Nothing is asked when a new session is made after the refusals.
    Studio::Box question;
    studio.answer(kCancel, &question);
    studio.send(UWM_NEW_SESSION);
    EXPECT_FALSE(question.shown);
}

TEST(FileCommandsTest, SaveAsTitlesTheSessionByTheFileItWroteAndTheCaptionFollows) {
    Studio studio;
    const fs::path folder = sessionsFolder("save-as");
    studio.addTone(0, 60, 432.0);
    studio.host.fakes.fileChooser->answers.push_back(
        {true, {(folder / "Morning.session").string()}});
    studio.send(UWM_SAVE_SESSION_AS);
    EXPECT_TRUE(fs::exists(folder / "Morning.session.orv"));
    EXPECT_EQ(studio.session().getTitle(), "Morning.session");
    EXPECT_EQ(frameCaption(studio), "Morning.session - ORVEN Studio");
    // Save goes to the same file, without a second one beside it.
    studio.session().setSessionModified();
    studio.send(UWM_SAVE_SESSION);
    EXPECT_FALSE(studio.session().isSessionModified());
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"Morning.session.orv"});
}

// Session Length: refused while a video sets it; else the typed length, unless cancelled.
TEST(FileCommandsTest, SessionLengthTakesTheDialogsLengthUnlessAVideoSetsIt) {
    Studio studio;
    COrvenDoc& doc = studio.session();
    doc.videoPath = "/videos/sea.mp4";
    Studio::Box box;
    studio.answer(0, &box);
    studio.send(UWM_SESSION_LENGTH);
    EXPECT_EQ(box.title, "Session");
    EXPECT_EQ(box.text, "The session length is set by the length of the background video.");
    EXPECT_EQ(doc.length, 1200);
    EXPECT_FALSE(doc.isSessionModified());

    doc.videoPath.clear();
    const auto answer = [&](const std::string& digits, UINT button) {
        studio.host.whenIdle([&, digits, button] {
            auto* dialog =
                dynamic_cast<CDlgSessionLength*>(CWnd::FromHandle(studio.host.activeWindow()));
            if (!dialog)
                return;
            CRect rect;
            dialog->GetDlgItem(1233)->GetWindowRect(&rect);
            studio.host.click(rect.CenterPoint());
            for (const char digit : digits)
                studio.host.key(static_cast<UINT>(digit));
            studio.host.key(VK_RETURN);
            dialog->GetDlgItem(static_cast<int>(button))->GetWindowRect(&rect);
            studio.host.click(rect.CenterPoint());
        });
    };
    answer("003000", IDCANCEL);
    studio.send(UWM_SESSION_LENGTH);
    EXPECT_EQ(doc.length, 1200);
    EXPECT_FALSE(doc.isSessionModified());
    answer("003000", IDOK);
    studio.send(UWM_SESSION_LENGTH);
    EXPECT_EQ(doc.length, 1800);
    EXPECT_TRUE(doc.isSessionModified());
}

TEST(FileCommandsTest, NotesMarkTheSessionModifiedEvenUnchanged) {
    Studio studio;
    studio.session().notes = "Slow breath.";
    std::string shown;
    studio.host.whenIdle([&] {
        if (auto* notes = dynamic_cast<CDlgNotes*>(CWnd::FromHandle(studio.host.activeWindow()))) {
            shown = notes->GetDlgItem(CDlgTextBase::kTextId)->GetWindowTextString();
            studio.host.key(VK_ESCAPE);
        }
    });
    studio.send(UWM_NOTES);
    EXPECT_EQ(shown, "Slow breath.");
    EXPECT_EQ(studio.session().notes, "Slow breath.");
    EXPECT_TRUE(studio.session().isSessionModified());
}

TEST(FileCommandsTest, TheTranscriptListsVoiceFilesAndScriptsInTrackAndStartOrder) {
    Studio studio;
    COrvenDoc& doc = studio.session();
    const int first = studio.trackOfKind(TypeTrack::Voice);
    const int second = doc.tracks.insertTrack(first, TypeTrack::Voice, true);
    const auto voice = [&](int track, double start, std::vector<CFileListEntry> files,
                           const std::string& script) {
        std::unique_ptr<CSegment> made = CSegments::createSegment(TypeTrack::Voice);
        auto& segment = static_cast<CSegmentSuggestions&>(*made);
        segment.start = start;
        segment.end = start + 0.1;
        segment.files = std::move(files);
        segment.script = script;
        doc.tracks.getTrack(track).segments.insertSegment(std::move(made));
    };
    voice(first, 0.5, {{"/home/someone/Recordings/welcome.take2.wav", false}}, "");
    voice(first, 0.1, {{"Voices/Calm/relax.mp3", true}, {"count.ogg", true}}, "Relax now.");
    voice(second, 0.0, {}, "Let go.");
    studio.addTone(0, 60, 432.0);
    const std::string expected = "Scripts and Suggestions\r\n"
                                 "=======================\r\n"
                                 "\r\n"
                                 "relax\r\ncount\r\nRelax now.\r\n\r\n"
                                 "welcome.take2\r\n\r\n"
                                 "Let go.\r\n\r\n";
    EXPECT_EQ(makeTranscript(doc.tracks), expected);

    std::string shown;
    studio.host.whenIdle([&] {
        if (auto* dialog =
                dynamic_cast<CDlgVoiceTexts*>(CWnd::FromHandle(studio.host.activeWindow()))) {
            shown = dialog->GetDlgItem(CDlgTextBase::kTextId)->GetWindowTextString();
            dialog->SendMessage(WM_COMMAND, IDOK);
        }
    });
    studio.send(UWM_TRANSCRIPT);
    EXPECT_EQ(shown, expected);
    EXPECT_FALSE(doc.isSessionModified());

    Studio bare;
    EXPECT_EQ(makeTranscript(bare.session().tracks),
              "Scripts and Suggestions\r\n=======================\r\n\r\n");
}

TEST(FileCommandsTest, AnExportWithoutAnExportFolderLandsInTheDocumentsFolder) {
    testsupport::useScratchHome();
    Studio studio;
    regWriteString(RegHive::CurrentUser, "FolderExport", "");
    COrvenDoc& doc = studio.session();
    doc.setTitle("Quiet");
    doc.audioOptions.exportFormatType = 0;
    studio.addTone(0, 1, 432.0);
    // The closing notice is left unanswered: its loop gives up on the test host.
    studio.send(UWM_EXPORT);
    std::vector<fs::path> exported;
    for (const auto& entry : fs::directory_iterator(getDocumentsFolder())) {
        if (entry.path().extension() == ".wav")
            exported.push_back(entry.path());
    }
    ASSERT_EQ(exported.size(), 1u);
    EXPECT_EQ(exported[0].filename().string().rfind("Quiet - export ", 0), 0u);
}

TEST(FileCommandsTest, NamesOfTracksAndSegmentsAskWithTheirPromptAndNeedASelection) {
    Studio studio;
    COrvenDoc& doc = studio.session();
    Studio::Box box;
    studio.answer(0, &box);
    studio.send(UWM_TRACK_NAME);
    EXPECT_EQ(box.title, "Track Name");
    EXPECT_EQ(box.text, "Please select a track to set a track name.");
    studio.answer(0, &box);
    studio.send(UWM_SEGMENT_NAME);
    EXPECT_EQ(box.title, "Segments");
    EXPECT_EQ(box.text, "Please select a segment to set a segment name.");
    EXPECT_FALSE(doc.isSessionModified());

    const int tone = studio.trackOfKind(TypeTrack::Tone);
    studio.addTone(0, 60);
    studio.view->tracksPane().selectedTrack = tone;
    // Answers the name dialog: reads what it offers, then types a name and presses the button.
    const auto rename = [&](const std::string& typed, int button, std::string& offered,
                            std::string& prompt) {
        studio.host.whenIdle([&, typed, button] {
            auto* dialog = dynamic_cast<CDlgGetName*>(CWnd::FromHandle(studio.host.activeWindow()));
            if (!dialog)
                return;
            auto* edit = static_cast<CUiControlEdit*>(dialog->GetDlgItem(1266));
            offered = edit->getText();
            prompt = static_cast<CUiControlLabel*>(dialog->GetDlgItem(1040))->getText();
            edit->setShownText(typed);
            dialog->SendMessage(WM_COMMAND, button);
        });
    };
    std::string offered, prompt;
    rename("Carrier", IDCANCEL, offered, prompt);
    studio.send(UWM_TRACK_NAME);
    EXPECT_EQ(offered, "Tone") << "an unnamed track offers its kind's name";
    EXPECT_EQ(prompt, "Enter track name");
    EXPECT_EQ(doc.tracks.getTrack(tone).name, "");
    EXPECT_FALSE(doc.isSessionModified());
    rename("Carrier", IDOK, offered, prompt);
    studio.send(UWM_TRACK_NAME);
    EXPECT_EQ(doc.tracks.getTrack(tone).name, "Carrier");
    EXPECT_TRUE(doc.isSessionModified());

    studio.view->tracksPane().selectedSegment = 0;
    doc.tracks.getTrack(tone).segments.getSegment(0)->name = "Low";
    rename("Deep", IDOK, offered, prompt);
    studio.host.key('N');
    EXPECT_EQ(offered, "Low");
    EXPECT_EQ(prompt, "Enter segment name");
    EXPECT_EQ(doc.tracks.getTrack(tone).segments.getSegment(0)->name, "Deep");
}

TEST(FileCommandsTest, TheUserGuideOpensAsAFileUriOrSaysWhyNot) {
    Studio studio;
    auto& desktop = *studio.host.fakes.desktop;
    studio.send(UWM_OPEN_USER_GUIDE);
    ASSERT_EQ(desktop.openedUris.size(), 1u);
    EXPECT_EQ(desktop.openedUris[0], makeFileUri(getInstallPath() + "/Help/guide.pdf"));
    EXPECT_EQ(desktop.openedUris[0].rfind("file:///", 0), 0u);

    desktop.succeed = false;
    Studio::Box box;
    studio.answer(0, &box);
    studio.send(UWM_OPEN_USER_GUIDE);
    EXPECT_EQ(box.title, "User Guide");
    EXPECT_EQ(box.text, "Failed to open the PDF User Guide.");
    EXPECT_NE(box.details.find("PDF viewer"), std::string::npos);
    EXPECT_EQ(box.icon, exclamation);
}

TEST(FileCommandsTest, WebPagesOpenOnlyWithAServiceAddress) {
    Studio studio;
    ::unsetenv(kServiceAddressVariable);
    auto& store = platform::settings::sharedStore();
    store.write(kServiceSettingsGroup, kServiceBaseAddressKey, "");
    auto& desktop = *studio.host.fakes.desktop;
    for (UINT message : {UWM_OPEN_TUTORIALS, UWM_OPEN_WEB_SITE, UWM_OPEN_CONTACT}) {
        Studio::Box box;
        studio.answer(0, &box);
        studio.send(message);
        EXPECT_EQ(box.text, "No web address is set for this page.") << message;
        EXPECT_EQ(box.icon, exclamation);
    }
    EXPECT_TRUE(desktop.openedUris.empty());

    store.write(kServiceSettingsGroup, kServiceBaseAddressKey, "https://studio.example.org");
    for (UINT message : {UWM_OPEN_TUTORIALS, UWM_OPEN_WEB_SITE, UWM_OPEN_CONTACT})
        studio.send(message);
    EXPECT_EQ(desktop.openedUris,
              (std::vector<std::string>{"https://studio.example.org/studio-tutorials",
                                        "https://studio.example.org/",
                                        "https://studio.example.org/contact"}));

    // A desktop that cannot open the page names it.
    desktop.succeed = false;
    Studio::Box box;
    studio.answer(0, &box);
    studio.send(UWM_OPEN_CONTACT);
    EXPECT_EQ(box.text, "Failed to open the web page.");
    EXPECT_EQ(box.details, "https://studio.example.org/contact");
}

TEST(FileCommandsTest, TheNotesAndTranscriptHelpButtonsAskTheViewForTheirTopics) {
    Studio studio;
    std::vector<std::string> topics;
    studio.view->mapMessage(UWM_SHOW_HELP, [&](WPARAM topic, LPARAM) -> LRESULT {
        topics.push_back(*reinterpret_cast<const std::string*>(topic));
        return 0;
    });
    for (UINT message : {UWM_NOTES, UWM_TRANSCRIPT}) {
        studio.host.whenIdle([&] {
            CWnd* dialog = CWnd::FromHandle(studio.host.activeWindow());
            CRect help;
            dialog->GetDlgItem(CDlgTextBase::kHelpId)->GetWindowRect(&help);
            studio.host.click(help.CenterPoint());
            dialog->SendMessage(WM_CLOSE);
        });
        studio.send(message);
    }
    EXPECT_EQ(topics, (std::vector<std::string>{"EditingSessionNotes", "SessionTranscript"}));
}
