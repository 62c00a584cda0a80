/*
 * Keeps one open sound file in memory as 16-bit stereo frames and loads, edits, levels and saves
 * it. setOptions has to succeed first, because it reserves the sample buffer, the clipboard and
 * the summary from which the waveform's minimum and maximum are drawn. An edit changes the
 * samples, then the stored length, then the summary, and after that the selection and the undo
 * record, since each step uses the results of those before. Undo goes back one step and needs only
 * a kind, a frame range and the clipboard's frames.
 */
#include "tools/editor/EditorFiles.h"

#include "core/base/UiHooks.h"
#include "core/engine/AudioFileReader.h"
#include "core/engine/FileEncoder.h"
#include "core/model/AudioOptions.h"
#include "tools/editor/EditorFrames.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sys/resource.h>

namespace {

// Both block sizes divide this number, so the running count lands exactly on its multiples: at
// every 10th block of a load and every 50th of a save. With a block size that doesn't divide it,
// progress and cancel checks would come less often.
constexpr std::uint32_t kProgressFrames = 100000;
constexpr std::uint32_t kLoadBlockFrames = 10000;
constexpr std::uint32_t kSaveBlockFrames = 2000;
constexpr std::uint64_t kLargestAddressSpace = 4000000000;

// The process's address-space limit stands for the free address space.
std::uint64_t availableAddressSpace() {
    rlimit limit{};
    // A failed query and an unlimited process both give the constant, so the search in
    // reserveMemory starts from a finite size.
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kLargestAddressSpace;
    return std::min<std::uint64_t>(limit.rlim_cur, kLargestAddressSpace);
}

} // namespace

bool CEditorFiles::setOptions(const CAudioOptions* options) {
    // Only the pointer is kept, so the options must live as long as this object uses them. Null is
    // allowed: loading and recording then keep their default settings.
    options_ = options;
    return reserveMemory();
}

bool CEditorFiles::reserveMemory() {
    // The clipboard comes first; the search below takes the largest block it can get and might
    // leave no room for it.
    if (!clipboard_.reserve(limits_.clipboardBytes))
        return false;
    // Try smaller blocks until one fits, then keep 5 % of it free for the rest of the
    // program.
    for (std::uint64_t size = std::min(availableAddressSpace(), limits_.mainBytes);
         size >= limits_.clipboardBytes; size = size / 10 * 9) {
        if (!entry_.samples.reserve(size))
            continue;
        // The block is given back and taken again at 95 %, so 2000000000 bytes become 1900000000.
        // The summary is sized for the full capacity, to cover whatever the buffer can hold later.
        // If one of these two steps fails, no smaller size is tried.
        entry_.samples.release();
        return entry_.samples.reserve(size / 100 * 95) &&
               summary_.reserve(entry_.samples.capacityFrames());
    }
    return false;
}

// True asks the caller to cancel. Without a callback nothing is reported and nothing can be
// cancelled.
bool CEditorFiles::reportProgress(double fraction) const {
    return progress_ && progress_(fraction);
}

void CEditorFiles::updateLength() {
    // The frame count and duration in the entry are copies, so this has to run after each change
    // of the sample count and before anything that turns frames into fractions. A rate of 0 gives
    // a duration of 0.
    entry_.frames = entry_.samples.count();
    entry_.duration = entry_.rate > 0 ? static_cast<double>(entry_.frames) / entry_.rate : 0.0;
}

void CEditorFiles::framesChanged(std::uint32_t from) {
    // Inserting or removing frames shifts all that follow, so the summary is rebuilt from the
    // first changed frame to the end. It uses the stored count, so updateLength comes first.
    summary_.update(entry_.samples.data(), entry_.frames, from, entry_.frames);
}

CEditorFiles::FrameRange CEditorFiles::selectedFrames() const {
    if (!entry_.hasSelection() || entry_.frames == 0)
        return {};
    // The ends may be in either order, as a drag to the left leaves them. Both end frames belong
    // to the range: ends on frames 100 and 199 give a first frame of 100 and a count of 100. No
    // selection gives a count of 0.
    const double start = std::min(entry_.selectionStart, entry_.selectionEnd);
    const double end = std::max(entry_.selectionStart, entry_.selectionEnd);
    const std::uint32_t first = editorFrameOf(start, entry_.frames);
    return {first, editorFrameOf(end, entry_.frames) - first + 1};
}

