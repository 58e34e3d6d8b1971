/*
 * Builds posed figures (people, a hound, a ghost) out of simple coloured solids appended to a
 * Model. HumanFigure is the main path: PoseGait turns the pose into joint angles, AddLegs places
 * the legs, and torso, head, arms and gun go into a second model that is turned about the hips
 * before the two are joined. Whole-figure steps follow in a fixed order: height, toppling, floor,
 * centring, jump and the aiming turn. The hound and the ghost have builders of their own, the
 * hound sharing the jointed limbs, and the model being built is the only state passed along.
 */
#include "contentgen/figures.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float PI = 3.14159265f;
const Rgb BLOOD = MakeRgb(0xA01010);
const Rgb FLASH = MakeRgb(0xFFE060);
const Rgb GUNMETAL = MakeRgb(0x38383C);

// A limb hanging down from a pivot, swung forward by `swing` degrees about the x axis and out by `spread`.
void Limb(Model& model, Vec3 pivot, float length, float radius, float swing, float spread, Rgb color,
          Shape shape = Shape::Cylinder) {
    // Solids are placed by their centre, so the centre goes half a length down the turned limb.
    // That keeps the upper end on the pivot at any angle: with length 22 the centre is 11 away.
    Mat3 rotation = Multiply(RotZ(spread), RotX(swing));
    Vec3 center = Plus(pivot, Apply(rotation, V(0, -length / 2, 0)));
    AddSolid(model, shape, center, V(radius, length / 2, radius), color, rotation);
}

// Parts of a gun held at its grip; the gun's own +z points out of the muzzle.
struct GunParts {
    // Held by reference, so the parts go straight into the caller's model, which must outlive this
    // object.
    Model& model;
    Vec3 grip;
    Mat3 aim;
    void Part(Vec3 offset, Vec3 half, Rgb color, Shape shape = Shape::Box, const Mat3& local = Mat3{},
              bool glow = false) const {
        // The offset is in the gun's frame: aim turns it and grip moves it into the figure. The
        // local turn is combined inside aim, so a tilted part keeps its tilt against the gun
        // wherever that points.
        AddSolid(model, shape, Plus(grip, Apply(aim, offset)), half, color, Multiply(aim, local), glow);
    }
    // A round part along the gun's z axis.
    void Tube(Vec3 offset, float radius, float halfLength, Rgb color) const {
        // A cylinder's length runs along its own y, as the half sizes show; the quarter turn about
        // x lays it along z.
        Part(offset, V(radius, halfLength, radius), color, Shape::Cylinder, RotX(90));
    }
};

// A star of fire at the muzzle (in the gun's own frame), facing the way the gun points.
void AddMuzzleFlash(const GunParts& gun, Vec3 muzzle, float size) {
    // The centre lies half a size ahead of the muzzle. Each stretched ellipsoid sticks out on both
    // sides of it, so four of them, 45 degrees apart, make a star of eight points, alternately 1.4
    // and 1.0 sizes long.
    Vec3 centre = Plus(muzzle, V(0, 0, size * 0.5f));
    for (int ray = 0; ray < 4; ++ray)
        gun.Part(centre, V(size * 0.2f, size * (ray % 2 ? 1.0f : 1.4f), size * 0.2f), FLASH, Shape::Ellipsoid,
                 RotZ(ray * 45.0f + 22), true);
    gun.Part(centre, V(size * 0.75f, size * 0.75f, size * 0.5f), MakeRgb(0xFFB030), Shape::Ellipsoid, Mat3{}, true);
    gun.Part(Plus(centre, V(0, 0, size * 0.3f)), V(size * 0.42f, size * 0.42f, size * 0.3f), MakeRgb(0xFFFFE0),
             Shape::Ellipsoid, Mat3{}, true);
}

// Each case builds its gun round the grip at the origin and sets where the muzzle is and how big
// the flash gets; the flash is added once, after the switch.
void AddGun(Model& model, Gun gun, Vec3 grip, const Mat3& aim, bool flash) {
    const GunParts g{model, grip, aim};
    const Rgb wood = MakeRgb(0x6A4428), light = MakeRgb(0x60646A);
    Vec3 muzzle;
    float flashSize = 6;
    switch (gun) {
        case Gun::Pistol:
            g.Part(V(0, 2.2f, 3), V(1.3f, 1.6f, 5), GUNMETAL);
            g.Part(V(0, 3.9f, 3), V(0.5f, 0.3f, 4.6f), light);
            g.Part(V(0, -1.2f, 0), V(1.1f, 3, 1.5f), MakeRgb(0x3A2A1E), Shape::Box, RotX(15));
            // Just ahead of the body, which ends at z = 3 + 5 = 8. The other guns follow the same
            // rule, the rifle barrel ending at 15 + 8 = 23 with the muzzle at 23.5, so a change of
            // barrel length needs a new muzzle too.
            muzzle = V(0, 2.2f, 8.2f);
            flashSize = 7.5f;
            break;
        case Gun::Rifle:
            g.Part(V(0, 1.6f, 2), V(1.6f, 2.1f, 6), GUNMETAL);
            g.Tube(V(0, 2.2f, 15), 0.8f, 8, light);
            g.Part(V(0, 1, 11), V(1.5f, 1.6f, 3.5f), wood);
            g.Part(V(0, 0.6f, -7), V(1.4f, 2.4f, 5), wood, Shape::Box, RotX(-6));
            g.Part(V(0, -2.6f, 4), V(0.9f, 3, 1.4f), GUNMETAL, Shape::Box, RotX(12));
            g.Part(V(0, 4.2f, 1), V(0.6f, 0.7f, 2.5f), light);
            muzzle = V(0, 2.2f, 23.5f);
            flashSize = 7;
            break;
        case Gun::Gatling:
        // One gun is built for this value as well; the pair comes from AddArmsAndGun, which calls
        // once for each hand.
        case Gun::TwinGatling:
            g.Part(V(0, 1, 2), V(3.4f, 3.4f, 6), GUNMETAL);
            for (int b = 0; b < 6; ++b) {
                // Six barrels, 60 degrees apart, on a circle of radius 2.2 about the axis at y =
                // 1. They reach out to 2.2 + 0.75 = 2.95, inside the ring of radius 3.3 added
                // below.
                float a = b * PI / 3;
                g.Tube(V(std::cos(a) * 2.2f, 1 + std::sin(a) * 2.2f, 15), 0.75f, 7, b % 2 ? light : MakeRgb(0x4A4C50));
            }
            g.Tube(V(0, 1, 20), 3.3f, 0.8f, GUNMETAL);
            g.Part(V(3.8f, -1.5f, 1), V(1.6f, 2.6f, 3), MakeRgb(0x9A7A30));
            g.Part(V(0, 5.4f, 1), V(0.8f, 1.2f, 3.5f), light);
            muzzle = V(0, 1, 22.5f);
            flashSize = 8;
            break;
        case Gun::Launcher:
            g.Tube(V(0, 0, 1), 2.8f, 15, MakeRgb(0x4A5A3A));
            g.Tube(V(0, 0, 16), 3.3f, 1, MakeRgb(0x2A3020));
            g.Tube(V(0, 0, -14), 3.1f, 1, MakeRgb(0x2A3020));
            g.Part(V(0, -4, 4), V(0.9f, 2.6f, 1.2f), GUNMETAL);
            g.Part(V(-3.6f, 1.5f, 6), V(0.8f, 1.6f, 2), light);
            muzzle = V(0, 0, 17.5f);
            flashSize = 9;
            break;
        // Values without a model add nothing, and leaving here also skips the flash, for which no
        // muzzle was set.
        default: return;
    }
    if (flash) AddMuzzleFlash(g, muzzle, flashSize);
}

