// Draws the camera data in the data's coordinates: every view as a frustum from its intrinsics
// with the mark on its image's top edge and its photograph on its image plane, a trajectory as a
// line through its centres, and the sparse points in their colours.
#pragma once

// Through the current modelview, which the caller sets to the data's world in the view. From
// inside the selected view the photographs and that view's own frustum are left out.
void drawCameraData(bool fromSelectedView);

// The point cloud of --points in its colours, through the current modelview as above.
void drawPointCloud();

// The frustums alone, each filled in a colour of its own that encodes its index + 1 (red the
// low byte), for picking; nothing else is drawn and the caller sets the state.
void drawViewIds();

// The colour that drawViewIds gives a view back as its index, -1 for none.
int viewIdOfColour(unsigned char r, unsigned char g, unsigned char b);
