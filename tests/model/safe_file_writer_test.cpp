// Tests of the safe file writer on texts of many blocks: every byte in order whatever the sizes
// of the pieces, and a write that fails part-way leaves the old file and no temporary file.
#include "camview/model/safe_file_writer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <string_view>
#include <vector>

#include "model_test_files.h"
#include "writer_test_support.h"

using namespace camview::detail;

namespace {

// A text of about size bytes that shows any byte out of place: numbered lines of varying length.
std::string numberedLines(std::size_t size) {
    std::string text;
    for (std::size_t line = 0; text.size() < size; ++line) {
        text += std::to_string(line) + ':' +
                std::string(line % 97, static_cast<char>('a' + line % 26)) + '\n';
    }
    return text;
}

// Writes the text in pieces of the given sizes in turn, alternately by write and by room and
// extend.
void writeInPieces(SafeFileWriter& file, const std::string& text,
                   const std::vector<std::size_t>& pieces) {
    std::size_t start = 0;
    for (std::size_t i = 0; start < text.size(); ++i) {
        const std::size_t size = std::min(pieces[i % pieces.size()], text.size() - start);
        if (i % 2 == 0) {
            file.write(std::string_view(text).substr(start, size));
        } else {
            char* cursor = file.room(size);
            std::copy_n(text.data() + start, size, cursor);
            file.extend(cursor + size);
        }
        start += size;
    }
}

TEST(SafeFileWriterTest, TextsOfManyBlocksArriveWholeAndInOrder) {
    struct Case {
        const char* name;
        std::size_t size;
        std::vector<std::size_t> pieces;
    };
    const Case cases[] = {
        {"empty", 0, {1}},
        {"less than a block in small pieces", 1000, {1, 7, 100}},
        {"exactly one block", std::size_t{1} << 20, {std::size_t{1} << 20}},
        {"many blocks in line-sized pieces", 9u << 20, {13, 64, 200, 5}},
        {"many blocks in pieces near a block", 7u << 20, {(1u << 20) - 3, 4096, 1u << 19}},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        const std::string text = numberedLines(c.size);
        const std::string path = folder.path("file.txt");
        SafeFileWriter file(path);
        ASSERT_TRUE(file.open()) << c.name;
        writeInPieces(file, text, c.pieces);
        ASSERT_TRUE(file.commit()) << c.name;
        EXPECT_TRUE(readFile(path) == text) << c.name << ": the file differs from the text";
        EXPECT_EQ(filesIn(folder.path("")), std::vector<std::string>{"file.txt"}) << c.name;
    }
}

TEST(SafeFileWriterTest, AnAbandonedFileLeavesTheOldOne) {
    TempFolder folder;
    const std::string path = folder.write("file.txt", "old text\n");
    {
        SafeFileWriter file(path);
        ASSERT_TRUE(file.open());
        file.write(numberedLines(5u << 20));
    }
    EXPECT_EQ(readFile(path), "old text\n");
    EXPECT_EQ(filesIn(folder.path("")), std::vector<std::string>{"file.txt"});
}

// A file-size limit makes a write fail part-way the way a full disk does: in the first block,
// or in a later one.
TEST(SafeFileWriterTest, AWriteThatFailsPartWayFailsTheCommitAndKeepsTheOldFile) {
    const rlim_t limits[] = {1000, 3u << 20};
    for (rlim_t limit : limits) {
        SCOPED_TRACE(limit);
        TempFolder folder;
        const std::string path = folder.write("file.txt", "old text\n");
        const std::string folderPath = folder.path("");
        expectInChild(
            [&] {
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit fileSize{limit, RLIM_INFINITY};
                setrlimit(RLIMIT_FSIZE, &fileSize);
                SafeFileWriter file(path);
                if (!file.open()) {
                    return 3;
                }
                file.write(numberedLines(8u << 20));
                return require(!file.commit(), "commit succeeded") |
                       require(readFile(path) == "old text\n", "old file changed") |
                       require(filesIn(folderPath) == std::vector<std::string>{"file.txt"},
                               "temporary file left behind");
            },
            false);
    }
}

}  // namespace
