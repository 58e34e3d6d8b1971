#include "contentgen/figures.h"

#include <cmath>

namespace {

constexpr float PI = 3.14159265f;
const Rgb BLOOD = MakeRgb(0xA01010);
const Rgb FLASH = MakeRgb(0xFFE060);
const Rgb GUNMETAL = MakeRgb(0x38383C);

// A limb hanging down from a pivot, swung forward by `swing` degrees about the x axis and out by `spread`.
void Limb(Model& model, Vec3 pivot, float length, float radius, float swing, float spread, Rgb color, Shape shape = Shape::Cylinder) {
    Mat3 rotation = Multiply(RotZ(spread), RotX(swing));
    Vec3 center = Plus(pivot, Apply(rotation, V(0, -length / 2, 0)));
    AddSolid(model, shape, center, V(radius, length / 2, radius), color, rotation);
}

Vec3 LimbEnd(Vec3 pivot, float length, float swing, float spread) {
    return Plus(pivot, Apply(Multiply(RotZ(spread), RotX(swing)), V(0, -length, 0)));
}

void AddGun(Model& model, Gun gun, Vec3 muzzleBase, float aim, bool flash) {
    // The gun points forward (+z) when aimed, down-forward when lowered.
    Mat3 tilt = RotX(-(1 - aim) * 55);
    auto part = [&](Vec3 offset, Vec3 half, Rgb color, Shape shape = Shape::Box, bool glow = false) {
        AddSolid(model, shape, Plus(muzzleBase, Apply(tilt, offset)), half, color, tilt, glow);
    };
    float length = 0;
    switch (gun) {
        case Gun::Pistol:
            part(V(0, 0, 4), V(1.6f, 2, 5), GUNMETAL);
            length = 9;
            break;
        case Gun::Rifle:
            part(V(0, 0, 6), V(1.8f, 2.2f, 12), GUNMETAL);
            part(V(0, -3, 1), V(1.5f, 3, 2), MakeRgb(0x6A4A2A));
            length = 18;
            break;
        case Gun::Gatling:
        case Gun::TwinGatling:
            part(V(0, 0, 4), V(4, 4, 8), GUNMETAL);
            for (int b = 0; b < 4; ++b) {
                float a = b * PI / 2;
                part(V(std::cos(a) * 2.2f, std::sin(a) * 2.2f, 16), V(1, 1, 6), MakeRgb(0x58585C));
            }
            length = 22;
            break;
        case Gun::Launcher:
            part(V(0, 2, 6), V(3.5f, 3.5f, 16), MakeRgb(0x4A5A3A), Shape::Box);
            part(V(0, 2, 22), V(3, 3, 1), MakeRgb(0x202020));
            length = 23;
            break;
        default:
            return;
    }
    if (flash && aim > 0.5f) part(V(0, 0, length + 4), V(5, 5, 4), FLASH, Shape::Ellipsoid, true);
}

constexpr float HIPY = 46, SHOULDERY = 76, HEADY = 88;

// Leg swing of a walking pose in degrees (0 standing).
float WalkSwing(const Pose& pose) { return pose.walk >= 0 ? std::sin(pose.walk * 2 * PI) * pose.stride : 0; }

void AddLegs(Model& m, const Look& look, const Pose& pose) {
    const float b = look.bulk;
    float swing = WalkSwing(pose);
    float kneel = pose.jump * 25;
    for (int side : {-1, 1}) {
        Vec3 hip = V(side * 5.5f * b, HIPY, 0);
        float legSwing = side * swing - kneel;
        Limb(m, hip, 40, 4.6f * b, legSwing, 0, look.pants);
        Vec3 foot = LimbEnd(hip, 42, legSwing, 0);
        AddSolid(m, Shape::Box, Plus(foot, V(0, 2.5f, 2)), V(4.2f * b, 3, 6.5f), look.boots);
    }
    if (look.coat) AddSolid(m, Shape::Box, V(0, HIPY - 8, -0.5f), V(12 * b, 10, 7.5f * b), Scale(look.shirt, 0.85f));
}

// Torso, belt, chest detail, shoulders and the pack on the back.
void AddTorso(Model& m, const Look& look, const Pose& pose) {
    const float b = look.bulk;
    AddSolid(m, Shape::Box, V(0, 61, 0), V(11.5f * b, 16, 6.5f * b), look.shirt);
    AddSolid(m, Shape::Box, V(0, 47, 0.2f), V(11.8f * b, 2.2f, 6.8f * b), MakeRgb(0x2A2018));
    AddSolid(m, Shape::Box, V(0, 47, 6.9f * b), V(2.5f, 1.8f, 0.5f), look.trim);
    if (look.armour) {
        AddSolid(m, Shape::Box, V(0, 64, 1), V(13 * b, 13, 8 * b), MakeRgb(0x8A9098));
        for (int side : {-1, 1}) AddSolid(m, Shape::Ellipsoid, V(side * 14 * b, SHOULDERY, 0), V(6 * b, 5, 7 * b), MakeRgb(0x9AA0A8));
    } else {
        for (int side : {-1, 1}) {
            AddSolid(m, Shape::Box, V(side * 8 * b, 72, 6.7f * b), V(2.5f, 2.5f, 0.4f), look.trim);
            AddSolid(m, Shape::Ellipsoid, V(side * 12.5f * b, SHOULDERY - 1, 0), V(4.5f * b, 4, 6 * b), look.shirt);
        }
    }
    if (pose.blood) AddSolid(m, Shape::Ellipsoid, V(3, 64, 6.6f * b), V(4, 5, 0.8f), BLOOD);
    // a pack on the back tells the back view from the front at a glance
    AddSolid(m, Shape::Box, V(0, 63, -7.5f * b), V(8 * b, 10, 2.5f), Scale(look.pants, 0.8f));
}

void AddHeadgear(Model& m, const Look& look) {
    switch (look.headgear) {
        case Headgear::Helmet:
            AddSolid(m, Shape::Ellipsoid, V(0, HEADY + 3.5f, 0), V(8.5f, 6.5f, 9), look.hat);
            AddSolid(m, Shape::Box, V(0, HEADY + 1, 0), V(9, 1, 9.5f), Scale(look.hat, 0.8f));
            break;
        case Headgear::Cap:
            AddSolid(m, Shape::Cylinder, V(0, HEADY + 6, 0), V(7.8f, 3, 8), look.hat);
            AddSolid(m, Shape::Box, V(0, HEADY + 3.5f, 7), V(6, 0.8f, 3.5f), MakeRgb(0x181818));
            AddSolid(m, Shape::Box, V(0, HEADY + 5, 8.1f), V(1.5f, 1.5f, 0.4f), look.trim);
            break;
        case Headgear::Hood:
            AddSolid(m, Shape::Ellipsoid, V(0, HEADY + 2, -1.5f), V(9, 11, 9), look.hat);
            break;
        case Headgear::Beret:
            AddSolid(m, Shape::Ellipsoid, V(-1.5f, HEADY + 7, 0), V(8.5f, 3, 8.5f), look.hat);
            break;
        case Headgear::Visor:
            AddSolid(m, Shape::Box, V(0, HEADY + 1, 0), V(9, 10, 9), look.hat);
            AddSolid(m, Shape::Box, V(0, HEADY + 1, 9.1f), V(6, 1.5f, 0.4f), MakeRgb(0xFF3020), Mat3{}, true);
            break;
        case Headgear::None:
            AddSolid(m, Shape::Ellipsoid, V(0, HEADY + 4, -1), V(7.2f, 5, 7), MakeRgb(0x3A2818));
            break;
    }
}

// Neck, head, eyes, brows, nose and mouth, then what is worn on it.
void AddHead(Model& m, const Look& look) {
    AddSolid(m, Shape::Box, V(0, 79, 0), V(3.5f, 3, 3.5f), look.skin);
    AddSolid(m, Shape::Ellipsoid, V(0, HEADY, 0.5f), V(7, 8.5f, 7.5f), look.skin);
    for (int side : {-1, 1}) {
        AddSolid(m, Shape::Box, V(side * 2.8f, HEADY + 1, 7.2f), V(1.2f, 1, 0.6f), MakeRgb(0x201810));
        AddSolid(m, Shape::Box, V(side * 2.8f, HEADY + 3, 7.0f), V(1.6f, 0.5f, 0.6f), MakeRgb(0x3A2818));
    }
    AddSolid(m, Shape::Box, V(0, HEADY - 1, 8.0f), V(1, 1.8f, 1), Scale(look.skin, 0.9f));
    AddSolid(m, Shape::Box, V(0, HEADY - 4, 7.2f), V(2.5f, 0.7f, 0.5f), MakeRgb(0x803028));
    AddHeadgear(m, look);
}

// Arms: aimed arms reach forward to hold the gun at the chest; the gun itself.
void AddArmsAndGun(Model& m, const Look& look, const Pose& pose) {
    const float b = look.bulk;
    bool twin = look.gun == Gun::TwinGatling;
    float armSwing = pose.aim > 0 ? -80 * pose.aim : -WalkSwing(pose) * 0.8f;
    for (int side : {-1, 1}) {
        Vec3 shoulder = V(side * 14 * b, SHOULDERY, 0);
        float thisSwing = armSwing, spread = side * 8.0f;
        if (pose.throwArm >= 0 && side == 1) {
            thisSwing = -200 + pose.throwArm * 150;
            spread = 10;
        } else if (pose.aim > 0 && !twin) {
            spread = -side * 18 * pose.aim;
        }
        if (pose.recoil != 0) spread += side * 30;
        Limb(m, shoulder, 30, 3.8f * b, thisSwing, spread, look.armour ? MakeRgb(0x8A9098) : look.shirt);
        Vec3 hand = LimbEnd(shoulder, 30, thisSwing, spread);
        AddSolid(m, Shape::Ellipsoid, hand, V(3, 3, 3), look.armour ? MakeRgb(0x6A7078) : look.skin);
        if (twin) AddGun(m, Gun::Gatling, Plus(hand, V(0, 0, 2)), pose.aim > 0 ? 1 : 0.2f, pose.flash);
        if (pose.throwArm >= 0 && side == 1 && look.gun == Gun::Darts)
            AddSolid(m, Shape::Box, hand, V(0.6f, 0.6f, 5), MakeRgb(0xE0E0E0));
    }
    if (!twin && look.gun != Gun::None && look.gun != Gun::Darts) {
        Vec3 grip = pose.aim > 0 ? V(0, SHOULDERY - 4 + 2 * pose.aim, 24 * pose.aim) : V(12 * b, 48, 4);
        if (look.gun == Gun::Launcher) grip = V(9 * b, SHOULDERY + 4, 0);
        AddGun(m, look.gun, grip, look.gun == Gun::Launcher ? 1 : pose.aim, pose.flash);
    }
}

// Scale, pain lean, jump, then the fall onto the side (rolled about the feet, kept centred).
void ApplyPose(Model& m, const Look& look, const Pose& pose) {
    for (Solid& s : m) {
        s.center = V(s.center.x, s.center.y * look.height, s.center.z);
        s.half = V(s.half.x, s.half.y * look.height, s.half.z);
    }
    if (pose.recoil != 0) Transform(m, RotX(-std::fabs(pose.recoil)), V(0, 0, 0), V(0, 0, 0));
    if (pose.jump > 0) Transform(m, Mat3{}, V(0, 0, 0), V(0, pose.jump * 14, 0));
    if (pose.fall > 0) {
        float angle = pose.fall * 84;
        Transform(m, RotZ(angle), V(0, 0, 0), V(pose.fall * 40 * look.height, pose.fall * 7, 0));
    }
}

}  // namespace

