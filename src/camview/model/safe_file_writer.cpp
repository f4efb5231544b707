// The safe file writer: a temporary file beside the target, written through one large buffer,
// flushed to the disk and renamed over the target.
#include "camview/model/safe_file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// Large enough that a file of hundreds of megabytes takes a few hundred writes.
constexpr std::size_t BUFFER_SIZE = std::size_t{1} << 20;

mode_t defaultFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

SafeFileWriter::SafeFileWriter(std::string target) : target(std::move(target)) {}

SafeFileWriter::~SafeFileWriter() {
    if (descriptor >= 0) {
        abandon();
    }
}

bool SafeFileWriter::open() {
    if (target.empty()) {
        return false;
    }
    struct stat existing;
    const bool exists = stat(target.c_str(), &existing) == 0;
    if (exists &&
        (S_ISDIR(existing.st_mode) || faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)) {
        return false;
    }
    temporary = target + ".XXXXXX";
    descriptor = mkstemp(temporary.data());
    if (descriptor < 0) {
        return false;
    }
    // mkstemp makes the file private; give it the mode the target had, or the mode a new file
    // gets.
    fchmod(descriptor, exists ? existing.st_mode & 07777 : defaultFileMode());
    buffer.resize(BUFFER_SIZE);
    used = 0;
    failed = false;
    return true;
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
}

bool SafeFileWriter::commit() {
    assert(descriptor >= 0);
    flushBuffer();
    bool written = !failed && fsync(descriptor) == 0;
    written = close(descriptor) == 0 && written;
    descriptor = -1;
    if (written && std::rename(temporary.c_str(), target.c_str()) == 0) {
        return true;
    }
    unlink(temporary.c_str());
    return false;
}

void SafeFileWriter::abandon() {
    close(descriptor);
    descriptor = -1;
    unlink(temporary.c_str());
}
