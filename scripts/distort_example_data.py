#!/usr/bin/env python3
"""Makes examples/data/maupertuis-radial from examples/data/maupertuis: the same reconstruction
seen through a barrel lens of our choosing, so that the viewer has a real photograph with a known
lens to undistort. Each photograph is resampled through COLMAP's RADIAL model, each keypoint moved
where that lens puts it; poses and points stay. ImageMagick reads and writes the JPEG files.

    scripts/distort_example_data.py

The lens (COLMAP's RADIAL: f, cx, cy, k1, k2, on normalised points x/z, y/z in OpenCV's axes, x
right and y down, pixel coordinates from the image's top-left corner, the first pixel's centre at
0.5, 0.5): x_d = x (1 + k1 r^2 + k2 r^4). The focal length grows so that the photograph's corners
stay its corners: the new photograph shows a little less at the middles of its edges, and
keypoints that fall outside it are left out (and the points' tracks renumbered).
"""
import math
import os
import subprocess
import sys
from multiprocessing import Pool

K1 = -0.25
K2 = 0.05
SOURCE = "examples/data/maupertuis"
TARGET = "examples/data/maupertuis-radial"
# The inverse lens is looked up in a table of this many steps of r_d^2, linear between them: far
# finer than a pixel over the frame.
TABLE_STEPS = 8192


def radial_factor(r2):
    return 1 + K1 * r2 + K2 * r2 * r2


def read_camera():
    with open(os.path.join(SOURCE, "cameras.txt")) as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                fields = line.split()
                assert fields[1] == "SIMPLE_PINHOLE", fields[1]
                width, height = int(fields[2]), int(fields[3])
                focal, cx, cy = map(float, fields[4:7])
                return width, height, focal, cx, cy
    sys.exit("no camera in " + SOURCE)


def distorted_focal(width, height, focal, cx, cy):
    """The focal length that keeps the photograph's corners where they were."""
    x = max(cx, width - cx) / focal
    y = max(cy, height - cy) / focal
    return round(focal / radial_factor(x * x + y * y), 3)


def inverse_table(max_r2):
    """For r_d^2 from 0 to max_r2, the factor r / r_d of the ideal radius, by Newton's method."""
    table = []
    for i in range(TABLE_STEPS + 1):
        rd = math.sqrt(max_r2 * i / TABLE_STEPS)
        r = rd
        for _ in range(20):
            r2 = r * r
            value = r * radial_factor(r2) - rd
            slope = 1 + 3 * K1 * r2 + 5 * K2 * r2 * r2
            r -= value / slope
        table.append(r / rd if rd > 0 else 1.0)
    return table


def read_ppm(data):
    # P6, width, height, maxval, then the pixels: ImageMagick writes one field per token.
    fields = []
    position = 0
    while len(fields) < 4:
        while data[position:position + 1].isspace():
            position += 1
        start = position
        while not data[position:position + 1].isspace():
            position += 1
        fields.append(data[start:position])
    assert fields[0] == b"P6" and fields[3] == b"255", fields
    return int(fields[1]), int(fields[2]), data[position + 1:]


