// camview_colmap_generator: writes a COLMAP binary model of the given size for the benchmark,
// through the camera-data library's own writer: one camera, the images on a circle looking at its
// centre, and points each seen by consecutive images.
//
//   camview_colmap_generator FOLDER [IMAGES POINTS TRACK_LENGTH UNSEEN_PER_IMAGE]
//
// Defaults: 10000 images, 1000000 points, 4 observations per point, 100 keypoints per image that
// see no point. Observation o (point o / TRACK_LENGTH) is keypoint o / IMAGES of image o % IMAGES,
// so every image holds POINTS * TRACK_LENGTH / IMAGES keypoints with a point, then the unseen ones.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "camview/cameras/camera_data.h"

using namespace camview;

namespace {

struct ModelSize {
    std::uint64_t images = 10000;
    std::uint64_t points = 1000000;
    std::uint64_t trackLength = 4;
    std::uint64_t unseenPerImage = 100;
};

// A camera on a circle of radius 10 about the vertical z axis, looking at the origin: the
// world-to-camera rotation's rows are the camera's x (right), y (down) and z (forward) axes.
View viewOnCircle(std::uint64_t index, std::uint64_t count) {
    const double angle = 2 * M_PI * static_cast<double>(index) / static_cast<double>(count);
    const Vec3 centre{10 * std::cos(angle), 10 * std::sin(angle), 1};
    const Vec3 forward{-std::cos(angle), -std::sin(angle), 0};
    const Vec3 right{-std::sin(angle), std::cos(angle), 0};
    const Vec3 down{0, 0, -1};
    View view;
    view.id = static_cast<std::uint32_t>(index + 1);
    char name[32];
    std::snprintf(name, sizeof name, "image_%05llu.jpg", static_cast<unsigned long long>(index));
    view.name = name;
    view.rotation = {right[0], right[1],   right[2],   down[0],   down[1],
                     down[2],  forward[0], forward[1], forward[2]};
    for (int r = 0; r < 3; ++r) {
        view.translation[r] =
            -(view.rotation[3 * r] * centre[0] + view.rotation[3 * r + 1] * centre[1] +
              view.rotation[3 * r + 2] * centre[2]);
    }
    return view;
}

CameraSet generateModel(const ModelSize& size) {
    CameraSet set;
    Intrinsics camera;
    camera.id = 1;
    camera.model = CameraModel::PINHOLE;
    camera.width = 1920;
    camera.height = 1080;
    camera.fx = camera.fy = 1500;
    camera.cx = 960;
    camera.cy = 540;
    set.cameras.push_back(camera);

    const std::uint64_t observations = size.points * size.trackLength;
    const std::uint64_t seenPerImage = (observations + size.images - 1) / size.images;
    set.views.reserve(size.images);
    set.keypoints.reserve(size.images * (seenPerImage + size.unseenPerImage));
    for (std::uint64_t i = 0; i < size.images; ++i) {
        View view = viewOnCircle(i, size.images);
        view.keypointOffset = set.keypoints.size();
        for (std::uint64_t k = 0; k < seenPerImage + size.unseenPerImage; ++k) {
            Keypoint keypoint;
            keypoint.x = static_cast<double>((k * 37 + i) % 1920) + 0.25;
            keypoint.y = static_cast<double>((k * 53 + i) % 1080) + 0.75;
            const std::uint64_t observation = k * size.images + i;
            if (k < seenPerImage && observation < observations) {
                keypoint.point = observation / size.trackLength + 1;
            }
            set.keypoints.push_back(keypoint);
        }
        view.keypointCount = set.keypoints.size() - view.keypointOffset;
        set.views.push_back(std::move(view));
    }

    set.points.reserve(size.points);
    set.tracks.reserve(observations);
    for (std::uint64_t p = 0; p < size.points; ++p) {
        Point point;
        point.id = p + 1;
        const double t = static_cast<double>(p) * 0.001;
        point.position = {std::cos(t) * 3, std::sin(t) * 3, std::fmod(t, 2.0)};
        point.colour = {static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 8),
                        static_cast<std::uint8_t>(p >> 16)};
        point.error = 0.5 + static_cast<double>(p % 100) / 200;
        point.trackOffset = set.tracks.size();
        point.trackLength = size.trackLength;
        for (std::uint64_t j = 0; j < size.trackLength; ++j) {
            const std::uint64_t observation = p * size.trackLength + j;
            set.tracks.push_back({static_cast<std::uint32_t>(observation % size.images + 1),
                                  static_cast<std::uint32_t>(observation / size.images)});
        }
        set.points.push_back(point);
    }
    return set;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 6) {
        std::fprintf(stderr,
                     "usage: camview_colmap_generator FOLDER [IMAGES POINTS "
                     "TRACK_LENGTH UNSEEN_PER_IMAGE]\n");
        return 2;
    }
    ModelSize size;
    if (argc == 6) {
        size = {std::strtoull(argv[2], nullptr, 10), std::strtoull(argv[3], nullptr, 10),
                std::strtoull(argv[4], nullptr, 10), std::strtoull(argv[5], nullptr, 10)};
    }
    if (size.images == 0 || size.trackLength == 0) {
        std::fprintf(stderr, "camview_colmap_generator: the model needs images and tracks\n");
        return 2;
    }
    CameraData data;
    data.assign(generateModel(size));
    if (!data.write(argv[1], CameraFormat::COLMAP_BINARY)) {
        std::fprintf(stderr, "camview_colmap_generator: %s\n", data.getErrorMessage().c_str());
        return 1;
    }
    return 0;
}
