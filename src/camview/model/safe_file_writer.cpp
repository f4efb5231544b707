// The safe file writer: the target's links followed, then a short-named temporary file in the
// target's folder, written through one large buffer, flushed to the disk and renamed over the
// target; in place for what must not be replaced.
#include "camview/model/safe_file_writer.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

namespace camview::detail {

namespace {

// Large enough that a file of hundreds of megabytes takes a few hundred writes.
constexpr std::size_t BUFFER_SIZE = std::size_t{1} << 20;

// As many links as the system itself follows before it gives up with ELOOP.
constexpr int MAX_LINKS = 40;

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
            return false;
        }
        const std::string_view linkText(link.data(), static_cast<std::size_t>(length));
        // A relative link counts from the folder that holds the link.
        std::string next = linkText.front() == '/' ? std::string() : folderOf(path);
        next += linkText;
        path = std::move(next);
    }
    errno = ELOOP;
    return false;
}

}  // namespace

SafeFileWriter::SafeFileWriter(std::string targetPath) : target(std::move(targetPath)) {}

SafeFileWriter::~SafeFileWriter() {
    if (descriptor < 0) {
        return;
    }
    close(descriptor);
    if (!temporary.empty()) {
        unlink(temporary.c_str());
    }
}

bool SafeFileWriter::open() {
    assert(descriptor < 0);
    std::string path;
    if (target.empty() || !followLinks(target, path)) {
        return false;
    }
    struct stat existing;
    if (stat(path.c_str(), &existing) != 0) {
        return errno == ENOENT && openTemporary(path, nullptr);
    }
    if (S_ISDIR(existing.st_mode) || faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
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

// A name of its own beside the target, short whatever the target's name, so that a name near
// the file system's limit still leaves room for it.
bool SafeFileWriter::openTemporary(const std::string& path, const struct stat* existing) {
    temporary = folderOf(path) + ".camview-XXXXXX";
    descriptor = mkstemp(temporary.data());
    if (descriptor < 0) {
        temporary.clear();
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
    // mkstemp makes the file private; give it the mode the target had, or the mode a new file
    // gets.
    fchmod(descriptor, existing != nullptr ? existing->st_mode & 07777 : defaultFileMode());
    startWriting(path, true);
    return true;
}

bool SafeFileWriter::openInPlace(const std::string& path, bool ordinaryFile) {
    // A FIFO or a device is opened as it is; only an ordinary file has contents to drop.
    descriptor = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | (ordinaryFile ? O_TRUNC : 0));
    if (descriptor < 0) {
        return false;
    }
    temporary.clear();
    startWriting(path, ordinaryFile);
    return true;
}

void SafeFileWriter::startWriting(const std::string& path, bool ordinaryFile) {
    destination = path;
    ordinary = ordinaryFile;
    buffer.resize(BUFFER_SIZE);
    used = 0;
    failed = false;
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
        const ssize_t written = ::write(descriptor, next, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            failed = true;
            return;
        }
        next += written;
        left -= static_cast<std::size_t>(written);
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
    const off_t end = lseek(descriptor, 0, SEEK_CUR);
    if (end > writtenBack) {
        sync_file_range(descriptor, writtenBack, end - writtenBack, SYNC_FILE_RANGE_WRITE);
        writtenBack = end;
    }
#endif
}

bool SafeFileWriter::commit() {
    assert(descriptor >= 0);
    flushBuffer();
    // A FIFO or a device has nothing for fsync to flush, and fsync refuses most of them.
    bool written = !failed && (!ordinary || fsync(descriptor) == 0);
    written = close(descriptor) == 0 && written;
    descriptor = -1;
    if (temporary.empty()) {
        return written;
    }
    if (written && std::rename(temporary.c_str(), destination.c_str()) == 0) {
        return true;
    }
    unlink(temporary.c_str());
    return false;
}

}  // namespace camview::detail
