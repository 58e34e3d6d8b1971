/*
 * Builds numbered sprite cells of 128 x 128 pixels, hands them to the caller and saves them as BMP
 * sources. Small functions assemble figures and objects from boxes, cylinders and ellipsoids;
 * Render and its wrappers turn such a model into a transparent cell, while flat panels and
 * captions are painted straight onto one. The Add functions append the results to one shared list,
 * tagged with their cell numbers. GenerateSprites runs them and accepts the set only if each
 * number turns up exactly once. Ranges start at hand-written numbers, so an extra frame means
 * renumbering what follows.
 */
#include "contentgen/sprites.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "contentgen/figures.h"
#include "contentgen/raster.h"

namespace {

constexpr int S = 128;
constexpr float PI = 3.14159265f;
// Shared by all hound frames, so that the animal keeps one size when the walk gives way to a leap,
// a bite or a fall.
constexpr float HOUND_SCALE = 1.35f;
const Rgb GOLD = MakeRgb(0xE0B030), SILVER = MakeRgb(0xC8CCD4), WOOD = MakeRgb(0x8A6038), DARKWOOD = MakeRgb(0x5A3A20);
const Rgb IRON = MakeRgb(0x505458), STONE = MakeRgb(0x9A9894), BLOOD = MakeRgb(0xA01010);

// One finished cell on its way to GenerateSprites. The number is both the index in the cell array
// and the leading part of the file name, so the order of the list does not matter.
struct SpriteOut {
    int number;
    std::string name;
    Canvas cell;
};

// Starts without coverage, so whatever a model or panel does not paint stays see-through in the
// sprite.
Canvas EmptyCell() { return MakeCanvas(S, S, Rgb{}, false); }

// The defaults suit a standing figure: seen from slightly above, its origin on row 124, four rows
// short of the cell's lower edge. Scaling works from that origin, so a larger figure keeps its
// feet in place and grows upward. Camera fields not set here keep their own defaults.
Canvas Render(const Model& model, float yaw = 0, float tilt = 8, float scale = 1, float originY = 124) {
    Canvas cell = EmptyCell();
    Camera camera;
    camera.yaw = yaw;
    camera.tilt = tilt;
    camera.scale = scale;
    camera.originY = originY;
    RenderModel(model, camera, cell);
    return cell;
}

// View k of an 8-view set shows the figure turned so that view 2 faces screen-left.
Canvas RenderView(const Model& model, int view, float scale = 1) { return Render(model, -45.0f * view, 8, scale); }

// Projectiles fly at mid height: drawn larger and centred in the cell.
Canvas Projectile(const Model& model, float yaw = 0) { return Render(model, yaw, 8, 1.8f, 64 + 60 * 1.8f); }

// ---- regular enemies -----------------------------------------------------------

struct Soldier {
    // Used as the prefix of each file name. The pointer is not owned; the makers below fill it
    // with string literals, which live as long as the program.
    const char* name;
    Look look;
};

Soldier Sentry() { return {"sentry", SentryLook()}; }

// Only the fields that set this figure apart are assigned here; the rest keep the defaults of
// Look. The same holds for the other look makers below, so changing a default there can alter
// several figures at once.
Soldier Elite() {
    Look l;
    l.shirt = MakeRgb(0x4A5870);
    l.pants = MakeRgb(0x3A4458);
    l.hat = MakeRgb(0x2A3040);
    l.trim = MakeRgb(0xD0D0D0);
    l.headgear = Headgear::Visor;
    l.gun = Gun::Rifle;
    l.boots = MakeRgb(0x181818);
    l.vest = true;
    l.bulk = 1.1f;
    l.height = 1.03f;
    return {"elite", l};
}

// Told apart in outline as well as colour: bulk 1.38 against 1.1 for the elite and 1.12 for the
// captain. Its frames come from the heavy set, which has one more dying step.
Soldier Brute() {
    Look l;
    l.shirt = MakeRgb(0x8A3020);
    l.pants = MakeRgb(0x4A2A20);
    l.hat = MakeRgb(0x202020);
    l.skin = MakeRgb(0xC89070);
    l.headgear = Headgear::Beret;
    l.gun = Gun::Gatling;
    l.bulk = 1.38f;
    l.height = 1.05f;
    l.beard = true;
    l.bandolier = true;
    l.hair = MakeRgb(0x2A1A10);
    return {"brute", l};
}

Soldier Captain() {
    Look l;
    l.shirt = MakeRgb(0xD0C8B0);
    l.pants = MakeRgb(0x3A3A3A);
    l.hat = MakeRgb(0xD8D0B8);
    l.trim = GOLD;
    l.headgear = Headgear::Cap;
    l.gun = Gun::Pistol;
    l.coat = true;
    l.hair = MakeRgb(0x8A8070);
    l.bulk = 1.12f;
    l.height = 1.04f;
    return {"captain", l};
}

// Samples the walk cycle at the middle of each quarter: frames 0 to 3 give 0.125, 0.375, 0.625 and
// 0.875. The step from frame 3 back to frame 0 is then a quarter as well, and the loop runs
// evenly.
Pose Walking(int frame) {
    Pose p;
    p.walk = frame * 0.25f + 0.125f;
    return p;
}

// Fills the cells first to first + 7. The view number decides the slot, the file name suffix and
// the turn of 45 degrees per view, so the three always agree.
void AddEightViews(std::vector<SpriteOut>& out, int first, const std::string& name, const Model& model) {
    for (int view = 0; view < 8; ++view)
        out.push_back({first + view, name + "_v" + std::to_string(view), RenderView(model, view)});
}

Canvas Single(const Model& model, float scale = 1) { return Render(model, 0, 8, scale); }

// Takes the progress of a fall: the dying frames pass fractions below 1, and Corpse passes exactly
// 1 for the body at rest. Blood shows from the first dying frame on.
Pose Falling(float fall) {
    Pose p;
    p.fall = fall;
    p.blood = true;
    return p;
}

// The fallen figure plus a pool, kept apart from the dying frames because only the final body lies
// in blood on the floor.
Model Corpse(const Look& look) {
    Model m = HumanFigure(look, Falling(1));
    AddBloodPool(m, 18, 0);
    return m;
}

// An aim of 1 is the fully raised gun. Smaller values lower it a little, which is how recovery
// frames and the second frame of a burst differ from the plain aim.
Pose Aiming(float aim, bool flash) {
    Pose p;
    p.aim = aim;
    p.flash = flash;
    return p;
}

// The sign of side picks the direction of the jolt: 1 gives a recoil of 14 and -1 gives -14, so
// two hits in a row need not look the same.
Pose Pain(float side) {
    Pose p;
    p.recoil = side * 14;
    p.blood = true;
    return p;
}

// Named single frames of a figure, in the order its kind lists them.
using Frames = std::vector<std::pair<std::string, Model>>;

// Stand, four walk cycles (8 views each), then the single frames in the order the kind lists them.
void AddSoldier(std::vector<SpriteOut>& out, int first, const Soldier& s, const Frames& singles) {
    // Running cell number for the whole block. Standing takes 8 cells and walking 32, so the
    // single frames begin at first + 40: for the sentry, which starts at 50, that is cell 90.
    int n = first;
    AddEightViews(out, n, std::string(s.name) + "_stand", HumanFigure(s.look, Pose{}));
    n += 8;
    // The model is built once per walk frame and then drawn from eight sides. Both the frame
    // counter and the cell number advance in the loop header; dropping the second would make four
    // frames claim the same cells.
    for (int frame = 0; frame < 4; ++frame, n += 8)
        AddEightViews(out, n, std::string(s.name) + "_walk" + std::to_string(frame),
                      HumanFigure(s.look, Walking(frame)));
    // Singles are drawn from the front only. Their position in the list alone fixes their cell
    // number, so inserting or swapping an entry renumbers the ones after it.
    for (const auto& [name, model] : singles) out.push_back({n++, std::string(s.name) + "_" + name, Single(model)});
}

// Pain, dying and corpse frames: three dying frames, or four slower ones for the heavy kinds.
Frames HurtFrames(const Look& l, bool heavy) {
    // Captures the look by reference, which is fine because the lambda is used only inside this
    // call, while the caller's look is still alive.
    auto pose = [&l](Pose p) { return HumanFigure(l, p); };
    // Six frames. The second pain frame sits between the last dying frame and the corpse, so the
    // dying frames are contiguous here but the hurt frames as a group are not in playing order.
    if (!heavy)
        return {{"pain0", pose(Pain(1))},       {"die0", pose(Falling(0.25f))}, {"die1", pose(Falling(0.55f))},
                {"die2", pose(Falling(0.85f))}, {"pain1", pose(Pain(-1))},      {"corpse", Corpse(l)}};
    // Seven frames. The fourth dying step comes after the second pain frame, so its cell does not
    // directly follow die2: counting from pain0 as 0, die2 is 3, pain1 is 4 and die3 is 5.
    return {{"pain0", pose(Pain(1))},      {"die0", pose(Falling(0.2f))}, {"die1", pose(Falling(0.45f))},
            {"die2", pose(Falling(0.7f))}, {"pain1", pose(Pain(-1))},     {"die3", pose(Falling(0.9f))},
            {"corpse", Corpse(l)}};
}

// Hurt frames, then aim, fire and the recovery with the gun part raised.
Frames ShooterFrames(const Look& l, bool heavy, float recover) {
    // The shooting frames go behind the hurt frames, which gives 9 singles for a light figure and
    // 10 for a heavy one. Together with the 40 turned cells that makes blocks of 49 and 50.
    Frames frames = HurtFrames(l, heavy);
    frames.push_back({"aim", HumanFigure(l, Aiming(1, false))});
    frames.push_back({"fire", HumanFigure(l, Aiming(1, true))});
    frames.push_back({"recover", HumanFigure(l, Aiming(recover, false))});
    return frames;
}

// The blocks meet without gaps: sentry 50 to 98, hound 99 to 137, elite 138 to 186, brute 187 to
// 237 and captain 238 to 287. A change in the length of one frame list collides with the next
// block or leaves a hole, and GenerateSprites then fails.
void AddRegularEnemies(std::vector<SpriteOut>& out) {
    Soldier sentry = Sentry(), elite = Elite(), brute = Brute(), captain = Captain();
    AddSoldier(out, 50, sentry, ShooterFrames(sentry.look, false, 0.6f));
    AddSoldier(out, 138, elite, ShooterFrames(elite.look, false, 0.7f));
    // The brute fires two alternating bursts around its aim.
    Frames bruteFrames = HurtFrames(brute.look, true);
    // The burst frames stand on either side of the aim frame, so this list is written out instead
    // of taken from ShooterFrames. Four shooting frames after seven hurt frames make 11 singles,
    // and 187 + 40 + 11 = 238 is where the captain begins.
    bruteFrames.push_back({"fire0", HumanFigure(brute.look, Aiming(1, true))});
    bruteFrames.push_back({"aim", HumanFigure(brute.look, Aiming(1, false))});
    bruteFrames.push_back({"fire1", HumanFigure(brute.look, Aiming(0.95f, true))});
    bruteFrames.push_back({"recover", HumanFigure(brute.look, Aiming(0.7f, false))});
    AddSoldier(out, 187, brute, bruteFrames);
    AddSoldier(out, 238, captain, ShooterFrames(captain.look, true, 0.6f));
    // The hound has no standing views. Its 32 walking cells fill 99 to 130, and n is left at 131
    // for the single frames that follow.
    int n = 99;
    for (int frame = 0; frame < 4; ++frame, n += 8)
        for (int view = 0; view < 8; ++view)
            out.push_back({n + view, "hound_walk" + std::to_string(frame) + "_v" + std::to_string(view),
                           RenderView(HoundFigure(frame * 0.25f + 0.125f, 0, false, 0, false), view, HOUND_SCALE)});
    // The three steps stop short of 1, which is kept for the corpse below. Each push moves n on by
    // one, so the order of these statements is the order of the cells.
    const float falls[] = {0.3f, 0.65f, 0.9f};
    for (int i = 0; i < 3; ++i)
        out.push_back(
            {n++, "hound_die" + std::to_string(i), Single(HoundFigure(-1, 0, false, falls[i], true), HOUND_SCALE)});
    Model houndCorpse = HoundFigure(-1, 0, false, 1, true);
    AddBloodPool(houndCorpse, 14, 0);
    out.push_back({n++, "hound_corpse", Single(houndCorpse, HOUND_SCALE)});
    out.push_back({n++, "hound_leap", Single(HoundFigure(-1, 1, false, 0, false), HOUND_SCALE)});
    out.push_back({n++, "hound_bite", Single(HoundFigure(-1, 0.4f, true, 0, false), HOUND_SCALE)});
    // Borrows the walk phase 0.5 for the landing, unlike the other single hound frames, which pass
    // -1 in that place. This fills cell 137, the last one before the elite.
    out.push_back({n++, "hound_land", Single(HoundFigure(0.5f, 0, false, 0, false), HOUND_SCALE)});
}

// ---- bosses ----------------------------------------------------------------------

void AddWalkers(std::vector<SpriteOut>& out, int first, const std::string& name, const Look& look, int frames = 4) {
    // Bosses are drawn from the front only, so a walk takes one cell per frame instead of eight.
    for (int f = 0; f < frames; ++f)
        out.push_back({first + f, name + "_walk" + std::to_string(f), Single(HumanFigure(look, Walking(f)))});
}

// Spreads the fall evenly without ever reaching 1, which belongs to the corpse. With 3 frames the
// values are 1 / 3.5, 2 / 3.5 and 3 / 3.5, about 0.29, 0.57 and 0.86; with 6 frames the last one
// is 6 / 6.5, about 0.92.
void AddDeaths(std::vector<SpriteOut>& out, int first, const std::string& name, const Look& look, int frames) {
    for (int f = 0; f < frames; ++f)
        out.push_back({first + f, name + "_die" + std::to_string(f),
                       Single(HumanFigure(look, Falling((f + 1.0f) / (frames + 0.5f))))});
}

// Two bosses share one build, with the same bulk, height, coat and guns. The flag swaps the
// colours and the headgear and adds the bandolier, so a change to the common lines affects both.
Look Warden(bool second) {
    Look l;
    l.shirt = second ? MakeRgb(0x4A5A3A) : MakeRgb(0x3A3A42);
    l.pants = second ? MakeRgb(0x3A4430) : MakeRgb(0x2A2A30);
    l.hat = second ? MakeRgb(0x6A2020) : MakeRgb(0x202024);
    l.headgear = second ? Headgear::Beret : Headgear::Cap;
    l.gun = Gun::TwinGatling;
    l.bulk = 1.65f;
    l.height = 1.14f;
    l.coat = true;
    l.beard = true;
    l.bandolier = second;
    l.trim = second ? MakeRgb(0xC0C0C0) : MakeRgb(0xE0B030);
    l.skin = MakeRgb(0xD09878);
    return l;
}

// Uses 11 cells in a fixed order: four walking, aim, two firing, corpse, then three dying. The
// corpse comes before the dying frames. The two calls thus cover 296 to 306 and 385 to 395.
void AddWarden(std::vector<SpriteOut>& out, int first, const std::string& name, bool second) {
    Look l = Warden(second);
    AddWalkers(out, first, name, l);
    out.push_back({first + 4, name + "_aim", Single(HumanFigure(l, Aiming(1, false)))});
    out.push_back({first + 5, name + "_fire0", Single(HumanFigure(l, Aiming(1, true)))});
    // Lowering the aim to 0.9 while keeping the flash makes the gun jump when the two firing
    // frames alternate.
    Pose alternate = Aiming(0.9f, true);
    out.push_back({first + 6, name + "_fire1", Single(HumanFigure(l, alternate))});
    out.push_back({first + 7, name + "_corpse", Single(Corpse(l))});
    AddDeaths(out, first + 8, name, l, 3);
}

Look Darter() {
    Look l;
    l.shirt = MakeRgb(0x5A6A4A);
    l.pants = MakeRgb(0x3A4030);
    l.hat = MakeRgb(0x3A4A2A);
    l.headgear = Headgear::Hood;
    l.gun = Gun::Darts;
    l.bulk = 1.42f;
    l.height = 1.14f;
    l.coat = true;
    l.bandolier = true;
    return l;
}

// Built round height 60, like the other models meant for Projectile. That helper puts the origin
// on row 64 + 60 * 1.8 = 172, and 60 * 1.8 = 108 rows above it is row 64, the middle of the cell.
Model Dart(int spin) {
    Model m;
    // The inner turn of 70 degrees shows the dart nearly from the side; the outer one then rolls
    // it in the picture by 45 degrees per frame, giving 0, 45, 90 and 135.
    Mat3 r = Multiply(RotZ(spin * 45.0f), RotY(70));
    AddSolid(m, Shape::Box, V(0, 60, 0), V(0.8f, 0.8f, 12), SILVER, r);
    // The offset along the dart goes through the same rotation as the solid itself. Without that,
    // the fins and the tip would stay behind while the shaft turns.
    AddSolid(m, Shape::Box, Plus(V(0, 60, 0), Apply(r, V(0, 0, -10))), V(3, 0.4f, 2), MakeRgb(0xC02020), r);
    AddSolid(m, Shape::Ellipsoid, Plus(V(0, 60, 0), Apply(r, V(0, 0, 12))), V(1.4f, 1.4f, 2.5f), MakeRgb(0x40C040), r);
    return m;
}

// The decoy is told from the phantoms by its horns.
Model Horned(Model ghost) {
    // Finds the highest centre among the solids, not the highest edge, hence the 10 added when the
    // horns are placed. The model arrives by value, so the caller's ghost stays without horns.
    float top = 0;
    for (const Solid& s : ghost) top = std::max(top, s.center.y);
    for (int side : {-1, 1})
        AddSolid(ghost, Shape::Ellipsoid, V(side * 8.0f, top + 10, 0), V(2.5f, 8, 2.5f), MakeRgb(0x3A2A20),
                 RotZ(side * -25.0f));
    return ghost;
}

// Three glowing shells, each smaller, brighter and further forward than the one before, so that
// the hot core is not hidden inside the outer flame. Only the width of the outer shell changes
// with the frame: 14, then 16.
Model Flame(int frame) {
    Model m;
    AddSolid(m, Shape::Ellipsoid, V(0, 60, 0), V(14 + frame * 2, 12, 12), MakeRgb(0xE05010), Mat3{}, true);
    AddSolid(m, Shape::Ellipsoid, V(-2, 62, 6), V(9, 8, 8), MakeRgb(0xF0A020), Mat3{}, true);
    AddSolid(m, Shape::Ellipsoid, V(-3, 63, 12), V(4, 4, 3), MakeRgb(0xFFF0A0), Mat3{}, true);
    return m;
}

// The armoured boss; shedding, it sinks to its knees, its visor dies and the chest hatch
// falls open, plates dropping to the floor; the empty shell stays kneeling.
Model ArmourSuit(const Pose& pose, float shed) {
    // The shed value runs from 0, intact, to 1, an empty shell. It drives the kneeling, the hollow
    // look, the sparks and the dropped plates together, so the callers need only one number.
    Look l;
    l.shirt = MakeRgb(0x7A8088);
    l.pants = MakeRgb(0x5A6068);
    l.boots = MakeRgb(0x3A3E44);
    l.hat = MakeRgb(0x8A9098);
    l.headgear = Headgear::Visor;
    l.gun = Gun::TwinGatling;
    l.armour = true;
    l.bulk = 1.75f;
    l.height = 1.16f;
    l.skin = MakeRgb(0x6A7078);
    // Shares its threshold with the dropped plates below, so that the open chest and the plates on
    // the floor appear in the same frame. The shedding frames pass 0.3, 0.6 and 0.9; doubling 0.3f
    // is exact, so the second one already counts as hollow.
    l.hollow = shed >= 0.6f;
    Pose p = pose;
    // Kneeling runs ahead of shedding and is capped at 1: a shed of 0.3 gives 0.42, 0.6 gives
    // 0.84, and 0.9 would give 1.26 and is held at 1. This overrides any kneel in the pose passed
    // in.
    p.kneel = std::min(1.0f, shed * 1.4f);
    Model m = HumanFigure(l, p);
    // Sparks show only while the suit is breaking up, which among the frames made here means the
    // one at 0.3. They alternate between two colours and between heights 58 and 68.
    if (shed > 0 && shed < 0.6f)
        for (int i = 0; i < 5; ++i)
            AddSolid(m, Shape::Ellipsoid, V(-14 + i * 7.0f, 58 + (i % 2) * 10.0f, 14), V(1.6f, 1.6f, 1.6f),
                     MakeRgb(i % 2 ? 0xFFE070 : 0xFF8020), Mat3{}, true);
    // Flat plates whose centre height equals their half height of 1.2, so they rest on the floor.
    // The growing turn of 35 degrees keeps them from lying in parallel.
    if (shed >= 0.6f)
        for (int i = 0; i < 3; ++i)
            AddSolid(m, Shape::Box, V(-22 + i * 20.0f, 1.2f, 14 - i * 4.0f), V(6, 1.2f, 4), MakeRgb(0x7A8088),
                     RotY(i * 35.0f));
    return m;
}

Look Pilot() {
    Look l;
    // told from the brute by the black flight suit, the cape, goggles and a shaven head
    l.shirt = MakeRgb(0x2A2A34);
    l.pants = MakeRgb(0x1E1E26);
    l.boots = MakeRgb(0x101014);
    l.hair = MakeRgb(0x9A7058);
    l.trim = MakeRgb(0xE0B030);
    l.headgear = Headgear::None;
    l.gun = Gun::TwinGatling;
    l.cape = true;
    l.goggles = true;
    l.bulk = 1.4f;
    l.height = 1.1f;
    return l;
}

Look Bomber() {
    Look l;
    l.shirt = MakeRgb(0x6A6A3A);
    l.pants = MakeRgb(0x4A4A2A);
    l.hat = MakeRgb(0xD0B030);
    l.headgear = Headgear::Helmet;
    l.gun = Gun::Launcher;
    l.bulk = 1.6f;
    l.height = 1.1f;
    l.goggles = true;
    l.vest = true;
    return l;
}

Look Gunner() {
    Look l;
    l.shirt = MakeRgb(0x4A4A4A);
    l.pants = MakeRgb(0x2A2A2A);
    l.hat = MakeRgb(0xA03020);
    l.headgear = Headgear::Helmet;
    l.gun = Gun::Launcher;
    l.armour = true;
    l.bulk = 1.6f;
    l.height = 1.12f;
    return l;
}

// The nose points along +z, toward the view at yaw 0, and the exhaust lies behind it. A cylinder
// stands along y by nature, so the body needs the quarter turn about x to lie along that axis.
Model Rocket() {
    Model m;
    AddSolid(m, Shape::Cylinder, V(0, 60, 0), V(3.5f, 14, 3.5f), MakeRgb(0x6A7050), RotX(90));
    AddSolid(m, Shape::Ellipsoid, V(0, 60, 14), V(3.5f, 3.5f, 5), MakeRgb(0xC03020), RotX(0));
    for (int f = 0; f < 4; ++f)
        AddSolid(m, Shape::Box, Plus(V(0, 60, -12), Apply(RotZ(f * 90.0f), V(5, 0, 0))), V(3, 0.6f, 3),
                 MakeRgb(0x404040), RotZ(f * 90.0f));
    AddSolid(m, Shape::Ellipsoid, V(0, 60, -17), V(3, 3, 4), MakeRgb(0xFFB020), Mat3{}, true);
    return m;
}

// One large ball with a lighter lobe at the upper right and a darker one at the lower left. Their
// sizes and offsets are fractions of size, so the cloud keeps its shape as it grows.
Model Puff(float size, float gray) {
    Model m;
    Rgb c = Scale(MakeRgb(0xC8C8C4), gray);
    AddSolid(m, Shape::Ellipsoid, V(0, 60, 0), V(size, size, size), c);
    AddSolid(m, Shape::Ellipsoid, V(size * 0.5f, 60 + size * 0.4f, 2), V(size * 0.6f, size * 0.6f, size * 0.6f),
             Scale(c, 1.1f));
    AddSolid(m, Shape::Ellipsoid, V(-size * 0.5f, 60 - size * 0.3f, 2), V(size * 0.55f, size * 0.55f, size * 0.55f),
             Scale(c, 0.9f));
    return m;
}

// Seven balls on a ring of 0.6 times size, each 0.45 times size in radius, so neighbours overlap
// and the ring has no gaps. The outer edge lies at 1.05 times size: at most 25.2 units for size
// 24, or about 45 pixels after the projectile scale, which still fits the cell.
Model Burst(float size) {
    Model m;
    for (int i = 0; i < 7; ++i) {
        float a = i * 2 * PI / 7;
        AddSolid(m, Shape::Ellipsoid, V(std::cos(a) * size * 0.6f, 60 + std::sin(a) * size * 0.6f, 0),
                 V(size * 0.45f, size * 0.45f, size * 0.45f), MakeRgb(i % 2 ? 0xE05010 : 0xF09020), Mat3{}, true);
    }
    AddSolid(m, Shape::Ellipsoid, V(0, 60, 5), V(size * 0.6f, size * 0.6f, size * 0.3f), MakeRgb(0xFFF0A0), Mat3{},
             true);
    return m;
}

void AddBosses(std::vector<SpriteOut>& out) {
    const Rgb phantomColors[4] = {MakeRgb(0xE0E0E8), MakeRgb(0xD04040), MakeRgb(0x60C060), MakeRgb(0xE0C040)};
    // Cell order differs from colour order: colour 1 starts at 292 and colour 2 at 290. Sorting
    // this table would swap two phantoms without any error, since each number would still be used
    // once.
    const int phantomFirst[4] = {288, 292, 290, 294};  // colours 0, 1, 2, 3
    for (int colour = 0; colour < 4; ++colour)
        for (int f = 0; f < 2; ++f)
            out.push_back({phantomFirst[colour] + f, "phantom" + std::to_string(colour) + "_" + std::to_string(f),
                           Single(GhostFigure(phantomColors[colour], f * 0.5f, false))});
    AddWarden(out, 296, "warden", false);
    Look d = Darter();
    AddWalkers(out, 307, "darter", d);
    // Wind-up and release are the two ends, 0 and 1, of the same pose value. No frame is made
    // between them.
    Pose windUp;
    windUp.throwArm = 0;
    Pose release;
    release.throwArm = 1;
    out.push_back({311, "darter_throw0", Single(HumanFigure(d, windUp))});
    out.push_back({312, "darter_throw1", Single(HumanFigure(d, release))});
    AddDeaths(out, 313, "darter", d, 3);
    out.push_back({316, "darter_corpse", Single(Corpse(d))});
    for (int spin = 0; spin < 4; ++spin)
        out.push_back({317 + spin, "dart" + std::to_string(spin), Projectile(Dart(spin))});
    const Rgb decoy = MakeRgb(0x8A9AB0);
    for (int f = 0; f < 4; ++f)
        out.push_back(
            {321 + f, "decoy_float" + std::to_string(f), Single(Horned(GhostFigure(decoy, f * 0.25f, false)), 1.15f)});
    out.push_back({325, "decoy_spit", Single(Horned(GhostFigure(decoy, 0, true)), 1.15f)});
    out.push_back({326, "flame0", Projectile(Flame(0))});
    out.push_back({327, "flame1", Projectile(Flame(1))});
    // The decoy melts in five steps: its colour moves from the normal tone at f = 0 to the dark
    // one at f = 4, while the body sinks by 12 units and shrinks by 12 percent of its full size
    // per step.
    for (int f = 0; f < 5; ++f) {
        Model ghost = Horned(GhostFigure(Mix(decoy, MakeRgb(0x4A5060), f / 4.0f), f * 0.2f, false));
        Transform(ghost, Mat3{}, V(0, 0, 0), V(0, -f * 12.0f, 0));
        for (Solid& s : ghost) {
            s.half = Times(s.half, 1 - f * 0.12f);
            // Lifts a solid that has sunk too far until it rests on the floor. It must come after
            // the shrinking, because it uses the new half height: at f = 4 a centre at 30 drops to
            // -18, a half height of 10 becomes 5.2, and the centre is raised to 5.2.
            s.center.y = std::max(s.center.y, s.half.y);
        }
        out.push_back({328 + f, "decoy_die" + std::to_string(f), Single(ghost)});
    }
    Model slime;
    AddSolid(slime, Shape::Ellipsoid, V(0, 1, 0), V(26, 3, 16), MakeRgb(0x8A9AA8));
    AddSolid(slime, Shape::Ellipsoid, V(6, 3, 3), V(8, 4, 6), MakeRgb(0xA0B0C0));
    out.push_back({333, "decoy_remains", Single(slime)});
    for (int f = 0; f < 4; ++f)
        out.push_back({334 + f, "armoured_walk" + std::to_string(f), Single(ArmourSuit(Walking(f), 0))});
    out.push_back({338, "armoured_aim", Single(ArmourSuit(Aiming(1, false), 0))});
    out.push_back({339, "armoured_fire0", Single(ArmourSuit(Aiming(1, true), 0))});
    out.push_back({340, "armoured_fire1", Single(ArmourSuit(Aiming(0.9f, true), 0))});
    // The fully shed shell comes before the shedding frames in cell order, although it is the
    // state they lead up to.
    out.push_back({341, "armoured_empty", Single(ArmourSuit(Pose{}, 1))});
    for (int f = 0; f < 3; ++f)
        out.push_back({342 + f, "armoured_shed" + std::to_string(f), Single(ArmourSuit(Pose{}, (f + 1) * 0.3f))});
    Look p = Pilot();
    AddWalkers(out, 345, "pilot", p);
    out.push_back({349, "pilot_aim", Single(HumanFigure(p, Aiming(1, false)))});
    out.push_back({350, "pilot_fire0", Single(HumanFigure(p, Aiming(1, true)))});
    out.push_back({351, "pilot_fire1", Single(HumanFigure(p, Aiming(0.9f, true)))});
    out.push_back({352, "pilot_corpse", Single(Corpse(p))});
    out.push_back({353, "pilot_gurgle", Single(HumanFigure(p, Pain(1)))});
    AddDeaths(out, 354, "pilot", p, 6);
    Look bomber = Bomber();
    AddWalkers(out, 360, "bomber", bomber);
    out.push_back({364, "bomber_throw0", Single(HumanFigure(bomber, Aiming(1, false)))});
    out.push_back({365, "bomber_throw1", Single(HumanFigure(bomber, Aiming(1, true)))});
    AddDeaths(out, 366, "bomber", bomber, 3);
    out.push_back({369, "bomber_corpse", Single(Corpse(bomber))});
    // The same turn of -45 degrees per view as the figures use, so that view numbers mean the same
    // direction for a rocket as for a soldier.
    for (int view = 0; view < 8; ++view)
        out.push_back({370 + view, "rocket_v" + std::to_string(view), Projectile(Rocket(), -45.0f * view)});
    // The smoke spreads and darkens as it ages: sizes 6, 9, 12 and 15 with brightness factors 1.1,
    // 0.95, 0.8 and 0.65.
    for (int f = 0; f < 4; ++f)
        out.push_back({378 + f, "smoke" + std::to_string(f), Projectile(Puff(6 + f * 3.0f, 1.1f - f * 0.15f))});
    for (int f = 0; f < 3; ++f)
        out.push_back({382 + f, "explosion" + std::to_string(f), Projectile(Burst(12 + f * 6.0f))});
    AddWarden(out, 385, "warden2", true);
    Look g = Gunner();
    AddWalkers(out, 396, "gunner", g);
    out.push_back({400, "gunner_aim", Single(HumanFigure(g, Aiming(1, false)))});
    out.push_back({401, "gunner_rocket", Single(HumanFigure(g, Aiming(1, true)))});
    // The launcher look stays in use for walking, aiming, dying and the corpse. Only this copy
    // carries the rotating gun, for the two firing frames.
    Look gunnerChain = g;
    gunnerChain.gun = Gun::Gatling;
    out.push_back({402, "gunner_fire0", Single(HumanFigure(gunnerChain, Aiming(1, true)))});
    out.push_back({403, "gunner_fire1", Single(HumanFigure(gunnerChain, Aiming(0.9f, true)))});
    AddDeaths(out, 404, "gunner", g, 3);
    out.push_back({407, "gunner_corpse", Single(Corpse(g))});
}

// ---- the victory runner: the player's own figure, running toward the camera ---------

Look Hero() {
    Look l;
    l.shirt = MakeRgb(0x4A6A3A);
    l.pants = MakeRgb(0x3A4A2A);
    l.hat = MakeRgb(0x4A3020);
    l.headgear = Headgear::None;
    l.gun = Gun::Rifle;
    return l;
}

// Fills 408 to 415 with four running and four jumping frames, right up to the first weapon cell at
// 416.
void AddRunner(std::vector<SpriteOut>& out) {
    Look hero = Hero();
    for (int f = 0; f < 4; ++f) {
        Pose run = Walking(f);
        run.stride = 40;
        out.push_back({408 + f, "runner_run" + std::to_string(f), Single(HumanFigure(hero, run))});
    }
    // Jump heights in playing order: up quickly, over the top in the third frame, and already on
    // the way down in the last.
    const float jumps[] = {0.3f, 0.8f, 1.0f, 0.5f};
    for (int f = 0; f < 4; ++f) {
        Pose jump;
        jump.jump = jumps[f];
        jump.throwArm = 0.1f;
        out.push_back({412 + f, "runner_jump" + std::to_string(f), Single(HumanFigure(hero, jump))});
    }
}

// ---- statics and pickups --------------------------------------------------------

Model Barrel(Rgb color) {
    Model m;
    // Solids are given by centre and half size. Centre height 22 with half height 22 makes the
    // barrel stand on the floor and reach 44; the objects below are placed by the same sum.
    AddSolid(m, Shape::Cylinder, V(0, 22, 0), V(15, 22, 15), color);
    // The hoops have a radius of 15.8 against 15 for the barrel. At equal radius they would sink
    // into its surface and could not be seen.
    for (float y : {6.0f, 22.0f, 38.0f})
        AddSolid(m, Shape::Cylinder, V(0, y, 0), V(15.8f, 1.5f, 15.8f), Scale(color, 0.6f));
    return m;
}

Model Table(bool chairs) {
    Model m;
    AddSolid(m, Shape::Box, V(0, 34, 0), V(28, 2.5f, 18), WOOD);
    for (int sx : {-1, 1})
        for (int sz : {-1, 1}) AddSolid(m, Shape::Box, V(sx * 24.0f, 16, sz * 14.0f), V(2, 16, 2), DARKWOOD);
    // Each chair is seat, back and two legs, mirrored by side. The seat spans 18 to 22, so legs
    // with centre 9 and half height 9 end exactly at its underside.
    if (chairs)
        for (int side : {-1, 1}) {
            AddSolid(m, Shape::Box, V(side * 40.0f, 20, 0), V(9, 2, 9), WOOD);
            AddSolid(m, Shape::Box, V(side * 48.0f, 34, 0), V(1.5f, 14, 9), WOOD);
            for (int sz : {-1, 1}) AddSolid(m, Shape::Box, V(side * 40.0f, 9, sz * 7.0f), V(1.5f, 9, 1.5f), DARKWOOD);
        }
    AddSolid(m, Shape::Cylinder, V(-8, 39, 2), V(3, 3, 3), SILVER);
    return m;
}

Model FloorLamp() {
    Model m;
    AddSolid(m, Shape::Cylinder, V(0, 2, 0), V(10, 2, 10), IRON);
    AddSolid(m, Shape::Cylinder, V(0, 40, 0), V(1.8f, 38, 1.8f), IRON);
    AddSolid(m, Shape::Cylinder, V(0, 82, 0), V(12, 8, 12), MakeRgb(0xF0E0A0), Mat3{}, true);
    return m;
}

// Hangs from above: the rod spans heights 112 to 128 and the glowing glass sits below it.
// Chandelier builds on this model, so moving the lamp moves it away from the chandelier's candles.
Model CeilingLight(Rgb glass) {
    Model m;
    AddSolid(m, Shape::Cylinder, V(0, 120, 0), V(1, 8, 1), IRON);
    AddSolid(m, Shape::Ellipsoid, V(0, 108, 0), V(16, 6, 16), glass, Mat3{}, true);
    AddSolid(m, Shape::Cylinder, V(0, 113, 0), V(17, 1.5f, 17), GOLD);
    return m;
}

Model Chandelier() {
    Model m = CeilingLight(MakeRgb(0xF8F0C0));
    // Six glowing candles 60 degrees apart on a circle of radius 22, which clears the ring of
    // radius 17 around the lamp.
    for (int i = 0; i < 6; ++i) {
        float a = i * PI / 3;
        AddSolid(m, Shape::Ellipsoid, V(std::cos(a) * 22, 104, std::sin(a) * 22), V(3, 5, 3), MakeRgb(0xFFF0B0), Mat3{},
                 true);
    }
    return m;
}

Model Pillar(Rgb color) {
    Model m;
    AddSolid(m, Shape::Box, V(0, 4, 0), V(16, 4, 16), Scale(color, 0.8f));
    AddSolid(m, Shape::Cylinder, V(0, 64, 0), V(11, 56, 11), color);
    AddSolid(m, Shape::Box, V(0, 122, 0), V(16, 4, 16), Scale(color, 0.8f));
    return m;
}

Model PottedPlant() {
    Model m;
    AddSolid(m, Shape::Cylinder, V(0, 10, 0), V(11, 10, 11), MakeRgb(0xA05A30));
    // Each leaf leans in proportion to its sideways position. Leaf 0 sits at x = 8 and tilts by
    // the full 25 degrees, while leaves near the front or back of the pot stay almost upright.
    for (int i = 0; i < 7; ++i) {
        float a = i * 2 * PI / 7;
        AddSolid(m, Shape::Ellipsoid, V(std::cos(a) * 8, 34, std::sin(a) * 8), V(4, 16, 4), MakeRgb(0x4A8A3A),
                 RotZ(std::cos(a) * 25));
    }
    return m;
}

// A snow-laden fir: stacked tiers of needles, each with a cap of snow.
Model Fir() {
    Model m;
    AddSolid(m, Shape::Cylinder, V(0, 12, 0), V(4, 12, 4), MakeRgb(0x5A3A22));
    // Tiers rise by 15 and narrow by 5, from radius 32 at height 26 to radius 7 at height 101. The
    // snow is 0.88 times as wide and its top is level with that of the needles, so a green rim
    // stays visible below and around it.
    for (int tier = 0; tier < 6; ++tier) {
        float y = 26 + tier * 15.0f, r = 32 - tier * 5.0f;
        AddSolid(m, Shape::Ellipsoid, V(0, y, 0), V(r, 10, r), MakeRgb(tier % 2 ? 0x3A6A3A : 0x447A40));
        AddSolid(m, Shape::Ellipsoid, V(-1, y + 4, 1), V(r * 0.88f, 6, r * 0.88f), MakeRgb(0xF0F2F4));
    }
    AddSolid(m, Shape::Ellipsoid, V(0, 118, 0), V(4, 8, 4), MakeRgb(0xF0F2F4));
    return m;
}

Model Crates() {
    Model m;
    AddSolid(m, Shape::Box, V(-12, 16, 0), V(16, 16, 16), WOOD);
    AddSolid(m, Shape::Box, V(16, 14, 4), V(14, 14, 14), Scale(WOOD, 0.9f), RotY(20));
    AddSolid(m, Shape::Box, V(-4, 44, 0), V(13, 12, 13), Scale(WOOD, 1.1f), RotY(-15));
    // The crate's front face lies at z = 16. Planks centred at 16.2 reach 16.7 and so stand out
    // from the wood instead of vanishing inside it.
    for (float y : {4.0f, 28.0f}) AddSolid(m, Shape::Box, V(-12, y, 16.2f), V(16, 1.5f, 0.5f), DARKWOOD);
    return m;
}

Model Sink() {
    Model m;
    AddSolid(m, Shape::Cylinder, V(0, 20, 0), V(5, 20, 5), MakeRgb(0xE0E0E0));
    AddSolid(m, Shape::Box, V(0, 44, 0), V(18, 5, 12), MakeRgb(0xF0F0F0));
    AddSolid(m, Shape::Box, V(0, 47, 0), V(14, 2, 8), MakeRgb(0x8AA0B0));
    AddSolid(m, Shape::Cylinder, V(0, 54, -9), V(1.5f, 5, 1.5f), SILVER);
    return m;
}

Model Urn() {
    Model m;
    AddSolid(m, Shape::Ellipsoid, V(0, 24, 0), V(14, 22, 14), MakeRgb(0x3A5A8A));
    AddSolid(m, Shape::Cylinder, V(0, 48, 0), V(7, 4, 7), MakeRgb(0x3A5A8A));
    AddSolid(m, Shape::Cylinder, V(0, 24, 0), V(14.3f, 2, 14.3f), GOLD);
    return m;
}

Model WeaponRack() {
    Model m;
    AddSolid(m, Shape::Box, V(0, 40, -4), V(26, 40, 3), DARKWOOD);
    for (int i = 0; i < 4; ++i) AddSolid(m, Shape::Box, V(-18 + i * 12.0f, 44, 0), V(1.8f, 30, 1.8f), IRON);
    AddSolid(m, Shape::Box, V(0, 70, 0), V(26, 2, 4), WOOD);
    return m;
}

Model ArmourStand() {
    Look l;
    l.shirt = MakeRgb(0xA0A4A8);
    l.pants = MakeRgb(0x8A8E92);
    l.boots = MakeRgb(0x6A6E72);
    l.hat = MakeRgb(0xB0B4B8);
    l.skin = MakeRgb(0x8A8E92);
    l.headgear = Headgear::Visor;
    l.armour = true;
    Model m = HumanFigure(l, Pose{});
    // Turns the figure into an empty suit: whatever glows in it is switched off and painted dark.
    // The comma puts both assignments under the if; splitting them without braces would recolour
    // the whole suit.
    for (Solid& s : m)
        if (s.glow) s.glow = false, s.color = MakeRgb(0x202020);
    AddSolid(m, Shape::Box, V(0, 2, 0), V(16, 2, 12), DARKWOOD);
    return m;
}

Model Cage(bool bones) {
    Model m;
    AddSolid(m, Shape::Cylinder, V(0, 122, 0), V(1, 6, 1), IRON);
    AddSolid(m, Shape::Cylinder, V(0, 112, 0), V(16, 2, 16), IRON);
    AddSolid(m, Shape::Cylinder, V(0, 50, 0), V(16, 2, 16), IRON);
    // Ten bars, 36 degrees apart. Centre 81 and half height 31 make them span 50 to 112, exactly
    // from the centre of the lower plate to that of the upper one, and radius 15 keeps them inside
    // the plates' 16.
    for (int i = 0; i < 10; ++i) {
        float a = i * 2 * PI / 10;
        AddSolid(m, Shape::Box, V(std::cos(a) * 15, 81, std::sin(a) * 15), V(1, 31, 1), IRON);
    }
    if (bones) {
        AddSolid(m, Shape::Ellipsoid, V(2, 60, 0), V(6, 6, 6), MakeRgb(0xE0D8C0));
        AddSolid(m, Shape::Box, V(-4, 54, 2), V(8, 1.5f, 1.5f), MakeRgb(0xD8D0B8), RotZ(20));
    }
    return m;
}

Model Bones() {
    Model m;
    AddSolid(m, Shape::Ellipsoid, V(-10, 5, 4), V(6, 5.5f, 6), MakeRgb(0xE0D8C0));
    for (int i = 0; i < 5; ++i)
        AddSolid(m, Shape::Box, V(4 + i * 3.0f, 2, -4 + i * 2.0f), V(10, 1.5f, 1.5f), MakeRgb(0xD8D0B8),
                 RotY(i * 37.0f));
    return m;
}

Model Key(Rgb metal) {
    Model m;
    // Tips the round bow of the key so that its flat side shows; the shaft and the teeth stay
    // level.
    Mat3 lie = RotX(70);
    AddSolid(m, Shape::Cylinder, V(-8, 4, 0), V(7, 1.5f, 7), metal, lie);
    AddSolid(m, Shape::Box, V(6, 4, 0), V(12, 1.5f, 1.6f), metal);
    AddSolid(m, Shape::Box, V(14, 4, 3), V(1.6f, 1.5f, 3), metal);
    AddSolid(m, Shape::Box, V(9, 4, 3), V(1.6f, 1.5f, 2.5f), metal);
    return m;
}

Model Bed() {
    Model m;
    AddSolid(m, Shape::Box, V(0, 12, 0), V(20, 6, 34), DARKWOOD);
    AddSolid(m, Shape::Box, V(0, 20, 0), V(18, 3, 32), MakeRgb(0xE0D8C8));
    AddSolid(m, Shape::Box, V(0, 22, 12), V(18, 3, 20), MakeRgb(0x6A3A3A));
    AddSolid(m, Shape::Box, V(0, 24, -26), V(12, 3, 5), MakeRgb(0xF0F0F0));
    AddSolid(m, Shape::Box, V(0, 24, -34), V(20, 18, 2), WOOD);
    return m;
}

Model Bucket() {
    Model m;
    AddSolid(m, Shape::Cylinder, V(0, 10, 0), V(10, 10, 10), MakeRgb(0x8A7A5A));
    AddSolid(m, Shape::Cylinder, V(0, 20, 0), V(8.5f, 0.6f, 8.5f), MakeRgb(0x5A7AA0));
    return m;
}

Model Bowl() {
    Model m;
    AddSolid(m, Shape::Cylinder, V(0, 4, 0), V(12, 4, 12), MakeRgb(0xD0C8B0));
    AddSolid(m, Shape::Ellipsoid, V(0, 8, 0), V(10, 3, 10), MakeRgb(0xA05A20));
    return m;
}

Model Meal() {
    Model m;
    AddSolid(m, Shape::Cylinder, V(0, 2, 0), V(20, 2, 20), SILVER);
    AddSolid(m, Shape::Ellipsoid, V(0, 9, 0), V(13, 7, 9), MakeRgb(0xA0582A));
    AddSolid(m, Shape::Ellipsoid, V(12, 6, 8), V(5, 4, 5), MakeRgb(0x40A030));
    AddSolid(m, Shape::Ellipsoid, V(-12, 6, 8), V(4, 4, 4), MakeRgb(0xD04020));
    return m;
}

Model Medkit() {
    Model m;
    AddSolid(m, Shape::Box, V(0, 9, 0), V(18, 9, 12), MakeRgb(0xF0F0F0));
    // Two crossed bars form the mark on the front, and the next pair repeats it on the lid. They
    // are centred 0.2 outside the box faces, which keeps them in sight.
    AddSolid(m, Shape::Box, V(0, 9, 12.2f), V(7, 2.5f, 0.5f), MakeRgb(0xD01010));
    AddSolid(m, Shape::Box, V(0, 9, 12.2f), V(2.5f, 7, 0.5f), MakeRgb(0xD01010));
    AddSolid(m, Shape::Box, V(0, 18.2f, 0), V(7, 0.5f, 2.5f), MakeRgb(0xD01010));
    AddSolid(m, Shape::Box, V(0, 18.2f, 0), V(2.5f, 0.5f, 7), MakeRgb(0xD01010));
    AddSolid(m, Shape::Box, V(0, 20, 0), V(6, 1.2f, 1.2f), IRON);
    return m;
}

Model Clip(bool small) {
    Model m;
    // Scales size and height together, so a small clip still rests on the floor. Only the
    // full-sized one gets the extra piece at its side.
    float s = small ? 0.7f : 1;
    AddSolid(m, Shape::Box, V(0, 6 * s, 0), V(10 * s, 6 * s, 6 * s), MakeRgb(0x4A5A3A));
    AddSolid(m, Shape::Box, V(0, 12.5f * s, 0), V(8 * s, 1, 4 * s), GOLD);
    if (!small) AddSolid(m, Shape::Box, V(16, 5, 2), V(3, 5, 5), MakeRgb(0x3A4A2A), RotY(20));
    return m;
}

Model FloorGun(bool gatling) {
    Model m;
    if (gatling) {
        AddSolid(m, Shape::Box, V(-6, 6, 0), V(12, 6, 6), IRON);
        // Four barrels in a two by two block: the remainder of b picks height 4 or 8, the quotient
        // picks depth -3 or 3. The quarter turn about z lays the upright cylinders along x.
        for (int b = 0; b < 4; ++b)
            AddSolid(m, Shape::Cylinder, V(18, 4 + (b % 2) * 4.0f, -3 + (b / 2) * 6.0f), V(1.4f, 14, 1.4f),
                     MakeRgb(0x606468), RotZ(90));
        AddSolid(m, Shape::Box, V(-14, 12, 0), V(3, 4, 3), DARKWOOD);
    } else {
        AddSolid(m, Shape::Box, V(6, 4, 0), V(20, 3, 2.5f), IRON);
        AddSolid(m, Shape::Box, V(-20, 4, 0), V(10, 4, 2.5f), WOOD);
        AddSolid(m, Shape::Box, V(0, 1, 2), V(2, 4, 2), IRON, RotZ(-20));
    }
    // Turns the finished gun as one piece, which is why the parts above can be placed along plain
    // axes.
    Transform(m, RotY(30), V(0, 0, 0), V(0, 0, 0));
    return m;
}

Model Treasure(int level) {
    Model m;
    switch (level) {
        // Seven coins in two layers: i / 4 is 0 for the first four, at height 1.5, and 1 for the
        // other three, at height 4.5. The depth uses a cycle of three instead of four, so the rows
        // do not line up.
        case 0:  // coins
            for (int i = 0; i < 7; ++i)
                AddSolid(m, Shape::Cylinder, V(-8 + (i % 4) * 5.0f, 1.5f + (i / 4) * 3.0f, (i % 3) * 3.0f),
                         V(4, 1.2f, 4), GOLD);
            break;
        case 1:  // goblet
            AddSolid(m, Shape::Cylinder, V(0, 1.5f, 0), V(8, 1.5f, 8), GOLD);
            AddSolid(m, Shape::Cylinder, V(0, 9, 0), V(2, 7, 2), GOLD);
            AddSolid(m, Shape::Ellipsoid, V(0, 20, 0), V(8, 6, 8), GOLD);
            AddSolid(m, Shape::Ellipsoid, V(0, 20, 7.5f), V(2, 2, 1), MakeRgb(0xD02020), Mat3{}, true);
            break;
        case 2:  // jewel box
            AddSolid(m, Shape::Box, V(0, 8, 0), V(16, 8, 10), MakeRgb(0x7A3A1A));
            AddSolid(m, Shape::Box, V(0, 16, -4), V(16, 2, 10), MakeRgb(0x7A3A1A), RotX(-25));
            for (int i = 0; i < 5; ++i)
                AddSolid(m, Shape::Ellipsoid, V(-10 + i * 5.0f, 17, 2), V(3, 3, 3),
                         MakeRgb(i % 2 ? 0x30C0C0 : 0xE03030), Mat3{}, true);
            AddSolid(m, Shape::Box, V(0, 8, 10.2f), V(16, 1.5f, 0.5f), GOLD);
            break;
        // Reached with level 3 from AddStatics, and by any other value outside 0 to 2.
        default:  // crown
            AddSolid(m, Shape::Cylinder, V(0, 7, 0), V(13, 7, 13), GOLD);
            for (int i = 0; i < 6; ++i) {
                float a = i * PI / 3;
                AddSolid(m, Shape::Ellipsoid, V(std::cos(a) * 12, 16, std::sin(a) * 12), V(2.5f, 4, 2.5f), GOLD);
            }
            AddSolid(m, Shape::Ellipsoid, V(0, 7, 13), V(3, 3, 1), MakeRgb(0x3060E0), Mat3{}, true);
            break;
    }
    return m;
}

Model Orb() {
    Model m;
    AddSolid(m, Shape::Ellipsoid, V(0, 20, 0), V(14, 14, 14), MakeRgb(0x40C8D8), Mat3{}, true);
    AddSolid(m, Shape::Ellipsoid, V(-4, 25, 10), V(5, 5, 3), MakeRgb(0xE8FFFF), Mat3{}, true);
    return m;
}

// Kind 1 has blue water, other kinds a dark shaft, and kind 0 also gets posts, a beam and a
// bucket. The disc has radius 21 in a body of 26, which leaves a stone rim of 5.
Model Well(int kind) {
    Model m;
    AddSolid(m, Shape::Cylinder, V(0, 16, 0), V(26, 16, 26), STONE);
    AddSolid(m, Shape::Cylinder, V(0, 32.5f, 0), V(21, 1, 21), kind == 1 ? MakeRgb(0x3A6A9A) : MakeRgb(0x101010));
    if (kind == 0) {
        for (int side : {-1, 1}) AddSolid(m, Shape::Box, V(side * 24.0f, 56, 0), V(2.5f, 26, 2.5f), WOOD);
        AddSolid(m, Shape::Box, V(0, 80, 0), V(28, 3, 3), WOOD);
        AddSolid(m, Shape::Cylinder, V(0, 66, 0), V(5, 6, 5), MakeRgb(0x8A7A5A));
    }
    return m;
}

Model Flag() {
    Model m;
    AddSolid(m, Shape::Cylinder, V(-14, 56, 0), V(2, 56, 2), IRON);
    AddSolid(m, Shape::Box, V(4, 94, 0), V(18, 14, 0.8f), MakeRgb(0x9A1A14));
    AddSolid(m, Shape::Ellipsoid, V(4, 94, 1), V(7, 7, 0.5f), GOLD);
    AddSolid(m, Shape::Cylinder, V(-14, 3, 0), V(8, 3, 8), IRON);
    return m;
}

Model Puddle(Rgb color, float size) {
    Model m;
    AddSolid(m, Shape::Ellipsoid, V(0, 0.5f, 0), V(size, 1, size * 0.7f), color);
    AddSolid(m, Shape::Ellipsoid, V(size * 0.6f, 0.5f, size * 0.4f), V(size * 0.4f, 1, size * 0.3f), color);
    return m;
}

// The drops fly apart and shrink: radius 4, 9 and 14 with sizes 3, 2.4 and 1.8 for frames 0 to 2.
// Adding the frame to the angle, in radians, also turns the ring. A frame of 5 or more would bring
// the size down to zero or below.
Model Splash(int frame) {
    Model m;
    for (int i = 0; i < 6; ++i) {
        float a = i * PI / 3 + frame;
        float r = 4 + frame * 5.0f;
        AddSolid(m, Shape::Ellipsoid, V(std::cos(a) * r, 60 + std::sin(a) * r, 0),
                 V(3 - frame * 0.6f, 3 - frame * 0.6f, 2), BLOOD, Mat3{}, true);
    }
    return m;
}

// Flats are panels across the whole tile, drawn straight on.
Canvas BarsPanel() {
    Canvas c = EmptyCell();
    FillRect(c, 0, 4, S, 6, PaletteRgb(16));
    FillRect(c, 0, 118, S, 6, PaletteRgb(16));
    // Bars start at x = 4 and repeat every 12 pixels. The last starts at 124 and is 4 wide, so it
    // ends exactly at the cell's edge, and the rhythm carries on into a neighbouring panel.
    for (int x = 4; x < S; x += 12) {
        FillRect(c, x, 4, 4, 120, PaletteRgb(14));
        FillRect(c, x, 4, 1, 120, PaletteRgb(8));
    }
    return c;
}

Canvas FencePanel() {
    Canvas c = EmptyCell();
    // Seven boards, at x = 2, 20 and so on up to 110, each 12 wide with a gap of 6. The light
    // strip is painted over the left edge of its board and so has to come second.
    for (int x = 2; x < S; x += 18) {
        FillRect(c, x, 48, 12, 80, MakeRgb(0x7A5434));
        FillRect(c, x, 48, 2, 80, MakeRgb(0x9A7048));
        for (int y = 44; y < 48; ++y) FillRect(c, x + (y - 44), y, 12 - 2 * (y - 44), 1, MakeRgb(0x7A5434));
    }
    // The rails are painted after the boards so that they run across them unbroken.
    FillRect(c, 0, 62, S, 6, MakeRgb(0x5A3A20));
    FillRect(c, 0, 104, S, 6, MakeRgb(0x5A3A20));
    return c;
}

Canvas CurtainPanel() {
    Canvas c = EmptyCell();
    FillRect(c, 0, 0, S, 6, GOLD);
    for (int x = 0; x < S; ++x)
        for (int y = 6; y < 120; ++y) {
            // Brightness follows a sine across the width, between 0.4 and 1, with a fold about
            // every 18 pixels. The hem below uses the same sine and hangs lowest where the cloth
            // is brightest; it never passes row 120, where the loop ends.
            float fold = 0.7f + 0.3f * std::sin(x * 0.35f);
            if (y < 116 + 4 * std::sin(x * 0.35f)) Plot(c, x, y, Scale(MakeRgb(0x8A1A2A), fold));
        }
    return c;
}

Canvas Caption(const std::string& text, Rgb color) {
    Canvas c = EmptyCell();
    DrawTextCentered(c, 64, 6, text, 2, color, PaletteRgb(0));
    return c;
}

void AddStatics(std::vector<SpriteOut>& out) {
    // Two views of an object: furniture at a modest tilt and natural size, pickups at 24 degrees
    // and 1.8 times as large so that small items stay readable. The choice changes only the
    // drawing, not the model.
    auto r = [](const Model& m) { return Render(m, 0, 14); };
    auto pickup = [](const Model& m) { return Render(m, 0, 24, 1.8f); };  // small things on the floor, seen from above
    out.push_back({0, "demo_marker", Caption("DEMO", PaletteRgb(251))});
    out.push_back({1, "replay_caption", Caption("REPLAY", PaletteRgb(110))});
    out.push_back({2, "water_puddle", pickup(Puddle(MakeRgb(0x6A8AA8), 24))});
    out.push_back({3, "barrel_green", r(Barrel(MakeRgb(0x4A6A3A)))});
    out.push_back({4, "table_chairs", r(Table(true))});
    out.push_back({5, "floor_lamp", r(FloorLamp())});
    out.push_back({6, "chandelier", r(Chandelier())});
    out.push_back({7, "cage_hanging", r(Cage(false))});
    out.push_back({8, "food_bowl", pickup(Bowl())});
    out.push_back({9, "pillar", r(Pillar(STONE))});
    out.push_back({10, "fir_tree", r(Fir())});
    out.push_back({11, "crates", r(Crates())});
    out.push_back({12, "sink", r(Sink())});
    out.push_back({13, "potted_plant", r(PottedPlant())});
    out.push_back({14, "urn", r(Urn())});
    out.push_back({15, "table", r(Table(false))});
    out.push_back({16, "ceiling_light", r(CeilingLight(MakeRgb(0xB0E0A0)))});
    out.push_back({17, "weapon_rack", r(WeaponRack())});
    out.push_back({18, "armour_stand", r(ArmourStand())});
    out.push_back({19, "cage_standing", r(Cage(false))});
    out.push_back({20, "cage_bones", r(Cage(true))});
    out.push_back({21, "bones", pickup(Bones())});
    out.push_back({22, "key_gold", pickup(Key(GOLD))});
    out.push_back({23, "key_silver", pickup(Key(SILVER))});
    out.push_back({24, "bed", r(Bed())});
    out.push_back({25, "bucket", pickup(Bucket())});
    out.push_back({26, "meal", pickup(Meal())});
    out.push_back({27, "medkit", pickup(Medkit())});
    out.push_back({28, "clip", pickup(Clip(false))});
    out.push_back({29, "rifle", pickup(FloorGun(false))});
    out.push_back({30, "gatling", pickup(FloorGun(true))});
    for (int t = 0; t < 4; ++t) out.push_back({31 + t, "treasure" + std::to_string(t), pickup(Treasure(t))});
    out.push_back({35, "health_orb", pickup(Orb())});
    // The same picture also fills cells 45 and 48. They stay separate entries because each number
    // needs its own cell and file.
    out.push_back({36, "bars_ns", BarsPanel()});
    out.push_back({37, "barrel_rust", r(Barrel(MakeRgb(0x8A4A2A)))});
    out.push_back({38, "well_water", r(Well(1))});
    out.push_back({39, "well_empty", r(Well(2))});
    out.push_back({40, "blood_pool", pickup(Puddle(BLOOD, 22))});
    out.push_back({41, "flag", r(Flag())});
    for (int f = 0; f < 3; ++f) out.push_back({42 + f, "splash" + std::to_string(f), Projectile(Splash(f))});
    out.push_back({45, "bars_ew", BarsPanel()});
    out.push_back({46, "fence_ns", FencePanel()});
    out.push_back({47, "fence_ew", FencePanel()});
    out.push_back({48, "bars_gate_ns", BarsPanel()});
    out.push_back({49, "curtain", CurtainPanel()});
}

// ---- the player's weapons, seen in perspective from just above and behind the hand ----

const Rgb SKIN = MakeRgb(0xD8A080), SLEEVE = MakeRgb(0x4A6A3A), CUFF = MakeRgb(0x3A5430), GUN_DARK = MakeRgb(0x2A2C30),
          GUN_LIGHT = MakeRgb(0x70747C), GRIP_WOOD = MakeRgb(0x6A4226), BRASS = MakeRgb(0xC8A040);

// A rotation taking the local y axis along `along`, the local z axis as near `facing` as it goes.
Mat3 Facing(Vec3 along, Vec3 facing) {
    // Divides by the length, so a zero vector has no usable result. Callers must pass a non-zero
    // direction, and a facing that is not parallel to it, since the part left over below would
    // then be zero.
    auto unit = [](Vec3 v) { return Times(v, 1 / std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z)); };
    Vec3 y = unit(along);
    float d = facing.x * y.x + facing.y * y.y + facing.z * y.z;
    // Removes from facing its share along y, which leaves the nearest direction at a right angle
    // to y. With y = (0, 1, 0) and facing (0, 1, 1), d is 1 and the result is (0, 0, 1).
    Vec3 z = unit(Plus(facing, Times(y, -d)));
    Vec3 x = V(y.y * z.z - y.z * z.y, y.z * z.x - y.x * z.z, y.x * z.y - y.y * z.x);
    // The three axes form the columns, so applying the matrix to (0, 1, 0) gives the direction
    // asked for.
    return Mat3{{x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z}};
}

