// The one copy of the shown frame's layout.
#include "app/shown_layout.h"

#include "app/view_settings.h"

namespace {

WindowLayout defaultLayout() {
    LayoutRequest request;
    request.windowWidth = 1200;
    request.windowHeight = 800;
    return layoutWindow(request);
}

WindowLayout shown = defaultLayout();

}  // namespace

const WindowLayout& shownWindowLayout() { return shown; }

void setShownWindowLayout(const WindowLayout& layout) { shown = layout; }

ScreenRect shownObserverView() {
    return viewSettings().viewsSwapped ? shown.firstView : shown.secondView;
}