// Heights are measured from the floor. A straight leg puts the ankle at 46 - 22 - 21 = 3, and the
// boot reaches about 3 below that, so these numbers and the limb lengths have to change together.
constexpr float HIPY = 46, SHOULDERY = 76, HEADY = 89;
constexpr float THIGH = 22, SHIN = 21, UPPER_ARM = 15, FOREARM = 14;

// Upper part swung from the pivot (negative swing is forward, spread is outward to +x), the lower part
// bent further about the joint (positive bends backward); returns the far end.
Vec3 JointedLimb(Model& m, Vec3 pivot, float upper, float lower, float radius, float swing, float spread, float bend,
                 Rgb upperColor, Rgb lowerColor) {
    Mat3 upperTurn = Multiply(RotZ(spread), RotX(swing));
    // The joint is the far end of the upper part, and the lower part hangs from it.
    Vec3 joint = Plus(pivot, Apply(upperTurn, V(0, -upper, 0)));
    AddSolid(m, Shape::Cylinder, Plus(pivot, Apply(upperTurn, V(0, -upper / 2, 0))), V(radius, upper / 2, radius),
             upperColor, upperTurn);
    // A ball of the same radius fills the wedge that would open between the two cylinders when the
    // joint bends.
    AddSolid(m, Shape::Ellipsoid, joint, V(radius, radius, radius), upperColor);
    // The bend is added to the upper part's turn, so it is measured against the upper part, not
    // the vertical. With a swing of -40 and a bend of 129 the lower part ends up 89 degrees back,
    // nearly level.
    Mat3 lowerTurn = Multiply(upperTurn, RotX(bend));
    AddSolid(m, Shape::Cylinder, Plus(joint, Apply(lowerTurn, V(0, -lower / 2, 0))),
             V(radius * 0.85f, lower / 2, radius * 0.85f), lowerColor, lowerTurn);
    return Plus(joint, Apply(lowerTurn, V(0, -lower, 0)));
}

