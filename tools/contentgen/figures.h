// Posable figures built from solids: soldiers and bosses, the hound, ghosts.
#pragma once
#include "contentgen/model3d.h"

enum class Gun { None, Pistol, Rifle, Gatling, TwinGatling, Launcher, Darts };
enum class Headgear { None, Helmet, Cap, Hood, Beret, Visor };

struct Look {
    Rgb skin = MakeRgb(0xD8A080);
    Rgb shirt, pants, boots = MakeRgb(0x302820), hat, trim = MakeRgb(0xC0A040);
    Rgb hair = MakeRgb(0x3A2818);
    Headgear headgear = Headgear::None;
    Gun gun = Gun::None;
    float bulk = 1.15f;  // width factor
    float height = 1;    // height factor
    bool armour = false;
    bool coat = false;  // long coat over the legs
    bool vest = false;  // a dark armoured vest over the shirt
    bool beard = false;
    bool bandolier = false;  // an ammunition belt across the chest
    bool cape = false;
    bool goggles = false;  // worn on the brow
    bool hollow = false;   // armour with its hatch open and its visor dark: nobody inside
};

struct Pose {
    float walk = -1;      // walk phase 0..1, or -1 standing
    float stride = 28;    // leg swing in degrees at full step
    float aim = 0;        // 0 arms down .. 1 gun raised to the shoulder
    bool flash = false;   // muzzle flash
    float throwArm = -1;  // -1 none, 0 wound back .. 1 released
    float recoil = 0;     // pain: lean back in degrees (sign picks the side)
    float fall = 0;       // 0 upright .. 1 lying on the ground
    bool blood = false;
    float jump = 0;   // lifts the whole figure and bends the legs
    float kneel = 0;  // 0 standing .. 1 down on both knees, slumped
};

// The sentry's uniform, shared by its sprites and the help-page illustration.
Look SentryLook();
Model HumanFigure(const Look& look, const Pose& pose);
Model HoundFigure(float walk, float leap, bool bite, float fall, bool blood);
Model GhostFigure(Rgb body, float wobble, bool spitting);
// Bullet-hole blood pool lying on the floor around the origin.
void AddBloodPool(Model& model, float size, float x);
