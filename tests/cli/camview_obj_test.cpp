// camview-obj run as a program: each subcommand's exact output and status on small files, and
// every way a command line or a file can be wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "camview/model/obj_model.h"
#include "support/temp_folder.h"
#include "tool_run.h"

namespace {

// A unit cube of six quads with face normals, in group cube with material red.
const char* const CUBE_OBJ =
    "mtllib cube.mtl\n"
    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
    "vn 0 0 -1\nvn 0 0 1\nvn 0 -1 0\nvn 0 1 0\nvn -1 0 0\nvn 1 0 0\n"
    "g cube\nusemtl red\n"
    "f 1//1 4//1 3//1 2//1\nf 5//2 6//2 7//2 8//2\nf 1//3 2//3 6//3 5//3\n"
    "f 4//4 8//4 7//4 3//4\nf 1//5 5//5 8//5 4//5\nf 2//6 3//6 7//6 6//6\n";
// Only the diffuse colour is given. The ambient, specular and shininess figures expected in
// CUBE_INFO are therefore the reader's own defaults.
const char* const CUBE_MTL = "newmtl red\nKd 1 0 0\n";

// The fourth corner names a vertex the file does not have.
const char* const BAD_INDEX_OBJ = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nf 1 2 9\n";

// Six quads split into 12 triangles with 36 indices. Each of the 8 corners belongs to three faces
// with different normals, so it becomes three vertices: 8 * 3 = 24. The 18 edges are the cube's 12
// and one diagonal per quad.
const char* const CUBE_INFO =
    "===== ObjModel =====\n"
    "Triangle Count: 12\n"
    "   Index Count: 36\n"
    "  Bounding Box: (0.000, 0.000, 0.000) - (1.000, 1.000, 1.000)\n"
    "   Group Count: 1\n"
    "Material Count: 1\n"
    "  Vertex Count: 24\n"
    "  Normal Count: 24\n"
    "TexCoord Count: 0\n"
    "\n"
    "[Group 0]\n"
    "    Group Name: cube\n"
    " Material Name: red\n"
    "   Index Count: 36\n"
    "  Index Offset: 0\n"
    "\n"
    "[Material 0]\n"
    "     Name: red\n"
    "  Texture: \n"
    "  Ambient: (0, 0, 0, 1)\n"
    "  Diffuse: (1, 0, 0, 1)\n"
    " Specular: (1, 1, 1, 1)\n"
    "Shininess: 128\n"
    "\n"
    "triangles: 12\n"
    "Edge Count: 18\n"
    "Hard Edges Count: 12\n"
    "bounding box: (0.000, 0.000, 0.000) - (1.000, 1.000, 1.000)\n";

// The read time is the one figure that changes from run to run.
std::string withoutReadTime(const std::string& text) {
    // The pattern asks for exactly three decimals, so it checks the format too: a time written
    // otherwise is not replaced, and the comparison with T fails. The JSON pattern is looser and
    // also accepts an exponent, as very short times may have one.
    static const std::regex TEXT_TIME("read time: [0-9]+\\.[0-9]{3} s\n");
    static const std::regex JSON_TIME("\"readSeconds\":[-+.0-9e]+");
    return std::regex_replace(std::regex_replace(text, TEXT_TIME, "read time: T s\n"), JSON_TIME,
                              "\"readSeconds\":T");
}

class CamviewObj : public ::testing::Test {
  protected:
    // bad.obj exists but cannot be read as a model, while missing is only a path and no file is
    // written there. The two stand for the two kinds of failure, with status 1 and status 2.
    CamviewObj() {
        cube = folder.write("cube.obj", CUBE_OBJ);
        folder.write("cube.mtl", CUBE_MTL);
        bad = folder.write("bad.obj", BAD_INDEX_OBJ);
        missing = folder.path("missing.obj");
    }

    // The size is asked of the file itself, so the expected output follows any change to CUBE_OBJ.
    std::string cubeSize() const { return std::to_string(std::filesystem::file_size(cube)); }