float Length(Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// An arm from the shoulder to a hand placed where the pose wants it; the elbow bends toward `hint`.
void ReachingArm(Model& m, Vec3 shoulder, Vec3 hand, Vec3 hint, float radius, Rgb sleeve, Rgb glove) {
    Vec3 d = Plus(hand, Times(shoulder, -1));
    // Keeps the hand between 1 and 28.5 from the shoulder. The upper limit is half a unit short of
    // the full 29, so the elbow stays slightly bent and the triangle below can be solved.
    float reach = std::max(1.0f, std::min(Length(d), UPPER_ARM + FOREARM - 0.5f));
    Vec3 u = Times(d, 1 / std::max(1e-3f, Length(d)));
    // A hand out of range is moved along the same line from the shoulder, so the drawn hand can
    // end short of the grip it was asked to hold.
    hand = Plus(shoulder, Times(u, reach));
    // The law of cosines gives how far along the shoulder-hand line the elbow lies, and `out` how
    // far beside it. With reach 20: (225 - 196 + 400) / 40 = 10.7 along and sqrt(225 - 115) = 10.5
    // out.
    float along = (UPPER_ARM * UPPER_ARM - FOREARM * FOREARM + reach * reach) / (2 * reach);
    float out = std::sqrt(std::max(0.0f, UPPER_ARM * UPPER_ARM - along * along));
    float dot = hint.x * u.x + hint.y * u.y + hint.z * u.z;
    // Taking away the part of the hint that runs along the arm leaves a direction square to it, so
    // the elbow moves aside without changing the two bone lengths. The floor of 1e-3 avoids a
    // division by zero when the hint lies along the arm.
    Vec3 perp = Plus(hint, Times(u, -dot));
    perp = Times(perp, 1 / std::max(1e-3f, Length(perp)));
    Vec3 elbow = Plus(shoulder, Plus(Times(u, along), Times(perp, out)));
    AddStick(m, shoulder, elbow, radius, sleeve);
    AddSolid(m, Shape::Ellipsoid, elbow, V(radius, radius, radius), sleeve);
    AddStick(m, elbow, hand, radius * 0.85f, sleeve);
    AddSolid(m, Shape::Ellipsoid, hand, V(2.6f, 2.6f, 2.8f), glove);
}

// Joint angles of the legs and swinging arms; index 0 is the -x side.
struct Gait {
    // The defaults are the standing pose, with knees and elbows slightly bent. Negative thigh and
    // arm angles swing forward.
    float thigh[2] = {0, 0}, knee[2] = {4, 4}, arm[2] = {0, 0}, elbow[2] = {-10, -10};
    float twist = 0;  // the upper body turns toward the leg in front
};

Gait PoseGait(const Pose& pose) {
    Gait g;
    // A negative walk means standing and keeps the defaults. Otherwise walk is the fraction of a
    // full step cycle, with the legs half a cycle apart. At 0.25 leg 0 is a full stride forward,
    // leg 1 a full stride back, and each arm swings against the leg on its own side.
    if (pose.walk >= 0) {
        for (int i = 0; i < 2; ++i) {
            float phase = 2 * PI * (pose.walk + i * 0.5f);
            g.thigh[i] = -std::sin(phase) * pose.stride;
            g.knee[i] = 8 + std::max(0.0f, std::cos(phase)) * pose.stride * 2.2f;  // bent while the leg swings forward
            g.arm[i] = std::sin(phase) * pose.stride * 0.9f;
            g.elbow[i] = -15 - std::max(0.0f, -std::sin(phase)) * 35;
        }
        g.twist = std::sin(2 * PI * pose.walk) * 9;
    }
    // Kneeling and jumping share one bend and the larger wins, a full jump counting as 0.6. It is
    // added to the walking angles: a full kneel from standing gives thigh -40 and knee 4 + 125 =
    // 129.
    float bend = std::max(pose.kneel, pose.jump * 0.6f);
    for (int i = 0; i < 2; ++i) {
        g.thigh[i] += -40 * bend;
        g.knee[i] += 125 * bend;
        g.arm[i] += -12 * pose.kneel;
    }
    return g;
}

// Bulk widens and deepens the legs but leaves their lengths alone, so the ankle height does not
// depend on it.
void AddLegs(Model& m, const Look& look, const Gait& gait) {
    const float b = look.bulk;
    for (int i = 0; i < 2; ++i) {
        int side = i ? 1 : -1;
        Vec3 hip = V(side * 5.2f * b, HIPY, 0);
        Vec3 ankle = JointedLimb(m, hip, THIGH, SHIN, 4.3f * b, gait.thigh[i], side * 2.0f, gait.knee[i], look.pants,
                                 look.pants);
        // The foot takes the sum of both joint angles, the full turn of the shin, and so stays
        // square to it instead of flat on the floor.
        Mat3 footTurn = Multiply(RotX(gait.thigh[i] + gait.knee[i]), Mat3{});
        AddSolid(m, Shape::Box, Plus(ankle, Apply(footTurn, V(0, -0.5f, 2.2f))), V(3.8f * b, 2.6f, 6.2f), look.boots,
                 footTurn);
        AddSolid(m, Shape::Cylinder, Plus(ankle, Apply(footTurn, V(0, 3, 0))), V(3.9f * b, 3, 3.9f * b), look.boots,
                 footTurn);
    }
    // The pelvis spans y 42 to 52, covering the tops of the thighs at 46 and overlapping the
    // torso, which starts at 50.
    AddSolid(m, Shape::Box, V(0, HIPY + 1, 0), V(10 * b, 5, 5.8f * b), look.pants);
}

// Torso, belt, chest detail, shoulders, and what is worn over them; the pack marks the back.
void AddTorso(Model& m, const Look& look, const Pose& pose) {
    // Clothes are layers of boxes, and a layer shows only where it reaches past the one below. At
    // bulk 1 the chest front is at z 6.7, the vest at 7.1 and its ribs at 7.3. Keep these small
    // steps when changing a depth, or the detail sinks into the layer beneath.
    const float b = look.bulk;
    const Rgb shirt = look.shirt, dark = Scale(look.shirt, 0.7f);
    AddSolid(m, Shape::Box, V(0, 57, 0), V(10.3f * b, 7, 5.8f * b), shirt);
    AddSolid(m, Shape::Box, V(0, 69, 0.3f), V(11.6f * b, 7.5f, 6.4f * b), shirt);
    AddSolid(m, Shape::Box, V(0, 77, 0), V(5, 1.6f, 4.6f), dark);
    AddSolid(m, Shape::Box, V(0, 50.5f, 0.2f), V(10.8f * b, 1.9f, 6.2f * b), MakeRgb(0x2A2018));
    AddSolid(m, Shape::Box, V(0, 50.5f, 6.4f * b), V(2.2f, 1.6f, 0.4f), look.trim);
    if (look.coat) {
        AddSolid(m, Shape::Box, V(0, 38, 0), V(11 * b, 10, 6.6f * b), dark);
        AddSolid(m, Shape::Box, V(0, 60, 6.3f * b), V(0.5f, 14, 0.4f), Scale(dark, 0.7f));
    }
    if (look.vest) {
        AddSolid(m, Shape::Box, V(0, 64, 0.2f), V(11 * b, 11, 6.9f * b), MakeRgb(0x24262A));
        for (int row = 0; row < 3; ++row)
            AddSolid(m, Shape::Box, V(0, 58 + row * 5.0f, 7.0f * b), V(9 * b, 0.5f, 0.3f), MakeRgb(0x3A3E44));
    } else if (!look.armour) {
        for (int side : {-1, 1}) {
            AddSolid(m, Shape::Box, V(side * 5.2f * b, 64, 6.6f * b), V(2.6f, 2.4f, 0.4f), dark);
        }
    }
    // One box runs right through the torso, so the same solid gives the strap on the chest and on
    // the back.
    if (look.bandolier) AddSolid(m, Shape::Box, V(0, 65, 0), V(1.8f, 15, 6.9f * b), MakeRgb(0x8A6A28), RotZ(38));
    if (look.armour) {
        AddSolid(m, Shape::Box, V(0, 66, 0.6f), V(12.5f * b, 11, 7.5f * b), MakeRgb(0x8A9098));
        // The front plate stands 0.4 proud of the armour at bulk 1. With hollow set it is nearly
        // black, which reads as an opening, and a thin shelf juts out below it.
        AddSolid(m, Shape::Box, V(0, 66, 8 * b), V(6 * b, 6, 0.5f),
                 look.hollow ? MakeRgb(0x0C0C0C) : MakeRgb(0x6A7078));
        if (look.hollow) AddSolid(m, Shape::Box, V(0, 57, 9.5f * b), V(6 * b, 0.6f, 3), MakeRgb(0x6A7078));
        AddSolid(m, Shape::Box, V(0, 52, 0.4f), V(11.5f * b, 4, 7 * b), MakeRgb(0x7A8088));
        for (int side : {-1, 1})
            AddSolid(m, Shape::Ellipsoid, V(side * 13.5f * b, SHOULDERY, 0), V(6.5f * b, 5, 7.5f * b),
                     MakeRgb(0x9AA0A8));
    } else {
        for (int side : {-1, 1}) {
            AddSolid(m, Shape::Ellipsoid, V(side * 12 * b, SHOULDERY - 1.5f, 0), V(4.6f * b, 4.2f, 5.6f * b), shirt);
            AddSolid(m, Shape::Box, V(side * 11.5f * b, SHOULDERY + 2.2f, 0), V(3.5f * b, 0.8f, 2.5f), look.trim);
        }
    }
    if (pose.blood) {
        AddSolid(m, Shape::Ellipsoid, V(3, 66, 6.8f * b), V(4.5f, 5.5f, 1), BLOOD);
        AddSolid(m, Shape::Ellipsoid, V(5, 60, 7.2f * b), V(2, 2.5f, 0.8f), BLOOD);
    }
    // Cape and pack take the same place on the back, so a figure has one or the other, and the
    // pack's front straps go with the pack.
    if (look.cape) {
        AddSolid(m, Shape::Box, V(0, 50, -7.5f * b), V(12.5f * b, 27, 1.2f), MakeRgb(0x5A1018));
        AddSolid(m, Shape::Box, V(0, 77, -5 * b), V(12 * b, 1.5f, 3), MakeRgb(0x5A1018));
    } else {
        // a pack with a bedroll tells the back view from the front at a glance
        const Rgb pack = Scale(look.pants, 0.75f);
        AddSolid(m, Shape::Box, V(0, 64, -6.6f * b - 3), V(8 * b, 9, 3), pack);
        // Turned a quarter about z, so the roll's length lies across the back.
        AddSolid(m, Shape::Cylinder, V(0, 75.5f, -6.6f * b - 3), V(3, 8 * b, 3), MakeRgb(0x5A6A5A), RotZ(90));
        AddSolid(m, Shape::Box, V(0, 60, -6.6f * b - 6.2f), V(5 * b, 4, 0.5f), Scale(pack, 0.75f));
        for (int side : {-1, 1})
            AddSolid(m, Shape::Box, V(side * 5.5f * b, 72, 6.6f * b), V(0.8f, 5, 0.3f), Scale(pack, 0.8f));
    }
}

void AddHeadgear(Model& m, const Look& look) {
    const Rgb hat = look.hat, shade = Scale(look.hat, 0.75f);
    switch (look.headgear) {
        case Headgear::Helmet:
            // The shell is wider than the head (8.6 against 7) and than the hair (7.3), so neither
            // pokes through at the sides.
            AddSolid(m, Shape::Ellipsoid, V(0, HEADY + 5.5f, -0.8f), V(8.6f, 6.2f, 8.6f), hat);
            AddSolid(m, Shape::Cylinder, V(0, HEADY + 3, -1), V(9.4f, 0.8f, 9.4f), shade);
            AddSolid(m, Shape::Box, V(0, HEADY, -7), V(7, 3.5f, 2), shade);  // neck guard
            for (int side : {-1, 1})
                AddSolid(m, Shape::Box, V(side * 6.6f, HEADY - 3.5f, 2.5f), V(0.4f, 4, 0.5f), MakeRgb(0x2A2018));
            break;
        case Headgear::Cap:
            AddSolid(m, Shape::Cylinder, V(0, HEADY + 6.5f, -0.5f), V(8.4f, 2.6f, 8.6f), hat);
            AddSolid(m, Shape::Cylinder, V(0, HEADY + 4, 0), V(7.4f, 1.3f, 7.6f), MakeRgb(0x1A1A1A));
            AddSolid(m, Shape::Box, V(0, HEADY + 3.2f, 7.2f), V(6, 0.6f, 3), MakeRgb(0x141414), RotX(12));
            AddSolid(m, Shape::Box, V(0, HEADY + 6.5f, 8.2f), V(1.6f, 1.6f, 0.4f), look.trim);
            break;
        case Headgear::Hood:
            AddSolid(m, Shape::Ellipsoid, V(0, HEADY + 2, -1.6f), V(9, 11, 9), hat);
            AddSolid(m, Shape::Ellipsoid, V(0, HEADY + 9, -6), V(4, 6, 4), hat, RotX(-35));
            break;
        case Headgear::Beret:
            AddSolid(m, Shape::Ellipsoid, V(-1.5f, HEADY + 6.5f, -0.5f), V(8.5f, 3, 8.5f), hat, RotZ(10));
            AddSolid(m, Shape::Box, V(-3, HEADY + 6, 7.4f), V(1.3f, 1.3f, 0.4f), look.trim);
            break;
        case Headgear::Visor:
            // a pale face plate with a dark eye slit in front; a breathing hose behind
            AddSolid(m, Shape::Ellipsoid, V(0, HEADY + 1.5f, 0), V(9, 10, 9.2f), hat);
            AddSolid(m, Shape::Ellipsoid, V(0, HEADY - 0.5f, 4.5f), V(7, 8, 5.2f), look.trim);
            // The slit's front is at z 9.3 and the eyes added last reach 9.6, so they show against
            // it. They glow red unless the look is hollow, in which case they are dark and unlit.
            AddSolid(m, Shape::Box, V(0, HEADY + 1, 8.3f), V(6, 1.7f, 1), MakeRgb(0x101014));
            for (int row = 0; row < 3; ++row)
                AddSolid(m, Shape::Box, V(0, HEADY - 3.5f - row * 1.6f, 9.2f), V(2.5f, 0.4f, 0.4f), MakeRgb(0x303034));
            AddSolid(m, Shape::Cylinder, V(0, HEADY - 3, -9), V(2.2f, 4.5f, 2.2f), MakeRgb(0x1A1A1A), RotX(-30));
            for (int side : {-1, 1})
                AddSolid(m, Shape::Box, V(side * 2.8f, HEADY + 1, 9.3f), V(1.6f, 0.8f, 0.3f),
                         look.hollow ? MakeRgb(0x200808) : MakeRgb(0xFF4020), Mat3{}, !look.hollow);
            AddSolid(m, Shape::Box, V(0, HEADY + 8, -2), V(1.2f, 3, 7), shade);  // crest
            break;
        case Headgear::None: AddSolid(m, Shape::Ellipsoid, V(0, HEADY + 5, 1.5f), V(6.4f, 3, 5.5f), look.hair); break;
    }
    // Added after the switch, so goggles go with any headgear. The quarter turn about x makes the
    // lenses face forward.
    if (look.goggles) {
        AddSolid(m, Shape::Box, V(0, HEADY + 4, 5.6f), V(6.8f, 1, 1.6f), MakeRgb(0x2A2A2A));
        for (int side : {-1, 1})
            AddSolid(m, Shape::Cylinder, V(side * 2.8f, HEADY + 4, 7), V(2, 1, 2), MakeRgb(0x40A0C0), RotX(90));
    }
}

// Neck, head and a face big enough to read: whites of the eyes, brows, nose and mouth; hair behind.
void AddHead(Model& m, const Look& look, const Pose& pose) {
    AddSolid(m, Shape::Cylinder, V(0, 80, 0), V(3.3f, 3, 3.3f), look.skin);
    AddSolid(m, Shape::Ellipsoid, V(0, HEADY, 0.3f), V(7, 8.4f, 7.2f), look.skin);
    // A little wider than the head but set back: its front ends at z 4.7 while the face reaches
    // 7.5, so hair covers the sides and back and leaves the face free.
    AddSolid(m, Shape::Ellipsoid, V(0, HEADY + 1.2f, -1.6f), V(7.3f, 8.2f, 6.3f), look.hair);
    const Rgb hair = look.hair;
    for (int side : {-1, 1}) {
        AddSolid(m, Shape::Ellipsoid, V(side * 6.8f, HEADY, 0), V(1.2f, 2.2f, 1.6f), Scale(look.skin, 0.9f));
        // The mask hides the face, so only the ears are made here. The matching return after the
        // loop skips nose, beard and mouth but still adds the headgear.
        if (look.headgear == Headgear::Visor) continue;
        AddSolid(m, Shape::Box, V(side * 2.7f, HEADY + 1, 6.5f), V(1.6f, 1, 0.5f), MakeRgb(0xE8E4D8));
        AddSolid(m, Shape::Box, V(side * 2.4f, HEADY + 0.9f, 6.85f), V(0.8f, 0.9f, 0.4f), MakeRgb(0x181410));
        // The brows tilt as mirror images, and a hit reverses the tilt, from 8 degrees one way to
        // 12 the other.
        AddSolid(m, Shape::Box, V(side * 2.8f, HEADY + 2.8f, 6.5f), V(2, 0.6f, 0.6f), Scale(hair, 0.8f),
                 RotZ(side * (pose.recoil != 0 ? 12.0f : -8.0f)));
    }
    if (look.headgear == Headgear::Visor) return AddHeadgear(m, look);
    AddSolid(m, Shape::Box, V(0, HEADY - 1, 7.3f), V(1, 2, 1.1f), Scale(look.skin, 0.82f));
    // The beard's front is at 3.4 + 4.2 = 7.6, so the mouth moves out to that depth; at 6.4 it
    // would be buried.
    float mouthFront = look.beard ? 7.6f : 6.4f;
    if (look.beard) AddSolid(m, Shape::Ellipsoid, V(0, HEADY - 4.8f, 3.4f), V(6, 3.8f, 4.2f), hair);
    bool open = pose.recoil != 0 || pose.fall > 0;
    AddSolid(m, Shape::Box, V(0, HEADY - 4, mouthFront), V(2.3f, open ? 1.3f : 0.5f, 0.4f),
             MakeRgb(open ? 0x301010 : 0x803028));
    AddHeadgear(m, look);
}

Vec3 Mirror(Vec3 v, int side) { return V(v.x * side, v.y, v.z); }

// Where the hands hold the gun and which way it points, between carried (aim 0) and raised (aim 1).
struct Grip {
    Vec3 gun, left, right;  // gun grip point and the two hands
    Mat3 pointing;
    // When false, `left` is not filled in and must not be used; AddArmsAndGun then lets that arm
    // swing with the gait.
    bool twoHands = true;
};

Grip HoldGun(const Look& look, float aim) {
    const float b = look.bulk;
    Grip g;
    // Blends the carried and the raised position by aim, without clamping. For the pistol, aim 0.5
    // gives a height of 64.5, halfway between 52 and 77, and a pitch of 25 degrees.
    auto lerp = [aim](Vec3 low, Vec3 high) { return Plus(low, Times(Plus(high, Times(low, -1)), aim)); };
    float pitch = (1 - aim) * 50;  // gun points down-forward when carried
    switch (look.gun) {
        case Gun::Pistol:
            // aimed one-handed at arm's length, the other arm down
            g.gun = lerp(V(12 * b, 52, 5), V(10 * b, 77, 25));
            g.right = g.gun;
            g.twoHands = false;
            break;
        case Gun::Rifle:
            g.gun = lerp(V(7 * b, 56, 9), V(7 * b, 75, 8));
            g.right = g.gun;
            g.left = lerp(V(-4 * b, 64, 14), V(6 * b, 74.5f, 19));
            pitch = (1 - aim) * -35;  // carried across the chest, muzzle up
            break;
        case Gun::Gatling:
            g.gun = lerp(V(6 * b, 54, 10), V(6 * b, 60, 14));
            g.right = g.gun;
            g.left = Plus(g.gun, V(-6 * b, 3, 7));
            pitch = (1 - aim) * 25;
            break;
        case Gun::Launcher:
            // The tube rests on the shoulder at any aim, so only its pitch changes and both hands
            // keep fixed offsets from it.
            g.gun = V(9 * b, SHOULDERY + 5, 2);
            g.right = Plus(g.gun, V(0, -4, 4));
            g.left = Plus(g.gun, V(-2, -4, 12));
            pitch = (1 - aim) * -10;
            break;
        default: break;
    }
    // A positive pitch lowers the muzzle and a negative one raises it; at aim 1 it is 0 and the
    // gun points straight ahead.
    g.pointing = RotX(pitch);
    return g;
}

// Arms and gun: a raised gun is held at the shoulder pointing at the target, the flash at its
// muzzle, clear of the chest; a carried gun hangs or lies across the body.
void AddArmsAndGun(Model& m, const Look& look, const Pose& pose, const Gait& gait) {
    // The cases below are tried in order of priority and the first that fits draws both arms: hit
    // or dying, twin guns, throwing, free swinging, and last a gun held in place. Moving one
    // changes which pose wins when several apply.
    const float b = look.bulk;
    const Rgb sleeve = look.armour ? MakeRgb(0x8A9098) : look.shirt,
              glove = look.armour ? MakeRgb(0x6A7078) : look.skin;
    const float radius = 3.7f * b;
    // The spread is used as given, so the caller supplies the sign for the side. Returns the
    // hand's position, which lets a carried thing be put there.
    auto swingingArm = [&](int i, float swing, float spread, float elbow) {
        int side = i ? 1 : -1;
        Vec3 hand = JointedLimb(m, V(side * 13 * b, SHOULDERY, 0), UPPER_ARM, FOREARM, radius, swing, spread, elbow,
                                sleeve, sleeve);
        AddSolid(m, Shape::Ellipsoid, hand, V(2.6f, 2.6f, 2.8f), glove);
        return hand;
    };
    if (pose.recoil != 0 || pose.fall > 0) {
        // hit: the arms fly out and up
        float fling = pose.fall > 0 ? 30 : 55;
        // Recoil swings the arms unequally: with 10, arm 0 gets -10 and arm 1 gets -30. No gun is
        // added in this case, so it disappears from the hands.
        for (int i = 0; i < 2; ++i) swingingArm(i, -20 - (i ? 1 : -1) * pose.recoil, (i ? 1 : -1) * fling, -30);
        return;
    }
    if (look.gun == Gun::TwinGatling) {
        for (int i = 0; i < 2; ++i) {
            int side = i ? 1 : -1;
            float aim = pose.aim;
            // The grip is worked out for the +x side and mirrored. Raising the guns moves it from
            // (55, 6) to (58, 14) in height and depth.
            Vec3 grip = Mirror(Plus(V(13 * b, 55, 6), Times(V(0, 3, 8), aim)), side);
            ReachingArm(m, V(side * 13 * b, SHOULDERY, 0), grip, V(side, -0.4f, -1), radius, sleeve, glove);
            // the two guns fire in turn: frame 1 flashes the right, the other firing frame the left
            bool flash = pose.flash && ((pose.aim >= 1) == (side > 0));
            AddGun(m, Gun::Gatling, grip, RotX((1 - aim) * 30), flash);
        }
        return;
    }
    if (pose.throwArm >= 0) {
        swingingArm(0, 20, -12, -20);
        // As throwArm goes from 0 to 1 the arm comes over from -200 degrees to -50 while the elbow
        // opens from -60 to -20.
        Vec3 hand = swingingArm(1, -200 + pose.throwArm * 150, 12, -20 - 40 * (1 - pose.throwArm));
        if (look.gun == Gun::Darts) AddSolid(m, Shape::Box, hand, V(0.6f, 0.6f, 5), MakeRgb(0xE0E0E0));
        return;
    }
    if (look.gun == Gun::None || look.gun == Gun::Darts ||
        (look.gun == Gun::Pistol && pose.aim <= 0.3f && pose.walk >= 0)) {
        swingingArm(0, gait.arm[0], -8, gait.elbow[0]);
        Vec3 hand = swingingArm(1, gait.arm[1], 8, gait.elbow[1]);
        // The pistol follows the forearm, whose full turn is arm plus elbow. Another 90 would put
        // the barrel in line with it; 80 leaves it 10 degrees short. With arm 0 and elbow -15 the
        // pitch is 65, muzzle well down.
        if (look.gun == Gun::Pistol) AddGun(m, Gun::Pistol, hand, RotX(gait.arm[1] + gait.elbow[1] + 80), false);
        return;
    }
    // None, Darts and TwinGatling have returned by now, so HoldGun is reached only with a gun it
    // has a case for.
    Grip grip = HoldGun(look, pose.aim);
    ReachingArm(m, V(13 * b, SHOULDERY, 0), grip.right, V(1, -0.6f, -0.6f), radius, sleeve, glove);
    if (grip.twoHands)
        ReachingArm(m, V(-13 * b, SHOULDERY, 0), grip.left, V(-1, -0.8f, -0.2f), radius, sleeve, glove);
    else
        swingingArm(0, gait.arm[0], -8, gait.elbow[0]);
    AddGun(m, look.gun, grip.gun, grip.pointing, pose.flash);
}

// Keeps a lying or kneeling figure centred over the cell's middle.
void CentreAcross(Model& m) {
    // Takes the middle of the solids' centres, not of their outer edges: centres from -4 to 80
    // shift the model by -38. An empty model gives a shift of 0.
    float low = 1e30f, high = -1e30f;
    for (const Solid& s : m) low = std::min(low, s.center.x), high = std::max(high, s.center.x);
    Transform(m, Mat3{}, V(0, 0, 0), V(-(low + high) / 2, 0, 0));
}

}  // namespace

