#include "data/help/GuideText.h"
#include "platform/window/Accelerators.h"
#include "platform/window/Messages.h"
#include "res/Accelerators.h"
#include "res/Resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

const fs::path kPages = fs::path(ORVEN_SOURCE_DIR) / "data" / "help" / "pages";

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every topic the program asks the help window for.
const char* const kTopics[] = {
    "index",
    "KeyboardShortcuts",
    "Options",
    "EditingSessionNotes",
    "SessionTranscript",
    "AutoGraphProperty",
    "TheSoundRecorder",
    "EditingSoundFiles",
    "EditingGraphs",
    "SegmentAutoFade",
    "SegmentPresets",
    "SessionLength",
    "Voice",
    "Music",
    "Nature",
    "Tone",
    "Noise",
    "Breathwork",
    "ExternalAudio",
    "Effects",
    "BrainwaveEntrainment",
    "BilateralSound",
};

// A key of the main window's table as the shortcuts page writes it.
std::string keyName(const ACCEL& entry) {
    std::string name;
    if (entry.fVirt & FCONTROL)
        name += "Ctrl+";
    if (entry.fVirt & FSHIFT)
        name += "Shift+";
    switch (entry.key) {
    case VK_SPACE:
        return name + "Space";
    case VK_HOME:
        return name + "Home";
    case VK_LEFT:
        return name + "Left";
    case VK_RIGHT:
        return name + "Right";
    case VK_UP:
        return name + "Up";
    case VK_DOWN:
        return name + "Down";
    case VK_ADD:
        return name + "Numpad +";
    case VK_SUBTRACT:
        return name + "Numpad -";
    default:
        return name + static_cast<char>(entry.key);
    }
}

} // namespace

TEST(HelpPages, EveryTopicHasAPageLinkedFromTheIndexAndEveryPageIsATopic) {
    const std::vector<std::string> linked = linkedPages(readFile(kPages / "index.html"));
    for (const char* topic : kTopics) {
        SCOPED_TRACE(topic);
        const std::string file = std::string(topic) + ".html";
        const std::string html = readFile(kPages / file);
        ASSERT_FALSE(html.empty());
        const std::vector<GuideBlock> blocks = readGuideBlocks(html);
        ASSERT_FALSE(blocks.empty());
        EXPECT_EQ(blocks.front().kind, GuideBlock::Kind::Title);
        EXPECT_GE(blocks.size(), 2u) << "a page says something";
        if (std::string(topic) != "index") {
            EXPECT_NE(std::find(linked.begin(), linked.end(), file), linked.end());
        }
        // The staged copy is what the help window shows.
        EXPECT_EQ(readFile(fs::path(std::getenv("ORVEN_DATA_DIR")) / "Help" / "help_files" / file),
                  html);
    }
    for (const auto& entry : fs::directory_iterator(kPages)) {
        if (entry.path().extension() != ".html")
            continue;
        const std::string topic = entry.path().stem().string();
        EXPECT_NE(std::find(std::begin(kTopics), std::end(kTopics), topic), std::end(kTopics))
            << topic << " is no topic of the program";
    }
    for (const std::string& page : linked)
        EXPECT_TRUE(fs::exists(kPages / page)) << page;
}

TEST(HelpPages, TheShortcutsPageListsEveryKeyOfTheMainTable) {
    registerMainAccelerators();
    const auto* table =
        reinterpret_cast<const std::vector<ACCEL>*>(LoadAccelerators(IDR_MAINFRAME));
    ASSERT_NE(table, nullptr);
    ASSERT_FALSE(table->empty());
    std::vector<std::string> listed;
    for (const GuideBlock& block : readGuideBlocks(readFile(kPages / "KeyboardShortcuts.html"))) {
        if (block.kind == GuideBlock::Kind::Row)
            listed.push_back(block.markup);
    }
    for (const ACCEL& entry : *table)
        EXPECT_NE(std::find(listed.begin(), listed.end(), keyName(entry)), listed.end())
            << keyName(entry);
    EXPECT_EQ(listed.size(), table->size()) << "a key the table does not have";
}

TEST(HelpPages, TheGuideTakesBlocksAndInlineMarkupAndLeavesLinksAndTheWayBack) {
    const std::string html = "<body>\n<h1>Tone &amp; Noise</h1>\n"
                             "<p>A <b>carrier</b> and <a href=\"Noise.html\">noise</a>.</p>\n"
                             "<h2>Keys</h2>\n<ul>\n<li><i>Play once</i></li>\n</ul>\n"
                             "<table>\n<tr><td>Ctrl+N</td><td>New session</td></tr>\n</table>\n"
                             "<p class=\"back\"><a href=\"index.html\">Contents</a></p>\n</body>";
    const std::vector<GuideBlock> blocks = readGuideBlocks(html);
    ASSERT_EQ(blocks.size(), 5u);
    using Kind = GuideBlock::Kind;
    EXPECT_EQ(blocks[0].kind, Kind::Title);
    EXPECT_EQ(blocks[0].markup, "Tone &amp; Noise");
    EXPECT_EQ(blocks[1].kind, Kind::Paragraph);
    EXPECT_EQ(blocks[1].markup, "A <b>carrier</b> and noise.");
    EXPECT_EQ(blocks[2].kind, Kind::Heading);
    EXPECT_EQ(blocks[3].kind, Kind::Item);
    EXPECT_EQ(blocks[3].markup, "<i>Play once</i>");
    EXPECT_EQ(blocks[4].kind, Kind::Row);
    EXPECT_EQ(blocks[4].markup, "Ctrl+N");
    EXPECT_EQ(blocks[4].second, "New session");
    EXPECT_EQ(linkedPages(html), (std::vector<std::string>{"Noise.html", "index.html"}));
}

TEST(HelpPages, TheGuideIsAPdfOfSeveralPages) {
    const std::string pdf =
        readFile(fs::path(std::getenv("ORVEN_DATA_DIR")) / "Help" / "guide.pdf");
    ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
    std::size_t pages = 0;
    for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos;
         at = pdf.find("/Type /Page", at + 1))
        pages += pdf.compare(at, 12, "/Type /Pages") != 0;
    EXPECT_GE(pages, 5u);
}