std::uint32_t CEditorFiles::insertionPoint() const {
    return entry_.hasSelection() ? selectedFrames().first
                                 : editorInsertionPointOf(entry_.selectionStart, entry_.frames);
}

void CEditorFiles::select(std::uint32_t first, std::uint32_t count) {
    entry_.selectionStart = editorFractionOf(first, entry_.frames);
    // The end is the last frame of the range, not the one after it, to match selectedFrames. The
    // count must be at least 1, as 0 would wrap around; a single frame makes both ends equal,
    // which reads as a cursor.
    entry_.selectionEnd = editorFractionOf(first + count - 1, entry_.frames);
}

bool CEditorFiles::loadFile() {
    // The old file is dropped before the new one is checked, so a failed or cancelled load leaves
    // an empty entry, not the previous sound.
    entry_.samples.setCount(0);
    updateLength();
    undoKind_ = kEditorUndoNone;
    const int formatType = getFormatTypeOfFile(entry_.path);
    if (formatType > kExportFormatOgg)
        return false;
    // Read at the file's own rate: it is edited and saved at that rate, never resampled.
    CAudioFileReader reader;
    if (!reader.open(entry_.path, 0, false, false))
        return false;
    const int rate = static_cast<int>(reader.getSourceRate());
    const std::int64_t frames = reader.getSourceFrames();
    const int qualityIndex = getQualityTypeOfRate(rate);
    // Refuses more than two channels, an empty file, a rate without a quality type and more frames
    // than the buffer holds. All of this happens before the first frame is read.
    if (reader.getChannels() < 1 || reader.getChannels() > 2 || frames <= 0 ||
        qualityIndex >= kQualityTypeCount || frames > entry_.samples.capacityFrames())
        return false;
    const auto n = static_cast<std::uint32_t>(frames);
    // Only the buffer's count is set here; the entry's frame count stays 0 until the load is
    // complete. Code that goes by that count, such as painting, sees an empty file meanwhile.
    entry_.samples.setCount(n);
    std::uint32_t* data = entry_.samples.data();
    for (std::uint32_t done = 0; done < n;) {
        if (done % kProgressFrames == 0) {
            if (reportProgress(editorFractionOf(done, n))) {
                entry_.samples.setCount(0);
                return false;
            }
            pumpMessages();
        }
        const std::uint32_t block = std::min(kLoadBlockFrames, n - done);
        if (!reader.readBlock16(data + done, block)) {
            entry_.samples.setCount(0);
            return false;
        }
        // The summary grows with each block, so no second pass over the samples is needed at the
        // end.
        summary_.update(data, n, done, done + block);
        done += block;
    }
    // The answer is ignored: with all frames read, a cancel comes too late and the file stays
    // loaded.
    reportProgress(1.0);
    entry_.rate = rate;
    entry_.qualityIndex = qualityIndex;
    entry_.formatType = formatType;
    entry_.stereo = true;
    if (options_) {
        entry_.compression = options_->exportCompress;
        entry_.sampleType = options_->exportSampleType;
    }
    updateLength();
    entry_.modified = false;
    return true;
}

EditorSaveResult CEditorFiles::saveFile() {
    return saveFileAs(entry_.path, entry_.formatType);
}

EditorSaveResult CEditorFiles::saveFileAs(const std::string& path, int formatType) {
    // The encoder writes under a temporary name; destroyed without stop() it discards that,
    // so a failed or cancelled save leaves the file at path as it was.
    auto encoder = std::make_unique<CFileEncoder>();
    if (!encoder->start(path, 2, formatType, entry_.compression, entry_.sampleType,
                        static_cast<unsigned>(entry_.rate), false, false))
        return EditorSaveResult::Failed;
    const std::uint32_t n = entry_.frames;
    const std::uint32_t* data = entry_.samples.data();
    for (std::uint32_t done = 0; done < n;) {
        if (done % kProgressFrames == 0) {
            if (reportProgress(editorFractionOf(done, n)))
                return EditorSaveResult::Cancelled;
            pumpMessages();
        }
        const std::uint32_t block = std::min(kSaveBlockFrames, n - done);
        // Each 32-bit frame is a pair of 16-bit samples, so the buffer can go to the encoder as
        // interleaved stereo without a copy. The block counts frames, not samples.
        if (!encoder->write16(reinterpret_cast<const std::int16_t*>(data + done), block))
            return EditorSaveResult::Failed;
        done += block;
    }
    if (!encoder->stop())
        return EditorSaveResult::Failed;
    reportProgress(1.0);
    // The entry takes the new path and format only once the encoder has finished. A failed or
    // cancelled save returns earlier and leaves the path, the modified mark and the undo step as
    // they were.
    entry_.path = path;
    entry_.formatType = formatType;
    entry_.modified = false;
    undoKind_ = kEditorUndoNone;
    return EditorSaveResult::Saved;
}