// A weapon part: offset and solid given in the weapon's own frame, placed by `frame` at `base`.
struct Rig {
    // A reference to the caller's model, which must outlive the rig. Part and Tube can be const
    // and still add solids, because they change the model and not the rig.
    Model& model;
    Vec3 base;
    Mat3 frame;
    // The offset is turned by the frame and then moved to the base, while the solid's own rotation
    // is applied before that of the frame. Parts therefore keep their places on the weapon however
    // it is turned or kicked.
    void Part(Shape shape, Vec3 offset, Vec3 half, Rgb color, const Mat3& local = Mat3{}, bool glow = false) const {
        AddSolid(model, shape, Plus(base, Apply(frame, offset)), half, color, Multiply(frame, local), glow);
    }
    // A round part along the weapon's z axis (the barrel direction is -z).
    void Tube(Vec3 offset, float radius, float halfLength, Rgb color) const {
        // Cylinders stand along y, so the half length goes into the y size and the quarter turn
        // lays the tube along z.
        Part(Shape::Cylinder, offset, V(radius, halfLength, radius), color, RotX(90));
    }
    // Gives the model position of a point on the weapon. Hands, flashes and cartridges placed this
    // way follow the kick.
    Vec3 At(Vec3 offset) const { return Plus(base, Apply(frame, offset)); }
};