void AddBloodPool(Model& model, float size, float x) {
    AddSolid(model, Shape::Ellipsoid, V(x, 0.2f, 0), V(size, 0.6f, size * 0.6f), BLOOD);
}

Look SentryLook() {
    Look l;
    l.shirt = MakeRgb(0x8A7048);
    l.pants = MakeRgb(0x6A5838);
    l.hat = MakeRgb(0x5A5A3A);
    l.headgear = Headgear::Helmet;
    l.gun = Gun::Pistol;
    return l;
}

Model HumanFigure(const Look& look, const Pose& pose) {
    Model m;
    AddLegs(m, look, pose);
    AddTorso(m, look, pose);
    AddHead(m, look);
    AddArmsAndGun(m, look, pose);
    ApplyPose(m, look, pose);
    return m;
}

Model HoundFigure(float walk, float leap, bool bite, float fall, bool blood) {
    Model m;
    const Rgb fur = MakeRgb(0x7A5A38), dark = MakeRgb(0x4A3420);
    float swing = walk >= 0 ? std::sin(walk * 2 * PI) * 30 : 0;
    AddSolid(m, Shape::Ellipsoid, V(0, 30, 0), V(9, 10, 22), fur);
    AddSolid(m, Shape::Ellipsoid, V(0, 36, 10), V(9.5f, 9, 10), Scale(fur, 1.1f));
    for (int side : {-1, 1})
        for (int end : {-1, 1}) {
            float legSwing = (side * end) * swing + (leap > 0 ? end * 40 * leap : 0);
            Limb(m, V(side * 5.5f, 28, end * 15.0f), 27, 2.8f, legSwing, 0, dark);
        }
    AddSolid(m, Shape::Ellipsoid, V(0, 44, 26), V(7, 7, 8), fur);
    AddSolid(m, Shape::Box, V(0, 41, 34), V(3.5f, bite ? 4.5f : 3, 5), dark);
    if (bite) AddSolid(m, Shape::Box, V(0, 41, 35.5f), V(2.8f, 2, 4), MakeRgb(0xC02020));
    for (int side : {-1, 1}) {
        AddSolid(m, Shape::Ellipsoid, V(side * 4.5f, 50, 22), V(1.8f, 3, 2.5f), dark, Multiply(RotX(-35), RotZ(side * -25.0f)));
        AddSolid(m, Shape::Box, V(side * 3, 46, 33), V(1, 1, 0.5f), MakeRgb(0xF0C020), Mat3{}, true);
    }
    Limb(m, V(0, 36, -20), 18, 1.8f, -130 + swing * 0.5f, 0, dark);
    if (blood) AddSolid(m, Shape::Ellipsoid, V(0, 34, 16), V(6, 4, 2), BLOOD);
    if (leap > 0) Transform(m, RotX(-20 * leap), V(0, 0, 0), V(0, 10 * leap, 0));
    if (fall > 0) Transform(m, RotZ(fall * 80), V(0, 0, 0), V(fall * 20, fall * 6, 0));
    return m;
}

