#include "core/model/OrvenDoc.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <new>

#include "core/base/Random.h"
#include "core/model/Archive.h"
#include "core/model/AtomicFile.h"

namespace {

constexpr const char* kInvalidSessionText = "Invalid ORVEN file.";
constexpr double kDefaultBrainwaveLevel = 0.039039039039039033; // 4 Hz
constexpr double kDefaultBilateralLevel = 0.04920767306088407;  // 60 per minute
constexpr double kDefaultMasterLevel = 0.5;                     // unity gain

// Blocks of files older than 6000 that nothing reads any more.
void skipOldLeadingBlock(CArchive& ar) {
    int count = ar.readRecordCount(17);
    for (int i = 0; i < count; ++i) {
        std::string ignored;
        ar >> ignored;
        ar.skip(16);
    }
}

void skipOldTrailingBlock(CArchive& ar) {
    ar.skip(4);
    int count = ar.readRecordCount(16);
    ar.skip(static_cast<std::size_t>(count) * 16);
}

} // namespace

std::string ensureOrvExtension(const std::string& path) {
    static const std::string extension = ".orv";
    bool hasExtension =
        path.size() >= extension.size() &&
        std::equal(path.end() - extension.size(), path.end(), extension.begin(),
                   [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    return hasExtension ? path : path + extension;
}

COrvenDoc::COrvenDoc() {
    audioOptions.load();
    presets.setContextSource([this] { return getArchiveContext(); });
    resetGlobalGraphs();
}

CArchiveContext COrvenDoc::getArchiveContext() const {
    CArchiveContext context;
    context.documentVersion = version;
    context.sessionLength = length;
    context.sampleRate = audioOptions.getSampleRate();
    return context;
}

void COrvenDoc::showMessage(const std::string& text, const std::string& details) const {
    if (ui_.showMessage)
        ui_.showMessage(kSessionFileCaption, text, details);
}

void COrvenDoc::assertStopped() const {
    assert(!tracks.isUsedByRun() && "session replaced while a mixer run uses it");
}

void COrvenDoc::resetGlobalGraphs() {
    brainwaveCurve.setConstant(kDefaultBrainwaveLevel);
    bilateralCurve.setConstant(kDefaultBilateralLevel);
    masterCurve.setConstant(kDefaultMasterLevel);
}

bool COrvenDoc::OnNewDocument() {
    assertStopped();
    seedRandom();
    length = startupDone ? kNewSessionLength : 0;
    tracks.createDefaultTracks();
    notes.clear();
    resetGlobalGraphs();
    isPlaying = false;
    isPaused = false;
    cursorPosition = 0.0;
    pausePosition = 0.0;
    hoverPosition = -1.0;
    version = 0;
    videoPath.clear();
    if (ui_.resetViews)
        ui_.resetViews();
    title_ = kUntitledTitle;
    pathName_.clear();
    modified_ = false;
    return true;
}

bool COrvenDoc::OnOpenDocument(const std::string& path) {
    if (!OnNewDocument())
        return false;
    std::vector<std::uint8_t> bytes;
    std::string error;
    bool notAFile = false;
    if (!readFileBytes(path, bytes, error, kMaxSessionFileBytes, &notAFile)) {
        // What is no regular file of a session's size cannot be a session.
        showMessage(notAFile ? kInvalidSessionText : error);
        return false;
    }
    CArchive ar(std::move(bytes));
    ar.context() = getArchiveContext();
    try {
        Serialize(ar);
    } catch (const CSessionFileError& e) {
        version = 0; // still the new session
        showMessage(e.what(), e.details());
        return false;
    } catch (const CArchiveException& e) {
        version = 0;
        showMessage(e.what());
        return false;
    }
    if (ui_.resetViews)
        ui_.resetViews();
    modified_ = false;
    return true;
}

bool COrvenDoc::OnSaveDocument(const std::string& path) {
    std::string target = ensureOrvExtension(path);
    CArchive ar;
    ar.context() = getArchiveContext();
    Serialize(ar);
    std::string error;
    if (!writeFileAtomically(target, ar.bytes(), error)) {
        showMessage(error);
        return false;
    }
    modified_ = false;
    return true;
}

void COrvenDoc::ensureSessionExtension() {
    if (!pathName_.empty())
        pathName_ = ensureOrvExtension(pathName_);
}

void COrvenDoc::Serialize(CArchive& ar) {
    if (ar.isStoring()) {
        storeSession(ar);
        return;
    }
    try {
        loadSession(ar);
    } catch (const std::bad_alloc&) {
        // A file that needs more memory than there is gets the damaged file's message.
        CArchive::throwBadFormat();
    }
}

void COrvenDoc::storeSession(CArchive& ar) {
    version = kProgramVersion;
    ar.setDocumentVersion(kProgramVersion);
    ar.context().sessionLength = length;
    ar << kSessionFileMagic << static_cast<std::int32_t>(version)
       << static_cast<std::int32_t>(length);
    tracks.Serialize(ar);
    brainwaveCurve.Serialize(ar);
    bilateralCurve.Serialize(ar);
    masterCurve.Serialize(ar);
    ar << notes << videoPath;
    tracks.fitFileSegments(length);
    version = kProgramVersion;
}

void COrvenDoc::loadSession(CArchive& ar) {
    assertStopped();
    std::uint32_t magic = 0;
    ar >> magic;
    if (magic != kSessionFileMagic)
        throw CSessionFileError(kInvalidSessionText);
    version = ar.readInt32();
    ar.setDocumentVersion(version);
    if (version > kProgramVersion)
        throw CSessionFileError("ORVEN software is older than the ORVEN session file.");
    if (version < 500 || (version >= 6000 && version <= 6026))
        throw CSessionFileError("The version of the session file is too old.",
                                "You can still use this session file with the old ORVEN "
                                "software.");
    std::int32_t storedLength = ar.readInt32();
    if (storedLength < kMinSessionLength || storedLength > kMaxSessionLength)
        CArchive::throwBadFormat();
    length = storedLength;
    ar.context().sessionLength = length;
    bool old = version < 6000;
    if (old)
        skipOldLeadingBlock(ar);
    tracks.Serialize(ar);
    if (old) {
        skipOldTrailingBlock(ar);
        skipOldTrailingBlock(ar);
    }
    brainwaveCurve.Serialize(ar);
    bilateralCurve.Serialize(ar);
    masterCurve.Serialize(ar);
    ar >> notes;
    videoPath.clear();
    if (version >= 6040)
        ar >> videoPath;
    tracks.fitFileSegments(length);
    version = kProgramVersion;
}
