// One way to write a file safely: the text goes to a temporary file in the target's folder,
// which replaces the target only once every byte of it is on the disk.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class SafeFileWriter {
  public:
    explicit SafeFileWriter(std::string target);
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;
    // Removes the temporary file when commit was not reached: the target stays as it was.
    ~SafeFileWriter();

    // Fails, as opening the target for writing would, when the name is empty, when the target
    // is a folder or a file this process may not write, and when no file can be made in the
    // target's folder.
    bool open();

    void write(std::string_view text);
    // Room for at least size characters at the end of the text written so far; the caller fills
    // a part of it and passes the end of what it filled to extend.
    char* room(std::size_t size);
    void extend(const char* end) { used = static_cast<std::size_t>(end - buffer.data()); }

    // Writes out the rest, flushes the file to the disk and puts it in the target's place. Any
    // failed write, the flush or the close fails the commit and leaves the target as it was.
    bool commit();

  private:
    void flushBuffer();
    void abandon();

    std::string target;
    std::string temporary;
    int descriptor = -1;
    bool failed = false;
    std::vector<char> buffer;
    std::size_t used = 0;
};