void AddBloodPool(Model& model, float size, float x) {
    // Centred just above the floor, so the flat ellipsoid shows as a low mound 0.8 high, with the
    // rest below ground.
    AddSolid(model, Shape::Ellipsoid, V(x, 0.2f, 0), V(size, 0.6f, size * 0.6f), BLOOD);
}

Look SentryLook() {
    // Fields not set here keep the defaults of Look.
    Look l;
    l.shirt = MakeRgb(0x8A7048);
    l.pants = MakeRgb(0x6A5838);
    l.hat = MakeRgb(0x5A5A3A);
    l.headgear = Headgear::Helmet;
    l.gun = Gun::Pistol;
    return l;
}

// Fall runs from 0 to 1 in two overlapping stages: the knees are fully bent at 0.35, and the
// tipping starts at 0.3. At 0.65 the topple is 0.5, which turns the body 43 degrees.
Model HumanFigure(const Look& look, const Pose& pose) {
    // dying: first the knees give way and the body folds, then it tips over onto its side
    float crumple = std::min(1.0f, pose.fall / 0.35f), topple = std::clamp((pose.fall - 0.3f) / 0.7f, 0.0f, 1.0f);
    Pose p = pose;
    // Only the copy gets the deeper kneel. It feeds the gait and the lean, so the legs fold and
    // the body slumps together.
    p.kneel = std::max(pose.kneel, crumple);
    Gait gait = PoseGait(p);
    Model m;
    AddLegs(m, look, gait);
    // Kept apart from the legs so that torso, head, arms and gun can lean and twist as one about
    // the hips at HIPY while the feet keep their place.
    Model upper;
    AddTorso(upper, look, p);
    AddHead(upper, look, p);
    AddArmsAndGun(upper, look, p, gait);
    // A full kneel leans the body 22 degrees forward; a recoil of 10 while standing leans it 10
    // back, whichever sign the recoil has. The sign matters only for the twist.
    float lean = 22 * p.kneel - std::fabs(p.recoil);  // forward when slumping, back when hit
    Mat3 turn = Multiply(RotY(gait.twist + p.recoil * 0.8f), RotX(lean));
    Transform(upper, turn, V(0, HIPY, 0), V(0, 0, 0));
    m.insert(m.end(), upper.begin(), upper.end());
    // Height stretches along y, so this must come before the topple; afterwards it would thicken a
    // lying body instead of lengthening it.
    for (Solid& s : m) {
        s.center = V(s.center.x, s.center.y * look.height, s.center.z);
        s.half = V(s.half.x, s.half.y * look.height, s.half.z);
    }
    if (topple > 0) Transform(m, RotZ(topple * 86), V(0, 0, 0), V(0, 0, 0));
    StandOnFloor(m);
    // Toppling turns the figure about the origin at its feet, which leaves the body off to one
    // side.
    if (pose.fall > 0) CentreAcross(m);
    // The lift is applied after StandOnFloor, on top of the height that call leaves.
    if (pose.jump > 0) Transform(m, Mat3{}, V(0, 0, 0), V(0, pose.jump * 14, 0));
    // a raised gun turns the body a little, so the gun shows against it rather than end on
    if (pose.aim > 0.5f && look.gun != Gun::TwinGatling) Transform(m, RotY(24 * pose.aim), V(0, 0, 0), V(0, 0, 0));
    return m;
}

