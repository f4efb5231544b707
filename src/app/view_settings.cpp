// The one instance of the view settings and the changes the keys make to it.
#include "app/view_settings.h"

namespace {

ViewSettings settings;

}  // namespace

const ViewSettings& viewSettings() { return settings; }

void toggleSetting(bool ViewSettings::*toggle) { settings.*toggle = !(settings.*toggle); }

void stepHelpPanel(int pageCount) {
    if (!settings.helpShown) {
        settings.helpShown = true;
        settings.helpPage = 0;
    } else if (settings.helpPage + 1 < pageCount) {
        ++settings.helpPage;
    } else {
        settings.helpShown = false;
        settings.helpPage = 0;
    }
}

void setProjectionSettings(const ProjectionSettings& projection) {
    settings.projection = projection;
}

void restoreProjectionSettings() { settings.projection = ProjectionSettings(); }

void resetViewSettings() { settings = ViewSettings(); }
