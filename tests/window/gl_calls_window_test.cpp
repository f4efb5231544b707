// The glFrustum, glOrtho and gluLookAt arguments that the matrices panel shows, handed to OpenGL's
// own calls under Xvfb: the matrices OpenGL builds from them are the viewer's matrices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "camview/math/gl_call_arguments.h"
#include "camview/math/intrinsics_projection.h"
#include "camview/math/projection_matrices.h"
#include "window_harness.h"

namespace {

std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

std::vector<std::string> frustumArguments(const FrustumCall& call) {
    return {call.orthographic ? "ortho" : "frustum",
            number(call.left),
            number(call.right),
            number(call.bottom),
            number(call.top),
            number(call.nearZ),
            number(call.farZ)};
}

std::vector<std::string> lookAtArguments(const LookAtCall& call) {
    return {"lookat",
            number(call.eye.x),
            number(call.eye.y),
            number(call.eye.z),
            number(call.centre.x),
            number(call.centre.y),
            number(call.centre.z),
            number(call.up.x),
            number(call.up.y),
            number(call.up.z)};
}

struct Case {
    const char* name;
    Matrix4 matrix;
    std::vector<std::string> arguments;
};

TEST(GlCallsWindowTest, OpenGLsOwnCallsGiveBackTheViewersMatrices) {
    WindowSession session;
    ASSERT_TRUE(session.startServer()) << "Xvfb did not start";
    Matrix4 turned;
    turned.rotateZ(30).rotateX(-20).translate(1, -2, -7);
    const Matrix4 projections[] = {
        perspectiveMatrix(100, 1.5f, 1, 1000),
        perspectiveMatrix(150, 1.6f, 0.05f, 16000),
        orthographicMatrix(17.876304f, 11.917536f, 10, 1000),
        intrinsicsProjection(500, 500, 200, 150, 640, 480, 0.5, 50),
    };
    std::vector<Case> cases;
    for (const Matrix4& projection : projections) {
        cases.push_back({"projection", projection, frustumArguments(frustumCallOf(projection))});
    }
    const Matrix4 home(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -10, 1);
    for (const Matrix4& view : {home, turned}) {
        cases.push_back({"view", view, lookAtArguments(lookAtCallOf(view, 10))});
    }
    std::vector<std::string> command = {GL_CALL_MATRICES};
    for (const Case& c : cases) {
        command.insert(command.end(), c.arguments.begin(), c.arguments.end());
    }
    const std::string folder = session.makeRunFolder("gl_calls", false);
    ChildProcess helper;
    ASSERT_TRUE(helper.start(command, folder, session.displayName(), folder + "/out.txt",
                             folder + "/err.txt"));
    int status = -1;
    ASSERT_TRUE(helper.waitForExit(30000, status));
    ASSERT_EQ(status, 0) << readFile(folder + "/err.txt");

    std::istringstream out(readFile(folder + "/out.txt"));
    for (std::size_t row = 0; row < cases.size(); ++row) {
        const Case& c = cases[row];
        std::string text;
        for (const std::string& argument : c.arguments) {
            text += argument + " ";
        }
        for (int i = 0; i < 16; ++i) {
            float value = 0;
            ASSERT_TRUE(static_cast<bool>(out >> value)) << "row " << row;
            EXPECT_NEAR(value, c.matrix[i], 2e-6f * std::max(1.0f, std::fabs(c.matrix[i])))
                << c.name << " " << row << " from " << text << ": element " << i;
        }
    }
}

}  // namespace
