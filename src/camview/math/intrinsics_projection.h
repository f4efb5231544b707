// The OpenGL projection matrix of a pinhole camera given by its intrinsics in pixels, as
// calibration and reconstruction tools give them.
#pragma once

#include "camview/math/export.h"
#include "camview/math/matrix4.h"

// The projection for a camera looking down -z with y up whose image is width x height pixels,
// with focal lengths fx, fy and principal point (cx, cy) in pixels measured from the image's
// top-left corner, y down (the first pixel's centre at (0.5, 0.5)); near and far are the clip
// distances. The frustum is glFrustum's with left = -near·cx/fx, right = near·(width - cx)/fx,
// bottom = -near·(height - cy)/fy, top = near·cy/fy: a principal point off the image's centre
// makes it asymmetric, and the pixel (u, v) of a point lands at window coordinates (u, height - v).
// Computed in double, rounded to float once per element.
CAMVIEW_MATH_EXPORT Matrix4 intrinsicsProjection(double fx, double fy, double cx, double cy,
                                                 double width, double height, double nearPlane,
                                                 double farPlane);
