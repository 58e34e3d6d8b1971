/*
 * Builds figures as flat lists of solids and draws them by casting one ray per canvas pixel.
 * Solids are appended singly or as sticks between two points, then turned and shifted together in
 * model space. Rendering brings each solid into view space, keeps the hit nearest the viewer for
 * each pixel and shades it, storing colour, depth and coverage. A second pass over these buffers
 * darkens edges and dithers, so it can only start once every pixel has been cast.
 */
#include "contentgen/model3d.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float PI = 3.14159265f;
// Lies far below real hit distances, so a miss loses every depth comparison and also marks empty
// pixels.
constexpr float NO_HIT = -1e30f;

float Radians(float degrees) { return degrees * PI / 180.0f; }

// The transpose undoes a pure rotation, taking a view-space vector into the solid's own axes. It
// would be wrong for a matrix that also scales.
Vec3 ApplyTransposed(const Mat3& m, Vec3 v) {
    return {m.m[0] * v.x + m.m[3] * v.y + m.m[6] * v.z, m.m[1] * v.x + m.m[4] * v.y + m.m[7] * v.z,
            m.m[2] * v.x + m.m[5] * v.y + m.m[8] * v.z};
}

// Range of t for which |a + t d| <= 1 along one axis; false when empty.
bool Slab(float a, float d, float& low, float& high) {
    // A ray parallel to the slab never crosses its faces: it is inside for every t or for none.
    // Handling it here also avoids dividing by zero.
    if (std::fabs(d) < 1e-9f) {
        if (std::fabs(a) > 1) return false;
        low = -1e30f;
        high = 1e30f;
        return true;
    }
    // The order depends on the sign of d: a = 2, d = -1 gives t0 = 3 and t1 = 1, so the range is 1
    // to 3.
    float t0 = (-1 - a) / d, t1 = (1 - a) / d;
    low = std::min(t0, t1);
    high = std::max(t0, t1);
    return true;
}

// Range where (a0 + t d0)^2 + (a1 + t d1)^2 (+ third) <= 1.
bool Quadric(const float* a, const float* d, int n, float& low, float& high) {
    // Starting qc at -1 moves the right-hand 1 across, leaving a quadratic equal to zero at the
    // surface. With a = (0, 0), d = (0.5, 0) the roots are -2 and 2.
    float qa = 0, qb = 0, qc = -1;
    for (int i = 0; i < n; ++i) {
        qa += d[i] * d[i];
        qb += 2 * a[i] * d[i];
        qc += a[i] * a[i];
    }
    // No movement across these axes, as when a ray runs along a cylinder's axis: qc alone tells
    // whether it is inside.
    if (qa < 1e-12f) {
        if (qc > 0) return false;
        low = -1e30f;
        high = 1e30f;
        return true;
    }
    float disc = qb * qb - 4 * qa * qc;
    if (disc < 0) return false;
    float root = std::sqrt(disc);
    low = (-qb - root) / (2 * qa);
    high = (-qb + root) / (2 * qa);
    return true;
}

// A solid placed in view space for one render. It borrows the model's entry, so the model must not
// change meanwhile; radius bounds the solid for quick rejection.
struct ViewSolid {
    const Solid* solid;
    Vec3 center;
    Mat3 rotation;
    float radius;
};

