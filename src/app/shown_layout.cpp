// The one copy of the shown frame's layout.
#include "app/shown_layout.h"

#include "app/view_settings.h"

namespace {

WindowLayout defaultLayout() {
    LayoutRequest request;
    request.windowWidth = DEFAULT_WINDOW_WIDTH;
    request.windowHeight = DEFAULT_WINDOW_HEIGHT;
    return layoutWindow(request);
}

WindowLayout shown = defaultLayout();

}  // namespace

const WindowLayout& shownWindowLayout() { return shown; }

void setShownWindowLayout(const WindowLayout& layout) { shown = layout; }

ScreenRect shownObserverView() {
    return viewSettings().viewsSwapped ? shown.firstView : shown.secondView;
}
