#include "bench/orven-render/ReferenceSessions.h"
#include "core/base/Random.h"
#include "core/model/OrvenDoc.h"
#include "testsupport/AudioFiles.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/engine/CollectedMessages.h"
#include "tools/export/ExportRender.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

using namespace testsupport;

namespace {

constexpr unsigned kReferenceExportRate = 8000;
constexpr int kReferenceExportSeconds = 30;
constexpr std::uint32_t kReferenceExportSeed = 20240611;

// FNV-1a over the bit patterns of the samples: equal only when every sample is.
std::uint64_t checksum(const std::vector<float>& samples) {
    std::uint64_t hash = 14695981039346656037ull;
    for (float sample : samples) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &sample, sizeof bits);
        for (int byte = 0; byte < 4; ++byte) {
            hash ^= (bits >> (8 * byte)) & 0xffu;
            hash *= 1099511628211ull;
        }
    }
    return hash;
}

std::string hex(std::uint64_t value) {
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

} // namespace

// The reference sessions export exactly the frames the exporter gave when their sums were
// taken, with the mixer rendering on a thread of its own: a change of how the export
// renders may change its speed, never a sample. The sums of file-kinds and all-kinds were
// taken again when each lane came to draw its own random numbers: their lanes' random
// choices had come from one sequence in lane order. The others stayed.
TEST(ReferenceExport, EverySessionExportsTheFramesItAlwaysGave) {
    struct Case {
        const char* session;
        const char* sum;
    };
    const Case cases[] = {
        {"plain", "b91c00ba366f4858"},     {"rich", "60fb7736f5389498"},
        {"music", "be940da6775a3030"},     {"file-kinds", "670eda941f2fca08"},
        {"all-kinds", "7f37f6a4df9cdf30"},
    };
    fixRandomSeed(kReferenceExportSeed);
    const auto folder = freshFolder("reference-export");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.session);
        // Building a session draws on this thread's random numbers (the music's piece), and
        // so does rendering here.
        seedRandomWith(kReferenceExportSeed);
        COrvenDoc doc;
        doc.startupDone = true;
        ASSERT_TRUE(buildReferenceSession(c.session, doc));
        doc.length = kReferenceExportSeconds;
        const std::string path = (folder / (std::string(c.session) + ".wav")).string();
        CCollectedMessages shown;
        CExportRender render(doc, path);
        render.setFormat({kExportFormatWav, 3, 3, kReferenceExportRate});
        ASSERT_EQ(render.run(), CExportRender::Result::Completed)
            << (shown.all().empty() ? "" : shown.all()[0].text);
        const SoundFile file = readSoundFile(path);
        ASSERT_GE(file.frames, kReferenceExportSeconds * kReferenceExportRate);
        EXPECT_EQ(hex(checksum(file.samples)), c.sum);
    }
}
