#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

class CMusicScale;

// A chord's scale degrees, held in the chord itself: chords are copied while a piece plays,
// on the mixer thread, where nothing may allocate. A chord holds at most kCapacity of them.
class CChordTones {
public:
    static constexpr std::size_t kCapacity = 8;
    using value_type = std::int16_t;
    using iterator = std::int16_t*;
    using const_iterator = const std::int16_t*;

    CChordTones() = default;
    CChordTones(std::initializer_list<std::int16_t> tones);

    // count degrees of 0; false, changing nothing, when count is more than the capacity.
    bool resize(std::size_t count);
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    iterator begin() { return values_.data(); }
    iterator end() { return values_.data() + size_; }
    const_iterator begin() const { return values_.data(); }
    const_iterator end() const { return values_.data() + size_; }
    bool operator==(const CChordTones& other) const;

private:
    std::array<std::int16_t, kCapacity> values_{};
    std::size_t size_ = 0;
};

class CMusicChord {
public:
    CMusicChord() = default;
    CMusicChord(int root, double length) { set(root, length); }

    // A triad on the scale: root, third and fifth as degrees.
    void set(int root, double length);
    bool hasTone(int pitch, const CMusicScale& scale) const;

    // The stored record (core/music/MusicSerialize.h), read by the layout of documentVersion.
    template <class Archive> void Serialize(Archive& ar, int documentVersion);

    std::int16_t root = 0;
    double length = 0.0;
    CChordTones tones;
};