    TempFolder folder;
    std::string cube;
    std::string bad;
    std::string missing;
};

TEST_F(CamviewObj, InfoPrintsTheSummaryEdgesBoundingBoxSizeAndReadTime) {
    // --threads, the reader's thread setting, goes before or after the subcommand.
    const std::vector<std::string> commandLines[] = {
        {"info", cube}, {"--threads", "1", "info", cube}, {"info", "--threads", "3", cube}};
    // All three command lines must print the same text, so neither the place of --threads nor the
    // number of threads may show in the output.
    for (const std::vector<std::string>& arguments : commandLines) {
        const ToolRun run = runTool(arguments);
        EXPECT_EQ(run.status, 0) << arguments[0];
        EXPECT_EQ(withoutReadTime(run.out), "file: " + cube + "\n" + CUBE_INFO + "file size: " +
                                                cubeSize() + " bytes\nread time: T s\n")
            << arguments[0];
        // Standard error is a file here: no progress bar, nothing else either.
        EXPECT_EQ(run.err, "") << arguments[0];
    }
}

TEST_F(CamviewObj, InfoSeparatesFilesByAnEmptyLineAndReportsABadOneOnStandardError) {
    // The bad file stands between two good ones to show that the run goes on after it. It also
    // must not add a second empty line, since the separator belongs between the files that are
    // printed.
    const ToolRun run = runTool({"info", cube, bad, cube});
    EXPECT_EQ(run.status, 1);
    const std::string one = "file: " + cube + "\n" + CUBE_INFO + "file size: " + cubeSize() +
                            " bytes\nread time: T s\n";
    EXPECT_EQ(withoutReadTime(run.out), one + "\n" + one);
    EXPECT_EQ(run.err, "camview-obj: Bad face index in " + bad + " line 5: 9\n");
}

TEST_F(CamviewObj, InfoAngleSetsTheHardEdgeThreshold) {
    struct Case {
        const char* angle;
        const char* hardEdges;
    };
    // The cube's 12 edges meet at 90 degrees, the 6 diagonals of its quads at 0; an edge is
    // hard from 0.1 degree below the threshold on, as in the viewer.
    const Case cases[] = {{"0", "18"}, {"70", "12"}, {"90.05", "12"}, {"90.2", "0"}, {"180", "0"}};
    // The margin of 0.1 explains the two close rows: 90.05 - 0.1 = 89.95 is still below the cube's
    // 90 degrees, so its 12 edges count, while 90.2 - 0.1 = 90.1 is above it and none do. At 0 the
    // flat diagonals count as well, 12 + 6 = 18.
    for (const Case& row : cases) {
        const ToolRun run = runTool({"info", "--angle", row.angle, cube});
        EXPECT_EQ(run.status, 0) << "--angle " << row.angle;
        // The newlines on both sides make the whole line match, so a shorter number cannot match
        // the beginning of a longer one.
        EXPECT_NE(run.out.find(std::string("\nHard Edges Count: ") + row.hardEdges + "\n"),
                  std::string::npos)
            << "--angle " << row.angle << ":\n"
            << run.out;
    }
}

TEST_F(CamviewObj, InfoJsonGivesOneObjectPerFileAndTheErrorOfEachBadOne) {
    // With --json an error becomes the object of its file on standard output, so there is one line
    // per argument, in order, and standard error stays empty. The status is 2 because the missing
    // file outweighs the bad one, which alone would give 1.
    const ToolRun run = runTool({"info", "--json", cube, bad, missing});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(withoutReadTime(run.out),
              "{\"file\":\"" + cube +
                  "\",\"triangles\":12,\"vertices\":24,\"normals\":24,\"texCoords\":0,"
                  "\"groups\":1,\"materials\":1,\"edges\":18,\"hardEdges\":12,"
                  "\"boundingBox\":{\"min\":[0.0,0.0,0.0],\"max\":[1.0,1.0,1.0]},"
                  "\"fileSize\":" +
                  cubeSize() + ",\"readSeconds\":T}\n" + "{\"file\":\"" + bad +
                  "\",\"error\":\"Bad face index in " + bad + " line 5: 9\"}\n" + "{\"file\":\"" +
                  missing + "\",\"error\":\"cannot read " + missing +
                  ": No such file or directory\"}\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(CamviewObj, InfoJsonEscapesNamesAndWritesCoordinatesAsShortDecimals) {
    // Quotes and a backslash are ordinary characters in a POSIX file name, but both need escaping
    // in a JSON string.
    const std::string odd = folder.write("a \"quoted\"\\name.obj",
                                         "v 0.72 -0.5 1e-7\nv 0.1 2 3\n"
                                         "v 1 1 1\nf 1 2 3\n");
    const ToolRun run = runTool({"info", "--json", odd});
    EXPECT_EQ(run.status, 0);
    // Backslashes are doubled first and quotes escaped second. In the other order the backslashes
    // added for the quotes would be doubled too. The name ends up as a \"quoted\"\\name.obj.
    const std::string escaped = std::regex_replace(
        std::regex_replace(odd, std::regex("\\\\"), "\\\\"), std::regex("\""), "\\\"");
    EXPECT_NE(run.out.find("{\"file\":\"" + escaped + "\","), std::string::npos) << run.out;
    // The smallest values per axis come from different vertices: x = 0.1 from the second, y = -0.5
    // and z = 1e-7 from the first. Each is written with as few digits as it needs, so the float
    // nearest to 0.1 prints as 0.1, and whole numbers keep one decimal, as in 1.0.
    EXPECT_NE(run.out.find("\"boundingBox\":{\"min\":[0.1,-0.5,1e-07],\"max\":[1.0,2.0,3.0]}"),
              std::string::npos)
        << run.out;
}

TEST_F(CamviewObj, InfoGivesAModelWithoutVerticesTheEmptyModelsBox) {
    // A file of lines but no face makes no model vertex, so there is no box to print.
    const std::string empty = folder.write("empty.obj", "v 1 2 3\nvn 0 0 1\ng lonely\n");
    const ToolRun text = runTool({"info", empty});
    EXPECT_EQ(text.status, 0);
    const std::string zeros = "(0.000, 0.000, 0.000) - (0.000, 0.000, 0.000)\n";
    EXPECT_NE(text.out.find("\n  Bounding Box: " + zeros), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("\nbounding box: " + zeros), std::string::npos) << text.out;
    const ToolRun json = runTool({"info", "--json", empty});
    EXPECT_EQ(json.status, 0);
    EXPECT_NE(json.out.find(",\"boundingBox\":null,"), std::string::npos) << json.out;
}

TEST_F(CamviewObj, CheckPrintsTheReadersMessageForEachBadFileAndExitsByTheWorstFile) {
    struct Case {
        const char* name;
        std::vector<std::string> files;
        std::string out;
        std::string err;
        int status;
    };
    const std::string badMessage = bad + ":5: Bad face index: 9\n";
    const std::string missingMessage =
        "camview-obj: cannot read " + missing + ": No such file or directory\n";
    const Case cases[] = {
        {"a good file", {cube}, "", "", 0},
        {"two good files", {cube, cube}, "", "", 0},
        {"a bad file", {bad}, badMessage, "", 1},
        {"good and bad", {cube, bad, cube}, badMessage, "", 1},
        {"a missing file", {missing}, "", missingMessage, 2},
        {"missing before bad", {missing, bad}, badMessage, missingMessage, 2},
        {"a folder",
         {folder.path("")},
         "",
         "camview-obj: cannot read " + folder.path("") + ": it is a folder\n",
         2},
        // The kernel refuses to read this file from its start: the reader's own read says why.
        {"unreadable bytes",
         {"/proc/self/mem"},
         "",
         "camview-obj: cannot read /proc/self/mem: Input/output error\n",
         2},
    };
    for (const Case& row : cases) {
        std::vector<std::string> arguments = {"check"};
        arguments.insert(arguments.end(), row.files.begin(), row.files.end());
        const ToolRun run = runTool(arguments);
        EXPECT_EQ(run.out, row.out) << row.name;
        EXPECT_EQ(run.err, row.err) << row.name;
        EXPECT_EQ(run.status, row.status) << row.name;
    }
}

TEST_F(CamviewObj, AWrongCommandLineGivesOneLineTheUsageAndStatusTwo) {
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
        std::string usage;
    };
    // The usage line is that of the subcommand on the command line, and the general one when there
    // is none. This holds even for --threads 0 placed before info. The words nan and inf are
    // refused with the same messages as text that is no number, and -5 is taken as the value of
    // --angle and not as an unknown option.
    const Case cases[] = {
        {{}, "A subcommand is required", "camview-obj [OPTIONS] SUBCOMMAND"},
        {{"--frobnicate"},
         "The following argument was not expected: --frobnicate",
         "camview-obj [OPTIONS] SUBCOMMAND"},
        {{"info"}, "FILE is required", "camview-obj info [OPTIONS] FILE..."},
        {{"info", "--colour", "x.obj"},
         "The following argument was not expected: --colour",
         "camview-obj info [OPTIONS] FILE..."},
        {{"info", "--angle", "steep", "x.obj"},
         "--angle: the angle must be a number of degrees from 0 to 180, not 'steep'",
         "camview-obj info [OPTIONS] FILE..."},
        {{"info", "--angle", "nan", "x.obj"},
         "--angle: the angle must be a number of degrees from 0 to 180, not 'nan'",
         "camview-obj info [OPTIONS] FILE..."},
        {{"--threads", "0", "info", "x.obj"},
         "--threads: Value 0 not in range 1 to 4096",
         "camview-obj info [OPTIONS] FILE..."},
        {{"check"}, "FILE is required", "camview-obj check [OPTIONS] FILE..."},
        {{"smooth", "a.obj", "b.obj"},
         "--angle is required",
         "camview-obj smooth [OPTIONS] IN OUT"},
        {{"smooth", "--angle", "-5", "a.obj", "b.obj"},
         "--angle: the angle must be a number of degrees from 0 to 180, not '-5'",
         "camview-obj smooth [OPTIONS] IN OUT"},
        {{"smooth", "--angle", "30", "a.obj"},
         "OUT is required",
         "camview-obj smooth [OPTIONS] IN OUT"},
        {{"merge"}, "IN is required", "camview-obj merge [OPTIONS] IN OUT"},
        {{"merge", "a.obj", "b.obj", "c.obj"},
         "The following argument was not expected: c.obj",
         "camview-obj merge [OPTIONS] IN OUT"},
        {{"convert", "a.obj", "b.obj", "--translate", "1", "2"},
         "--translate: 3 required X Y Z missing",
         "camview-obj convert [OPTIONS] IN OUT"},
        {{"convert", "a.obj", "b.obj", "--scale", "big"},
         "--scale: not a finite number: 'big'",
         "camview-obj convert [OPTIONS] IN OUT"},
        {{"convert", "a.obj", "b.obj", "--translate", "1", "inf", "2"},
         "--translate: not a finite number: 'inf'",
         "camview-obj convert [OPTIONS] IN OUT"},
        {{"convert", "a.obj", "b.obj", "--rotate-z", "nan"},
         "--rotate-z: not a finite number: 'nan'",
         "camview-obj convert [OPTIONS] IN OUT"},
    };
    // The .obj names in these rows are not files of the fixture. The expected errors speak of the
    // arguments alone, so the command line has to be rejected before any file is opened.
    for (const Case& row : cases) {
        // The full command line is rebuilt as the label, so a failure shows which call to repeat.
        std::string name = "camview-obj";
        for (const std::string& argument : row.arguments) {
            name += " " + argument;
        }
        const ToolRun run = runTool(row.arguments);
        EXPECT_EQ(run.status, 2) << name;
        EXPECT_EQ(run.out, "") << name;
        // The whole of standard error is compared: one line for the error, one for the usage and
        // one pointing to --help.
        EXPECT_EQ(run.err, "camview-obj: " + row.error + "\nUsage: " + row.usage +
                               "\nRun with --help for more information.\n")
            << name;
    }
}

TEST_F(CamviewObj, VersionAndHelpGoToStandardOutput) {
    const ToolRun version = runTool({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "camview-obj 0.3.0\n");

    struct Case {
        std::vector<std::string> arguments;
        std::string usage;
    };
    const Case cases[] = {
        {{"--help"}, "Usage: camview-obj [OPTIONS] SUBCOMMAND\n"},
        {{"info", "--help"}, "Usage: camview-obj info [OPTIONS] FILE...\n"},
        {{"check", "-h"}, "Usage: camview-obj check [OPTIONS] FILE...\n"},
        {{"smooth", "--help"}, "Usage: camview-obj smooth [OPTIONS] IN OUT\n"},
        {{"merge", "--help"}, "Usage: camview-obj merge [OPTIONS] IN OUT\n"},
        {{"convert", "--help"}, "Usage: camview-obj convert [OPTIONS] IN OUT\n"},
    };
    for (const Case& row : cases) {
        const ToolRun run = runTool(row.arguments);
        EXPECT_EQ(run.status, 0) << row.usage;
        EXPECT_NE(run.out.find(row.usage), std::string::npos) << run.out;
        EXPECT_EQ(run.err, "") << row.usage;
    }
}

}  // namespace
