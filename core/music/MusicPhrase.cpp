#include "core/music/MusicPhrase.h"

#include "core/base/Random.h"
#include "core/music/MusicParams.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
// Next chord root by the previous one.
const std::array<std::vector<int>, 7> kSuccession{{
    {1, 2, 3, 4, 5, 6},
    {3, 4, 6},
    {1, 3, 5},
    {0, 2, 4, 6},
    {0},
    {1, 3, 4, 0},
    {0, 2},
}};

int nextRoot(int previousRoot) {
    if (previousRoot < 0 || previousRoot > 6)
        return static_cast<int>(7 * getRandom01());
    const auto& row = kSuccession[static_cast<std::size_t>(previousRoot)];
    const int i = static_cast<int>(getRandom01() * static_cast<double>(row.size()));
    return row[static_cast<std::size_t>(std::min(i, static_cast<int>(row.size()) - 1))];
}

template <class T>
void copyRange(std::vector<T>& target, const std::vector<T>& source, int s, int e) {
    for (int i = std::max(s, 0); i < e; ++i) {
        if (static_cast<std::size_t>(i) >= target.size() ||
            static_cast<std::size_t>(i) >= source.size())
            break;
        target[static_cast<std::size_t>(i)] = source[static_cast<std::size_t>(i)];
    }
}
} // namespace

void CMusicPhrase::create(CMusicParams* newParams, int steps, double shortest, double longest) {
    params = newParams;
    stepCount = steps;
    pitchMode = PhraseModeCreate;
    rhythmMode = PhraseModeCreate;
    buildChords(0, -1);
    buildChordPerStep();
    pitchPerStep.assign(static_cast<std::size_t>(std::max(steps, 0)), 0);
    const int startPitch = static_cast<int>(54 + 12 * getRandom01());
    const int endPitch = static_cast<int>(54 + 12 * getRandom01());
    const CMusicPhrase empty;
    buildMelody(startPitch, endPitch, params->intervalRange, empty);
    noteStartPerStep.assign(static_cast<std::size_t>(std::max(steps, 0)), 0);
    buildRhythm(static_cast<int>(shortest / params->gridStep),
                static_cast<int>(longest / params->gridStep), empty);
    buildNotes();
}

void CMusicPhrase::generate(CMusicParams* newParams, const CMusicPhrase& reference) {
    *this = reference;
    params = newParams;
    stepCount = params->stepCount();
    pitchMode = PhraseModeVary;
    rhythmMode = PhraseModeVary;
    chords.clear();
    getRandom01(); // a draw without effect, part of the sequence of draws
    const int bars = params->barsPerPhrase;
    const int keptBars = static_cast<int>(getRandom01() * bars);
    std::size_t next = 0;
    int bar = 0;
    for (; bar < keptBars && next < reference.chords.size(); ++bar) {
        double filled = 0.0;
        while (filled < params->beatsPerBar && next < reference.chords.size()) {
            chords.push_back(reference.chords[next]);
            filled += reference.chords[next].length;
            ++next;
        }
    }
    buildChords(bar, chords.empty() ? -1 : chords.back().root);
    buildChordPerStep();
    pitchPerStep.assign(static_cast<std::size_t>(std::max(stepCount, 0)), 0);
    const double e = params->intervalRange;
    const int firstPitch = reference.notes.empty() ? 60 : reference.notes.front().pitch;
    const int lastPitch = reference.notes.empty() ? 60 : reference.notes.back().pitch;
    const int startPitch = static_cast<int>(firstPitch - e + getRandom01() * e);
    const int endPitch = static_cast<int>(lastPitch - e + getRandom01() * e);
    buildMelody(startPitch, endPitch, e, reference);
    noteStartPerStep.assign(static_cast<std::size_t>(std::max(stepCount, 0)), 0);
    buildRhythm(static_cast<int>(params->shortestNote / params->gridStep),
                static_cast<int>(params->longestNote / params->gridStep), reference);
    buildNotes();
}

void CMusicPhrase::reserveForPlay(const CMusicParams& params) {
    const auto steps = static_cast<std::size_t>(std::max(params.stepCount(), 0));
    const auto bars = static_cast<std::size_t>(std::max(params.barsPerPhrase, 0));
    const auto beats = static_cast<std::size_t>(std::max(params.beatsPerBar, 1));
    // A variation keeps whole bars of its reference, up to a chord a beat, and adds up to
    // two a bar.
    const std::size_t chordRoom = bars * (beats + 2);
    chords.reserve(chordRoom);
    chordPerStep.reserve(std::max(chordRoom * steps / std::max<std::size_t>(bars, 1), steps));
    pitchPerStep.reserve(steps);
    noteStartPerStep.reserve(steps);
    notes.reserve(steps);
}

