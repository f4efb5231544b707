// The safe file writer: the target's links followed, then a temporary file in the target's
// folder (unnamed where the system allows, else short-named), written through one large buffer,
// flushed to the disk, named and renamed over the target; in place for what must not be
// replaced.
#include "camview/model/safe_file_writer.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "camview/model/hash_table.h"

namespace camview::detail {

namespace {

// Large enough that a file of hundreds of megabytes takes a few hundred writes.
constexpr std::size_t BUFFER_SIZE = std::size_t{1} << 20;

// As many links as the system itself follows before it gives up with ELOOP.
constexpr int MAX_LINKS = 40;

// The hidden name of a temporary file, before its six random characters.
constexpr std::string_view TEMPORARY_PREFIX = ".camview-";

mode_t defaultFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The folder part of a path, with its final "/"; empty for a name in the working folder.
std::string folderOf(const std::string& path) {
    const std::size_t separator = path.rfind('/');
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

// The path that path names once the symbolic links of its last part are followed; a link that
// leads nowhere names the file it would lead to. False for a loop of links.
bool followLinks(std::string path, std::string& resolved) {
    std::array<char, PATH_MAX> link;
    for (int depth = 0; depth <= MAX_LINKS; ++depth) {
        struct stat status;
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            resolved = std::move(path);
            return true;
        }
        const ssize_t length = readlink(path.c_str(), link.data(), link.size());
        if (length <= 0 || static_cast<std::size_t>(length) == link.size()) {
            errno = length < 0 ? errno : ENAMETOOLONG;
            return false;
        }
        const std::string_view linkText(link.data(), static_cast<std::size_t>(length));
        // A relative link counts from the folder that holds the link.
        std::string next = linkText.front() == '/' ? std::string() : folderOf(path);
        next += linkText;
        // A link of /proc (such as /dev/stdout's, to "pipe:[...]") names no path, yet the
        // system opens what it leads to: such a link is the file to write.
        struct stat target;
        if (lstat(next.c_str(), &target) != 0 && stat(path.c_str(), &target) == 0) {
            resolved = std::move(path);
            return true;
        }
        path = std::move(next);
    }
    errno = ELOOP;
    return false;
}

// The names of the temporary files that exist in the file system and have not yet replaced
// their targets, where a signal handler may read them: a fixed table of lock-free flags and
// character arrays, which removeUnfinishedFiles reads without taking a lock or allocating.
struct PendingName {
    std::atomic<bool> claimed{false};  // a writer owns the slot
    std::atomic<bool> named{false};    // path holds a name to remove
    std::array<char, PATH_MAX> path{};
};
constexpr std::size_t PENDING_SLOTS = 32;
std::array<PendingName, PENDING_SLOTS> pendingNames;

// The slot now holding the name, or -1 when every slot is taken (the name is then only
// removed by its writer).
int claimPendingSlot(const std::string& name) {
    if (name.size() >= PATH_MAX) {
        return -1;
    }
    for (std::size_t slot = 0; slot < PENDING_SLOTS; ++slot) {
        PendingName& pending = pendingNames[slot];
        bool expected = false;
        if (pending.claimed.compare_exchange_strong(expected, true)) {
            std::memcpy(pending.path.data(), name.c_str(), name.size() + 1);
            pending.named.store(true);
            return static_cast<int>(slot);
        }
    }
    return -1;
}

void releasePendingSlot(int slot) {
    if (slot < 0) {
        return;
    }
    PendingName& pending = pendingNames[static_cast<std::size_t>(slot)];
    pending.named.store(false);
    pending.claimed.store(false);
}

// A fresh hidden name in the folder, different on every call and in every process.
std::string temporaryName(const std::string& folder) {
    static std::atomic<std::uint64_t> calls{0};
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // The library's hash steps, so that near inputs give unrelated names.
    std::uint64_t bits = mixHash(mixWord(
        (static_cast<std::uint64_t>(getpid()) << 32) ^ static_cast<std::uint64_t>(now.tv_nsec),
        calls.fetch_add(1)));
    constexpr std::string_view letters =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string name = folder;
    name += TEMPORARY_PREFIX;
    for (int i = 0; i < 6; ++i) {
        name += letters[bits % letters.size()];
        bits /= letters.size();
    }
    return name;
}

// Flushes the folder, so that a rename in it survives a crash. A folder that refuses (some file
// systems do) leaves the file in place all the same.
void syncFolder(const std::string& folder) {
    const int descriptor =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        fsync(descriptor);
        close(descriptor);
    }
}

}  // namespace

