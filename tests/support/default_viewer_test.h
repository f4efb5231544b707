// A test fixture for the viewer's state: each test starts, and leaves the next one, with the
// default 1200 by 800 window, the camera at home and every view setting off.
#pragma once

#include <gtest/gtest.h>

#include "app/camera.h"
#include "app/scene.h"
#include "app/view_settings.h"

class DefaultViewerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setWindowSize(1200, 800);
        resetViewSettings();
        resetCamera();
    }
    void TearDown() override {
        resetViewSettings();
        resetCamera();
    }
};