// The player's sleeve from below the view up to the wrist, a cuff, and a hand closed around a grip.
void AddFist(Model& m, Vec3 wrist, Vec3 elbow, const Mat3& grip, bool left = false) {
    // The left hand is a little darker, which helps to tell the hands apart where they overlap.
    Rgb skin = left ? Scale(SKIN, 0.92f) : SKIN;
    AddStick(m, elbow, wrist, 5.4f, SLEEVE);
    // Steps back from the wrist by 7 percent of the way to the elbow. The cuff drawn over that
    // stretch is thicker than the sleeve, 5.8 against 5.4, so it is not swallowed by it.
    Vec3 towardWrist = Plus(wrist, Times(Plus(wrist, Times(elbow, -1)), -0.07f));
    AddStick(m, towardWrist, wrist, 5.8f, CUFF);
    AddSolid(m, Shape::Ellipsoid, Plus(wrist, Apply(grip, V(0, 0, 1))), V(4.6f, 5.5f, 4.8f), skin, grip);
    // four curled fingers across the front of the grip, the thumb over the side
    for (int f = 0; f < 4; ++f)
        AddSolid(m, Shape::Ellipsoid, Plus(wrist, Apply(grip, V(left ? 0.8f : -0.8f, 3.6f - f * 2.3f, -4))),
                 V(3.6f, 1.25f, 1.6f), Scale(skin, 1 - 0.04f * f), grip);
    AddSolid(m, Shape::Ellipsoid, Plus(wrist, Apply(grip, V(left ? 3.6f : -3.6f, 4.5f, -1))), V(1.3f, 3.4f, 1.4f),
             Scale(skin, 1.05f), Multiply(grip, RotX(-25)));
}

