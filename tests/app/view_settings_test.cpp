// The view settings: their start-up values, toggles that flip only themselves, and the reset.
#include "app/view_settings.h"

#include <gtest/gtest.h>

namespace {

struct Toggle {
    const char* name;
    // A pointer to member lets one table drive both the reads through .* and the calls to
    // toggleSetting.
    bool ViewSettings::*member;
};

const Toggle TOGGLES[] = {
    {"help panel", &ViewSettings::helpShown},      {"views swapped", &ViewSettings::viewsSwapped},
    {"side by side", &ViewSettings::sideBySide},   {"frustum", &ViewSettings::frustumShown},
    {"clip space", &ViewSettings::clipSpaceShown}, {"matrices panel", &ViewSettings::matricesShown},
};

class ViewSettingsTest : public ::testing::Test {
  protected:
    // The settings are shared by the whole process, so each test starts from a reset.
    void SetUp() override { resetViewSettings(); }
};

TEST_F(ViewSettingsTest, EveryToggleStartsOff) {
    for (const Toggle& toggle : TOGGLES) {
        EXPECT_FALSE(viewSettings().*toggle.member) << toggle.name;
    }
}

TEST_F(ViewSettingsTest, EachToggleFlipsOnlyItselfAndBack) {
    for (const Toggle& toggle : TOGGLES) {
        toggleSetting(toggle.member);
        for (const Toggle& other : TOGGLES) {
            // The right-hand side is true only for the setting just toggled, so every other one is
            // required to be off.
            EXPECT_EQ(viewSettings().*other.member, other.member == toggle.member)
                << toggle.name << " on: " << other.name;
        }
        // Toggling back is also what gives the next row its clean start.
        toggleSetting(toggle.member);
        EXPECT_FALSE(viewSettings().*toggle.member) << toggle.name << " toggled twice";
    }
}

TEST_F(ViewSettingsTest, ResetTurnsEveryToggleOff) {
    // Everything is turned on first, so that the reset has something to undo.
    for (const Toggle& toggle : TOGGLES) {
        toggleSetting(toggle.member);
    }
    resetViewSettings();
    for (const Toggle& toggle : TOGGLES) {
        EXPECT_FALSE(viewSettings().*toggle.member) << toggle.name;
    }
}

}  // namespace
