// The MTL reader: materials, their defaults and properties, comments, indentation, tabs and a
// byte-order mark; libraries named many times, and libraries that are not regular files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "camview/model/obj_model.h"
#include "model_test_files.h"

namespace {

// A material as one line of text, so that a whole list compares in one assertion.
std::string describe(const ObjMaterial& material) {
    std::ostringstream text;
    text << material.name << "|" << material.textureName;
    // The pointers carry no length, so four components are read from each array; the fourth is the
    // alpha that a "d" line sets in all three colours.
    for (const float* colour : {material.ambient, material.diffuse, material.specular}) {
        text << "|" << colour[0] << " " << colour[1] << " " << colour[2] << " " << colour[3];
    }
    text << "|" << material.shininess;
    return text.str();
}

// Keeps the model's order and its duplicates, so comparing two lists also checks file order and
// repeated names.
std::vector<std::string> describeAll(const ObjModel& model) {
    std::vector<std::string> materials;
    for (const ObjMaterial& material : model.getMaterials()) {
        materials.push_back(describe(material));
    }
    return materials;
}

TEST(MtlReader, LibraryTextsGiveTheirMaterials) {
    struct Row {
        const char* name;
        std::string text;
        std::vector<std::string> materials;
    };
    const std::vector<Row> rows = {
        {"defaults", "newmtl plain\n", {"plain||0 0 0 1|1 1 1 1|1 1 1 1|128"}},
        {"every property",
         "newmtl red\nKa 0.1 0.2 0.3\nKd 1 0 0\nKs 0.5 0.5 0.5\nNs 96\nd 0.5\nmap_Kd red.png\n",
         {"red|red.png|0.1 0.2 0.3 0.5|1 0 0 0.5|0.5 0.5 0.5 0.5|96"}},
        {"alpha leaves the colours",
         "newmtl a\nKd 0.2 0.4 0.6\nd 0.25\n",
         {"a||0 0 0 0.25|0.2 0.4 0.6 0.25|1 1 1 0.25|128"}},
        {"two materials in file order",
         "newmtl one\nKd 1 0 0\nnewmtl two\nKd 0 1 0\n",
         {"one||0 0 0 1|1 0 0 1|1 1 1 1|128", "two||0 0 0 1|0 1 0 1|1 1 1 1|128"}},
        {"indented by tabs and spaces, tabs separate",
         "newmtl\tt\n\t  Kd\t0.5 0.25\t0.125\n   Ns\t\t7\n",
         {"t||0 0 0 1|0.5 0.25 0.125 1|1 1 1 1|7"}},
        {"missing and non-numeric fields read as 0",
         "newmtl m\nKd 0.5\nKs x 1 y\nNs\n",
         {"m||0 0 0 1|0.5 0 0 1|0 1 0 1|0"}},
        {"values outside the range are kept",
         "newmtl m\nKa -1 2 300\nNs 1e5\n",
         {"m||-1 2 300 1|1 1 1 1|1 1 1 1|100000"}},
        {"byte-order mark before the first line",
         "\xEF\xBB\xBFnewmtl m\nKd 0.5 0.5 0.5\n",
         {"m||0 0 0 1|0.5 0.5 0.5 1|1 1 1 1|128"}},
        {"byte-order mark only at the start",
         "newmtl m\n\xEF\xBB\xBFKd 0.5 0.5 0.5\n",
         {"m||0 0 0 1|1 1 1 1|1 1 1 1|128"}},
        {"comments, blank lines and form feeds",
         "# newmtl no\n\n\r\n\f newmtl yes\n#Kd 0 0 0\n",
         {"yes||0 0 0 1|1 1 1 1|1 1 1 1|128"}},
        {"indented hash is an ignored keyword",
         "newmtl m\n # Kd 0 0 0\n\t#\n",
         {"m||0 0 0 1|1 1 1 1|1 1 1 1|128"}},
        {"property before any material",
         "Kd 0 0 0\nNs 1\nnewmtl m\n",
         {"m||0 0 0 1|1 1 1 1|1 1 1 1|128"}},
        {"only the first field names",
         "newmtl a b\nmap_Kd c d.png\n",
         {"a|c|0 0 0 1|1 1 1 1|1 1 1 1|128"}},
        {"empty name", "newmtl\n", {"||0 0 0 1|1 1 1 1|1 1 1 1|128"}},
        {"unknown keywords",
         "newmtl m\nillum 2\nKe 1 1 1\nkd 0 0 0\n",
         {"m||0 0 0 1|1 1 1 1|1 1 1 1|128"}},
        {"carriage returns", "newmtl m\r\nKd 0 0 1\r\n", {"m||0 0 0 1|0 0 1 1|1 1 1 1|128"}},
        {"a backslash at the end of a line continues it, before LF, CRLF or the text's end",
         "newmtl \\\nm\nKd 0.5 \\\r\n0.25 1\n# Ks 0 0 0 \\\nKs 0 0 0\nmap_Kd wood.png\\",
         {"m|wood.png|0 0 0 1|0.5 0.25 1 1|1 1 1 1|128"}},
        {"a backslash before a blank ends no line",
         "newmtl m\\ \nKd 0 0 1\n",
         {"m\\||0 0 0 1|0 0 1 1|1 1 1 1|128"}},
    };
    for (const Row& row : rows) {
        ObjModel model;
        model.readMtlText(row.text);
        EXPECT_EQ(describeAll(model), row.materials) << row.name;
    }
}

// Materials pile up in "mtllib" order without merging equal names: red, red, blue. Lookup by name
// returns the first match, so red is 0 and blue is 2.
TEST(MtlReader, SeveralLibrariesFollowOneAnotherAndShareNames) {
    TempFolder folder;
    folder.write("a.mtl", "newmtl red\nKd 1 0 0\n");
    folder.write("b.mtl", "newmtl red\nKd 0 1 0\nnewmtl blue\n");
    ObjModel model;
    ASSERT_TRUE(model.read(folder.write("m.obj", "mtllib a.mtl\nmtllib b.mtl\n").c_str()));
    // Fatal on failure, because element 1 is accessed below.
    ASSERT_EQ(model.getMaterials().size(), 3u);
    EXPECT_EQ(model.getMaterialIndex("red"), 0);
    EXPECT_EQ(model.getMaterialIndex("blue"), 2);
    // The second red keeps its own green diffuse, although a lookup by name finds only the first.
    EXPECT_EQ(model.getMaterials()[1].diffuse[1], 1.0f);
}

TEST(MtlReader, PropertiesBeforeTheFirstMaterialChangeTheOneSelectedInTheObjFile) {
    // "usemtl red" selects a loaded material; the next library's leading "Kd" line changes it.
    // The library named a second time is not read again.
    TempFolder folder;
    folder.write("a.mtl", "newmtl red\nKd 1 0 0\n");
    folder.write("b.mtl", "Kd 0 0 1\nnewmtl green\n");
    ObjModel model;
    ASSERT_TRUE(model.read(
        folder.write("m.obj", "mtllib a.mtl\nusemtl red\nmtllib b.mtl\nmtllib b.mtl\n").c_str()));
    EXPECT_EQ(describeAll(model), (std::vector<std::string>{"red||0 0 0 1|0 0 1 1|1 1 1 1|128",
                                                            "green||0 0 0 1|1 1 1 1|1 1 1 1|128"}));
}

TEST(MtlReader, MissingLibraryFailsWithItsPathAndAddsNothing) {
    TempFolder folder;
    folder.write("data/a.mtl", "newmtl red\n");
    folder.write("data/b.mtl", "newmtl green\n");
    ObjModel model;
    ASSERT_TRUE(model.read(folder.write("data/m.obj", "mtllib a.mtl\n").c_str()));
    EXPECT_FALSE(model.readMtl("sub/none.mtl"));
    EXPECT_EQ(model.getErrorMessage(),
              "Failed to open a MTL file to read: " + folder.path("data/none.mtl"));
    EXPECT_EQ(model.getMaterials().size(), 1u);
    EXPECT_TRUE(model.readMtl("elsewhere\\b.mtl"));
    EXPECT_EQ(model.getMaterials().size(), 2u);
}

TEST(MtlReader, LibraryFolderFollowsTheLastOpenedObjFileName) {
    // A file that cannot be opened still names the folder; a read that fails on its content
    // leaves the folder of the model as it was.
    TempFolder folder;
    // The three libraries share a file name and differ in their material, so the last material
    // loaded tells which folder was used.
    folder.write("good/a.mtl", "newmtl good\n");
    folder.write("bad/a.mtl", "newmtl bad\n");
    folder.write("gone/a.mtl", "newmtl gone\n");
    ObjModel model;
    ASSERT_TRUE(model.read(folder.write("good/m.obj", "v 0 0 0\n").c_str()));
    // The face refers to vertices that the file does not define, so the read fails after the file
    // was opened.
    EXPECT_FALSE(model.read(folder.write("bad/m.obj", "f 9 9 9\n").c_str()));
    ASSERT_TRUE(model.readMtl("a.mtl"));
    EXPECT_EQ(model.getMaterials().back().name, "good");
    EXPECT_FALSE(model.read(folder.path("gone/missing.obj").c_str()));
    ASSERT_TRUE(model.readMtl("a.mtl"));
    EXPECT_EQ(model.getMaterials().back().name, "gone");
}

TEST(MtlReader, LibraryNameWithANulByteNamesNoFile) {
    TempFolder folder;
    folder.write("a.mtl", "newmtl red\n");
    ObjModel model;
    ASSERT_TRUE(model.readText("", folder.path("m.obj").c_str()));
    EXPECT_FALSE(model.readMtl(std::string("a.mtl\0.x", 8)));
    EXPECT_TRUE(model.getMaterials().empty());
    EXPECT_EQ(model.getErrorMessage().substr(0, 35), "Failed to open a MTL file to read: ");
}

// However often and however spelt a file names a library, its materials come once: a thousand
// lines used to make a thousand copies of each.
TEST(MtlReader, ALibraryNamedManyTimesIsReadOnce) {
    TempFolder folder;
    folder.write("lib.mtl", "newmtl red\nKd 1 0 0\nnewmtl blue\nKd 0 0 1\n");
    folder.write("other.mtl", "newmtl green\n");
    std::string obj;
    for (int i = 0; i < 1000; ++i) {
        obj += i % 3 == 0   ? "mtllib lib.mtl\n"
               : i % 3 == 1 ? "mtllib sub/lib.mtl\n"
                            : "mtllib other.mtl\n";
    }
    obj += "v 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl blue\nf 1 2 3\n";
    for (const int threads : {1, 4}) {
        ObjModel model;
        model.setThreadCount(threads);
        model.setReadBlockSize(512);
        ASSERT_TRUE(model.read(folder.write("m.obj", obj).c_str())) << model.getErrorMessage();
        std::vector<std::string> names;
        for (const ObjMaterial& material : model.getMaterials()) {
            names.push_back(material.name);
        }
        EXPECT_EQ(names, (std::vector<std::string>{"red", "blue", "green"})) << threads;
        EXPECT_EQ(model.getGroups().at(0).materialName, "blue") << threads;
    }
}

// A library that is not a regular file is named in a warning and left unread, and the model
// reads without its materials: a FIFO without a writer used to block the read for ever, and
// /dev/zero to fill the memory. The child process ends the test if a read hangs.
TEST(MtlReader, ALibraryThatIsNotARegularFileGivesAWarningAndTheReadGoesOn) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
    };
    const Case cases[] = {
        {"folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
        {"FIFO without a writer", [](const std::string& path) { mkfifo(path.c_str(), 0600); }},
        {"endless device",
         [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string library = folder.path("lib.mtl");
        c.make(library);
        const std::string obj = folder.write(
            "m.obj", "mtllib lib.mtl\nmtllib lib.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
        const std::string expected =
            "The MTL library " + library + " is not a regular file; its materials are not read.";
        EXPECT_EXIT(
            {
                alarm(10);
                ObjModel model;
                const bool read = model.read(obj.c_str());
                const bool right = read && model.getTriangleCount() == 1 &&
                                   model.getMaterials().empty() &&
                                   model.getWarnings() == std::vector<std::string>{expected};
                std::_Exit(right ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