// Parameter t of the surface nearest the viewer along the ray origin + t * toward (toward points
// at the viewer, so a larger t is nearer), and its unit-space normal.
float Intersect(const ViewSolid& vs, Vec3 origin, Vec3 toward, Vec3& unitNormal) {
    const Solid& s = *vs.solid;
    Vec3 rel = ApplyTransposed(vs.rotation, V(origin.x - vs.center.x, origin.y - vs.center.y, origin.z - vs.center.z));
    Vec3 dir = ApplyTransposed(vs.rotation, toward);
    // Dividing by the half sizes reduces every solid to its unit shape. Origin and direction
    // shrink alike, so t keeps its meaning and hits on different solids compare directly. Half
    // sizes must be non-zero.
    float a[3] = {rel.x / s.half.x, rel.y / s.half.y, rel.z / s.half.z};
    float d[3] = {dir.x / s.half.x, dir.y / s.half.y, dir.z / s.half.z};
    float low = -1e30f, high = 1e30f;
    int entryAxis = -1;
    if (s.shape == Shape::Ellipsoid) {
        if (!Quadric(a, d, 3, low, high)) return NO_HIT;
        // On a unit sphere the surface point is its own normal. The larger root is the side facing
        // the viewer.
        unitNormal = V(a[0] + high * d[0], a[1] + high * d[1], a[2] + high * d[2]);
        return high;
    }
    float axisLow, axisHigh;
    if (s.shape == Shape::Box) {
        for (int axis = 0; axis < 3; ++axis) {
            if (!Slab(a[axis], d[axis], axisLow, axisHigh)) return NO_HIT;
            low = std::max(low, axisLow);
            // The box is the overlap of three slabs, and the one that ends first supplies the
            // visible face.
            if (axisHigh < high) {
                high = axisHigh;
                entryAxis = axis;
            }
        }
        if (low > high || entryAxis < 0) return NO_HIT;
        float sign = d[entryAxis] > 0 ? 1.0f : -1.0f;
        unitNormal = V(entryAxis == 0 ? sign : 0, entryAxis == 1 ? sign : 0, entryAxis == 2 ? sign : 0);
        return high;
    }
    // The cylinder runs along local y: a circle in x and z, cut off by a slab for its caps.
    float ca[2] = {a[0], a[2]}, cd[2] = {d[0], d[2]};
    if (!Quadric(ca, cd, 2, low, high) || !Slab(a[1], d[1], axisLow, axisHigh)) return NO_HIT;
    // Whichever limit ends first is seen: with high = 4 and axisHigh = 2.5 the cap is hit at 2.5.
    bool capFirst = axisHigh < high;
    float entry = std::min(high, axisHigh);
    if (std::max(low, axisLow) > entry) return NO_HIT;
    unitNormal = capFirst ? V(0, d[1] > 0 ? 1.0f : -1.0f, 0) : V(a[0] + entry * d[0], 0, a[2] + entry * d[2]);
    return entry;
}

}  // namespace

Vec3 V(float x, float y, float z) { return {x, y, z}; }
Vec3 Plus(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Times(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }

Mat3 RotX(float degrees) {
    float c = std::cos(Radians(degrees)), s = std::sin(Radians(degrees));
    return Mat3{{1, 0, 0, 0, c, -s, 0, s, c}};
}

Mat3 RotY(float degrees) {
    float c = std::cos(Radians(degrees)), s = std::sin(Radians(degrees));
    return Mat3{{c, 0, s, 0, 1, 0, -s, 0, c}};
}

Mat3 RotZ(float degrees) {
    float c = std::cos(Radians(degrees)), s = std::sin(Radians(degrees));
    return Mat3{{c, -s, 0, s, c, 0, 0, 0, 1}};
}

// The product applies b first, then a.
Mat3 Multiply(const Mat3& a, const Mat3& b) {
    Mat3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            float sum = 0;
            for (int k = 0; k < 3; ++k) sum += a.m[i * 3 + k] * b.m[k * 3 + j];
            r.m[i * 3 + j] = sum;
        }
    return r;
}

Vec3 Apply(const Mat3& m, Vec3 v) {
    return {m.m[0] * v.x + m.m[1] * v.y + m.m[2] * v.z, m.m[3] * v.x + m.m[4] * v.y + m.m[5] * v.z,
            m.m[6] * v.x + m.m[7] * v.y + m.m[8] * v.z};
}

// Turns about the pivot, then shifts. The rotation multiplies from the left so it acts after the
// turns a solid already has; successive calls therefore accumulate in call order.
void Transform(Model& model, const Mat3& rotation, Vec3 pivot, Vec3 offset) {
    for (Solid& s : model) {
        s.center = Plus(Plus(Apply(rotation, Plus(s.center, Times(pivot, -1))), pivot), offset);
        s.rotation = Multiply(rotation, s.rotation);
    }
}

