// Every text of every dialog shows whole at scale 1: laid out in the labels' font, on one line
// or wrapped as its label shows it, it fits the rectangle its template gives it.

#include "core/model/OrvenDoc.h"
#include "dialogs/DlgAbout.h"
#include "dialogs/DlgFade.h"
#include "dialogs/DlgGetName.h"
#include "dialogs/DlgGraphEdit.h"
#include "dialogs/DlgHelp.h"
#include "dialogs/DlgNotes.h"
#include "dialogs/DlgOptions.h"
#include "dialogs/DlgPalette.h"
#include "dialogs/DlgPresets.h"
#include "dialogs/DlgSessionLength.h"
#include "dialogs/DlgTrackType.h"
#include "dialogs/DlgVoiceTexts.h"
#include "dialogs/properties/DlgAutoGraph.h"
#include "dialogs/properties/DlgPropertiesBilateral.h"
#include "dialogs/properties/DlgPropertiesBrainwaves.h"
#include "dialogs/properties/DlgPropertiesEffects.h"
#include "dialogs/properties/DlgPropertiesTop.h"
#include "dialogs/properties/DlgSegmentBreathwork.h"
#include "dialogs/properties/DlgSegmentMusicExt.h"
#include "dialogs/properties/DlgSegmentNatureBG.h"
#include "dialogs/properties/DlgSegmentNoise.h"
#include "dialogs/properties/DlgSegmentSuggestions.h"
#include "dialogs/properties/DlgSegmentTone.h"
#include "platform/testhost/TestHost.h"
#include "platform/window/Dc.h"
#include "platform/window/DialogTemplate.h"
#include "res/FadeDialogTemplate.h"
#include "res/MusicDialogTemplates.h"
#include "res/RecorderDialogTemplates.h"
#include "res/Resource.h"
#include "res/UpdateDialogTemplate.h"
#include "tools/editor/DlgEditor.h"
#include "tools/editor/DlgEditorProgress.h"
#include "tools/export/DlgExport.h"
#include "tools/export/DlgExportEnd.h"
#include "tools/video/DlgSessionVideoAudio.h"
#include "tools/video/DlgVideo.h"
#include "ui/Theme.h"
#include "ui/UiDialogMessage.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using platform::window::DialogItemTemplate;
using platform::window::DialogTemplate;

// The id finds the template; the name only tells a failure message which dialog it was.
struct NamedTemplate {
    const char* name;
    UINT id;
};

// Every template of the program; each dialog registers its own when it is made.
const NamedTemplate kTemplates[] = {
    {"About", kDlgAboutTemplate},
    {"Fade", IDD_FADE_DIALOG},
    {"Name", kDlgGetNameTemplate},
    {"Graph Point", kDlgGraphEditTemplate},
    {"Help", kDlgHelpTemplate},
    {"Notes", kDlgNotesTemplate},
    {"Voice texts", kDlgVoiceTextsTemplate},
    {"Options", kDlgOptionsTemplate},
    {"Palette", kDlgPaletteTemplate},
    {"Presets", kDlgPresetsTemplate},
    {"Session Length", kDlgSessionLengthTemplate},
    {"Track type", kDlgTrackTypeTemplate},
    {"Auto-Graph", kDlgAutoGraphTemplate},
    {"Bilateral", kDlgPropertiesBilateralTemplate},
    {"Brainwaves", kDlgPropertiesBrainwavesTemplate},
    {"Effects", kDlgPropertiesEffectsTemplate},
    {"Properties", kDlgPropertiesTopTemplate},
    {"Breathwork", kDlgSegmentBreathworkTemplate},
    {"External music", kDlgSegmentMusicExtTemplate},
    {"Nature", kDlgSegmentNatureBGTemplate},
    {"Noise", kDlgSegmentNoiseTemplate},
    {"Suggestions", kDlgSegmentSuggestionsTemplate},
    {"Tone", kDlgSegmentToneTemplate},
    {"Music", IDD_SEGMENT_MUSIC},
    {"Orchestra", IDD_SEGMENT_MUSIC_ORCHESTRA},
    {"Composition", IDD_SEGMENT_MUSIC_COMPOSITION},
    {"Performance", IDD_SEGMENT_MUSIC_PERFORMANCE},
    {"Script Recorder", IDD_RECORDER},
    {"End of recording", IDD_RECORDER_END},
    {"Countdown", IDD_COUNTDOWN},
    {"Update", IDD_UPDATE_DIALOG},
    {"Sound Editor", IDD_EDITOR},
    {"Sound Editor in Progress", IDD_EDITOR_PROGRESS},
    {"Export", kDlgExportTemplate},
    {"End of Export", kDlgExportEndTemplate},
    {"Video audio", kDlgSessionVideoAudioTemplate},
    {"Video", kDlgVideoTemplate},
    {"Message box", kMessageBoxTemplate},
};