// A negative walk means standing still. Leap and fall run from 0 to 1, and walking, leaping and
// biting can be combined, since each adds to the angles or the parts.
Model HoundFigure(float walk, float leap, bool bite, float fall, bool blood) {
    Model m;
    const Rgb fur = MakeRgb(0x8A6238), saddle = MakeRgb(0x3A2A1C), pale = MakeRgb(0xB89468), muzzle = MakeRgb(0x2A1E16);
    // deep chest, narrow waist, strong haunches, a dark saddle along the back
    AddSolid(m, Shape::Ellipsoid, V(0, 33, 8), V(8.8f, 10.5f, 12), fur);
    AddSolid(m, Shape::Ellipsoid, V(0, 28, 11), V(7, 6, 9), pale);
    AddSolid(m, Shape::Ellipsoid, V(0, 35, -7), V(6.5f, 7.5f, 12), fur);
    AddSolid(m, Shape::Ellipsoid, V(0, 36, -17), V(8, 8.5f, 7.5f), fur);
    AddSolid(m, Shape::Ellipsoid, V(0, 41.5f, -5), V(6.8f, 3.8f, 16), saddle);
    // legs: diagonal pairs swing together; the front knees bend back, the hocks forward
    const Vec3 hips[4] = {V(-5.6f, 31, 13), V(5.6f, 31, 13), V(-6, 34, -18), V(6, 34, -18)};
    for (int leg = 0; leg < 4; ++leg) {
        bool front = leg < 2;
        // Leg 0 pairs with leg 3 and leg 1 with leg 2, each a front leg with the opposite hind
        // leg, and the pairs are half a cycle apart.
        int pair = (leg == 0 || leg == 3) ? 0 : 1;
        float phase = 2 * PI * (walk + pair * 0.5f);
        float swing = walk >= 0 ? -std::sin(phase) * 26 : 0;
        float bend = walk >= 0 ? std::max(0.0f, std::cos(phase)) * 40 : 6;
        // A leap throws the front legs 70 degrees forward and the hind legs 55 back, while the
        // walking bend fades to nothing. The hind legs keep their fixed 20 degree bend, added in
        // the call below.
        if (leap > 0) swing += (front ? -70 : 55) * leap, bend *= 1 - leap;
        Vec3 paw = JointedLimb(m, hips[leg], front ? 13 : 14, front ? 14 : 15, front ? 3.1f : 3.7f, swing, 0,
                               front ? bend : -bend - 20, fur, front ? pale : Scale(fur, 0.85f));
        AddSolid(m, Shape::Ellipsoid, Plus(paw, V(0, 1, 1.5f)), V(2.6f, 1.8f, 3.5f), muzzle);
    }
    // neck, collar, head with a long muzzle, upright ears and glowing eyes
    // the head is carried low and forward, the muzzle pointing ahead
    AddStick(m, V(0, 37, 14), V(0, 43, 22), 5.6f, fur);
    // The collar sits at the middle of the neck, which leans about 53 degrees from upright;
    // turning the ring 50 lays it roughly across.
    AddSolid(m, Shape::Cylinder, V(0, 40, 18), V(6, 1.3f, 6), MakeRgb(0xA02018), RotX(50));
    AddSolid(m, Shape::Ellipsoid, V(0, 45, 25), V(6.4f, 5.6f, 6.5f), fur);
    AddSolid(m, Shape::Box, V(0, 42.5f, 32.5f), V(3.2f, 2.7f, 5), Scale(fur, 0.9f));
    AddSolid(m, Shape::Box, V(0, 41.5f, 33), V(3, 1.4f, 4.6f), pale);
    AddSolid(m, Shape::Ellipsoid, V(0, 44, 37.8f), V(2, 1.5f, 1.2f), MakeRgb(0x101010));
    // The open mouth is extra parts below the fixed muzzle: a dropped jaw, a red inside and two
    // fangs.
    if (bite) {
        AddSolid(m, Shape::Box, V(0, 38, 31), V(2.8f, 1.2f, 5), muzzle, RotX(25));
        AddSolid(m, Shape::Box, V(0, 40, 32), V(2.4f, 1.6f, 4.5f), MakeRgb(0xB02020), RotX(12));
        for (int side : {-1, 1})
            AddSolid(m, Shape::Box, V(side * 2, 40.5f, 36), V(0.5f, 1.4f, 0.5f), MakeRgb(0xF0F0E0));
    }
    for (int side : {-1, 1}) {
        AddSolid(m, Shape::Ellipsoid, V(side * 4, 50.5f, 22.5f), V(1.7f, 3.2f, 2.2f), saddle, RotZ(side * -28.0f));
        AddSolid(m, Shape::Box, V(side * 2.8f, 47, 30.5f), V(1.2f, 1, 0.5f), MakeRgb(0xF0C020), Mat3{}, true);
        AddSolid(m, Shape::Box, V(side * 2.8f, 48.8f, 30.3f), V(1.6f, 0.5f, 0.5f), Scale(saddle, 0.8f),
                 RotZ(side * 15.0f));
    }
    // the tail is carried out behind, below the line of the head
    AddStick(m, V(0, 40, -22), V(0, 44, -31), 1.9f, fur);
    AddStick(m, V(0, 44, -31), V(0, 44.5f, -36), 1.5f, saddle);
    if (blood) AddSolid(m, Shape::Ellipsoid, V(2, 34, 18), V(4.5f, 4, 2), BLOOD);
    // Tips the body nose up by as much as 18 degrees about a point inside it.
    if (leap > 0) Transform(m, RotX(-18 * leap), V(0, 30, 0), V(0, 0, 0));
    // Unlike the human figure, the hound tips over evenly from the start, with no folding stage
    // first.
    if (fall > 0) Transform(m, RotZ(fall * 82), V(0, 0, 0), V(0, 0, 0));
    StandOnFloor(m);
    if (fall > 0) CentreAcross(m);
    // The leap's lift of up to 10 is added after StandOnFloor, as with the jump in HumanFigure.
    if (leap > 0) Transform(m, Mat3{}, V(0, 0, 0), V(0, 10 * leap, 0));
    return m;
}

