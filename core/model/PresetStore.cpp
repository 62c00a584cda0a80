#include "core/model/PresetStore.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>

#include "core/base/FileMoves.h"
#include "core/base/Folders.h"
#include "core/base/Version.h"
#include "core/model/AtomicFile.h"
#include "core/model/Segment.h"
#include "core/model/Segments.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kExtension = ".orvp";

bool endsWithExtension(const std::string& text) {
    std::size_t length = std::strlen(kExtension);
    if (text.size() < length)
        return false;
    return std::equal(text.end() - length, text.end(), kExtension, [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

} // namespace

bool isValidPresetName(const std::string& name) {
    return std::none_of(name.begin(), name.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return c == '/' || byte < 0x20 || byte == 0x7F;
    });
}

void CPresetStore::init(const std::vector<std::string>& categoryNames) {
    categories_ = categoryNames;
    scanFolder();
}

std::string CPresetStore::getFolder() const {
    return folder_.empty() ? getDocumentsFolder() + "/My Presets" : folder_;
}

bool CPresetStore::isCategory(int category) const {
    return category >= 0 && category < static_cast<int>(categories_.size());
}

bool CPresetStore::fail(const std::string& text) {
    lastError_ = text;
    return false;
}

bool CPresetStore::parseFileTitle(const std::string& fileName, std::string& category,
                                  std::string& name) {
    if (fileName.empty() || fileName[0] != '[')
        return false;
    std::size_t close = fileName.find(']');
    if (close == std::string::npos)
        return false;
    std::string rest = close + 2 <= fileName.size() ? fileName.substr(close + 2) : std::string();
    if (!endsWithExtension(rest))
        return false;
    category = fileName.substr(1, close - 1);
    name = rest.substr(0, rest.size() - std::strlen(kExtension));
    return true;
}

void CPresetStore::scanFolder() {
    lists_.assign(categories_.size(), {});
    std::error_code error;
    fs::directory_iterator it(getFolder(), error);
    if (error)
        return;
    std::vector<std::string> fileNames;
    for (const fs::directory_entry& entry : it) {
        std::error_code typeError;
        if (entry.is_regular_file(typeError))
            fileNames.push_back(entry.path().filename().string());
    }
    // Folder order is arbitrary; sorted names keep the lists the same from run to run.
    std::sort(fileNames.begin(), fileNames.end());
    for (const std::string& fileName : fileNames) {
        if (!endsWithExtension(fileName))
            continue;
        std::string category;
        std::string name;
        if (!parseFileTitle(fileName, category, name) || name.empty())
            continue;
        auto found = std::find(categories_.begin(), categories_.end(), category);
        if (found != categories_.end())
            lists_[found - categories_.begin()].push_back({name});
    }
}

std::string CPresetStore::getPresetPath(int category, const std::string& name) const {
    std::string path =
        getFolder() + "/[" + (isCategory(category) ? categories_[category] : "") + "]";
    if (!name.empty())
        path += " " + name;
    return path + kExtension;
}

void CPresetStore::getNames(int category, std::vector<CSegmentPreset>& names) const {
    names.clear();
    if (isCategory(category) && category < static_cast<int>(lists_.size()))
        names = lists_[category];
}

int CPresetStore::findName(int category, const std::string& name) const {
    if (!isCategory(category) || category >= static_cast<int>(lists_.size()))
        return -1;
    const auto& list = lists_[category];
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

bool CPresetStore::writePreset(int category, const std::string& name, CSegment& segment,
                               bool replace) {
    if (!isCategory(category))
        return fail("The preset category is unknown.");
    if (!isValidPresetName(name))
        return fail("A preset name cannot hold \"/\" or control characters.");
    std::error_code folderError;
    fs::create_directories(getFolder(), folderError);
    CArchive ar;
    ar.setDocumentVersion(kProgramBuild);
    if (contextSource_) {
        CArchiveContext context = contextSource_();
        ar.context().sessionLength = context.sessionLength;
        ar.context().sampleRate = context.sampleRate;
    }
    ar << kPresetFileMagic << static_cast<std::int32_t>(kProgramBuild) << categories_[category];
    segment.Serialize(ar);
    std::string error;
    if (!writeFileAtomically(getPresetPath(category, name), ar.bytes(), error, replace))
        return fail(error);
    return true;
}

bool CPresetStore::presetFileExists(int category, const std::string& name) const {
    std::error_code error;
    return isCategory(category) && fs::exists(getPresetPath(category, name), error);
}

bool CPresetStore::addPreset(int category, const std::string& name, CSegment& segment) {
    if (!writePreset(category, name, segment, false))
        return false;
    if (category < static_cast<int>(lists_.size()))
        lists_[category].push_back({name});
    return true;
}

bool CPresetStore::updatePreset(int category, const std::string& name, CSegment& segment) {
    if (findName(category, name) < 0)
        return fail("The preset is not listed.");
    return writePreset(category, name, segment);
}

bool CPresetStore::readPreset(int category, const std::string& name, CSegment& segment) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!readFileBytes(getPresetPath(category, name), bytes, error, kMaxPresetFileBytes))
        return fail(error);
    return readPresetFrom(category, std::move(bytes), segment);
}