void CMusicPhrase::buildChords(int firstBar, int previousRoot) {
    if (firstBar == 0)
        chords.clear();
    for (int bar = firstBar; bar < params->barsPerPhrase; ++bar) {
        const int count = getRandom01() <= params->twoChordProbability ? 2 : 1;
        for (int c = 0; c < count; ++c) {
            const int root = nextRoot(previousRoot);
            chords.emplace_back(root, static_cast<double>(params->beatsPerBar / count));
            previousRoot = root;
        }
    }
}

void CMusicPhrase::buildChordPerStep() {
    chordPerStep.clear();
    for (const CMusicChord& chord : chords) {
        const int steps = static_cast<int>(chord.length / params->gridStep);
        chordPerStep.insert(chordPerStep.end(), static_cast<std::size_t>(std::max(steps, 0)),
                            chord.root);
    }
}

bool CMusicPhrase::copiesSpan(int mode, int n, const CMusicPhrase& reference) const {
    if (mode == PhraseModeCopy)
        return true;
    return !reference.chords.empty() && n < stepCount &&
           getRandom01() > params->variationProbability;
}

void CMusicPhrase::buildMelody(int startPitch, int endPitch, double range,
                               const CMusicPhrase& reference) {
    melody(0, stepCount, startPitch, endPitch, range, reference);
}

void CMusicPhrase::melody(int s, int e, int ps, int pe, double range,
                          const CMusicPhrase& reference) {
    for (;;) {
        const int n = e - s;
        if (n <= 0)
            return;
        if (pitchMode != PhraseModeCreate && copiesSpan(pitchMode, n, reference)) {
            copyRange(pitchPerStep, reference.pitchPerStep, s, e);
            return;
        }
        const int k = static_cast<int>(std::ceil(getRandom01() * (range - 1))) + 1;
        getRandom01(); // a draw without effect, part of the sequence of draws
        const int m = (ps + pe) / 2 + k;
        if (n <= 1) {
            const int snapped = params->scale.snapPitch(m);
            for (int i = s; i < e; ++i)
                pitchPerStep[static_cast<std::size_t>(i)] = snapped;
            return;
        }
        const int mid = (s + e) / 2;
        range *= 0.7;
        melody(s, mid, ps, m, range, reference);
        s = mid;
        ps = m;
    }
}

void CMusicPhrase::buildRhythm(int shortest, int longest, const CMusicPhrase& reference) {
    int pos = 0;
    for (const CMusicChord& chord : chords) {
        const int c = std::min(static_cast<int>(chord.length / params->gridStep), stepCount - pos);
        if (c <= 0)
            break;
        splitRhythm(pos, pos + c, shortest, std::min(longest, c), reference);
        pos += c;
    }
}

void CMusicPhrase::splitRhythm(int s, int e, int shortest, int longest,
                               const CMusicPhrase& reference) {
    for (;;) {
        const int n = e - s;
        if (n <= 0)
            return;
        if (rhythmMode != PhraseModeCreate && copiesSpan(rhythmMode, n, reference)) {
            copyRange(noteStartPerStep, reference.noteStartPerStep, s, e);
            return;
        }
        if (shortest >= n || n <= 1 || (longest >= n && getRandom01() > 0.5)) {
            noteStartPerStep[static_cast<std::size_t>(s)] = 1;
            for (int i = s + 1; i < e; ++i)
                noteStartPerStep[static_cast<std::size_t>(i)] = 0;
            return;
        }
        const int mid = (s + e) / 2;
        splitRhythm(s, mid, shortest, longest, reference);
        s = mid;
    }
}

void CMusicPhrase::buildNotes() {
    notes.clear();
    const int steps = std::min({stepCount, static_cast<int>(pitchPerStep.size()),
                                static_cast<int>(noteStartPerStep.size())});
    for (int i = 0; i < steps;) {
        int j = 1;
        while (i + j < steps && !noteStartPerStep[static_cast<std::size_t>(i + j)])
            ++j;
        long long sum = 0;
        for (int k = i; k < i + j; ++k)
            sum += pitchPerStep[static_cast<std::size_t>(k)];
        CMusicNote note;
        note.pitch = params->scale.snapPitch(static_cast<int>(sum / j));
        note.length = j * params->gridStep;
        notes.push_back(note);
        i += j;
    }
}

int CMusicPhrase::periodSteps(int periodBeats) const {
    const int q = static_cast<int>(periodBeats / params->gridStep);
    return q < 3 ? 2 : q;
}

template <class T> void CMusicPhrase::repeatPeriod(std::vector<T>& values, int q) {
    const int size = static_cast<int>(values.size());
    for (int t = 1; t < size / q; ++t) {
        for (int i = 0; i < q; ++i)
            values[static_cast<std::size_t>(t * q + i)] = values[static_cast<std::size_t>(i)];
    }
}

void CMusicPhrase::repeatPitches(int periodBeats) {
    repeatPeriod(pitchPerStep, periodSteps(periodBeats));
}

void CMusicPhrase::repeatNoteStarts(int periodBeats) {
    repeatPeriod(noteStartPerStep, periodSteps(periodBeats));
}
