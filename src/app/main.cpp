// camview: shows the world through a virtual camera and, in an inset, that camera from outside;
// given camera data or a scene model, shows those too.
#include <GL/freeglut.h>

#include <iostream>
#include <vector>

#include "app/command_line.h"
#include "app/scene.h"
#include "app/window.h"
#include "app/world_data.h"
#include "app/world_data_loading.h"

int main(int argc, char** argv) {
    ViewerOptions options;
    const CommandLineOutcome outcome = parseCommandLine(argc, argv, options, std::cout, std::cerr);
    if (outcome != CommandLineOutcome::RUN) {
        return outcome == CommandLineOutcome::EXIT_SUCCESS_NOW ? 0 : 1;
    }
    // Everything the command line names is read before anything is printed or opened.
    if (options.showsData() && !loadWorldData(options, std::cerr)) {
        return 1;
    }
    initScene();
    std::vector<char*> toolkitArgv;
    for (std::string& argument : options.toolkitArguments) {
        toolkitArgv.push_back(argument.data());
    }
    toolkitArgv.push_back(nullptr);
    initWindow(static_cast<int>(options.toolkitArguments.size()), toolkitArgv.data());
    initRenderState();
    if (options.showsData()) {
        startWorldDataLoading();
    }
    glutMainLoop();
    return 0;
}