SafeFileWriter::SafeFileWriter(std::string targetPath) : target(std::move(targetPath)) {}

SafeFileWriter::~SafeFileWriter() {
    closeDescriptor();
    forgetTemporary();
}

void SafeFileWriter::closeDescriptor() {
    if (descriptor >= 0) {
        close(descriptor);
        descriptor = -1;
    }
}

// Removes the temporary file's name, if it has one, and its entry in the table of pending names.
void SafeFileWriter::forgetTemporary() {
    if (!temporary.empty()) {
        unlink(temporary.c_str());
        temporary.clear();
    }
    releasePendingSlot(pendingSlot);
    pendingSlot = -1;
}

void SafeFileWriter::removeUnfinishedFiles() {
    for (PendingName& pending : pendingNames) {
        if (pending.named.load()) {
            unlink(pending.path.data());
        }
    }
}

bool SafeFileWriter::open() {
    assert(descriptor < 0);
    return openTarget() || fail();
}

bool SafeFileWriter::fail() {
    if (!failure) {
        failure = std::error_code(errno, std::generic_category());
    }
    failed = true;
    return false;
}

// Opens the file to write as open says; on failure errno holds the reason.
bool SafeFileWriter::openTarget() {
    std::string path;
    if (target.empty()) {
        errno = ENOENT;
        return false;
    }
    if (!followLinks(target, path)) {
        return false;
    }
    struct stat existing;
    if (stat(path.c_str(), &existing) != 0) {
        return errno == ENOENT && openTemporary(path, nullptr);
    }
    if (S_ISDIR(existing.st_mode)) {
        errno = EISDIR;
        return false;
    }
    if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        return false;
    }
    if (!S_ISREG(existing.st_mode)) {
        return openInPlace(path, false);
    }
    if (openTemporary(path, &existing)) {
        return true;
    }
    // The folder takes no new file, but the file itself may be written.
    return (errno == EACCES || errno == EPERM) && openInPlace(path, true);
}

bool SafeFileWriter::openTemporary(const std::string& path, const struct stat* existing) {
    const std::string folder = folderOf(path);
    if (!openUnnamedTemporary(folder) && !openNamedTemporary(folder)) {
        return false;
    }
    if (existing != nullptr) {
        // Only root may give a file to another owner; others keep at least the group when they
        // belong to it, and neither refuses the save. Changing the owner clears the set-ID
        // bits, so the mode is set after it.
        [[maybe_unused]] const bool ownerKept =
            fchown(descriptor, existing->st_uid, existing->st_gid) == 0 ||
            fchown(descriptor, static_cast<uid_t>(-1), existing->st_gid) == 0;
    }
    // A temporary file is made private; give it the mode the target had, or the mode a new file
    // gets.
    fchmod(descriptor, existing != nullptr ? existing->st_mode & 07777 : defaultFileMode());
    startWriting(path, true);
    return true;
}

// A file in the folder that has no name until replaceTarget gives it one. False, with errno set
// as making a named file in the folder would set it, where the system or the file system has
// no such files.
bool SafeFileWriter::openUnnamedTemporary(const std::string& folder) {
#ifdef O_TMPFILE
    descriptor =
        ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    unnamed = descriptor >= 0;
    return unnamed;
#else
    static_cast<void>(folder);
    return false;
#endif
}

// A short name of its own beside the target, whatever the target's name, so that a name near
// the file system's limit still leaves room for it. The name is in the table of pending names
// before the file exists, so that a signal at any moment finds it.
bool SafeFileWriter::openNamedTemporary(const std::string& folder) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = temporaryName(folder);
        pendingSlot = claimPendingSlot(name);
        descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (descriptor >= 0) {
            temporary = std::move(name);
            return true;
        }
        const int reason = errno;
        forgetTemporary();
        if (reason != EEXIST) {
            errno = reason;
            return false;
        }
    }
    return false;
}