// Fire from the muzzle: a star of rays round a hot core, facing the view.
void AddFlash(Model& m, Vec3 muzzle, float size) {
    // Long and short rays alternate, 1.35 and 0.9 times size, starting at 15 degrees so that none
    // stands upright or lies level.
    for (int ray = 0; ray < 6; ++ray)
        AddSolid(m, Shape::Ellipsoid, muzzle, V(size * 0.16f, size * (ray % 2 ? 0.9f : 1.35f), size * 0.16f),
                 MakeRgb(0xFFD040), RotZ(ray * 60.0f + 15), true);
    AddSolid(m, Shape::Ellipsoid, muzzle, V(size * 0.7f, size * 0.7f, size * 0.4f), MakeRgb(0xF09020), Mat3{}, true);
    // Moved toward the view so that it shows in front of the orange ball: it reaches 0.55 times
    // size in depth, the ball only 0.4.
    AddSolid(m, Shape::Ellipsoid, Plus(muzzle, V(0, 0, size * 0.3f)), V(size * 0.42f, size * 0.42f, size * 0.25f),
             MakeRgb(0xFFFFE0), Mat3{}, true);
}

// How a gun sits in each of its five frames: raised a little, then kicked back and up by the shot.
struct Kick {
    // Lift moves the gun up, pitch tips the muzzle up in degrees, and back moves it toward the
    // view.
    float lift, pitch, back;
};
// Frame 2 is the shot and has the strongest kick. Frame 3 is recovery for a single shot, but
// nearly as strong a second kick for a gun that fires twice. Frame 4 dips below the rest position
// before frame 0 brings the gun back.
Kick GunKick(int frame, bool firesTwice) {
    switch (frame) {
        case 1: return {1.5f, 2, 0};
        case 2: return {1, 9, 5};
        case 3: return firesTwice ? Kick{0.5f, 7, 4} : Kick{0.5f, 4, 2};
        case 4: return {-1.5f, -1, 0};
        default: return {0, 0, 0};
    }
}

