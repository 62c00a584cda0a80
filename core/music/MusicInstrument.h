#pragma once

#include <string>
#include <vector>

// One instrument of the composer's orchestra; program equals the row's index.
struct CMusicInstrument {
    std::string name;
    int program = 0;
    int lowestKey = 0;
    int highestKey = 127;
    double volume = 1.0;
    bool decaying = false;
    int groups = 0;
    int reserved = 0;
};

using CMusicInstrumentCatalogue = std::vector<CMusicInstrument>;

// Group bits of the Orchestra page; list index g selects 1 << g.
inline constexpr int kInstrumentGroupAll = 1;
inline constexpr int kInstrumentGroupSoft = 2;
inline constexpr int kInstrumentGroupPercussion = 4;
inline constexpr int kInstrumentGroupKeyboards = 8;
inline constexpr int kInstrumentGroupVibes = 16;
inline constexpr int kInstrumentGroupHarps = 32;
inline constexpr int kInstrumentGroupGuitars = 64;
inline constexpr int kInstrumentGroupStrings = 128;
inline constexpr int kInstrumentGroupChoirs = 256;
inline constexpr int kInstrumentGroupPads = 512;
inline constexpr int kInstrumentGroupCount = 10;

const char* getInstrumentGroupName(int groupIndex);

bool initInstrumentCatalogue(CMusicInstrumentCatalogue& catalogue);
void buildInstrumentCatalogue(CMusicInstrumentCatalogue& catalogue);
int pickInstrument(const CMusicInstrumentCatalogue& catalogue, bool decaying);
bool pickInstrumentSet(const CMusicInstrumentCatalogue& catalogue, int nDecaying, int nSustained,
                       std::vector<int>& set);