// Wobble counts in whole cycles, so 0 and 1 give the same shape and the motion can loop. It drives
// the trailing strips, the arms and the hovering height.
Model GhostFigure(Rgb body, float wobble, bool spitting) {
    Model m;
    AddSolid(m, Shape::Ellipsoid, V(0, 58, 0), V(17, 28, 15), body);
    AddSolid(m, Shape::Ellipsoid, V(0, 84, 0), V(12, 13, 12), Scale(body, 1.08f));
    for (int i = 0; i < 5; ++i) {
        float x = -14 + i * 7.0f;
        // Each strip is 1.7 radians out of step with the next, which makes a ripple along the hem,
        // with lengths from 5 to 15. The top of a strip stays at y 35 whatever its length, inside
        // the body, whose lowest point is 30.
        float length = 10 + 5 * std::sin(wobble * 2 * PI + i * 1.7f);
        AddSolid(m, Shape::Ellipsoid, V(x, 32 - length / 2, 0), V(4.2f, length / 2 + 3, 5), Scale(body, 0.9f));
    }
    for (int side : {-1, 1}) AddSolid(m, Shape::Ellipsoid, V(side * 5, 87, 11), V(3, 4, 1.5f), MakeRgb(0x101010));
    // Spitting widens the mouth and makes it glow orange; otherwise it is small, dark and unlit.
    AddSolid(m, Shape::Ellipsoid, V(0, 76, 12.5f), V(spitting ? 5 : 3, spitting ? 4 : 2, 1),
             spitting ? MakeRgb(0xFF8020) : MakeRgb(0x201010), Mat3{}, spitting);
    for (int side : {-1, 1})
        Limb(m, V(side * 15, 70, 0), 22, 4, -40 - 20 * std::sin(wobble * 2 * PI), side * 25.0f, Scale(body, 0.95f));
    // The figure floats between 2 and 10 above its built position, so StandOnFloor is not called
    // for it.
    Transform(m, Mat3{}, V(0, 0, 0), V(0, 6 + 4 * std::sin(wobble * 2 * PI), 0));
    return m;
}