bool CPresetStore::readPresetFrom(int category, std::vector<std::uint8_t> bytes,
                                  CSegment& segment) {
    if (!isCategory(category) || segment.getType() != category)
        return fail("The preset belongs to another kind of segment.");
    CArchive ar(std::move(bytes));
    if (contextSource_)
        ar.context() = contextSource_();
    try {
        std::uint32_t magic = 0;
        ar >> magic;
        if (magic != kPresetFileMagic)
            return fail("The file is not a segment preset.");
        std::int32_t version = ar.readInt32();
        if (version > kProgramBuild)
            return fail("ORVEN software is older than the ORVEN preset file.");
        ar.setDocumentVersion(version);
        std::string storedCategory;
        ar >> storedCategory;
        if (storedCategory != categories_[category])
            return fail("The preset belongs to another kind of segment.");
        // Read into a segment of its own, so that a damaged preset changes nothing.
        std::unique_ptr<CSegment> preset = CSegments::createSegment(category);
        if (!preset)
            return fail("This kind of segment cannot be read.");
        preset->Serialize(ar);
        double start = segment.start;
        double end = segment.end;
        segment.copyFrom(*preset);
        segment.secondText = preset->secondText;
        segment.start = start;
        segment.end = end;
        return true;
    } catch (const CArchiveException& e) {
        return fail(e.what());
    } catch (const std::bad_alloc&) {
        return fail(CArchive::getBadFormatText());
    }
}

bool CPresetStore::removePreset(int category, const std::string& name) {
    int index = findName(category, name);
    if (index < 0)
        return fail("The preset is not listed.");
    lists_[category].erase(lists_[category].begin() + index);
    std::error_code error;
    if (!fs::remove(getPresetPath(category, name), error))
        return fail("The preset file could not be deleted.");
    return true;
}

bool CPresetStore::renamePreset(int category, const std::string& oldName,
                                const std::string& newName) {
    int index = findName(category, oldName);
    if (index < 0)
        return fail("The preset is not listed.");
    if (newName == oldName)
        return true;
    if (newName.empty() || !isValidPresetName(newName))
        return fail("A preset name cannot be empty or hold \"/\" or control characters.");
    if (std::error_code error =
            renameNoReplace(getPresetPath(category, oldName), getPresetPath(category, newName)))
        return fail("The preset could not be renamed (" + error.message() + ").");
    lists_[category][index].name = newName;
    return true;
}

bool CPresetStore::writeClipboard(CSegment& segment) {
    return writePreset(segment.getType(), "", segment);
}

bool CPresetStore::readClipboard(CSegment& segment) {
    return readPreset(segment.getType(), "", segment);
}