void AddSolid(Model& model, Shape shape, Vec3 center, Vec3 half, Rgb color, const Mat3& rotation, bool glow) {
    model.push_back(Solid{shape, center, half, rotation, color, glow});
}

float LowestPoint(const Model& model) {
    float lowest = 1e30f;
    for (const Solid& s : model) {
        // extent along y of the rotated solid: exact for boxes and ellipsoids, a bound for cylinders
        const float* row = &s.rotation.m[3];
        // Only the matrix's y row matters. A box of half sizes (1, 2, 1) turned 90 degrees about z
        // reaches 1 down, not 2.
        float reach = 0;
        if (s.shape == Shape::Ellipsoid)
            reach = std::sqrt(row[0] * row[0] * s.half.x * s.half.x + row[1] * row[1] * s.half.y * s.half.y +
                              row[2] * row[2] * s.half.z * s.half.z);
        else
            reach = std::fabs(row[0]) * s.half.x + std::fabs(row[1]) * s.half.y + std::fabs(row[2]) * s.half.z;
        lowest = std::min(lowest, s.center.y - reach);
    }
    return model.empty() ? 0 : lowest;
}

void StandOnFloor(Model& model) { Transform(model, Mat3{}, V(0, 0, 0), V(0, -LowestPoint(model), 0)); }

void AddStick(Model& model, Vec3 a, Vec3 b, float radius, Rgb color, Shape shape) {
    Vec3 d = Plus(b, Times(a, -1));
    float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Coinciding end points add nothing, which also protects the division below.
    if (length <= 0) return;
    Vec3 y = Times(d, 1 / length);
    // The helper must not be near parallel to the stick, or the cross product vanishes. A stick
    // along z takes the x axis instead, giving x = (0, 1, 0).
    Vec3 helper = std::fabs(y.z) < 0.9f ? V(0, 0, 1) : V(1, 0, 0);
    Vec3 x = V(y.y * helper.z - y.z * helper.y, y.z * helper.x - y.x * helper.z, y.x * helper.y - y.y * helper.x);
    float xl = std::sqrt(x.x * x.x + x.y * x.y + x.z * x.z);
    x = Times(x, 1 / xl);
    Vec3 z = V(x.y * y.z - x.z * y.y, x.z * y.x - x.x * y.z, x.x * y.y - x.y * y.x);
    // The columns are the stick's axes, so local y, the length of a cylinder, runs from a to b.
    Mat3 rotation{{x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z}};
    AddSolid(model, shape, Times(Plus(a, b), 0.5f), V(radius, length / 2, radius), color, rotation);
}

