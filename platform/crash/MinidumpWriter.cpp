#include "platform/crash/MinidumpWriter.h"

#include "platform/crash/MinidumpFormat.h"
#include "platform/crash/ProcMaps.h"

#include <cpuid.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#if !defined(__x86_64__)
#error "The minidump writer records x86-64 registers only."
#endif

namespace platform::crash {
namespace {

using namespace mdmp;

// Below the stack pointer a leaf function may still keep data.
constexpr uint64_t kRedZone = 128;
constexpr uint64_t kMaxStackBytes = 1024 * 1024;
constexpr size_t kMaxModules = 1024;
constexpr size_t kMaxBuildId = 32;

struct MachineInfo {
    uint8_t processors = 1;
    uint32_t vendorId[3] = {};
    uint32_t versionInformation = 0;
    uint32_t featureInformation = 0;
    uint32_t kernelVersion[3] = {};
    char description[512] = {};
};
MachineInfo g_machine;

struct ModuleInfo {
    uint64_t base;
    uint64_t end;
    uint32_t nameOffset;
    uint32_t buildIdSize;
    uint8_t buildId[kMaxBuildId];
};
ModuleInfo g_modules[kMaxModules];
char g_namePool[256 * 1024];
uint8_t g_chunk[64 * 1024];

// Reads memory of this process through the kernel, which fails cleanly on pages that are
// gone instead of faulting again.
bool readMemory(uint64_t address, void* out, size_t size) {
    iovec local{out, size};
    iovec remote{reinterpret_cast<void*>(address), size};
    return ::syscall(SYS_process_vm_readv, ::getpid(), &local, 1, &remote, 1, 0) ==
           static_cast<long>(size);
}

class DumpFile {
public:
    explicit DumpFile(int fd) : fd_(fd) {}

    uint32_t position() const { return position_; }
    bool ok() const { return ok_; }

    void write(const void* data, size_t size) {
        const char* p = static_cast<const char*>(data);
        while (ok_ && size > 0) {
            const long n = ::syscall(SYS_write, fd_, p, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                ok_ = false;
                return;
            }
            p += n;
            size -= size_t(n);
            position_ += uint32_t(n);
        }
    }

    void writeAt(uint32_t offset, const void* data, size_t size) {
        if (ok_ && ::syscall(SYS_pwrite64, fd_, data, size, long(offset)) != long(size))
            ok_ = false;
    }

    void align() {
        static const char zeros[4] = {};
        if (position_ % 4)
            write(zeros, 4 - position_ % 4);
    }

    template <typename T> LocationDescriptor put(const T& record) {
        align();
        LocationDescriptor where{sizeof(T), position_};
        write(&record, sizeof(T));
        return where;
    }

private:
    int fd_;
    uint32_t position_ = 0;
    bool ok_ = true;
};

// The UTF-16 length of UTF-8 text; bytes that are not valid UTF-8 count as one unit each.
template <typename Sink> void forEachUtf16(const char* text, Sink sink) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        uint32_t code = *p;
        int extra = code >= 0xf0 ? 3 : code >= 0xe0 ? 2 : code >= 0xc0 ? 1 : 0;
        if (code >= 0x80 && code < 0xc0)
            extra = 0;
        if (extra) {
            code &= 0x3fu >> extra;
            for (int i = 1; i <= extra; ++i) {
                if ((p[i] & 0xc0) != 0x80) {
                    extra = 0;
                    code = *p;
                    break;
                }
                code = (code << 6) | (p[i] & 0x3f);
            }
        }
        p += 1 + extra;
        if (code >= 0x10000) {
            code -= 0x10000;
            sink(uint16_t(0xd800 + (code >> 10)));
            sink(uint16_t(0xdc00 + (code & 0x3ff)));
        } else {
            sink(uint16_t(code));
        }
    }
}

// A length-prefixed UTF-16 string with its terminating NUL; returns its offset.
uint32_t writeString(DumpFile& file, const char* text) {
    uint32_t units = 0;
    forEachUtf16(text, [&](uint16_t) { ++units; });
    file.align();
    const uint32_t rva = file.position();
    const uint32_t bytes = units * 2;
    file.write(&bytes, sizeof(bytes));
    uint16_t buffer[256];
    size_t count = 0;
    forEachUtf16(text, [&](uint16_t unit) {
        buffer[count++] = unit;
        if (count == 256) {
            file.write(buffer, sizeof(buffer));
            count = 0;
        }
    });
    buffer[count++] = 0;
    file.write(buffer, count * 2);
    return rva;
}

