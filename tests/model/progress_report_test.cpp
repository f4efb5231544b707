// The progress reports of the model's long operations: each names its step and unit, grows, and
// ends at its total.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "camview/model/obj_model.h"
#include "support/temp_folder.h"

namespace {

// A grid of size by size quads with one normal: about 1.3 MB of text for size 150.
std::string gridObj(int size) {
    std::string text;
    for (int y = 0; y <= size; ++y) {
        // The row has size + 1 vertices, one more than its quads, so that the last quad of a row
        // has a right edge. x runs fastest, and the face indices below rely on this order.
        for (int x = 0; x <= size; ++x) {
            text += "v " + std::to_string(x) + " " + std::to_string(y) + " " +
                    std::to_string((x * y) % 7) + "\n";
        }
    }
    text += "vn 0 0 1\n";
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // OBJ indices start at 1 and a row holds size + 1 vertices. For size 150 the first
            // quad has corners 1, 2, 153 and 152, which go once around it; the next row of quads
            // starts at 152.
            const int corner = y * (size + 1) + x + 1;
            const std::string a = std::to_string(corner) + "//1 ";
            const std::string b = std::to_string(corner + 1) + "//1 ";
            const std::string c = std::to_string(corner + size + 2) + "//1 ";
            const std::string d = std::to_string(corner + size + 1) + "//1";
            text += "f " + a + b + c + d + "\n";
        }
    }
    return text;
}

struct Case {
    const char* step;
    const char* unit;
    std::function<void(ObjModel&, const TempFolder&)> run;
};

TEST(ProgressReport, EachLongOperationReportsItsStepGrowingToItsTotal) {
    const TempFolder folder;
    const std::string grid = folder.write("grid.obj", gridObj(150));
    const auto fileSize = static_cast<std::uint64_t>(std::filesystem::file_size(grid));
    // Each quad counts as two triangles of three corners, so the total is 135000 and not the 90000
    // corners written in the face lines.
    const std::uint64_t corners = 3 * 2 * 150 * 150;
    const Case cases[] = {
        // Rounds of two blocks of 128 kB: the reader reports after each.
        {"reading", "bytes",
         [&](ObjModel& model, const TempFolder&) {
             model.setThreadCount(2);
             model.setReadBlockSize(128 * 1024);
             model.read(grid.c_str());
         }},
        {"smoothing", "corners",
         [](ObjModel& model, const TempFolder&) { model.smoothNormals(30); }},
        {"merging", "corners",
         [](ObjModel& model, const TempFolder&) { model.mergeIdenticalVertices(); }},
        {"saving", "corners",
         [](ObjModel& model, const TempFolder& out) { model.save(out.path("saved.obj").c_str()); }},
    };
    for (const Case& row : cases) {
        ObjModel model;
        // The other operations need a model that is already read. The callback is set only after
        // this read, so its reports do not mix with those of the operation under test.
        if (std::strcmp(row.step, "reading") != 0) {
            ASSERT_TRUE(model.read(grid.c_str())) << model.getErrorMessage();
        }
        std::vector<ObjProgress> reports;
        model.setProgressCallback(
            [&](const ObjProgress& progress) { reports.push_back(progress); });
        row.run(model, folder);
        // The check of the last report below calls back(), which is undefined on an empty vector,
        // so the test stops here when nothing was reported.
        ASSERT_FALSE(reports.empty()) << row.step;
        const std::uint64_t total = std::strcmp(row.unit, "bytes") == 0 ? fileSize : corners;
        std::uint64_t done = 0;
        for (size_t i = 0; i < reports.size(); ++i) {
            EXPECT_STREQ(reports[i].step, row.step) << row.step << " report " << i;
            EXPECT_STREQ(reports[i].unit, row.unit) << row.step << " report " << i;
            EXPECT_EQ(reports[i].total, total) << row.step << " report " << i;
            // Two reports in a row may give the same count, but none may go back. The first is
            // compared with 0.
            EXPECT_GE(reports[i].done, done) << row.step << " report " << i;
            EXPECT_LE(reports[i].done, total) << row.step << " report " << i;
            done = reports[i].done;
        }
        // Staying within the total is not enough: the last report must reach it exactly.
        EXPECT_EQ(reports.back().done, total) << row.step;
        // A bar needs more than the final report to move.
        EXPECT_GT(reports.size(), 2u) << row.step;
    }
}

}  // namespace
