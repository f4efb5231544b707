// Gathers the window size, the panels shown and the camera data's overlay into one layout request.
#include "app/current_layout.h"

#include "app/matrices_panel_text.h"
#include "app/scene.h"
#include "app/view_overlay.h"
#include "app/view_settings.h"

WindowLayout currentWindowLayout() {
    const ViewSettings& settings = viewSettings();
    LayoutRequest request;
    request.windowWidth = windowWidth;
    request.windowHeight = windowHeight;
    request.sideBySide = settings.sideBySide;
    request.matricesPanelLines = settings.matricesShown ? matricesPanelLineCount() : 0;
    request.matricesPanelColumns = MATRICES_PANEL_COLUMNS;
    measureViewOverlay(request.viewOverlayLines, request.viewOverlayColumns);
    request.helpShown = settings.helpShown;
    request.helpPage = settings.helpPage;
    return layoutWindow(request);
}