// Copies a file such as /proc/self/maps into the dump as one stream.
LocationDescriptor copyFile(DumpFile& file, const char* path) {
    file.align();
    LocationDescriptor where{0, file.position()};
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return where;
    for (;;) {
        const ssize_t n = ::read(fd, g_chunk, sizeof(g_chunk));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        file.write(g_chunk, size_t(n));
        where.dataSize += uint32_t(n);
    }
    ::close(fd);
    return where;
}

// Copies [start, end) of this process into the dump; stops at the first unreadable chunk.
LocationDescriptor copyMemory(DumpFile& file, uint64_t start, uint64_t end) {
    file.align();
    LocationDescriptor where{0, file.position()};
    for (uint64_t at = start; at < end;) {
        const size_t size = size_t(std::min<uint64_t>(sizeof(g_chunk), end - at));
        if (!readMemory(at, g_chunk, size))
            break;
        file.write(g_chunk, size);
        where.dataSize += uint32_t(size);
        at += size;
    }
    return where;
}

uint32_t buildIdOf(uint64_t base, uint64_t firstMappingEnd, uint8_t* out) {
    Elf64_Ehdr header;
    if (!readMemory(base, &header, sizeof(header)) ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_phentsize != sizeof(Elf64_Phdr) ||
        header.e_phnum > 256)
        return 0;
    Elf64_Phdr phdrs[256];
    const uint64_t phdrAddress = base + header.e_phoff;
    if (phdrAddress + header.e_phnum * sizeof(Elf64_Phdr) > firstMappingEnd ||
        !readMemory(phdrAddress, phdrs, header.e_phnum * sizeof(Elf64_Phdr)))
        return 0;
    uint64_t bias = base;
    for (int i = 0; i < header.e_phnum; ++i) {
        if (phdrs[i].p_type == PT_LOAD && phdrs[i].p_offset == 0) {
            bias = base - (phdrs[i].p_vaddr & ~uint64_t(0xfff));
            break;
        }
    }
    for (int i = 0; i < header.e_phnum; ++i) {
        if (phdrs[i].p_type != PT_NOTE || phdrs[i].p_memsz > sizeof(g_chunk))
            continue;
        const size_t size = size_t(phdrs[i].p_memsz);
        if (!readMemory(bias + phdrs[i].p_vaddr, g_chunk, size))
            continue;
        for (size_t at = 0; at + sizeof(Elf64_Nhdr) <= size;) {
            Elf64_Nhdr note;
            std::memcpy(&note, g_chunk + at, sizeof(note));
            const size_t name = at + sizeof(note);
            const size_t desc = name + ((note.n_namesz + 3) & ~3u);
            const size_t next = desc + ((note.n_descsz + 3) & ~3u);
            if (next > size)
                break;
            if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 &&
                std::memcmp(g_chunk + name, "GNU", 4) == 0 && note.n_descsz <= kMaxBuildId) {
                std::memcpy(out, g_chunk + desc, note.n_descsz);
                return note.n_descsz;
            }
            at = next;
        }
    }
    return 0;
}

// ELF files mapped into the process: the mapping at file offset 0 is the image's base,
// the following mappings of the same file extend it.
size_t collectModules() {
    size_t count = 0;
    size_t poolUsed = 0;
    ProcMapsReader reader;
    MapsEntry entry;
    while (reader.next(entry)) {
        if (entry.path[0] != '/' || std::strncmp(entry.path, "/dev/", 5) == 0)
            continue;
        ModuleInfo* last = count ? &g_modules[count - 1] : nullptr;
        if (last && std::strcmp(g_namePool + last->nameOffset, entry.path) == 0 &&
            entry.start >= last->end) {
            last->end = entry.end;
            continue;
        }
        if (entry.offset != 0 || !entry.readable || count == kMaxModules)
            continue;
        char magic[SELFMAG];
        if (!readMemory(entry.start, magic, SELFMAG) || std::memcmp(magic, ELFMAG, SELFMAG) != 0)
            continue;
        const size_t length = std::strlen(entry.path) + 1;
        if (poolUsed + length > sizeof(g_namePool))
            break;
        ModuleInfo& module = g_modules[count++];
        module.base = entry.start;
        module.end = entry.end;
        module.nameOffset = uint32_t(poolUsed);
        std::memcpy(g_namePool + poolUsed, entry.path, length);
        poolUsed += length;
        module.buildIdSize = buildIdOf(entry.start, entry.end, module.buildId);
    }
    return count;
}

