// What the OBJ reader takes from any input: a pipe or a FIFO reads exactly as the same bytes from
// a regular file, on one thread and on several, and text with a NUL byte or a line past the
// read's limit is refused with the line it stands on.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "camview/model/obj_model.h"
#include "model_test_files.h"

namespace {

// Puts a FIFO in the place of the file at path and writes text into it on a thread of its own
// while the model reads it, so that messages name the same path; the writer ends when the reader
// has taken every byte or has closed its end, and the FIFO is removed.
bool readThroughFifo(ObjModel& model, const std::string& path, const std::string& text) {
    unlink(path.c_str());
    if (mkfifo(path.c_str(), 0600) != 0) {
        ADD_FAILURE() << "no FIFO at " << path;
        return false;
    }
    std::thread writer([&] {
        const int fifo = open(path.c_str(), O_WRONLY);
        for (size_t done = 0; fifo >= 0 && done < text.size();) {
            const ssize_t written = write(fifo, text.data() + done, text.size() - done);
            if (written <= 0) {
                break;
            }
            done += static_cast<size_t>(written);
        }
        if (fifo >= 0) {
            close(fifo);
        }
    });
    const bool read = model.read(path.c_str());
    writer.join();
    unlink(path.c_str());
    return read;
}

// The text of a few objects, each written with its own lines and faces counting back to them.
std::string relativeObjects(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        const std::string x = std::to_string(i);
        text += "g object" + x + "\nv " + x + " 0 0\nv " + x + " 1 0\nv " + x + " 1 1\nv " + x +
                " 0 1\nvt 0 0\nvt 1 1\nvn 0 0 1\nf -4/-2/-1 -3/-1/-1 -2/-2/-1 -1/-1/-1\n";
    }
    return text;
}

TEST(ObjReaderInput, PipeAndFifoReadAsTheSameBytesFromAFile) {
    TempFolder folder;
    struct Row {
        const char* name;
        std::string text;
    };
    const std::string square = "v 0 0 0\nv 2 0 0\nv 2 2 0\nv 1 1 0\nv 0 2 0\nvn 0 0 1\n";
    const std::vector<Row> rows = {
        {"relative indices", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf -3 -2 -1\n"},
        {"objects counting back, over many blocks", relativeObjects(60)},
        {"mixed corner forms", square + "f 1 2 3\nf 3//1 4//1 5\nf 1/1/1 2 3//1 5\n"},
        {"a face before its lines", "f 1 2 4\n" + square + "v 3 3 3\n"},
        {"a bad index", square + "f 1 2 3\nf 1 2 -9\n"},
        {"lines that backslashes continue", square + "f 1 \\\n2 \\\r\n3\nf 3 \\\n4 5\n# \\\nf 9\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (const int threads : {1, 4}) {
            SCOPED_TRACE(std::to_string(threads) + " threads");
            ObjModel fromFile;
            fromFile.setThreadCount(threads);
            fromFile.setReadBlockSize(64);
            const std::string file = folder.write("file.obj", row.text);
            const bool ok = fromFile.read(file.c_str());
            ObjModel fromFifo;
            fromFifo.setThreadCount(threads);
            fromFifo.setReadBlockSize(64);
            EXPECT_EQ(readThroughFifo(fromFifo, file, row.text), ok);
            EXPECT_EQ(fromFifo.getErrorMessage(), fromFile.getErrorMessage());
            EXPECT_TRUE(ModelSnapshot(fromFifo) == ModelSnapshot(fromFile));
        }
    }
    // The relative triangle is read, not lost.
    ObjModel model;
    ASSERT_TRUE(readThroughFifo(model, folder.path("tri.obj"), rows[0].text));
    EXPECT_EQ(model.getFaceNormals().size(), 1U);
}

// Each way of reading gives the same message, and a model read before stays as it was.
void expectRefused(const std::string& text, const std::string& message, size_t lineLimit) {
    TempFolder folder;
    const std::string path = folder.path("bad.obj");
    const std::string expected =
        message.substr(0, message.find("PATH")) + path + message.substr(message.find("PATH") + 4);
    const std::uint64_t line = std::stoull(message.substr(message.find(" line ") + 6));
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        folder.write("bad.obj", text);
        ObjModel fromFile;
        fromFile.setThreadCount(threads);
        fromFile.setReadBlockSize(32);
        fromFile.setReadLineLimit(lineLimit);
        ASSERT_TRUE(fromFile.readText("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", path.c_str()));
        const ModelSnapshot before(fromFile);
        EXPECT_FALSE(fromFile.read(path.c_str()));
        EXPECT_EQ(fromFile.getErrorMessage(), expected);
        EXPECT_EQ(fromFile.getErrorLine(), line);
        EXPECT_TRUE(ModelSnapshot(fromFile) == before);
        ObjModel fromText;
        fromText.setThreadCount(threads);
        fromText.setReadBlockSize(32);
        fromText.setReadLineLimit(lineLimit);
        EXPECT_FALSE(fromText.readText(text, path.c_str()));
        EXPECT_EQ(fromText.getErrorMessage(), expected);
        EXPECT_EQ(fromText.getErrorLine(), line);
        ObjModel fromFifo;
        fromFifo.setThreadCount(threads);
        fromFifo.setReadBlockSize(32);
        fromFifo.setReadLineLimit(lineLimit);
        EXPECT_FALSE(readThroughFifo(fromFifo, path, text));
        EXPECT_EQ(fromFifo.getErrorMessage(), expected);
        EXPECT_EQ(fromFifo.getErrorLine(), line);
    }
}

