#include "core/model/Archive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

std::vector<std::uint8_t> hex(std::initializer_list<int> values) {
    std::vector<std::uint8_t> out;
    for (int v : values)
        out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

} // namespace

TEST(Archive, NumbersAreLittleEndian) {
    CArchive out;
    out << std::uint32_t{0x0440C766} << std::int32_t{-2} << std::int16_t{0x1234} << double{1.0}
        << float{-2.0f} << true << std::uint8_t{7};
    EXPECT_EQ(out.bytes(), hex({0x66, 0xC7, 0x40, 0x04, 0xFE, 0xFF, 0xFF, 0xFF, 0x34, 0x12, 0, 0,
                                0,    0,    0,    0,    0xF0, 0x3F, 0,    0,    0,    0xC0, 1, 7}));

    CArchive in(out.bytes());
    std::uint32_t magic = 0;
    std::int32_t minusTwo = 0;
    std::int16_t half = 0;
    double one = 0;
    float minusTwoF = 0;
    bool flag = false;
    std::uint8_t seven = 0;
    in >> magic >> minusTwo >> half >> one >> minusTwoF >> flag >> seven;
    EXPECT_EQ(magic, 0x0440C766u);
    EXPECT_EQ(minusTwo, -2);
    EXPECT_EQ(half, 0x1234);
    EXPECT_EQ(one, 1.0);
    EXPECT_EQ(minusTwoF, -2.0f);
    EXPECT_TRUE(flag);
    EXPECT_EQ(seven, 7);
    EXPECT_EQ(in.remaining(), 0u);
}

TEST(Archive, TextLengthTakesOneThreeOrSevenBytes) {
    struct Case {
        std::size_t length;
        std::vector<std::uint8_t> header;
    };
    const Case cases[] = {
        {0, hex({0xFF, 0xFE, 0xFF, 0x00})},
        {254, hex({0xFF, 0xFE, 0xFF, 0xFE})},
        {255, hex({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00})},
        {0xFFFD, hex({0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF})},
        {0xFFFE, hex({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
    };
    for (const Case& c : cases) {
        CArchive out;
        out << std::string(c.length, 'a');
        ASSERT_EQ(out.bytes().size(), c.header.size() + 2 * c.length) << c.length;
        EXPECT_TRUE(std::equal(c.header.begin(), c.header.end(), out.bytes().begin())) << c.length;
        CArchive in(out.bytes());
        std::string back;
        in >> back;
        EXPECT_EQ(back, std::string(c.length, 'a'));
        EXPECT_EQ(in.remaining(), 0u);
    }
}

TEST(Archive, TextsConvertBetweenUtf8AndUtf16) {
    CArchive out;
    out << std::string("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5"); // e-acute, euro, a musical note
    EXPECT_EQ(out.bytes(),
              hex({0xFF, 0xFE, 0xFF, 4, 0xE9, 0x00, 0xAC, 0x20, 0x3C, 0xD8, 0xB5, 0xDF}));
}

TEST(Archive, LiteralsAreTexts) {
    CArchive out;
    out << "ab";
    EXPECT_EQ(out.bytes(), hex({0xFF, 0xFE, 0xFF, 2, 'a', 0, 'b', 0}));
}

TEST(Archive, UnpairedSurrogatesSurviveARoundTrip) {
    // A lone high surrogate, a lone low surrogate, then a reversed pair.
    auto stored =
        hex({0xFF, 0xFE, 0xFF, 5, 0x00, 0xD8, 0x41, 0x00, 0x00, 0xDC, 0x00, 0xDC, 0x00, 0xD8});
    CArchive in(stored);
    std::string text;
    in >> text;
    CArchive out;
    out << text;
    EXPECT_EQ(out.bytes(), stored);
}

TEST(Archive, NarrowTextsAreWindows1252) {
    CArchive in(hex({4, 'a', 0x80, 0xE9, 0x81, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    std::string text;
    in >> text;
    EXPECT_EQ(text, "a\xE2\x82\xAC\xC3\xA9\xC2\x81");
    // A narrow length of 0xFFFFFFFF cannot fit.
    EXPECT_THROW(in >> text, CArchiveException);
}

TEST(Archive, TypedArrayCounts) {
    CArchive out;
    out.writeCount(3);
    out.writeCount(0xFFFE);
    out.writeCount(0xFFFF);
    EXPECT_EQ(out.bytes(), hex({3, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}));
    CArchive in(out.bytes());
    EXPECT_EQ(in.readCount(0), 3u);
    EXPECT_EQ(in.readCount(0), 0xFFFEu);
    EXPECT_EQ(in.readCount(0), 0xFFFFu);
}

TEST(Archive, CountsLargerThanTheRemainingBytesAreRefused) {
    CArchive counts(hex({5, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_THROW(counts.readCount(4), CArchiveException); // 5 x 4 bytes > 9 left
    CArchive records(hex({2, 0, 0, 0, 1, 2, 3}));
    EXPECT_THROW(records.readRecordCount(2), CArchiveException);
    CArchive negative(hex({0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_THROW(negative.readRecordCount(0), CArchiveException);
    CArchive text(hex({0xFF, 0xFE, 0xFF, 3, 'a', 0}));
    std::string s;
    EXPECT_THROW(text >> s, CArchiveException);
}

TEST(Archive, ReadingPastTheEndIsAnEndOfFileError) {
    CArchive in(hex({1, 2, 3}));
    std::int32_t value = 0;
    try {
        in >> value;
        FAIL() << "no error";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.cause(), CArchiveException::endOfFile);
        EXPECT_FALSE(std::string(e.what()).empty());
    }
    EXPECT_EQ(in.position(), 0u);
}

TEST(Archive, CarriesTheDocumentVersion) {
    CArchive in(hex({}));
    EXPECT_EQ(in.getDocumentVersion(), -1);
    in.setDocumentVersion(6035);
    in.context().sessionLength = 1200;
    EXPECT_EQ(in.context().documentVersion, 6035);
    EXPECT_EQ(in.context().sessionLength, 1200);
}
