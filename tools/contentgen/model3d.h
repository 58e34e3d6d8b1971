// A small solid modeller: boxes, ellipsoids and cylinders, rendered orthographically into
// transparent 128x128 sprite cells with simple lighting and a dark outline.
#pragma once
#include <vector>

#include "contentgen/raster.h"

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

struct Mat3 {
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

Vec3 V(float x, float y, float z);
Vec3 Plus(Vec3 a, Vec3 b);
Vec3 Times(Vec3 a, float s);
Mat3 RotX(float degrees);  // positive tips +y toward +z
Mat3 RotY(float degrees);  // positive turns +z toward +x
Mat3 RotZ(float degrees);  // positive turns +x toward +y
Mat3 Multiply(const Mat3& a, const Mat3& b);
Vec3 Apply(const Mat3& m, Vec3 v);

enum class Shape { Box, Ellipsoid, Cylinder };  // cylinders stand along their local y axis

struct Solid {
    Shape shape = Shape::Box;
    Vec3 center;
    Vec3 half;  // half extents along the local axes
    Mat3 rotation;
    Rgb color;
    bool glow = false;  // drawn at full colour, unlit
};

// A model is a list of solids; Transform moves all of them (rotate about pivot, then translate).
using Model = std::vector<Solid>;
void Transform(Model& model, const Mat3& rotation, Vec3 pivot, Vec3 offset);
void AddSolid(Model& model, Shape shape, Vec3 center, Vec3 half, Rgb color, const Mat3& rotation = Mat3{},
              bool glow = false);
// Lowest y any solid reaches; StandOnFloor moves the model up or down so that it is 0.
float LowestPoint(const Model& model);
void StandOnFloor(Model& model);
// A cylinder (or box) running from a to b.
void AddStick(Model& model, Vec3 a, Vec3 b, float radius, Rgb color, Shape shape = Shape::Cylinder);

struct Camera {
    float yaw = 0;        // the model turns by this before viewing (degrees)
    float tilt = 8;       // camera looks down by this (degrees)
    float scale = 1;      // pixels per model unit
    float originX = 64;   // cell column of the model origin
    float originY = 124;  // cell row of the model origin (the floor)
    bool outline = true;
    float eyeDistance = 0;  // > 0: perspective from an eye this far in front of the image plane
    float eyeHeight = 0;    // the eye's height above the model origin (perspective only)
};

// Renders over the canvas (which may already hold pixels); closer solids win.
void RenderModel(const Model& model, const Camera& camera, Canvas& canvas);