def distort_photo(job):
    name, camera, new_focal = job
    width, height, focal, cx, cy = camera
    ppm = subprocess.run(["convert", os.path.join(SOURCE, "images", name), "ppm:-"],
                         check=True, capture_output=True).stdout
    w, h, pixels = read_ppm(ppm)
    assert (w, h) == (width, height)
    corner = max(cx, width - cx) ** 2 + max(cy, height - cy) ** 2
    max_r2 = corner / new_focal ** 2 * 1.01
    table = inverse_table(max_r2)
    out = bytearray(width * height * 3)
    scale = TABLE_STEPS / max_r2
    row_stride = width * 3
    for row in range(height):
        yd = (row + 0.5 - cy) / new_focal
        for column in range(width):
            xd = (column + 0.5 - cx) / new_focal
            t = (xd * xd + yd * yd) * scale
            i = int(t)
            factor = table[i] + (table[i + 1] - table[i]) * (t - i)
            # The ideal ray's pixel in the pinhole photograph, bilinear between pixel centres.
            u = xd * factor * focal + cx - 0.5
            v = yd * factor * focal + cy - 0.5
            u = min(max(u, 0.0), width - 1.001)
            v = min(max(v, 0.0), height - 1.001)
            u0 = int(u)
            v0 = int(v)
            fu = u - u0
            fv = v - v0
            a = v0 * row_stride + u0 * 3
            b = a + row_stride
            o = row * row_stride + column * 3
            for c in range(3):
                top = pixels[a + c] + (pixels[a + 3 + c] - pixels[a + c]) * fu
                bottom = pixels[b + c] + (pixels[b + 3 + c] - pixels[b + c]) * fu
                out[o + c] = int(top + (bottom - top) * fv + 0.5)
    header = b"P6\n%d %d\n255\n" % (width, height)
    subprocess.run(["convert", "ppm:-", "-quality", "75",
                    os.path.join(TARGET, "images", name)], input=header + bytes(out), check=True)
    return name


def distort_pixel(u, v, camera, new_focal):
    width, height, focal, cx, cy = camera
    x = (u - cx) / focal
    y = (v - cy) / focal
    factor = radial_factor(x * x + y * y)
    return x * factor * new_focal + cx, y * factor * new_focal + cy


def rewrite_model(camera, new_focal):
    width, height, focal, cx, cy = camera
    with open(os.path.join(TARGET, "cameras.txt"), "w") as f:
        f.write("# Camera list with one line of data per camera:\n")
        f.write("#   CAMERA_ID, MODEL, WIDTH, HEIGHT, PARAMS[]\n")
        f.write("# Number of cameras: 1\n")
        f.write("1 RADIAL %d %d %.3f %g %g %g %g\n" % (width, height, new_focal, cx, cy, K1, K2))
    # Keypoints that fall outside the new photograph go; the tracks follow the new indices.
    new_index = {}
    dropped = 0
    names = []
    with open(os.path.join(SOURCE, "images.txt")) as f:
        lines = f.read().splitlines()
    out = []
    image_line = True
    image_id = None
    for line in lines:
        if line.startswith("#"):
            out.append(line)
            continue
        if image_line:
            image_id = line.split()[0]
            names.append(line.split()[9])
            out.append(line)
        else:
            fields = line.split()
            moved = []
            for k in range(0, len(fields), 3):
                u, v = distort_pixel(float(fields[k]), float(fields[k + 1]), camera, new_focal)
                if not (0 <= u <= width and 0 <= v <= height):
                    dropped += fields[k + 2] != "-1"
                    continue
                new_index[(image_id, str(k // 3))] = str(len(moved))
                moved.append("%.3f %.3f %s" % (u, v, fields[k + 2]))
            out.append(" ".join(moved))
        image_line = not image_line
    with open(os.path.join(TARGET, "images.txt"), "w") as f:
        f.write("\n".join(out) + "\n")
    with open(os.path.join(SOURCE, "points3D.txt")) as f:
        lines = f.read().splitlines()
    with open(os.path.join(TARGET, "points3D.txt"), "w") as f:
        for line in lines:
            if line.startswith("#"):
                f.write(line + "\n")
                continue
            fields = line.split()
            kept = []
            for k in range(8, len(fields), 2):
                index = new_index.get((fields[k], fields[k + 1]))
                if index is not None:
                    kept += [fields[k], index]
            f.write(" ".join(fields[:8] + kept) + "\n")
    return names, dropped


def main():
    os.chdir(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    camera = read_camera()
    new_focal = distorted_focal(*camera)
    os.makedirs(os.path.join(TARGET, "images"), exist_ok=True)
    names, dropped = rewrite_model(camera, new_focal)
    with Pool(min(len(names), os.cpu_count() or 1)) as pool:
        for name in pool.imap_unordered(distort_photo,
                                        [(name, camera, new_focal) for name in names]):
            print("distorted", name)
    print("f %.3f, %d observations left the frame" % (new_focal, dropped))


if __name__ == "__main__":
    main()
