#include "core/music/MusicInstrument.h"

#include "core/base/Random.h"

#include <algorithm>
#include <array>

namespace {
constexpr int kDecayingGroups = kInstrumentGroupAll | kInstrumentGroupPercussion;
constexpr int kSustainedGroups = kInstrumentGroupAll | kInstrumentGroupSoft;

struct Row {
    const char* name;
    int lowest;
    int highest;
    double volume;
    bool decaying;
    int family;
};

constexpr std::array<Row, 49> kRows{{
    {"Grand Piano", 36, 81, 1.0, true, kInstrumentGroupKeyboards},
    {"Bright Piano", 48, 96, 0.9, true, kInstrumentGroupKeyboards},
    {"Rock Piano", 36, 81, 0.8, true, kInstrumentGroupKeyboards},
    {"Electric Piano", 48, 96, 0.6, true, kInstrumentGroupKeyboards},
    {"Jazzy Organ", 57, 72, 0.8, true, kInstrumentGroupKeyboards},
    {"Simple Vibraphone", 48, 84, 0.9, true, kInstrumentGroupVibes},
    {"Rich Vibraphone", 48, 96, 0.8, true, kInstrumentGroupVibes},
    {"Tremolo Vibraphone", 55, 96, 0.8, true, kInstrumentGroupVibes},
    {"Bright Vibraphone", 64, 96, 0.9, true, kInstrumentGroupVibes},
    {"Glockenvibes", 64, 84, 0.9, true, kInstrumentGroupVibes},
    {"Celesta", 60, 96, 0.9, true, kInstrumentGroupVibes},
    {"Mellow Blend", 58, 74, 0.8, true, kInstrumentGroupVibes},
    {"Wave Bell", 48, 72, 0.6, true, kInstrumentGroupVibes},
    {"Orchestral Harp", 59, 71, 0.9, true, kInstrumentGroupHarps},
    {"Bright Harp", 48, 83, 0.8, true, kInstrumentGroupHarps},
    {"Rhodes Harp", 62, 96, 0.7, true, kInstrumentGroupHarps},
    {"Eastern Harp", 59, 96, 0.8, true, kInstrumentGroupHarps},
    {"Nylon Guitar", 36, 84, 0.9, true, kInstrumentGroupGuitars},
    {"Jazz Guitar", 43, 96, 0.7, true, kInstrumentGroupGuitars},
    {"6-String", 43, 84, 1.0, true, kInstrumentGroupGuitars},
    {"Electric Guitar", 43, 96, 0.8, true, kInstrumentGroupGuitars},
    {"Acoustic Bass", 36, 67, 0.7, true, kInstrumentGroupGuitars},
    {"Fingered Bass", 36, 64, 0.7, true, kInstrumentGroupGuitars},
    {"Strings Ensemble", 36, 96, 0.8, false, kInstrumentGroupStrings},
    {"Chorus Strings", 43, 84, 0.8, false, kInstrumentGroupStrings},
    {"Slow Strings", 55, 96, 0.8, false, kInstrumentGroupStrings},
    {"Tremolo Strings", 55, 96, 0.6, false, kInstrumentGroupStrings},
    {"Air Strings", 55, 79, 0.8, false, kInstrumentGroupStrings},
    {"Synth Strings", 48, 84, 0.7, false, kInstrumentGroupStrings},
    {"Cello", 40, 65, 0.6, false, kInstrumentGroupStrings},
    {"Bowed Glass", 48, 88, 0.7, false, kInstrumentGroupStrings},
    {"Choir", 48, 96, 0.7, false, kInstrumentGroupChoirs},
    {"Slow Choir", 48, 84, 0.7, false, kInstrumentGroupChoirs},
    {"Rich Choir", 48, 84, 0.8, false, kInstrumentGroupChoirs},
    {"Space Choir", 48, 84, 0.8, false, kInstrumentGroupChoirs},
    {"Synth Choir", 60, 84, 0.8, false, kInstrumentGroupChoirs},
    {"Space Voice", 55, 96, 0.8, false, kInstrumentGroupChoirs},
    {"Synth Voice", 60, 96, 0.9, false, kInstrumentGroupChoirs},
    {"Solo Voice", 43, 84, 0.8, false, kInstrumentGroupChoirs},
    {"Warm Pad", 48, 88, 0.8, false, kInstrumentGroupPads},
    {"Bell Pad", 48, 91, 1.0, true, kInstrumentGroupPads},
    {"Space Pad", 43, 84, 0.9, false, kInstrumentGroupPads},
    {"Soft Pad", 43, 84, 1.0, false, kInstrumentGroupPads},
    {"Echo Pad", 43, 84, 0.7, false, kInstrumentGroupPads},
    {"Heaven Pad", 60, 91, 0.8, false, kInstrumentGroupPads},
    {"Halo Pad", 48, 96, 0.7, true, kInstrumentGroupPads},
    {"Deep Pad", 48, 91, 1.0, false, kInstrumentGroupPads},
    {"Atmosphere", 48, 96, 0.6, true, kInstrumentGroupPads},
    {"Goblin", 48, 88, 0.9, false, kInstrumentGroupPads},
}};

constexpr std::array<const char*, kInstrumentGroupCount> kGroupNames{"All Instruments",
                                                                     "Soft Instruments",
                                                                     "Percussion Instruments",
                                                                     "Keyboards",
                                                                     "Vibes",
                                                                     "Harps",
                                                                     "Guitars",
                                                                     "Strings",
                                                                     "Choirs",
                                                                     "Pads"};
} // namespace

