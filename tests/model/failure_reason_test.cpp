// The system's reason beside a failed read or save's message: the errno of the open, read or
// write that failed, and nothing for a failure of the file's text.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "camview/model/obj_model.h"
#include "support/temp_folder.h"

namespace {

const char* const TRIANGLE = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";

TEST(FailureReasonTest, AFailureKeepsTheSystemsReasonBesideItsMessage) {
    TempFolder folder;
    const std::string triangle = folder.write("triangle.obj", TRIANGLE);
    const std::string bad = folder.write("bad.obj", "v 0 0 0\nf 1 2 3\n");
    const std::string full = folder.path("full.obj");
    std::filesystem::create_symlink("/dev/full", full);
    const std::string noMtl =
        folder.write("no_mtl.obj", std::string("mtllib none.mtl\n") + TRIANGLE);
    struct Case {
        const char* name;
        std::function<bool(ObjModel&)> operation;
        std::string message;
        std::error_code reason;
        bool succeeds = false;  // the operation succeeds though a part of it failed
    };
    const Case cases[] = {
        {"missing file", [&](ObjModel& m) { return m.read(folder.path("missing.obj").c_str()); },
         "Failed to open a OBJ file to read: " + folder.path("missing.obj"),
         std::make_error_code(std::errc::no_such_file_or_directory)},
        {"a folder", [&](ObjModel& m) { return m.read(folder.path("").c_str()); },
         "Failed to read a OBJ file: " + folder.path(""),
         std::make_error_code(std::errc::is_a_directory)},
        // The kernel refuses to read this file from its start, even to root.
        {"unreadable bytes", [](ObjModel& m) { return m.read("/proc/self/mem"); },
         "Failed to read a OBJ file: /proc/self/mem", std::make_error_code(std::errc::io_error)},
        {"bad text", [&](ObjModel& m) { return m.read(bad.c_str()); },
         "Bad face index in " + bad + " line 2: 2", std::error_code()},
        {"no name", [](ObjModel& m) { return m.read(nullptr); }, "File name is not defined.",
         std::error_code()},
        // The model is read without its materials.
        {"missing library", [&](ObjModel& m) { return m.read(noMtl.c_str()); },
         "Failed to open a MTL file to read: " + folder.path("none.mtl"),
         std::make_error_code(std::errc::no_such_file_or_directory), true},
        // A link to a device that takes no byte: the OBJ file is written to the device in place.
        {"full device", [&](ObjModel& m) { return m.save(full.c_str()); },
         "Failed to write a file to save: " + full,
         std::make_error_code(std::errc::no_space_on_device)},
        {"save into a missing folder",
         [&](ObjModel& m) { return m.save(folder.path("no/such/out.obj").c_str()); },
         "Failed to open a file to save: " + folder.path("no/such/out.obj"),
         std::make_error_code(std::errc::no_such_file_or_directory)},
        {"save onto a folder", [&](ObjModel& m) { return m.save(folder.path("").c_str()); },
         "Failed to open a file to save: " + folder.path(""),
         std::make_error_code(std::errc::is_a_directory)},
    };
    for (const Case& row : cases) {
        ObjModel model;
        ASSERT_TRUE(model.read(triangle.c_str()));
        EXPECT_EQ(model.getErrorCode(), std::error_code()) << row.name;
        EXPECT_EQ(row.operation(model), row.succeeds) << row.name;
        EXPECT_EQ(model.getErrorMessage(), row.message) << row.name;
        EXPECT_EQ(model.getErrorCode(), row.reason)
            << row.name << ": " << model.getErrorCode().message();
    }
}

// A failure of the text after one of the system's leaves no stale reason; a success keeps the
// last failure's message and reason, as it keeps the message alone.
TEST(FailureReasonTest, TheReasonBelongsToTheLastFailure) {
    TempFolder folder;
    const std::string triangle = folder.write("triangle.obj", TRIANGLE);
    const std::string bad = folder.write("bad.obj", "f 1 2 3\n");
    ObjModel model;
    EXPECT_FALSE(model.read(folder.path("missing.obj").c_str()));
    EXPECT_EQ(model.getErrorCode(), std::errc::no_such_file_or_directory);
    EXPECT_TRUE(model.read(triangle.c_str()));
    EXPECT_EQ(model.getErrorCode(), std::errc::no_such_file_or_directory);
    EXPECT_FALSE(model.read(bad.c_str()));
    EXPECT_EQ(model.getErrorCode(), std::error_code());
    EXPECT_EQ(model.getTriangleCount(), 1);
}

}  // namespace