// Four groups of templates have their own register functions; the others register in the
// constructor of their dialog, so one of each is made here. The dialogs are gone when this
// returns, but their templates stay registered, which is what the tests look up. A new dialog
// needs a line here and one in kTemplates, or its texts go unmeasured.
void registerEveryTemplate() {
    registerFadeDialogTemplate();
    registerMusicDialogTemplates();
    registerRecorderDialogTemplates();
    registerUpdateDialogTemplate();
    std::string text;
    COrvenDoc doc;
    COptionsDevices devices;
    // Has to be set before the options dialog below receives the object.
    devices.watchServer = false;
    CDlgAbout about(nullptr);
    CDlgGetName name(nullptr);
    CDlgGraphEdit graph;
    CDlgHelp help;
    CDlgNotes notes(text, nullptr);
    CDlgVoiceTexts voice(text, nullptr);
    CDlgOptions options(nullptr, devices);
    CDlgPalette palette;
    CDlgPresets presets;
    CDlgSessionLength length;
    CDlgTrackType trackType;
    CDlgAutoGraph autoGraph(nullptr);
    CDlgPropertiesBilateral bilateral;
    CDlgPropertiesBrainwaves brainwaves;
    CDlgPropertiesEffects effects;
    CDlgPropertiesTop top;
    CDlgSegmentBreathwork breathwork;
    CDlgSegmentMusicExt music;
    CDlgSegmentNatureBG nature;
    CDlgSegmentNoise noise;
    CDlgSegmentSuggestions suggestions;
    CDlgSegmentTone tone;
    CDlgEditor editor;
    CDlgEditorProgress progress;
    CDlgExport exportDialog(doc, "");
    CDlgExportEnd exportEnd("", "");
    CDlgSessionVideoAudio videoAudio({});
    CDlgVideo video;
    CUiDialogMessage box;
}

// Texts the program puts into a template's label when it runs, as the user reads them.
struct ShownText {
    const char* dialog;
    UINT templateId;
    // Identifies the label within the template, whose rectangle gives the room for the text.
    int controlId;
    std::string text;
    // Stands in for wrapsByStyle, which the other test uses for the texts in the templates.
    bool wraps;
    bool flat; // on a flat panel, inset by the padding
};

// These texts are copies, so a change of wording in a dialog has to be repeated here to be
// measured. The export text carries 100%, which has more digits than the percentages before it.
const ShownText kShownTexts[] = {
    {"Session Length", kDlgSessionLengthTemplate, 1149,
     "Click the time box above to change the session length.\n\nIf the session contains "
     "segments and you change its length, the segments will maintain their relative position "
     "in the session.\n\nClick the Help button to learn more.",
     true, true},
    {"End of Export", kDlgExportEndTemplate, 1123,
     "Exported sound file format needs conversion. Creating a temporary WAV file... 100%", true,
     false},
};

