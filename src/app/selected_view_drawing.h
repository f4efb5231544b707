// The main view while it looks through a view of the camera data: the letterbox of the view's
// aspect in the main view's rectangle, the photograph under the scene, and the points the view
// observes over everything. The one place that draws what is particular to a selected view.
#pragma once

struct WarpGrid;

// The part of the rectangle (lower-left corner x, y) with the selected view's aspect, centred:
// black bars fill the rest.
void letterboxSelectedView(int& x, int& y, int& width, int& height);

// The photograph over the whole viewport at the chosen opacity, drawn first, hiding nothing;
// undistorted where selectedPhotoUndistortGrid says so for the main view's lens grid (nullptr
// without a lens).
void drawSelectedViewPhoto(const WarpGrid* lensGrid);

// The sparse points the view observes, over everything, through the main view's matrices.
void drawObservedPoints();