const char* CEditorFiles::extensionOf(int formatType) {
    return formatType == kExportFormatMp3 ? "mp3" : formatType == kExportFormatOgg ? "ogg" : "wav";
}

std::string CEditorFiles::savePathFor(const std::string& chosen, int currentFormat,
                                      int& formatType) {
    // A recognised type is kept and decides the format. Otherwise the current format's extension
    // is added, not exchanged: with MP3 as the current format, take.xyz becomes take.xyz.mp3.
    formatType = getFormatTypeOfFile(chosen);
    if (formatType <= kExportFormatOgg)
        return chosen;
    formatType = currentFormat;
    return chosen + "." + extensionOf(currentFormat);
}

bool CEditorFiles::copySelection() {
    const FrameRange range = selectedFrames();
    if (range.count == 0 || !clipboard_.copyRange(entry_.samples, range.first, range.count))
        return false;
    // The frames an undo of a cut would paste back are gone.
    undoKind_ = kEditorUndoNone;
    return true;
}

bool CEditorFiles::cutSelection() {
    const FrameRange range = selectedFrames();
    // An empty file is not allowed.
    if (range.count == 0 || range.count == entry_.frames)
        return false;
    return cutFrames(range);
}

bool CEditorFiles::cutFrames(FrameRange range) {
    // The copy comes before the removal, so if the clipboard can't take the frames, the file is
    // still untouched. It is also what an undo of this cut pastes back.
    if (!clipboard_.copyRange(entry_.samples, range.first, range.count))
        return false;
    entry_.samples.removeRange(range.first, range.count);
    updateLength();
    framesChanged(range.first);
    // A cut that reached the end leaves the cursor at the end.
    const double cursor =
        range.first >= entry_.frames ? 1.0 : editorFractionOf(range.first, entry_.frames);
    entry_.selectionStart = entry_.selectionEnd = cursor;
    undoKind_ = kEditorUndoCut;
    undoFrames_ = range;
    return true;
}

bool CEditorFiles::insertFrames(std::uint32_t at, const CEditorSampleBuffer* source,
                                std::uint32_t n, EditorUndoKind kind) {
    // A gap of zeros is opened first and the source is then written over it; a null source leaves
    // the zeros as silence. With a source, n must be its frame count. Inserting 50 frames at 100
    // selects frames 100 to 149 and records that range, so that undo can cut exactly these.
    if (!entry_.samples.insertZeros(at, n))
        return false;
    if (source)
        source->writeInto(entry_.samples, at);
    updateLength();
    framesChanged(at);
    select(at, n);
    undoKind_ = kind;
    undoFrames_ = {at, n};
    return true;
}

bool CEditorFiles::pasteClipboard() {
    if (entry_.frames == 0)
        return false;
    // Nothing copied yet: nothing goes in, and that is no failure.
    if (clipboard_.count() == 0)
        return true;
    // A selection is not replaced: the clipboard goes in at its start.
    return insertFrames(insertionPoint(), &clipboard_, clipboard_.count(), kEditorUndoPaste);
}

bool CEditorFiles::insertSilence() {
    const FrameRange range = selectedFrames();
    if (range.count == 0)
        return true;
    // The silence is as long as the selection and goes in front of it. With 100 frames selected
    // from 400 on, 400 to 499 become silent and the selected sound moves to 500.
    return insertFrames(range.first, nullptr, range.count, kEditorUndoSilence);
}