// Measures text with the labels' font on a device context without drawing it. The two size methods
// do the measuring, and fault compares their results with a rectangle and returns the complaint as
// text.
class Measure {
public:
    Measure() {
        createUiFont(m_font, kUiControlFontSize, false);
        m_dc.SelectObject(&m_font);
    }
    // DT_CALCRECT draws nothing and writes the needed size back into the rectangle. The 10000 is
    // just ample room, and DT_NOPREFIX makes an ampersand count as an ordinary character.
    CSize oneLine(const std::string& text) {
        CRect rect(0, 0, 10000, 10000);
        m_dc.DrawText(text, &rect, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        return rect.Size();
    }
    // Here the width is a real limit at which lines break, and the height comes back as the sum of
    // the lines. A single word wider than the limit does not show in the height, which is why
    // fault checks words separately.
    int wrappedHeight(const std::string& text, int width) {
        CRect rect(0, 0, width, 10000);
        m_dc.DrawText(text, &rect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        return rect.Height();
    }
    // What is wrong with the text in the rectangle, or nothing. Only the line spacing below
    // the last line may stand out of the rectangle: it holds no ink.
    std::string fault(const std::string& text, const CRect& rect, bool wraps) {
        // Takes the full height of a line, including the spacing that the font adds. If a line
        // were 20 high and the ink 14, the spacing would be 6.
        const int line = oneLine("Ag").cy;
        const int ink = scaledPixels(kUiControlFontSize);
        const int spacing = line - ink;
        std::ostringstream out;
        // A second line needs one full line plus the ink of the next, 20 + 14 = 34 in those
        // numbers. A lower rectangle is judged as a single line even when the label may wrap.
        if (!wraps || rect.Height() < line + ink) {
            const CSize size = oneLine(text);
            // The width must fit in full, but the height may exceed the rectangle by the spacing:
            // a line of 20 passes in a height of 14.
            if (size.cx > rect.Width() || size.cy - spacing > rect.Height())
                out << "needs " << size.cx << " x " << size.cy;
        } else {
            // A word broken over two lines is cut as well.
            std::istringstream words(text);
            // Reading with >> splits at spaces and line breaks alike, so blank lines between
            // paragraphs give no empty words.
            for (std::string word; words >> word;)
                if (oneLine(word).cx > rect.Width())
                    out << "the word " << word << " is wider; ";
            // Only the spacing of the last line is forgiven; that between lines counts. Three
            // lines of 20 need 60 - 6 = 54.
            const int height = wrappedHeight(text, rect.Width());
            if (height - spacing > rect.Height())
                out << "needs " << height << " high";
        }
        // The size of the rectangle is added only when something was found, so that an empty
        // string keeps meaning a fit.
        if (out.str().empty())
            return {};
        out << " in " << rect.Width() << " x " << rect.Height();
        return out.str();
    }

private:
    // Declared before the device context, which has it selected, so the context is destroyed
    // first.
    CFont m_font;
    CDC m_dc;
};

// Templates store a position and a size in dialog units, while CRect takes two corners, hence the
// sums. The result is in pixels, the unit in which Measure works.
CRect pixelsOf(const DialogItemTemplate& item) {
    return platform::window::dialogUnitsToPixels(
        CRect(item.x, item.y, item.x + item.cx, item.y + item.cy));
}

// A label wraps when its rectangle has room for more than one line, unless its style
// centres it on one.
bool wrapsByStyle(const DialogItemTemplate& item) {
    // Applies to the style alone; fault still treats the label as one line when its height has no
    // room for two.
    return !(item.style & SS_CENTERIMAGE);
}

// Returns the first item with the id, or null when there is none. The pointer leads into the
// template's own list and is good only as long as that list is unchanged.
const DialogItemTemplate* itemOf(const DialogTemplate& dialog, int id) {
    for (const DialogItemTemplate& item : dialog.items)
        if (item.id == id)
            return &item;
    return nullptr;
}

TEST(DialogTextsFitTest, EveryTemplateTextShowsWholeAtScaleOne) {
    // The host comes first because the dialogs, the font and the unit conversion that follow
    // depend on it; 1.0 is its scale.
    platform::testhost::TestHost host(1.0);
    registerEveryTemplate();
    Measure measure;
    int texts = 0;
    for (const NamedTemplate& named : kTemplates) {
        const DialogTemplate* dialog = platform::window::findDialogTemplate(named.id);
        // A missing template ends the test here, before the pointer is used.
        ASSERT_NE(dialog, nullptr) << named.name;
        for (const DialogItemTemplate& item : dialog->items) {
            // Keeps to visible labels with a text of their own. Labels filled at run time are
            // empty in the template and are covered by kShownTexts in the next test.
            if (item.windowClass != "Static" || item.text.empty() || !(item.style & WS_VISIBLE))
                continue;
            ++texts;
            // Comparing with an empty string makes a failure print what fault found, such as the
            // size needed and the size given.
            EXPECT_EQ(measure.fault(item.text, pixelsOf(item), wrapsByStyle(item)), "")
                << named.name << ": \"" << item.text << "\"";
        }
    }
    // Guards against an idle pass: if the filter above matched nothing, the loop would end without
    // a single comparison.
    EXPECT_GT(texts, 50);
}

TEST(DialogTextsFitTest, TextsSetWhileRunningShowWholeAtScaleOne) {
    platform::testhost::TestHost host(1.0);
    registerEveryTemplate();
    Measure measure;
    for (const ShownText& shown : kShownTexts) {
        const DialogTemplate* dialog = platform::window::findDialogTemplate(shown.templateId);
        ASSERT_NE(dialog, nullptr) << shown.dialog;
        // Only the rectangle is taken from the template; the text to measure comes from the table.
        const DialogItemTemplate* item = itemOf(*dialog, shown.controlId);
        ASSERT_NE(item, nullptr) << shown.dialog;
        CRect rect = pixelsOf(*item);
        if (shown.flat)
            rect.DeflateRect(scaledPixels(kUiPadding), scaledPixels(kUiPadding));
        EXPECT_EQ(measure.fault(shown.text, rect, shown.wraps), "")
            << shown.dialog << ": \"" << shown.text << "\"";
    }
}

} // namespace