// The gun turned by `yaw` so that its side shows, its muzzle toward the middle of the view.
Rig KickedRig(Model& m, Vec3 rest, float yaw, int frame, bool firesTwice) {
    // The pitch is applied in the gun's own frame before the yaw, so the muzzle rises along the
    // barrel's direction even with the gun turned sideways. Lift and back are added to the rest
    // position along the model's axes.
    Kick k = GunKick(frame, firesTwice);
    return Rig{m, Plus(rest, V(0, k.lift, k.back)), Multiply(RotY(yaw), RotX(k.pitch))};
}

// Has no KickedRig: each frame has its own grip position and blade direction, looked up by index,
// so frame must lie in 0 to 4.
Model Knife(int frame) {
    // grip position and blade direction per frame: idle, wind-up, slash, follow-through, recover
    const Vec3 grips[5] = {V(16, 26, 12), V(26, 34, 16), V(4, 40, -4), V(-12, 34, 0), V(12, 24, 12)};
    const Vec3 blades[5] = {V(-0.35f, 1, -0.55f), V(0.25f, 1, 0.1f), V(-1, 0.35f, -0.6f), V(-1, -0.25f, -0.2f),
                            V(-0.2f, 1, -0.35f)};
    Model m;
    // Keeps the flat of the blade toward the view in all five poses. The blade is only 0.45 thick
    // in half size, so edge-on it would shrink to a line.
    Mat3 frameTurn = Facing(blades[frame], V(0.2f, 0.3f, 1));
    Rig k{m, grips[frame], frameTurn};
    const Rgb steel = MakeRgb(0xC8CCD4);
    k.Part(Shape::Cylinder, V(0, 1, 0), V(1.9f, 5.5f, 1.9f), MakeRgb(0x2A2420));
    for (int ridge = 0; ridge < 3; ++ridge)
        k.Part(Shape::Cylinder, V(0, -2 + ridge * 3.0f, 0), V(2.1f, 0.4f, 2.1f), MakeRgb(0x4A4038));
    k.Part(Shape::Ellipsoid, V(0, -5, 0), V(2.3f, 1.6f, 2.3f), GUN_LIGHT);
    k.Part(Shape::Box, V(0, 7, 0), V(4.2f, 0.8f, 1.6f), GUN_LIGHT);
    // the blade: a flat strip ending in a point, a bright edge along one side, a groove along the other
    k.Part(Shape::Box, V(0, 14, 0), V(2, 6.5f, 0.45f), steel);
    k.Part(Shape::Ellipsoid, V(0.4f, 20.5f, 0), V(1.6f, 7.5f, 0.45f), steel, RotZ(-4));
    k.Part(Shape::Box, V(1.7f, 15, 0.2f), V(0.4f, 7, 0.4f), MakeRgb(0xF0F4FF));
    k.Part(Shape::Box, V(-0.6f, 13, 0.35f), V(0.35f, 5, 0.2f), MakeRgb(0x7A7E88));
    Mat3 hold = Multiply(frameTurn, RotX(90));
    // The elbow is given relative to the grip, so the whole arm travels with the slash. The guns
    // use fixed elbows instead, and there only the wrist moves with the kick.
    AddFist(m, k.At(V(0, 1, 0)), Plus(grips[frame], V(18, -46, 34)), hold);
    return m;
}