namespace {

// 4x4 ordered-dither thresholds: shades between two palette entries come out as a fine pattern
// of both instead of a band.
float DitherOffset(int x, int y) {
    static const int bayer[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
    // Offsets run from -0.47 to 0.47 and average zero, so dithering leaves the overall brightness
    // alone.
    return (bayer[(y & 3) * 4 + (x & 3)] - 7.5f) / 16.0f;
}

Vec3 Normalized(Vec3 v) {
    float n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return n > 0 ? Times(v, 1 / n) : v;
}

}  // namespace

void RenderModel(const Model& model, const Camera& camera, Canvas& canvas) {
    // Yaw is applied before tilt, so the figure turns about its own upright axis whatever the
    // camera's tilt.
    Mat3 view = Multiply(RotX(camera.tilt), RotY(camera.yaw));
    std::vector<ViewSolid> solids;
    for (const Solid& s : model) {
        float radius = std::sqrt(s.half.x * s.half.x + s.half.y * s.half.y + s.half.z * s.half.z);
        solids.push_back({&s, Apply(view, s.center), Multiply(view, s.rotation), radius});
    }
    // A warm key light from the upper left front and a cool rim light from behind on the right.
    const Vec3 key = Normalized(V(-0.45f, 0.7f, 0.55f)), rim = Normalized(V(0.8f, 0.35f, -0.5f));
    const int w = canvas.width, h = canvas.height;
    std::vector<uint8_t> covered(static_cast<size_t>(w) * h, 0);
    std::vector<float> depth(static_cast<size_t>(w) * h, NO_HIT);
    std::vector<Rgb> layer(static_cast<size_t>(w) * h);
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            // Samples the pixel centre. Canvas rows grow downwards while y grows upwards, hence
            // the reversed subtraction.
            float x = (px + 0.5f - camera.originX) / camera.scale, y = (camera.originY - (py + 0.5f)) / camera.scale;
            Vec3 origin = V(x, y, 0), toward = V(0, 0, 1);
            // With an eye distance the rays converge on the eye, so parts in front of the z = 0
            // plane look larger; otherwise they stay parallel. Unit length is needed by the
            // rejection test below.
            if (camera.eyeDistance > 0) toward = Normalized(V(-x, camera.eyeHeight - y, camera.eyeDistance));
            float best = NO_HIT;
            Rgb color;
            for (const ViewSolid& vs : solids) {
                Vec3 off = V(vs.center.x - x, vs.center.y - y, vs.center.z);
                // Removing the part of the centre offset that lies along the ray leaves its
                // distance from the ray, a cheap test before the full intersection.
                float along = off.x * toward.x + off.y * toward.y + off.z * toward.z;
                Vec3 across = V(off.x - along * toward.x, off.y - along * toward.y, off.z - along * toward.z);
                if (across.x * across.x + across.y * across.y + across.z * across.z > vs.radius * vs.radius) continue;
                Vec3 n;
                float hit = Intersect(vs, origin, toward, n);
                // Rejects misses too, and on a tie the solid added earlier wins.
                if (hit <= best) continue;
                best = hit;
                const Solid& s = *vs.solid;
                if (s.glow) {
                    color = s.color;
                    continue;
                }
                // Dividing by the half sizes again corrects the normal for stretching: half (2, 1,
                // 1) turns (0.71, 0.71, 0) into (0.35, 0.71, 0) before normalizing.
                Vec3 normal = Normalized(Apply(vs.rotation, V(n.x / s.half.x, n.y / s.half.y, n.z / s.half.z)));
                float lit = std::max(0.0f, normal.x * key.x + normal.y * key.y + normal.z * key.z);
                // Zero where the surface faces along z and one where it turns side-on, which
                // confines the rim light to the contours.
                float edge = 1 - std::fabs(normal.z);
                float back = std::max(0.0f, normal.x * rim.x + normal.y * rim.y + normal.z * rim.z);
                // Unlit surfaces keep 0.46 of their colour; one facing the key light squarely gets
                // 1.12.
                float light = 0.46f + 0.66f * lit + 0.5f * back * edge * edge;
                color = Add(Scale(s.color, light), 18 * back * edge * edge);
            }
            if (best > NO_HIT) {
                covered[py * w + px] = 1;
                depth[py * w + px] = best;
                layer[py * w + px] = color;
            }
        }
    // The silhouette gets a dark edge, and so does a part standing well in front of what lies behind it.
    constexpr float STEP = 5;
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            size_t at = static_cast<size_t>(py) * w + px;
            if (!covered[at]) continue;
            bool silhouette = false, step = false;
            for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                int nx = px + dx, ny = py + dy;
                // The canvas border counts as empty, so a cropped figure is outlined there as
                // well. Skipping empty neighbours keeps their NO_HIT depth out of the step test.
                if (nx < 0 || ny < 0 || nx >= w || ny >= h || !covered[ny * w + nx]) {
                    silhouette = true;
                    continue;
                }
                // Only the nearer side darkens: depth 20 beside 12 is a step, but 12 beside 20 is
                // not.
                step |= depth[ny * w + nx] < depth[at] - STEP;
            }
            Rgb c = layer[at];
            if (camera.outline && silhouette)
                c = Scale(c, 0.42f);
            else if (camera.outline && step)
                c = Scale(c, 0.7f);
            // Reads come from layer and writes go to the canvas, so darkened pixels never affect
            // their neighbours. Uncovered pixels keep what the canvas held.
            Plot(canvas, px, py, Add(c, DitherOffset(px, py) * 10));
        }
}
