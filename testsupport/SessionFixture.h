/*
 * Builds the bytes of a session file for a chosen file version, so that a test can feed a reader
 * old, new and damaged layouts. buildSession writes the header, then for each kind a track with
 * one segment, made by segmentBase and followed by kindPart, and last the curves and texts that
 * belong to the whole session. Every writer appends to the same CBytes, so the order of the calls
 * is the file layout. The version tests decide which fields exist.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Session files written by hand from the file layout, independent of CArchive.
namespace testsupport {

// Little-endian bytes written by hand from the file layout, independent of CArchive.
struct CBytes {
    std::vector<std::uint8_t> data;

    CBytes& u8(int v) {
        data.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    CBytes& i32(std::int64_t v) {
        // The 64-bit parameter takes both negative numbers and unsigned values such as the magic.
        // The cast keeps the low 32 bits, so -1 becomes FF FF FF FF.
        auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
        return *this;
    }
    CBytes& f64(double v) {
        std::uint64_t u = 0;
        // Copies the bit pattern of the double, which the shifts then write low byte first
        // whatever the byte order of the machine.
        std::memcpy(&u, &v, 8);
        for (int i = 0; i < 8; ++i)
            data.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
        return *this;
    }
    // An ASCII text in the Unicode form (short lengths only).
    CBytes& text(const std::string& ascii) {
        // "Seg" becomes FF FE FF 03 and then 53 00 65 00 67 00: the length counts characters, not
        // bytes, and has a single byte to fit in.
        u8(0xFF).u8(0xFE).u8(0xFF).u8(static_cast<int>(ascii.size()));
        for (char c : ascii)
            u8(c).u8(0);
        return *this;
    }
    CBytes& bytes(const std::vector<std::uint8_t>& more) {
        data.insert(data.end(), more.begin(), more.end());
        return *this;
    }
    // A property in Value mode as setValue leaves it; the walk spans the range, rate 3.
    CBytes& valueProperty(double min, double max, double value) {
        // The height is the value's place in its range plus a small offset: 70 in 0 to 100 gives
        // 0.7001. Both points of the curve below get it, so the curve is flat. max must differ
        // from min.
        double y = (value - min) / (max - min) + 0.0001;
        i32(0).f64(min).f64(max).f64(value);
        i32(0).i32(2).f64(0).f64(y).f64(1).f64(y);
        return f64(min).f64(max).f64(min).f64(max).i32(3);
    }
};

// A session in the layout of a given file version: one track of every kind but Music, one
// segment each, every field set away from its default. Values a damage test may set out
// of range:
struct CFixtureValues {
    int length = 900;
    // Takes effect only from version 6000 on; the older layout writes the plain kind.
    int trackTypeOffset = 0;   // added to each track's type
    int segmentCodeOffset = 0; // added to each segment's kind code
    int fadeInCurve = 2;
    int order = 1;
    int noiseColour = 2;
    int pattern = 3;
    // Written only from version 7003 on.
    int playMode = 2;
    int brainwaveKind = 2;
    double start = 0.1;
    // Changes the written count alone. buildSession still writes three points, so any other number
    // disagrees with the bytes that follow.
    int masterPointCount = 3;
};

// Writes the fields that segments of every kind share. fadeInCurve reaches the file only from
// version 6000 on, and versions below 510 lack the two numbers ahead of the name.
inline void segmentBase(CBytes& b, int v, const CFixtureValues& f = {}) {
    b.f64(f.start).f64(0.2);
    if (v < 6000) {
        if (v >= 510)
            b.f64(1.5).f64(2.5);
        b.text("Seg");
    } else {
        b.i32(f.fadeInCurve)
            .f64(1.5)
            .i32(4)
            .f64(2.5)
            .text("Seg")
            .text("second")
            .u8(10)
            .u8(20)
            .u8(30);
    }
    b.valueProperty(0, 100, 70).valueProperty(0, 100, 50);
    b.valueProperty(0, 100, 10)
        .valueProperty(0, 100, 20)
        .valueProperty(0, 100, 0)
        .valueProperty(0, 100, 0);
    if (v > 6035)
        b.valueProperty(0, 100, 30).valueProperty(0, 100, 40);
    b.u8(1).i32(f.brainwaveKind).u8(1).valueProperty(0, 100, 60).valueProperty(0.1, 100, 7.5);
    b.u8(1).u8(0).u8(1).u8(0).valueProperty(0, 100, 80);
    if (v < 6000)
        b.valueProperty(0, 5, 1);
    b.valueProperty(1, 1200, 90);
}

// Writes the fields that depend on the kind, directly after segmentBase. A kind without a case,
// such as 1, adds nothing.
inline void kindPart(CBytes& b, int kind, int v, const CFixtureValues& f = {}) {
    switch (kind) {
    case 0:
        b.i32(1).text("voice.wav").u8(0).i32(f.order).valueProperty(0, 30, 5).text("hello");
        break;
    case 2:
        b.i32(1).text("rain.ogg").u8(1).u8(0);
        // Version 6000 itself still has this number, unlike the fields elsewhere that end before
        // 6000.
        if (v <= 6000)
            b.i32(77);
        b.valueProperty(1, 10, 3);
        if (v >= 7000)
            b.valueProperty(1, 30, 9);
        break;
    case 3:
        if (v >= 510 && v < 6000)
            b.i32(1);
        b.valueProperty(20, 20000, 300).valueProperty(0, 10, 4);
        break;
    case 4:
        b.i32(f.noiseColour).valueProperty(0, 100, 40).valueProperty(0, 100, 10);
        b.valueProperty(100, 3000, 1500).valueProperty(0, 100, 60);
        if (v >= 510 && v < 6000)
            b.i32(1);
        break;
    case 5:
        b.i32(f.pattern).valueProperty(8, 60, 20);
        if (v >= 431)
            b.valueProperty(0, 100, 90);
        b.valueProperty(0, 100, 45);
        if (v >= 431)
            b.valueProperty(0, 100, 30).valueProperty(40, 90, 65);
        break;
    case 6:
        b.text("ext.mp3");
        if (v >= 7003)
            b.f64(1.0).f64(9.0).i32(f.playMode);
        else
            b.u8(1);
        if (v >= 6040)
            b.text("ext script");
        break;
    }
}

// buildSession writes the track count as a literal 6, which must match the number of entries here.
inline const int kFixtureKinds[] = {0, 2, 3, 4, 5, 6};

inline std::vector<std::uint8_t> buildSession(int v, std::uint32_t magic = 0x0440C766,
                                              const CFixtureValues& f = {}) {
    CBytes b;
    b.i32(magic).i32(v).i32(f.length);
    if (v < 6000)
        b.i32(1).text("old").f64(1).f64(2);
    b.i32(6);
    for (int kind : kFixtureKinds) {
        // Below 6000 the flag byte comes before the name, later the name comes first. Kind 3
        // differs from the rest in both layouts: 0 among ones in the old, 1 among zeros in the
        // new.
        if (v < 6000)
            b.i32(kind).u8(kind == 3 ? 0 : 1).text("T" + std::to_string(kind));
        else
            b.i32(kind + f.trackTypeOffset)
                .text("T" + std::to_string(kind))
                .u8(1)
                .u8(2)
                .u8(3)
                .u8(kind == 3)
                .u8(0);
        b.i32(1).i32(kind + f.segmentCodeOffset);
        segmentBase(b, v, f);
        kindPart(b, kind, v, f);
    }
    if (v < 6000) {
        for (int i = 0; i < 2; ++i)
            b.i32(0).i32(1).f64(0.5).f64(0.5);
    }
    // Each curve has its point count as the second number, then that many pairs: two here, three
    // in the next.
    b.i32(0).i32(2).f64(0).f64(0.2).f64(1).f64(0.2);
    b.i32(0).i32(3).f64(0).f64(0.3).f64(0.5).f64(0.9).f64(1).f64(0.3);
    b.i32(1).i32(f.masterPointCount).f64(0).f64(0.6).f64(0.4).f64(0.1).f64(1).f64(0.6);
    b.text("notes");
    if (v >= 6040)
        b.text("video.mp4");
    return b.data;
}

} // namespace testsupport