bool SafeFileWriter::openInPlace(const std::string& path, bool ordinaryFile) {
    // The old text stays until the new one is written over it: finish cuts off what is left of
    // it, so that a save that fails to open its second file has not yet touched the first.
    descriptor = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    inPlace = true;
    startWriting(path, ordinaryFile);
    return true;
}

void SafeFileWriter::startWriting(const std::string& path, bool ordinaryFile) {
    destination = path;
    ordinary = ordinaryFile;
    buffer.resize(BUFFER_SIZE);
    used = 0;
    failed = false;
    written = 0;
    writtenBack = 0;
}

void SafeFileWriter::write(std::string_view text) {
    while (!text.empty()) {
        const std::size_t part = std::min(text.size(), buffer.size() - used);
        std::memcpy(buffer.data() + used, text.data(), part);
        used += part;
        text.remove_prefix(part);
        if (used == buffer.size()) {
            flushBuffer();
        }
    }
}

char* SafeFileWriter::room(std::size_t size) {
    assert(size <= buffer.size());
    if (buffer.size() - used < size) {
        flushBuffer();
    }
    return buffer.data() + used;
}

void SafeFileWriter::flushBuffer() {
    const char* next = buffer.data();
    std::size_t left = used;
    used = 0;
    while (!failed && left > 0) {
        const ssize_t count = ::write(descriptor, next, left);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            // A write that takes nothing without an error gives no reason of its own.
            if (count == 0) {
                errno = EIO;
            }
            fail();
            return;
        }
        next += count;
        left -= static_cast<std::size_t>(count);
        written += count;
    }
    startWriteBack();
}

// Asks the system to start putting each block on the disk as soon as it is written, so that the
// disk works while the rest of the text is made and the final fsync has little left to wait
// for. Only a hint: where the system has no such request, fsync does all of it.
void SafeFileWriter::startWriteBack() {
#ifdef SYNC_FILE_RANGE_WRITE
    if (!ordinary) {
        return;
    }
    if (written > writtenBack) {
        sync_file_range(descriptor, writtenBack, written - writtenBack, SYNC_FILE_RANGE_WRITE);
        writtenBack = written;
    }
#endif
}

bool SafeFileWriter::finish() {
    assert(descriptor >= 0);
    flushBuffer();
    // A FIFO or a device has nothing for fsync to flush, and fsync refuses most of them.
    const bool cut = !ordinary || !inPlace || ftruncate(descriptor, written) == 0 || fail();
    if (!failed && cut && ordinary && fsync(descriptor) != 0) {
        fail();
    }
    if (inPlace) {
        if (close(descriptor) != 0) {
            fail();
        }
        descriptor = -1;
    }
    return !failed;
}

// Links the finished unnamed file into its folder under a fresh hidden name, from which
// replaceTarget renames it over the target: a link cannot replace a file itself.
bool SafeFileWriter::nameUnnamedTemporary() {
    const std::string folder = folderOf(destination);
    const std::string self = "/proc/self/fd/" + std::to_string(descriptor);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = temporaryName(folder);
        pendingSlot = claimPendingSlot(name);
        // Through /proc any process may link its own file; linking the descriptor itself needs
        // a privilege.
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
            linkat(descriptor, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) {
            temporary = std::move(name);
            return true;
        }
        const int reason = errno;
        forgetTemporary();
        if (reason != EEXIST) {
            return false;
        }
    }
    return false;
}

bool SafeFileWriter::replaceTarget() {
    if (failed) {
        closeDescriptor();
        forgetTemporary();
        return false;
    }
    if (inPlace) {
        return true;
    }
    const bool named = !unnamed || nameUnnamedTemporary() || fail();
    const bool closed = close(descriptor) == 0 || fail();
    descriptor = -1;
    if (!named || !closed || std::rename(temporary.c_str(), destination.c_str()) != 0) {
        fail();
        forgetTemporary();
        return false;
    }
    temporary.clear();
    forgetTemporary();
    syncFolder(folderOf(destination));
    return true;
}

}  // namespace camview::detail