const char* getInstrumentGroupName(int groupIndex) {
    if (groupIndex < 0 || groupIndex >= kInstrumentGroupCount)
        return "";
    return kGroupNames[static_cast<std::size_t>(groupIndex)];
}

bool initInstrumentCatalogue(CMusicInstrumentCatalogue& catalogue) {
    buildInstrumentCatalogue(catalogue);
    return true;
}

void buildInstrumentCatalogue(CMusicInstrumentCatalogue& catalogue) {
    catalogue.clear();
    catalogue.reserve(kRows.size());
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        const Row& row = kRows[i];
        CMusicInstrument instrument;
        instrument.name = row.name;
        instrument.program = static_cast<int>(i);
        instrument.lowestKey = row.lowest;
        instrument.highestKey = row.highest;
        instrument.volume = row.volume;
        instrument.decaying = row.decaying;
        instrument.groups = (row.decaying ? kDecayingGroups : kSustainedGroups) | row.family;
        catalogue.push_back(std::move(instrument));
    }
}

int pickInstrument(const CMusicInstrumentCatalogue& catalogue, bool decaying) {
    const int count = static_cast<int>(catalogue.size());
    const bool available = std::any_of(catalogue.begin(), catalogue.end(),
                                       [&](const auto& row) { return row.decaying == decaying; });
    if (!available)
        return -1;
    for (;;) {
        const int i = std::min(static_cast<int>(getRandom01() * count), count - 1);
        if (catalogue[static_cast<std::size_t>(i)].decaying == decaying)
            return i;
    }
}

bool pickInstrumentSet(const CMusicInstrumentCatalogue& catalogue, int nDecaying, int nSustained,
                       std::vector<int>& set) {
    set.clear();
    const auto countOf = [&](bool decaying) {
        return static_cast<int>(
            std::count_if(catalogue.begin(), catalogue.end(),
                          [&](const auto& row) { return row.decaying == decaying; }));
    };
    // Asking for more distinct rows than exist would never end.
    nDecaying = std::min(nDecaying, countOf(true));
    nSustained = std::min(nSustained, countOf(false));
    const auto append = [&](int n, bool decaying) {
        for (int k = 0; k < n; ++k) {
            int index;
            do {
                index = pickInstrument(catalogue, decaying);
            } while (std::find(set.begin(), set.end(), index) != set.end());
            set.push_back(index);
        }
    };
    append(nDecaying, true);
    append(nSustained, false);
    return true;
}
