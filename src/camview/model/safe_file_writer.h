// One way to write a file safely: an ordinary file is written under a temporary name in its
// folder and put in the target's place only once every byte of it is on the disk, so that a
// failed save never destroys the file that was there.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct stat;

namespace camview::detail {

// What happens to the target:
// - a symbolic link is followed to the file it names (through any chain of links), and that
//   file is the one written; the link stays;
// - an ordinary file is replaced atomically, keeping its mode and, where the process may (as
//   root), its owner and group;
// - a FIFO, a device or another file that is not an ordinary file is written in place, never
//   replaced;
// - an ordinary file that may be written in a folder that takes no new file is written in
//   place: such a save is not atomic, and a failure part-way leaves the file part-written;
// - a new file gets the mode that the umask leaves of 0666.
class SafeFileWriter {
  public:
    explicit SafeFileWriter(std::string targetPath);
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;
    // Removes the temporary file when commit was not reached: the target stays as it was.
    ~SafeFileWriter();

    // Fails, as opening the target for writing would, when the name is empty, when the target
    // is a folder or a file this process may not write, when the links lead round in a loop,
    // and when the file can be neither made in its folder nor written in place.
    bool open();

    void write(std::string_view text);
    // Room for at least size characters at the end of the text written so far; the caller fills
    // a part of it and passes the end of what it filled to extend.
    char* room(std::size_t size);
    void extend(const char* end) { used = static_cast<std::size_t>(end - buffer.data()); }

    // Writes out the rest, flushes an ordinary file to the disk and puts it in the target's
    // place. Any failed write, the flush or the close fails the commit; the target then stays
    // as it was, unless it was being written in place.
    bool commit();

  private:
    bool openTemporary(const std::string& path, const struct stat* existing);
    bool openInPlace(const std::string& path, bool ordinaryFile);
    // The state of a file just opened for writing the text into.
    void startWriting(const std::string& path, bool ordinaryFile);
    void flushBuffer();
    void startWriteBack();

    std::string target;
    std::string destination;  // the file the links lead to: the one written or replaced
    std::string temporary;    // empty when writing in place
    bool ordinary = true;     // the file written is an ordinary file, which fsync flushes
    int descriptor = -1;
    bool failed = false;
    std::vector<char> buffer;
    std::size_t used = 0;
    off_t writtenBack = 0;  // the file's first bytes that the disk was asked to take
};

}  // namespace camview::detail