Model Pistol(int frame) {
    Model m;
    Rig g = KickedRig(m, V(9, 36, 6), -16, frame, false);
    // How far the slide has run back: fully at the shot, half way in the next frame, otherwise
    // closed. Parts that belong to the slide, such as the sights, add it to their z; barrel, frame
    // and grip do not, so more of the barrel shows at the shot.
    float slide = frame == 2 ? 3.0f : frame == 3 ? 1.5f : 0.0f;
    g.Part(Shape::Box, V(0, 4.4f, -10 + slide), V(3.1f, 2.6f, 12.5f), GUN_DARK);
    g.Part(Shape::Box, V(0, 7.1f, -10 + slide), V(1.1f, 0.4f, 12), GUN_LIGHT);
    for (int s = 0; s < 3; ++s)
        g.Part(Shape::Box, V(0, 4.6f, 0.5f + slide - s * 1.6f), V(3.2f, 2.2f, 0.3f), MakeRgb(0x1A1A1C));
    g.Part(Shape::Box, V(0, 1.2f, -12), V(2.8f, 1.8f, 9), MakeRgb(0x3A3C40));
    g.Tube(V(0, 4.2f, -23), 1.5f, 1.2f, MakeRgb(0x0E0E10));
    for (int side : {-1, 1}) g.Part(Shape::Box, V(side * 1.7f, 7.9f, 1.5f + slide), V(0.9f, 1.3f, 0.8f), GUN_DARK);
    g.Part(Shape::Box, V(0, 8.1f, -21.5f + slide), V(0.6f, 1.4f, 0.7f), MakeRgb(0xE0E0D0));
    g.Part(Shape::Box, V(0, 6.6f, 3.5f), V(1, 1.6f, 1), GUN_LIGHT, RotX(frame == 2 ? -30.0f : 0.0f));
    g.Part(Shape::Box, V(0, -2.4f, -5), V(0.6f, 0.5f, 3.5f), GUN_DARK);
    g.Part(Shape::Box, V(0, -5, 1), V(2.7f, 7, 3.5f), GRIP_WOOD, RotX(-18));
    // Leans the hand by the same 18 degrees as the grip, so that the fingers close round it.
    // Changing one angle without the other pulls them apart.
    Mat3 hold = Multiply(g.frame, RotX(-18));
    AddFist(m, g.At(V(0, -4, 2.5f)), V(22, -30, 40), hold);
    AddFist(m, g.At(V(-3.4f, -7.5f, 0)), V(-20, -30, 34), Multiply(hold, RotZ(-25)), true);
    // The flash and the ejected cartridge belong to the shot alone; the next frame shows a grey
    // puff at the muzzle instead.
    if (frame == 2) {
        AddFlash(m, g.At(V(0, 4.2f, -29)), 13);
        AddSolid(m, Shape::Cylinder, g.At(V(8, 11, -6)), V(0.9f, 1.6f, 0.9f), BRASS, RotZ(60));
    }
    if (frame == 3) AddSolid(m, Shape::Ellipsoid, g.At(V(0, 6, -27)), V(3, 3, 2), MakeRgb(0x9A9A98));
    return m;
}

