// The projection keys: each changes its one setting, repeated presses stop at the limits, other
// keys change nothing, and restoring the projection leaves the display toggles alone.
#include "app/projection_keys.h"

#include <gtest/gtest.h>

#include "app/view_settings.h"

namespace {

// Feeds key characters to the key handler and compares the whole resulting settings with an
// expected value, so a key that also disturbs another setting fails. The settings are shared by
// the program: the fixture restores the defaults before and after each test, and the table test
// does so again before each row.
class ProjectionKeysTest : public ::testing::Test {
  protected:
    void SetUp() override { resetViewSettings(); }
    void TearDown() override { resetViewSettings(); }
};

bool sameSettings(const ViewSettings& a, const ViewSettings& b) {
    return a.helpShown == b.helpShown && a.helpPage == b.helpPage &&
           a.viewsSwapped == b.viewsSwapped && a.sideBySide == b.sideBySide &&
           a.frustumShown == b.frustumShown && a.clipSpaceShown == b.clipSpaceShown &&
           a.matricesShown == b.matricesShown && a.callsShown == b.callsShown &&
           a.pointFollowed == b.pointFollowed &&
           a.projection.orthographic == b.projection.orthographic &&
           a.projection.fovYDegrees == b.projection.fovYDegrees &&
           a.projection.nearZ == b.projection.nearZ && a.projection.farZ == b.projection.farZ;
}

TEST_F(ProjectionKeysTest, EachKeyChangesItsSetting) {
    struct Row {
        unsigned char key;
        int presses;
        ViewSettings expected;
    };
    const auto with = [](void (*change)(ViewSettings&)) {
        ViewSettings s;
        change(s);
        return s;
    };
    const Row rows[] = {
        {'o', 1, with([](ViewSettings& s) { s.projection.orthographic = true; })},
        {'O', 2, ViewSettings()},
        {'[', 1, with([](ViewSettings& s) { s.projection.fovYDegrees = 95; })},
        {'[', 100, with([](ViewSettings& s) { s.projection.fovYDegrees = 10; })},
        {']', 1, with([](ViewSettings& s) { s.projection.fovYDegrees = 105; })},
        {']', 100, with([](ViewSettings& s) { s.projection.fovYDegrees = 150; })},
        {',', 1, with([](ViewSettings& s) { s.projection.nearZ = 0.8f; })},
        {',', 100, with([](ViewSettings& s) { s.projection.nearZ = 0.05f; })},
        {'.', 1, with([](ViewSettings& s) { s.projection.nearZ = 1.25f; })},
        {'.', 100, with([](ViewSettings& s) { s.projection.nearZ = 10; })},
        {'9', 1, with([](ViewSettings& s) { s.projection.farZ = 500; })},
        {'9', 100, with([](ViewSettings& s) { s.projection.farZ = 12.5f; })},
        {'0', 1, with([](ViewSettings& s) { s.projection.farZ = 2000; })},
        {'0', 100, with([](ViewSettings& s) { s.projection.farZ = 16000; })},
        {'a', 1, with([](ViewSettings& s) { s.callsShown = true; })},
        {'A', 2, ViewSettings()},
        {'t', 1, with([](ViewSettings& s) { s.pointFollowed = true; })},
        {'T', 2, ViewSettings()},
    };
    for (const Row& row : rows) {
        resetViewSettings();
        for (int i = 0; i < row.presses; ++i) {
            EXPECT_TRUE(applyProjectionKey(row.key)) << row.key;
        }
        EXPECT_TRUE(sameSettings(viewSettings(), row.expected))
            << "'" << row.key << "' pressed " << row.presses << " times";
    }
}

TEST_F(ProjectionKeysTest, OtherKeysChangeNothing) {
    // '{' and '<' are the shifted '[' and ',' on a US keyboard; unlike 'O', they are not accepted.
    for (const unsigned char key : {'r', 'd', 'x', 'c', 'v', 'h', 'p', '{', '<', ' ', '\0'}) {
        EXPECT_FALSE(applyProjectionKey(key)) << static_cast<int>(key);
        EXPECT_TRUE(sameSettings(viewSettings(), ViewSettings())) << static_cast<int>(key);
    }
}

TEST_F(ProjectionKeysTest, RestoringTheProjectionKeepsTheToggles) {
    toggleSetting(&ViewSettings::frustumShown);
    toggleSetting(&ViewSettings::matricesShown);
    // These three keys move each projection field off its default, so the restore has to reset
    // them all.
    for (const unsigned char key : {'o', ']', '.'}) {
        applyProjectionKey(key);
    }
    restoreProjectionSettings();
    ViewSettings expected;
    expected.frustumShown = true;
    expected.matricesShown = true;
    EXPECT_TRUE(sameSettings(viewSettings(), expected));
}

}  // namespace