std::string editorTempRecordingPath(const std::string& recordingFolder) {
    return (std::filesystem::path(recordingFolder) / "$$$orven_editor_tmp_recording$$$.wav")
        .string();
}

// The take is made at the file's rate as a WAV, with the user's devices and level.
CAudioOptions CEditorFiles::recordingOptions() const {
    CAudioOptions recording;
    if (options_) {
        recording.recordingDevice = options_->recordingDevice;
        recording.recordingLevel = options_->recordingLevel;
        recording.playbackDevice = options_->playbackDevice;
        recording.exportSampleType = options_->exportSampleType;
    }
    recording.qualityType = entry_.qualityIndex;
    recording.exportFormatType = kExportFormatWav;
    recording.exportCompress = 3;
    return recording;
}

bool CEditorFiles::recordAndPaste(const EditorRecorder& record, const std::string& temporaryPath) {
    if (!record || entry_.frames == 0)
        return false;
    // A take left over from an earlier failed insertion must not pass for this one when the
    // recorder is cancelled.
    std::error_code ignored;
    std::filesystem::remove(temporaryPath, ignored);
    record(recordingOptions(), temporaryPath);

    CAudioFileReader reader;
    // True doesn't mean that something was inserted: a recorder that left no readable or only an
    // empty take counts as cancelled. False is for a take that exists but couldn't go in, and its
    // file is then kept.
    if (!reader.open(temporaryPath, static_cast<unsigned>(entry_.rate), false, false))
        return true;
    const std::int64_t length = reader.getLength();
    if (length <= 0) {
        reader.close();
        std::filesystem::remove(temporaryPath, ignored);
        return true;
    }
    // The free room is compared with the length before the length is narrowed to 32 bits and
    // before the samples are touched.
    if (length > entry_.samples.capacityFrames() - entry_.frames)
        return false;
    const auto n = static_cast<std::uint32_t>(length);
    const std::uint32_t at = insertionPoint();
    if (!entry_.samples.insertZeros(at, n))
        return false;
    // The take is read straight into the gap. The entry's length and the summary are updated only
    // after the last block, so removing the gap is enough to take a failed read back.
    std::uint32_t* data = entry_.samples.data() + at;
    bool read = true;
    for (std::uint32_t done = 0; read && done < n;) {
        const std::uint32_t block = std::min(kLoadBlockFrames, n - done);
        read = reader.readBlock16(data + done, block);
        done += block;
    }
    if (!read) {
        // The file stays as it was; the take is kept for the user.
        entry_.samples.removeRange(at, n);
        return false;
    }
    reader.close();
    std::filesystem::remove(temporaryPath, ignored);
    updateLength();
    framesChanged(at);
    select(at, n);
    // A recorded insertion can't be undone. The record of an earlier edit is dropped as well,
    // since its frame positions no longer fit after the insertion.
    undoKind_ = kEditorUndoNone;
    return true;
}

bool CEditorFiles::undoLast() {
    // Undoing a cut is an insertion and undoing an insertion is a cut, and both leave a new
    // record, so a second undo brings the edit back. The cut also fills the clipboard: after
    // silence has been undone, the clipboard holds that silence.
    switch (undoKind_) {
    case kEditorUndoCut:
        return insertFrames(undoFrames_.first, &clipboard_, clipboard_.count(), kEditorUndoPaste);
    case kEditorUndoPaste:
    case kEditorUndoSilence:
        return cutFrames(undoFrames_);
    case kEditorUndoNone:
        break;
    }
    return false;
}

void CEditorFiles::fixOneSidedChannel() {
    // A channel that is silent where the other one sounds (a mono recording on one side)
    // takes the other's samples.
    std::uint64_t loudLeft = 0, loudRight = 0;
    std::uint32_t* data = entry_.samples.data();
    for (std::uint32_t i = 0; i < entry_.frames; ++i) {
        loudLeft += std::abs(editorSample(data[i], 0)) > 100;
        loudRight += std::abs(editorSample(data[i], 1)) > 100;
    }
    // A side counts as silent when it has fewer loud samples than a hundredth of the other side's:
    // with 5000 on the right, fewer than 50 on the left. If both counts are below 100, the integer
    // division gives 0 and neither test can hold, so a nearly silent file stays as it is.
    if (loudLeft < loudRight / 100) {
        for (std::uint32_t i = 0; i < entry_.frames; ++i)
            data[i] = editorFrame(editorSample(data[i], 1), editorSample(data[i], 1));
    } else if (loudRight < loudLeft / 100) {
        for (std::uint32_t i = 0; i < entry_.frames; ++i)
            data[i] = editorFrame(editorSample(data[i], 0), editorSample(data[i], 0));
    }
}