ContextAmd64 contextOf(const CrashContext& crash) {
    ContextAmd64 context{};
    if (!crash.hasRegisters)
        return context;
    const greg_t* r = crash.registers.uc_mcontext.gregs;
    context.contextFlags = kContextControl | kContextInteger | kContextSegments;
    context.rax = uint64_t(r[REG_RAX]);
    context.rcx = uint64_t(r[REG_RCX]);
    context.rdx = uint64_t(r[REG_RDX]);
    context.rbx = uint64_t(r[REG_RBX]);
    context.rsp = uint64_t(r[REG_RSP]);
    context.rbp = uint64_t(r[REG_RBP]);
    context.rsi = uint64_t(r[REG_RSI]);
    context.rdi = uint64_t(r[REG_RDI]);
    context.r8 = uint64_t(r[REG_R8]);
    context.r9 = uint64_t(r[REG_R9]);
    context.r10 = uint64_t(r[REG_R10]);
    context.r11 = uint64_t(r[REG_R11]);
    context.r12 = uint64_t(r[REG_R12]);
    context.r13 = uint64_t(r[REG_R13]);
    context.r14 = uint64_t(r[REG_R14]);
    context.r15 = uint64_t(r[REG_R15]);
    context.rip = uint64_t(r[REG_RIP]);
    context.eflags = uint32_t(r[REG_EFL]);
    const uint64_t segments = uint64_t(r[REG_CSGSFS]);
    context.cs = uint16_t(segments);
    context.gs = uint16_t(segments >> 16);
    context.fs = uint16_t(segments >> 32);
    context.ss = uint16_t(segments >> 48);
    if (crash.hasFloatState) {
        static_assert(sizeof(crash.floatState) == sizeof(context.fltSave));
        std::memcpy(context.fltSave, &crash.floatState, sizeof(context.fltSave));
        context.mxCsr = crash.floatState.mxcsr;
        context.contextFlags |= kContextFloatingPoint;
    }
    return context;
}

LocationDescriptor writeSystemInfo(DumpFile& file) {
    const uint32_t description = writeString(file, g_machine.description);
    SystemInfo info{};
    info.processorArchitecture = kCpuArchitectureAmd64;
    info.numberOfProcessors = g_machine.processors;
    info.majorVersion = g_machine.kernelVersion[0];
    info.minorVersion = g_machine.kernelVersion[1];
    info.buildNumber = g_machine.kernelVersion[2];
    info.platformId = kPlatformLinux;
    info.csdVersionRva = description;
    std::memcpy(info.vendorId, g_machine.vendorId, sizeof(info.vendorId));
    info.versionInformation = g_machine.versionInformation;
    info.featureInformation = g_machine.featureInformation;
    return file.put(info);
}

LocationDescriptor writeModuleList(DumpFile& file) {
    const size_t count = collectModules();
    uint32_t nameRva[kMaxModules];
    LocationDescriptor cvRecord[kMaxModules];
    for (size_t i = 0; i < count; ++i) {
        nameRva[i] = writeString(file, g_namePool + g_modules[i].nameOffset);
        cvRecord[i] = {};
        if (g_modules[i].buildIdSize) {
            file.align();
            cvRecord[i] = {uint32_t(4 + g_modules[i].buildIdSize), file.position()};
            file.write(&kCvSignatureElfBuildId, 4);
            file.write(g_modules[i].buildId, g_modules[i].buildIdSize);
        }
    }
    file.align();
    LocationDescriptor where{uint32_t(4 + count * sizeof(Module)), file.position()};
    const uint32_t number = uint32_t(count);
    file.write(&number, sizeof(number));
    for (size_t i = 0; i < count; ++i) {
        Module module{};
        module.baseOfImage = g_modules[i].base;
        module.sizeOfImage = uint32_t(g_modules[i].end - g_modules[i].base);
        module.moduleNameRva = nameRva[i];
        module.cvRecord = cvRecord[i];
        file.write(&module, sizeof(module));
    }
    return where;
}

} // namespace