Model Rifle(int frame) {
    Model m;
    Rig g = KickedRig(m, V(6, 27, 8), -8, frame, false);
    g.Part(Shape::Box, V(0, 4, -6), V(3.4f, 3.4f, 14), GUN_DARK);
    g.Part(Shape::Box, V(0, 7.5f, -6), V(1.2f, 0.4f, 13.5f), GUN_LIGHT);
    g.Tube(V(0, 4, -30), 2.4f, 10, MakeRgb(0x34363A));
    // The vent holes are dark slabs on top of the barrel jacket. The jacket's top is at 6.4 and
    // the slabs reach 6.6, just enough to be seen.
    for (int hole = 0; hole < 4; ++hole)
        g.Part(Shape::Box, V(0, 6.3f, -23.5f - hole * 4.5f), V(1, 0.3f, 1.1f), MakeRgb(0x0A0A0A));
    g.Tube(V(0, 4, -42), 1.1f, 2.4f, GUN_LIGHT);
    g.Part(Shape::Box, V(0, 7.6f, -38), V(0.55f, 1.6f, 0.6f), MakeRgb(0xE0E0D0));
    for (int side : {-1, 1}) g.Part(Shape::Box, V(side * 1.6f, 7.4f, -38), V(0.4f, 1.8f, 1.2f), GUN_DARK);
    for (int side : {-1, 1}) g.Part(Shape::Box, V(side * 1.5f, 8.6f, 4), V(0.8f, 1.4f, 0.8f), GUN_DARK);
    g.Part(Shape::Box, V(-8, 3.5f, -13), V(6, 1.6f, 2.6f), MakeRgb(0x3A3C40));
    g.Part(Shape::Box, V(0, 1, 13), V(3, 3.6f, 9), GRIP_WOOD, RotX(-12));
    g.Part(Shape::Box, V(0, -3.5f, 2), V(2.4f, 6, 3), GRIP_WOOD, RotX(-15));
    Mat3 hold = Multiply(g.frame, RotX(-15));
    AddFist(m, g.At(V(0, -3, 3)), V(18, -22, 46), hold);
    // The left hand holds the front of the gun and needs its own turn, since it reaches round the
    // barrel and not round the pistol grip.
    AddFist(m, g.At(V(-1.5f, 0, -24)), V(-34, -26, 12), Multiply(g.frame, Multiply(RotY(-20), RotX(70))), true);
    if (frame == 2) {
        AddFlash(m, g.At(V(0, 4, -48)), 12);
        AddSolid(m, Shape::Cylinder, g.At(V(9, 10, -8)), V(0.9f, 1.8f, 0.9f), BRASS, RotZ(70));
    }
    return m;
}