double CEditorFiles::peakOfRange(FrameRange range) const {
    // A negative value marks an empty range, which scaleRangeToPeak skips along with a silent one.
    if (range.count == 0)
        return -100000.0;
    int loudest = 0;
    const std::uint32_t* data = entry_.samples.data();
    for (std::uint32_t i = range.first; i < range.first + range.count; ++i)
        loudest = std::max({loudest, std::abs(int{editorSample(data[i], 0)}),
                            std::abs(int{editorSample(data[i], 1)})});
    return loudest / 32767.0;
}

void CEditorFiles::scaleRangeToPeak(FrameRange range, double target) {
    const double peak = peakOfRange(range);
    if (peak <= 0.0)
        return;
    // One factor for both channels keeps their balance: a peak of 0.25 with a target of 0.5
    // doubles each sample. The target must not exceed 1, or the loudest samples would no longer
    // fit 16 bits.
    const double factor = target / peak;
    std::uint32_t* data = entry_.samples.data();
    auto scaled = [factor](std::int16_t sample) {
        return static_cast<std::int16_t>(std::trunc(sample / 32767.0 * factor * 32767.0));
    };
    for (std::uint32_t i = range.first; i < range.first + range.count; ++i)
        data[i] = editorFrame(scaled(editorSample(data[i], 0)), scaled(editorSample(data[i], 1)));
}

bool CEditorFiles::levelSelection() {
    if (entry_.frames == 0)
        return false;
    fixOneSidedChannel();
    // Without a selection the whole file is levelled, and it stays selected afterwards.
    if (!entry_.hasSelection()) {
        entry_.selectionStart = 0.0;
        entry_.selectionEnd = 1.0;
    }
    scaleRangeToPeak(selectedFrames(), 0.5);
    // The whole summary is rebuilt, not just the selected part, because the channel copy above may
    // have changed frames anywhere in the file.
    framesChanged(0);
    return true;
}

void CEditorFiles::getColumnRange(int columns, double x, int channel, double& min,
                                  double& max) const {
    // Set before the checks, so an empty file or a column past the end reads as a flat line.
    min = max = 0.0;
    const std::uint32_t n = entry_.frames;
    if (n == 0 || columns <= 0)
        return;
    const std::uint64_t firstVisible = editorFrameOf(entry_.viewStart, n);
    const std::uint64_t lastVisible =
        std::max<std::uint64_t>(editorFrameOf(entry_.viewEnd, n), firstVisible);
    const std::uint64_t span = lastVisible - firstVisible + 1;
    // Frames per column, rounded to the nearest whole number and at least 1: 1000 visible frames
    // on 300 columns give 3, and on 400 columns 2.5 is rounded up to 3.
    const auto step = std::max<std::uint64_t>(
        1, static_cast<std::uint64_t>(std::floor(static_cast<double>(span) / columns + 0.5)));
    // Columns start on multiples of step, so that they keep their frames while the view
    // scrolls; the last column stays on the last visible frame.
    std::uint64_t first = std::min(
        static_cast<std::uint64_t>(std::floor(static_cast<double>(span) * x)) + firstVisible,
        lastVisible);
    // With a step of 10, a view that starts at frame 1003 and one that starts at 1007 both begin
    // their first column at 1000. Without this, the peaks would flicker while scrolling.
    first -= first % step;
    if (first >= n)
        return;
    const std::uint64_t last = std::min<std::uint64_t>(first + step - 1, n - 1);
    int lo = 0, hi = 0;
    summary_.range(entry_.samples.data(), static_cast<std::uint32_t>(first),
                   static_cast<std::uint32_t>(last), channel, lo, hi);
    // A sample of -32768 divided by 32767 is slightly below -1; the limit keeps it inside the
    // channel's half.
    min = std::max(lo / 32767.0, -1.0);
    max = std::min(hi / 32767.0, 1.0);
}
