#include "online/SoftwareUpdater.h"

#include "core/base/FileDescriptor.h"
#include "core/base/Folders.h"
#include "online/OrvenUpdateDlg.h"
#include "online/PrivateFolder.h"
#include "online/ProgramStart.h"
#include "online/UpdateSignature.h"
#include "online/WebService.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <filesystem>

namespace {

constexpr const char* kVersionTag = "<meta name=\"softwareVersion\" content=\"";
// Versions are two 8-bit numbers.
constexpr int kMaxVersionNumber = 255;

const char* parseNumber(const char* at, const char* end, int& value) {
    const auto [next, error] = std::from_chars(at, end, value);
    if (error != std::errc() || next == at || value < 0 || value > kMaxVersionNumber)
        return nullptr;
    return next;
}

} // namespace

CSoftwareUpdater::CSoftwareUpdater() : CSoftwareUpdater(Options{}) {}

CSoftwareUpdater::CSoftwareUpdater(Options options)
    : m_options(std::move(options)), m_folder(getTempFolder()),
      m_folderReady(remakePrivateFolder(m_folder)), m_http(std::make_unique<CHttpSession>()) {}

CSoftwareUpdater::~CSoftwareUpdater() {
    cancel();
    join();
}

bool CSoftwareUpdater::wasJustUpdated(const std::vector<std::string>& arguments) {
    const std::string suffix = "/Updated";
    if (arguments.size() < 2)
        return false;
    const std::string& last = arguments.back();
    return last.size() >= suffix.size() &&
           last.compare(last.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string CSoftwareUpdater::downloadName(int localMajor, int localMinor, int remoteMajor,
                                           int remoteMinor) {
    const std::string version = std::to_string(remoteMajor) + "-" + std::to_string(remoteMinor);
    if (localMajor < remoteMajor)
        return "ORVEN_Studio_" + version + ".exe";
    if (localMajor == remoteMajor && localMinor < remoteMinor)
        return "ORVEN_Studio_Update_" + version + ".exe";
    return {};
}

int CSoftwareUpdater::parseVersionPage(const std::string& page, int& major, int& minor) {
    const size_t tag = page.find(kVersionTag);
    if (tag == std::string::npos)
        return kNoVersion;
    const char* at = page.data() + tag + std::char_traits<char>::length(kVersionTag);
    const char* end = page.data() + page.size();
    int foundMajor = 0, foundMinor = 0;
    at = parseNumber(at, end, foundMajor);
    if (!at || at == end || *at != '.')
        return kNoVersion;
    at = parseNumber(at + 1, end, foundMinor);
    if (!at || at == end || *at != '"')
        return kNoVersion;
    major = foundMajor;
    minor = foundMinor;
    return 0;
}

int CSoftwareUpdater::getRemoteVersion(int& major, int& minor, bool quick) {
    const std::string address = getWhatsNewUrl();
    // Without a base address nothing is asked.
    if (address.empty())
        return kFailed;
    std::string page;
    const int result = m_http->getString(address, &page, quick);
    if (result != 0)
        return result;
    return parseVersionPage(page, major, minor);
}

int CSoftwareUpdater::getRemoteVersionAside(int& major, int& minor, bool quick) {
    if (!m_options.runAside)
        return getRemoteVersion(major, minor, quick);
    int result = kFailed;
    m_options.runAside([&] { result = getRemoteVersion(major, minor, quick); });
    return result;
}

int CSoftwareUpdater::checkForUpdate(int major, int minor, bool quick) {
    if (!m_http->handle())
        return kFailed;
    m_localMajor = major;
    m_localMinor = minor;
    int remoteMajor = 0, remoteMinor = 0;
    if (const int error = getRemoteVersionAside(remoteMajor, remoteMinor, quick); error != 0)
        return error;
    if (downloadName(major, minor, remoteMajor, remoteMinor).empty())
        return kNoUpdate;
    COrvenUpdateDlg dialog(*this);
    dialog.setVersions(major, minor, remoteMajor, remoteMinor);
    dialog.DoModal();
    join();
    return dialog.getResult();
}

void CSoftwareUpdater::setCallbacks(ProgressFunction progress, DoneFunction done, void* context) {
    m_progress = progress;
    m_done = done;
    m_context = context;
}

void CSoftwareUpdater::startDownload() {
    join();
    m_downloading = true;
    m_cancelRequested = false;
    m_expectedTotal = 0;
    m_remaining = 0;
    m_lastReport.reset();
    m_thread = std::thread([this] { runDownload(); });
}

void CSoftwareUpdater::cancel() {
    m_cancelRequested = true;
    m_downloading = false;
}

void CSoftwareUpdater::join() {
    if (m_thread.joinable())
        m_thread.join();
}

void CSoftwareUpdater::runDownload() {
    int remoteMajor = 0, remoteMinor = 0;
    int code = getRemoteVersion(remoteMajor, remoteMinor, false);
    if (code == 0) {
        // The page may have changed since the offer: without a newer version nothing is
        // downloaded and nothing may be started.
        const std::string name = downloadName(m_localMajor, m_localMinor, remoteMajor, remoteMinor);
        code = name.empty() ? kNoUpdate : download(name);
    }
    if (m_progress)
        m_progress(m_context, 0, 0.0);
    if (m_done)
        m_done(m_context, code);
}

int CSoftwareUpdater::download(const std::string& name) {
    if (!m_folderReady)
        return kFailed;
    const std::string path = m_folder + "/" + name;
    const std::string address = getDownloadsUrl() + "/" + name;
    {
        // Made here, new and private, so that the transfer writes into no file but ours.
        CFileDescriptor created(
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (created.get() < 0)
            return kFailed;
    }
    const int code = m_http->downloadFileWithProgress(
        address, path,
        [](void* context, int64_t total, int64_t written) {
            static_cast<CSoftwareUpdater*>(context)->onTransferProgress(total, written);
        },
        this, &m_cancelRequested, kMaxUpdateFileBytes);
    if (code != 0)
        return code;
    std::string signature;
    const int signatureCode = m_http->getString(address + ".sig", &signature, false);
    if (m_cancelRequested)
        return kDeclined;
    if (signatureCode != 0 || signature.size() != kUpdateSignatureBytes) {
        ::unlink(path.c_str());
        return kNotSigned;
    }
    m_downloadName = name;
    m_signature = signature;
    return 0;
}

int CSoftwareUpdater::launchUpdater() {
    if (m_downloadName.empty())
        return kNotSigned;
    const std::string path = m_folder + "/" + m_downloadName;
    if (m_options.beforeLaunch)
        m_options.beforeLaunch(path);
    bool verified = false;
    {
        CFileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        verified =
            file.get() >= 0 && verifyUpdateSignature(file.get(), m_signature, getUpdatePublicKey());
    }
    if (!verified) {
        ::unlink(path.c_str());
        m_downloadName.clear();
        return kNotSigned;
    }
    const std::string updater = updaterPath();
    return startProgram(updater, {updater, path}) ? kUpdaterStarted : kUpdaterNotStarted;
}

std::string CSoftwareUpdater::updaterPath() const {
    std::string folder = m_options.programFolder;
    if (folder.empty()) {
        std::error_code error;
        const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
        if (error)
            return {};
        folder = program.parent_path().string();
    }
    return folder + "/" + kUpdaterName;
}

void CSoftwareUpdater::onTransferProgress(std::int64_t total, std::int64_t written) {
    if (m_expectedTotal == 0 && total > 0) {
        m_expectedTotal = std::uint64_t(total);
        m_remaining = m_expectedTotal;
    }
    onBytesWritten(written > 0 ? std::uint64_t(written) : 0);
}

void CSoftwareUpdater::onBytesWritten(std::uint64_t count) {
    if (m_remaining >= count)
        m_remaining -= count;
    const double fraction =
        m_expectedTotal ? 1.0 - double(m_remaining) / double(m_expectedTotal) : 0.0;
    const std::int64_t at = now();
    if (!m_lastReport)
        m_lastReport = at;
    if (at - *m_lastReport < kProgressIntervalMs)
        return;
    m_lastReport = at;
    if (m_progress)
        m_progress(m_context, m_remaining, fraction);
}

std::int64_t CSoftwareUpdater::now() const {
    if (m_options.clock)
        return m_options.clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
