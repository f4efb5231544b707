// One way to write a file safely: an ordinary file is written as a temporary file in its folder
// and put in the target's place only once every byte of it is on the disk, so that a failed
// save never destroys the file that was there, and a save of two files can replace both or
// neither.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "camview/model/export.h"

struct stat;

namespace camview::detail {

// What happens to the target:
// - a symbolic link is followed to the file it names (through any chain of links), and that
//   file is the one written; the link stays;
// - an ordinary file is replaced atomically by rename, keeping its mode and, where the process
//   may (as root), its owner and group; a hard link to the old file keeps the old text;
// - a FIFO, a device or another file that is not an ordinary file is written in place, never
//   replaced;
// - an ordinary file that may be written in a folder that takes no new file is written in
//   place: such a save is not atomic, and a failure part-way leaves the file part-written;
// - a new file gets the mode that the umask leaves of 0666.
// Where the system can (Linux), the temporary file has no name until it is complete, so that
// even a process killed while writing leaves nothing behind; elsewhere it is a hidden file
// ".camview-XXXXXX" that removeUnfinishedFiles takes away.
// Exported from a shared model library for the camera-data library's writers; the header is not
// installed.
class CAMVIEW_MODEL_EXPORT SafeFileWriter {
  public:
    explicit SafeFileWriter(std::string targetPath);
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;
    // Removes the temporary file when the target was not replaced: the target stays as it was.
    ~SafeFileWriter();

    // Fails, as opening the target for writing would, when the name is empty, when the target
    // is a folder or a file this process may not write, when the links lead round in a loop,
    // and when the file can be neither made in its folder nor written in place. Nothing is
    // written to the target yet, not even when it is written in place.
    bool open();
    // The system's reason for the first failure of open or commit, or empty.
    const std::error_code& error() const { return failure; }

    void write(std::string_view text);
    // Room for at least size characters at the end of the text written so far; the caller fills
    // a part of it and passes the end of what it filled to extend.
    char* room(std::size_t size);
    void extend(const char* end) { used = static_cast<std::size_t>(end - buffer.data()); }

    // Writes out the rest and flushes an ordinary file to the disk; the target is not touched
    // yet (unless it is written in place). Any failed write or the flush fails it.
    bool finish();
    // Puts the finished file in the target's place and flushes the folder, so that the new name
    // survives a crash; on failure the target stays as it was and the temporary file is gone.
    bool replaceTarget();
    // finish, then replaceTarget.
    bool commit() { return finish() && replaceTarget(); }
    // Whether open had to write an ordinary file in place, as its folder takes no new file: a
    // write cut short then leaves it part-written.
    bool overwritesInPlace() const { return inPlace && ordinary; }

    // Removes the temporary files of every writer in the process that has a name and has not
    // replaced its target, for a program that ends on a signal. Safe to call from a signal
    // handler; the library installs none itself.
    static void removeUnfinishedFiles();

  private:
    bool openTarget();
    // Keeps errno as the reason for a failure and returns false.
    bool fail();
    bool openTemporary(const std::string& path, const struct stat* existing);
    bool openUnnamedTemporary(const std::string& folder);
    bool openNamedTemporary(const std::string& folder);
    bool openInPlace(const std::string& path, bool ordinaryFile);
    // The state of a file just opened for writing the text into.
    void startWriting(const std::string& path, bool ordinaryFile);
    void flushBuffer();
    void startWriteBack();
    bool nameUnnamedTemporary();
    void forgetTemporary();
    void closeDescriptor();

    std::string target;
    std::string destination;  // the file the links lead to: the one written or replaced
    std::string temporary;    // the temporary file's name; empty while it has none
    bool inPlace = false;     // the destination itself is written
    bool unnamed = false;     // the temporary file is open without a name in the folder
    bool ordinary = true;     // the file written is an ordinary file, which fsync flushes
    int descriptor = -1;
    int pendingSlot = -1;  // where removeUnfinishedFiles finds the temporary file's name
    bool failed = false;
    std::error_code failure;
    std::vector<char> buffer;
    std::size_t used = 0;
    off_t written = 0;      // bytes written to the file so far
    off_t writtenBack = 0;  // the file's first bytes that the disk was asked to take
};

}  // namespace camview::detail