Model Gatling(int frame) {
    Model m;
    Rig g = KickedRig(m, V(4, 22, 4), -4, frame, true);
    // Turns the barrels by 20 degrees per frame. They stand 60 degrees apart in alternating
    // shades, so frame 3 has them in the places of frame 0 with light and dark exchanged, and the
    // ring still appears to turn.
    const float spin = frame * 20.0f;
    g.Part(Shape::Box, V(0, 5, 0), V(8.5f, 7, 13), GUN_DARK);
    g.Part(Shape::Box, V(0, 12.2f, 0), V(3, 0.4f, 12), GUN_LIGHT);
    g.Tube(V(0, 5, -14), 8, 2, MakeRgb(0x3A3C40));
    for (int b = 0; b < 6; ++b) {
        float a = (b * 60 + spin) * PI / 180;
        g.Tube(V(std::cos(a) * 5, 5 + std::sin(a) * 5, -33), 1.7f, 18, b % 2 ? GUN_LIGHT : MakeRgb(0x55585E));
    }
    g.Tube(V(0, 5, -44), 7.4f, 1.2f, GUN_DARK);
    g.Tube(V(0, 5, -26), 7.4f, 1, GUN_DARK);
    for (int side : {-1, 1}) g.Part(Shape::Box, V(side * 4.0f, 15, -2), V(1.1f, 2.6f, 1.1f), GUN_DARK);
    g.Part(Shape::Box, V(0, 17.6f, -2), V(5, 1.1f, 1.1f), GUN_LIGHT);
    g.Part(Shape::Box, V(13, 2, 2), V(4.5f, 6.5f, 8), MakeRgb(0x5A5A28));
    for (int link = 0; link < 4; ++link)
        g.Part(Shape::Cylinder, V(9, 6 - link * 2.5f, -6), V(0.8f, 2, 0.8f), BRASS, RotX(90));
    for (int side : {-1, 1}) g.Part(Shape::Cylinder, V(side * 6.5f, 2, 13), V(1.8f, 5, 1.8f), GRIP_WOOD);
    AddFist(m, g.At(V(6.5f, 1, 14)), V(24, -22, 48), g.frame);
    AddFist(m, g.At(V(-6.5f, 1, 14)), V(-24, -22, 46), g.frame, true);
    // Two shots in one cycle, matching the two kicks chosen by the true passed to KickedRig. The
    // flash moves from the right side to the left so that the frames differ.
    if (frame == 2 || frame == 3) AddFlash(m, g.At(V(frame == 2 ? 4.0f : -4.0f, 8, -55)), 15);
    return m;
}

void AddWeapons(std::vector<SpriteOut>& out) {
    const char* names[4] = {"knife", "pistol", "rifle", "gatling"};
    // Runs parallel to the names above. The position in both arrays sets the cell, 416 + 5 *
    // weapon + frame, so the rotating gun's last frame is 416 + 15 + 4 = 435.
    Model (*const models[4])(int) = {Knife, Pistol, Rifle, Gatling};
    for (int weapon = 0; weapon < 4; ++weapon)
        for (int frame = 0; frame < 5; ++frame) {
            Canvas cell = EmptyCell();
            // Set up here and not through Render, because the weapons need an eye distance and
            // height for the perspective that Render leaves at their defaults.
            Camera camera;
            camera.tilt = 0;
            camera.originY = 128;
            camera.scale = 1.7f;
            camera.eyeDistance = 120;
            camera.eyeHeight = 70;
            // The finished model is turned and shifted as a whole before drawing. The knife gets
            // its own shift, 2 to the right and no drop, where the guns move 2 to the left and 10
            // down.
            Model model = models[weapon](frame);
            // turned a little toward the middle of the view; the arms come up from below the cell
            Transform(model, RotY(-10), V(0, 0, 0), V(weapon == 0 ? 2.0f : -2.0f, weapon == 0 ? 0.0f : -10.0f, 0));
            RenderModel(model, camera, cell);
            out.push_back(
                {416 + 5 * weapon + frame, std::string("weapon_") + names[weapon] + std::to_string(frame), cell});
        }
}

}  // namespace

// On failure it returns false with a message in error. Cells filled and files written up to that
// point remain, so the caller must not use a partial set. On success cells holds the pictures by
// number, ready for other generators.
bool GenerateSprites(const std::string& contentDir, std::vector<Canvas>& cells, std::string& error) {
    std::vector<SpriteOut> sprites;
    cells.assign(SPRITE_COUNT, Canvas{});
    AddStatics(sprites);
    AddRegularEnemies(sprites);
    AddBosses(sprites);
    AddRunner(sprites);
    AddWeapons(sprites);
    std::vector<bool> seen(SPRITE_COUNT, false);
    for (const SpriteOut& sprite : sprites) {
        // The range tests come first, so that seen is never indexed with a bad number. The
        // duplicate test catches two blocks that have grown into each other before the second
        // picture replaces the first.
        if (sprite.number < 0 || sprite.number >= SPRITE_COUNT || seen[sprite.number]) {
            error = "sprite " + std::to_string(sprite.number) + " (" + sprite.name + ") is out of range or made twice";
            return false;
        }
        seen[sprite.number] = true;
        cells[sprite.number] = sprite.cell;
        if (!SaveCanvas(contentDir + "/sprites", NumberedName(sprite.number, sprite.name), sprite.cell, error))
            return false;
    }
    // Looks for holes, such as those left when a frame list gets shorter. Together with the
    // duplicate test this proves that each number was made exactly once.
    for (int n = 0; n < SPRITE_COUNT; ++n)
        if (!seen[n]) {
            error = "sprite " + std::to_string(n) + " is not generated";
            return false;
        }
    return true;
}
