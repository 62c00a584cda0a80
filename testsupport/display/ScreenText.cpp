/*
 * Reads text from part of a screenshot by writing it as an enlarged grey picture, running
 * tesseract on that file and normalising the white space of its output.
 */
#include "testsupport/display/ScreenText.h"

#include "testsupport/display/ChildProcess.h"

#include <fstream>
#include <sstream>

namespace testsupport::display {

namespace {

// Small UI text reads best at about four times its size.
constexpr int kScale = 4;

// Runs of white space become one space and blank lines vanish: "  Calm \n\n a  b" gives "Calm\na
// b", with no newline at the end.
std::string tidy(const std::string& raw) {
    std::istringstream lines(raw);
    std::string result;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string joined;
        for (std::string word; words >> word;)
            joined += (joined.empty() ? "" : " ") + word;
        if (joined.empty())
            continue;
        result += (result.empty() ? "" : "\n") + joined;
    }
    return result;
}

} // namespace

std::string ocrText(const Screenshot& shot, Rect part, TextLayout layout,
                    const std::filesystem::path& folder, const std::string& name) {
    if (!shot.valid() || part.empty())
        return {};
    const std::filesystem::path picture = folder / (name + ".pgm");
    {
        // The block closes the stream, so the whole picture is on disk before tesseract opens it.
        std::ofstream out(picture, std::ios::binary);
        out << shot.greyPicture(part, kScale);
    }
    // Page mode 7 treats the picture as a single text line, 6 as one uniform block. The env
    // command sets the thread limit for this run alone.
    const ProcessRun run =
        runProcess({"env", "OMP_THREAD_LIMIT=1", "tesseract", picture.string(), "stdout", "-l",
                    "eng", "--psm", layout == TextLayout::Line ? "7" : "6"},
                   Milliseconds(20000));
    // A failed run gives an empty string, just as a picture without text does.
    return run.status == 0 ? tidy(run.output) : std::string{};
}

} // namespace testsupport::display