void prepareMinidumpWriter() {
    const long processors = ::sysconf(_SC_NPROCESSORS_ONLN);
    g_machine.processors = uint8_t(std::clamp(processors, 1L, 255L));
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(0, &eax, &ebx, &ecx, &edx)) {
        g_machine.vendorId[0] = ebx;
        g_machine.vendorId[1] = edx;
        g_machine.vendorId[2] = ecx;
    }
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
        g_machine.versionInformation = eax;
        g_machine.featureInformation = edx;
    }
    utsname names{};
    if (::uname(&names) == 0) {
        const char* p = names.release;
        for (uint32_t& part : g_machine.kernelVersion) {
            uint32_t value = 0;
            while (*p >= '0' && *p <= '9')
                value = value * 10 + uint32_t(*p++ - '0');
            part = value;
            while (*p && (*p < '0' || *p > '9'))
                ++p;
        }
        const char* pieces[] = {names.sysname, " ", names.release, " ",
                                names.version, " ", names.machine};
        size_t used = 0;
        for (const char* piece : pieces) {
            const size_t length =
                std::min(std::strlen(piece), sizeof(g_machine.description) - 1 - used);
            std::memcpy(g_machine.description + used, piece, length);
            used += length;
        }
        g_machine.description[used] = 0;
    }
}

bool writeMinidump(int fd, const CrashContext& crash) {
    DumpFile file(fd);
    constexpr uint32_t kStreams = 7;
    Header header{kSignature, kVersion, kStreams, sizeof(Header), 0, 0, 0};
    header.timeDateStamp = uint32_t(::time(nullptr));
    file.write(&header, sizeof(header));
    Directory directory[kStreams] = {};
    file.write(directory, sizeof(directory));

    directory[0] = {kSystemInfoStream, writeSystemInfo(file)};

    const ContextAmd64 context = contextOf(crash);
    const LocationDescriptor contextWhere = file.put(context);

    // The crashed thread's stack, from just below its stack pointer to the top of its mapping.
    MemoryDescriptor stack{};
    MapsEntry mapping;
    bool found = crash.hasRegisters && findMapping("/proc/self/maps", context.rsp, mapping);
    // A stack overflow can leave the pointer in the guard page below the stack proper.
    if (found && !mapping.readable)
        found = findMapping("/proc/self/maps", mapping.end, mapping) && mapping.readable;
    if (found) {
        const uint64_t start = std::max(mapping.start, context.rsp - kRedZone);
        const uint64_t end = std::min(mapping.end, start + kMaxStackBytes);
        stack.startOfMemoryRange = start;
        stack.memory = copyMemory(file, start, end);
    }

    Thread thread{};
    thread.threadId = uint32_t(crash.threadId);
    thread.stack = stack;
    thread.threadContext = contextWhere;
    file.align();
    directory[1] = {kThreadListStream, {4 + sizeof(Thread), file.position()}};
    const uint32_t one = 1;
    file.write(&one, sizeof(one));
    file.write(&thread, sizeof(thread));

    file.align();
    const uint32_t ranges = stack.memory.dataSize ? 1 : 0;
    directory[2] = {kMemoryListStream,
                    {uint32_t(4 + ranges * sizeof(MemoryDescriptor)), file.position()}};
    file.write(&ranges, sizeof(ranges));
    if (ranges)
        file.write(&stack, sizeof(stack));

    ExceptionStream exception{};
    exception.threadId = uint32_t(crash.threadId);
    exception.exceptionRecord.exceptionCode = uint32_t(crash.signal);
    exception.exceptionRecord.exceptionFlags = uint32_t(crash.code);
    exception.exceptionRecord.exceptionAddress = crash.faultAddress;
    exception.threadContext = contextWhere;
    directory[3] = {kExceptionStream, file.put(exception)};

    directory[4] = {kModuleListStream, writeModuleList(file)};
    directory[5] = {kLinuxMapsStream, copyFile(file, "/proc/self/maps")};
    directory[6] = {kLinuxProcStatusStream, copyFile(file, "/proc/self/status")};

    file.writeAt(sizeof(Header), directory, sizeof(directory));
    return file.ok();
}

} // namespace platform::crash