TEST(ObjReaderInput, TextWithANulByteIsRefusedAtItsLine) {
    const std::string lines = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    struct Row {
        const char* name;
        std::string text;
        const char* message;
    };
    const std::vector<Row> rows = {
        {"in a position line", lines + std::string("v 1 1\0 1\nf 1 2 3\n", 17),
         "NUL byte in PATH line 4: not OBJ text"},
        {"after a position's numbers", lines + std::string("v 1 1 1 \0\nf 1 2 3\n", 18),
         "NUL byte in PATH line 4: not OBJ text"},
        {"in a comment, after a bad index", "f 9 9 9\n" + lines + std::string("# \0\n", 4),
         "NUL byte in PATH line 5: not OBJ text"},
        {"in the last line, without a line feed", lines + std::string("f 1 2 3\0", 8),
         "NUL byte in PATH line 4: not OBJ text"},
        {"in a line that a backslash continues, at its own line",
         lines + std::string("f 1 \\\n2 \\\n3\0\n", 13), "NUL byte in PATH line 6: not OBJ text"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        expectRefused(row.text, row.message, size_t{256} << 20);
    }
}

TEST(ObjReaderInput, ALineLongerThanTheLimitIsRefusedAtItsLine) {
    const std::string lines = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    const std::string longest = "g " + std::string(98, 'n');  // 100 bytes, the limit
    ObjModel model;
    model.setReadLineLimit(100);
    EXPECT_TRUE(model.readText(lines + longest + "\r\nf 1 2 3\n", "ok.obj"));
    struct Row {
        const char* name;
        std::string text;
        const char* message;
    };
    const std::vector<Row> rows = {
        {"a statement", lines + longest + "n\nf 1 2 3\n",
         "Line longer than 100 bytes in PATH line 4"},
        {"a position line", "v 1 2 3 " + std::string(93, '0') + "\n" + lines,
         "Line longer than 100 bytes in PATH line 1"},
        {"a last line without a line feed, far longer than a block",
         lines + "# " + std::string(5000, 'x'), "Line longer than 100 bytes in PATH line 4"},
        {"a NUL byte past the limit", lines + longest + "nn" + std::string("\0", 1) + "\n",
         "Line longer than 100 bytes in PATH line 4"},
        {"lines that backslashes join past the limit, at the first of them",
         lines + "g " + std::string(60, 'n') + "\\\n" + std::string(60, 'n') + "\nf 1 2 3\n",
         "Line longer than 100 bytes in PATH line 4"},
        {"a NUL byte within the limit of a long line",
         lines + "g " + std::string("\0", 1) + std::string(5000, 'x') + "\n",
         "NUL byte in PATH line 4: not OBJ text"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        expectRefused(row.text, row.message, 100);
    }
}

// An endless input without a line feed ends at once: /dev/zero holds nothing but NUL bytes.
TEST(ObjReaderInput, AnEndlessDeviceEndsTheRead) {
    for (const int threads : {1, 4}) {
        ObjModel model;
        model.setThreadCount(threads);
        EXPECT_FALSE(model.read("/dev/zero"));
        EXPECT_EQ(model.getErrorMessage(), "NUL byte in /dev/zero line 1: not OBJ text");
    }
}

}  // namespace
