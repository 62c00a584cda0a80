#include "ui/UiSvgIcon.h"

#include "testsupport/ScopedVariable.h"
#include "testsupport/ScratchFolder.h"
#include "ui/tests/Pixels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A red square over the whole view box, with a transparent margin of 25 %.
const char* const kSquare =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)"
    R"(<rect x="6" y="6" width="12" height="12" fill="#ff0000"/></svg>)";

class SvgIcons : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_root = testsupport::freshFolder(std::string("svg/") + info->name());
        fs::create_directories(m_root / "UI");
        m_dataFolder.emplace("ORVEN_DATA_DIR", m_root.string());
    }
    void TearDown() override {
        m_dataFolder.reset();
        fs::remove_all(m_root);
    }
    std::string write(const std::string& relative, const std::string& text = kSquare) {
        const fs::path path = m_root / "UI" / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
        return path.string();
    }
    fs::path m_root;
    std::optional<testsupport::ScopedVariable> m_dataFolder;
};

} // namespace

TEST_F(SvgIcons, StartUpLoadsEveryFileEndingInSvgWhateverItsCase) {
    const std::string upper = write("icons/upper.SVG");
    const std::string bare = write("icons/sub folder/.svg");
    const std::string png = write("icons/picture.png");
    EXPECT_EQ(getUiFolder(), (m_root / "UI").string());
    loadAllSvgIcons();
    // Once parsed, the handles stay even when the files go.
    fs::remove(upper);
    fs::remove(bare);
    EXPECT_NE(getSvgIcon(upper), nullptr);
    EXPECT_NE(getSvgIcon(bare), nullptr);
    const std::vector<std::string> files = listFilesRecursive((m_root / "UI").string());
    EXPECT_EQ(files.size(), 1u); // only the picture is left
}

TEST_F(SvgIcons, SamePathIsParsedOnceAndAMissingFileStaysMissing) {
    const std::string path = write("icons/once.svg");
    RsvgHandle* first = getSvgIcon(path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(getSvgIcon(path), first);
    const std::string missing = (m_root / "UI/icons/none.svg").string();
    EXPECT_EQ(getSvgIcon(missing), nullptr);
    write("icons/none.svg");
    EXPECT_EQ(getSvgIcon(missing), nullptr);
    EXPECT_EQ(getSvgIcon(write("icons/broken.svg", "<svg")), nullptr);
}

TEST_F(SvgIcons, RenderingTintsToAFlatGreyAndIsCachedBySizeAndState) {
    CUiSvgIcon icon;
    icon.setHandle(getSvgIcon(write("icons/tint.svg")));
    ASSERT_TRUE(icon.hasHandle());
    uitest::Canvas canvas(60, 60);
    icon.draw(canvas.dc(), 0, 0, 48, 48, false);
    cairo_surface_t* enabled = icon.surface();
    ASSERT_NE(enabled, nullptr);
    EXPECT_TRUE(uitest::near(canvas.at(24, 24), CColor(230)));
    EXPECT_EQ(canvas.at(4, 4).alpha, 0);
    EXPECT_EQ(canvas.at(50, 50).alpha, 0);

    icon.draw(canvas.dc(), 0, 0, 48, 48, false);
    EXPECT_EQ(icon.surface(), enabled);

    icon.draw(canvas.dc(), 0, 0, 48, 48, true);
    cairo_surface_t* disabled = icon.surface();
    EXPECT_NE(disabled, enabled);
    EXPECT_TRUE(uitest::near(canvas.at(24, 24), CColor(160)));
    icon.draw(canvas.dc(), 0, 0, 48, 48, true);
    EXPECT_EQ(icon.surface(), disabled);

    // A copy shares the rendering.
    CUiSvgIcon copy = icon;
    EXPECT_EQ(copy.surface(), disabled);
}

TEST_F(SvgIcons, SmallAndTinyTargets) {
    CUiSvgIcon icon;
    icon.setHandle(getSvgIcon(write("icons/small.svg")));
    uitest::Canvas canvas(60, 60);
    icon.draw(canvas.dc(), 0, 0, 4, 30, false);
    EXPECT_EQ(icon.surface(), nullptr);
    EXPECT_EQ(canvas.inkCount(), 0);
    // Below 40 x 40 through the supersampled path, at 40 x 40 directly: both cover the middle.
    for (int side : {39, 40}) {
        uitest::Canvas target(60, 60);
        icon.draw(target.dc(), 0, 0, side, side, false);
        EXPECT_EQ(cairo_image_surface_get_width(icon.surface()), side);
        EXPECT_TRUE(uitest::near(target.at(side / 2, side / 2), CColor(230))) << side;
        EXPECT_EQ(target.at(2, 2).alpha, 0) << side;
        EXPECT_EQ(target.at(side + 2, side / 2).alpha, 0) << side;
    }
}

TEST_F(SvgIcons, IconWithoutHandleDrawsNothing) {
    CUiSvgIcon icon;
    EXPECT_FALSE(icon.hasHandle());
    uitest::Canvas canvas(30, 30);
    icon.draw(canvas.dc(), 0, 0, 30, 30, false);
    EXPECT_EQ(canvas.inkCount(), 0);
}

TEST(InstalledIcons, EveryNamedIconParses) {
    const std::string ui = getUiFolder();
    const char* const names[] = {
        "/icons/controls/control_checkbox_on.svg",
        "/icons/controls/control_checkbox_off.svg",
        "/icons/controls/control_droplist_1.svg",
        "/icons/icons_message/uim_question.svg",
        "/icons/icons_message/uim_information.svg",
        "/icons/icons_message/uim_Exclamation.svg",
        "/icons/icons_message/uim_Stop.svg",
        "/icons/commands/record_end_edit.svg",
        "/icons/commands/export_end_cd.svg",
        "/icons/icons track types/track_type_6.svg",
        "/icons/gen_play.svg",
        "/icons/graph_mirror.svg",
    };
    for (const char* name : names)
        EXPECT_NE(getSvgIcon(ui + name), nullptr) << name;
    EXPECT_TRUE(fs::exists(ui + "/splash.png"));
    EXPECT_TRUE(fs::exists(ui + "/banner.png"));
    EXPECT_TRUE(fs::exists(ui + "/cursor_hand.png"));
}