Model GhostFigure(Rgb body, float wobble, bool spitting) {
    Model m;
    AddSolid(m, Shape::Ellipsoid, V(0, 58, 0), V(17, 28, 15), body);
    AddSolid(m, Shape::Ellipsoid, V(0, 84, 0), V(12, 13, 12), Scale(body, 1.08f));
    for (int i = 0; i < 5; ++i) {
        float x = -14 + i * 7.0f;
        float length = 10 + 5 * std::sin(wobble * 2 * PI + i * 1.7f);
        AddSolid(m, Shape::Ellipsoid, V(x, 32 - length / 2, 0), V(4.2f, length / 2 + 3, 5), Scale(body, 0.9f));
    }
    for (int side : {-1, 1}) AddSolid(m, Shape::Ellipsoid, V(side * 5, 87, 11), V(3, 4, 1.5f), MakeRgb(0x101010));
    AddSolid(m, Shape::Ellipsoid, V(0, 76, 12.5f), V(spitting ? 5 : 3, spitting ? 4 : 2, 1), spitting ? MakeRgb(0xFF8020) : MakeRgb(0x201010),
             Mat3{}, spitting);
    for (int side : {-1, 1}) Limb(m, V(side * 15, 70, 0), 22, 4, -40 - 20 * std::sin(wobble * 2 * PI), side * 25.0f, Scale(body, 0.95f));
    Transform(m, Mat3{}, V(0, 0, 0), V(0, 6 + 4 * std::sin(wobble * 2 * PI), 0));
    return m;
}
