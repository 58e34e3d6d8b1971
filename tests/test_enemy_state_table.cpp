// The whole enemy state table against the published chains: every row's
// view mode, sprite, duration, routines and successor, in the saved-game
// order. The expectations are written in the notation the chains are
// described in, not derived from the table itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "world/enemies.h"

namespace {

// The effect states have negative indexes, so -1 and 0 are real rows; one past the end is free to
// serve as the marker.
constexpr int END = ENEMY_STATE_LAST + 1;  // the chain's last state removes the actor

// Describes consecutive rows: the state at position i of the text is row first + i and leads to
// the row after it, except for the last, which leads to `after`. The sentry's death at 18 has four
// states, rows 18 to 21, and its `after` of 21 makes the corpse lead to itself.
struct StateChain {
    // A signed row number in the table, as low as -11 for the rocket.
    int first;
    // Holds for all states of the chain, so rows with different view modes need separate chains.
    uint8_t viewMode;
    // States are separated by semicolons. Neighbouring string literals join into one, so a long
    // chain can be split over several lines; the elite's nine shooting states, rows 107 to 115,
    // are a single text.
    const char* states;
    // A row number, not a position within the chain: the sentry's one-state pain chains at 7 and 8
    // both lead to 12, the start of its chase.
    int after;
};

// Every state of the table, chain by chain, written as the state notation
// gives it: sprite/tics, the per-frame routine, "then" the expiry routine.
// `after` is the index the chain's last state leads to (END: removed).
const StateChain stateChains[] = {
    {-11, 1, "370/3 T_Missile then A_Puff", -11},  // rocket
    {-10, 0, "378/3; 379/3; 380/3; 381/3", END},   // smoke
    {-6, 0, "382/6; 383/6; 384/6", END},           // explosion
    {-3, 0, "42/20; 43/20; 44/20", END},           // splash
    // sentry
    {0, 1, "50/0 T_Idle", 0},
    {1, 1, "58/20 T_Path; 58/5; 66/15 T_Path; 74/20 T_Path; 74/5; 82/15 T_Path", 1},
    {7, 2, "90/10", 12},
    {8, 2, "94/10", 12},
    {9, 0, "96/20; 97/20 then A_Fire; 98/20", 12},
    {12, 1, "58/10 T_Pursue; 58/3; 66/8 T_Pursue; 74/10 T_Pursue; 74/3; 82/8 T_Pursue", 12},
    {18, 0, "91/15 then A_DeathCry; 92/15; 93/15; 95/0", 21},
    // phantoms of colours 0, 3, 2, 1
    {22, 0, "288/10 T_PhantomDrift; 289/10 T_PhantomDrift", 22},
    {24, 0, "294/10 T_PhantomDrift; 295/10 T_PhantomDrift", 24},
    {26, 0, "290/10 T_PhantomDrift; 291/10 T_PhantomDrift", 26},
    {28, 0, "292/10 T_PhantomDrift; 293/10 T_PhantomDrift", 28},
    // hound
    {30, 1, "99/20 T_Path; 99/5; 107/15 T_Path; 115/20 T_Path; 115/5; 123/15 T_Path", 30},
    {36, 0, "135/10; 136/10 then A_Maul; 137/10; 135/10; 99/10", 41},
    {41, 1, "99/10 T_HoundChase; 99/3; 107/8 T_HoundChase; 115/10 T_HoundChase; 115/3; 123/8 T_HoundChase", 41},
    {47, 0, "131/15 then A_DeathCry; 132/15; 133/15; 134/15", 50},
    // captain
    {51, 1, "238/0 T_Idle", 51},
    {52, 1, "246/20 T_Path; 246/5; 254/15 T_Path; 262/20 T_Path; 262/5; 270/15 T_Path", 52},
    {58, 2, "278/10", 63},
    {59, 2, "282/10", 63},
    {60, 0, "285/6; 286/20 then A_Fire; 287/10", 63},
    {63, 1, "246/10 T_Pursue; 246/3; 254/8 T_Pursue; 262/10 T_Pursue; 262/3; 270/8 T_Pursue", 63},
    {69, 0, "279/11 then A_DeathCry; 280/11; 281/11; 283/11; 284/0", 73},
    // brute
    {74, 1, "187/0 T_Idle", 74},
    {75, 1, "195/20 T_Path; 195/5; 203/15 T_Path; 211/20 T_Path; 211/5; 219/15 T_Path", 75},
    {81, 2, "227/10", 87},
    {82, 2, "231/10", 87},
    {83, 0, "234/6 then A_Fire; 235/20; 236/10 then A_Fire; 237/20", 87},
    {87, 1, "195/10 T_Pursue; 195/3; 203/8 T_Pursue; 211/10 T_Pursue; 211/3; 219/8 T_Pursue", 87},
    {93, 0, "228/7 then A_DeathCry; 229/7; 230/7; 232/7; 233/0", 97},
    // elite
    {98, 1, "138/0 T_Idle", 98},
    {99, 1, "146/20 T_Path; 146/5; 154/15 T_Path; 162/20 T_Path; 162/5; 170/15 T_Path", 99},
    {105, 2, "178/10", 116},
    {106, 2, "182/10", 116},
    {107, 0,
     "184/20; 185/20 then A_Fire; 186/10; 185/10 then A_Fire; 186/10; 185/10 then A_Fire; 186/10;"
     " 185/10 then A_Fire; 186/10",
     116},
    {116, 1, "146/10 T_Pursue; 146/3; 154/8 T_Pursue; 162/10 T_Pursue; 162/3; 170/8 T_Pursue", 116},
    {122, 0, "179/15 then A_DeathCry; 180/15; 181/15; 183/0", 125},
    // warden
    {126, 0, "296/0 T_Idle", 126},
    {127, 0, "296/10 T_Pursue; 296/3; 297/8 T_Pursue; 298/10 T_Pursue; 298/3; 299/8 T_Pursue", 127},
    {133, 0, "296/1", 134},
    {134, 0, "304/15 then A_DeathCry; 305/15; 306/15; 303/20 then A_BeginKillReplay", 137},
    {138, 0, "303/20", 138},
    {139, 0,
     "300/30; 301/10 then A_Fire; 302/10 then A_Fire; 301/10 then A_Fire; 302/10 then A_Fire;"
     " 301/10 then A_Fire; 302/10 then A_Fire; 300/10",
     127},
    // second warden
    {147, 0, "385/0 T_Idle", 147},
    {148, 0, "385/10 T_Pursue; 385/3; 386/8 T_Pursue; 387/10 T_Pursue; 387/3; 388/8 T_Pursue", 148},
    {154, 0, "393/15 then A_DeathCry; 394/15; 395/15; 392/0", 157},
    {158, 0,
     "389/30; 390/10 then A_Fire; 391/10 then A_Fire; 390/10 then A_Fire; 391/10 then A_Fire;"
     " 390/10 then A_Fire; 391/10 then A_Fire; 389/10",
     148},
    // darter
    {166, 0, "307/0 T_Idle", 166},
    {167, 0, "307/10 T_Darter; 307/3; 308/8 T_Darter; 309/10 T_Darter; 309/3; 310/8 T_Darter", 167},
    {173, 0, "307/1", 174},
    {174, 0, "307/10 then A_DeathCry; 307/cry; 313/10; 314/10; 315/10; 316/20 then A_BeginKillReplay", 179},
    {180, 0, "316/20", 180},
    {181, 0, "311/30; 312/10 then A_ThrowDart", 167},
    {183, 0, "317/6 T_Missile; 318/6 T_Missile; 319/6 T_Missile; 320/6 T_Missile", 183},
    // bomber
    {187, 0, "360/0 T_Idle", 187},
    {188, 0, "360/10 T_Bomber; 360/3; 361/8 T_Bomber; 362/10 T_Bomber; 362/3; 363/8 T_Bomber", 188},
    {194, 0, "360/1", 195},
    {195, 0, "360/1 then A_DeathCry; 360/cry; 366/10; 367/10; 368/10; 369/20", 200},
    {201, 0, "364/30; 365/10 then A_ThrowRocket", 188},
    // gunner
    {203, 0, "396/0 T_Idle", 203},
    {204, 0, "396/10 T_Gunner; 396/3; 397/8 T_Gunner; 398/10 T_Gunner; 398/3; 399/8 T_Gunner", 204},
    {210, 0, "396/1", 211},
    {211, 0, "396/1 then A_DeathCry; 396/cry; 404/10; 405/10; 406/10; 407/20", 216},
    {217, 0,
     "400/30; 401/10 then A_ThrowRocket; 402/10 then A_Fire; 403/10 then A_Fire; 402/10 then A_Fire;"
     " 403/10 then A_Fire",
     204},
    // decoy and its flames
    {223, 0, "321/0 T_Idle", 223},
    {224, 0, "321/10 T_Decoy; 321/3; 322/8 T_Decoy; 323/10 T_Decoy; 323/3; 324/8 T_Decoy", 224},
    {230, 0, "328/10 then A_DeathCry; 329/10; 330/10; 331/10; 332/10; 333/0", 235},
    {236, 0,
     "325/8 then A_SpitFlame; 325/8 then A_SpitFlame; 325/8 then A_SpitFlame; 325/8 then A_SpitFlame;"
     " 325/8 then A_SpitFlame; 325/8 then A_SpitFlame; 325/8 then A_SpitFlame; 325/8 then A_SpitFlame;"
     " 325/8",
     224},
    // The flame flies every frame like the darts (it once moved only as its
    // states ended, so its speed followed the frame rate).
    {245, 0, "326/6 T_Missile; 327/6 T_Missile", 245},
    // armoured final boss
    {247, 0, "334/0 T_Idle", 247},
    {248, 0,
     "334/10 T_Pursue then A_StompSound; 334/6; 335/8 T_Pursue; 336/10 T_Pursue then A_StompSound; 336/6;"
     " 337/8 T_Pursue",
     248},
    {254, 0, "342/10 then A_DeathCry; 343/10; 344/10 then A_ShedArmor; 341/0", 257},
    {258, 0,
     "338/30; 339/10 then A_Fire; 340/10 then A_Fire; 339/10 then A_Fire; 340/10 then A_Fire;"
     " 339/10 then A_Fire",
     248},
    // unarmoured final boss
    {264, 0, "345/6 T_Pursue; 345/4; 346/2 T_Pursue; 347/6 T_Pursue; 347/4; 348/2 T_Pursue", 264},
    {270, 0, "345/10", 271},
    {271, 0,
     "345/1 then A_DeathCry; 345/cry; 353/10 then A_Gurgle; 354/10; 355/10; 356/10; 357/10; 358/10;"
     " 359/10; 352/20 then A_BeginKillReplay",
     280},
    {281, 0, "352/20", 281},
    {282, 0,
     "349/30; 350/10 then A_Fire; 351/10 then A_Fire; 350/10 then A_Fire; 351/10 then A_Fire;"
     " 350/10 then A_Fire",
     264},
    // victory runner
    {288, 0, "408/12 T_VictorRun; 408/3; 409/8 T_VictorRun; 410/12 T_VictorRun; 410/3; 411/8 T_VictorRun", 288},
    {294, 0,
     "412/14 T_VictorJump; 413/14 T_VictorJump then A_VictorYell; 414/14 T_VictorJump;"
     " 415/300 then A_VictorDone",
     297},
};

using Routine = void (*)(Actor*);

// Turns a name from the notation into the function whose address the table row should hold, so the
// comparison is between pointers.
Routine RoutineNamed(const std::string& name) {
    // Built on the first call and kept, since the lookup runs once for each routine named in the
    // chains. A routine newly used in a chain must be added here as well.
    static const std::map<std::string, Routine> routines = {
        {"T_Idle", T_Idle},
        {"T_Path", T_Path},
        {"T_Pursue", T_Pursue},
        {"T_HoundChase", T_HoundChase},
        {"T_PhantomDrift", T_PhantomDrift},
        {"T_Darter", T_Darter},
        {"T_Bomber", T_Bomber},
        {"T_Gunner", T_Gunner},
        {"T_Decoy", T_Decoy},
        {"T_Missile", T_Missile},
        {"T_VictorRun", T_VictorRun},
        {"T_VictorJump", T_VictorJump},
        {"A_Fire", A_Fire},
        {"A_Maul", A_Maul},
        {"A_ThrowDart", A_ThrowDart},
        {"A_ThrowRocket", A_ThrowRocket},
        {"A_SpitFlame", A_SpitFlame},
        {"A_Puff", A_Puff},
        {"A_DeathCry", A_DeathCry},
        {"A_ShedArmor", A_ShedArmor},
        {"A_StompSound", A_StompSound},
        {"A_Gurgle", A_Gurgle},
        {"A_BeginKillReplay", A_BeginKillReplay},
        {"A_VictorYell", A_VictorYell},
        {"A_VictorDone", A_VictorDone},
    };
    const auto found = routines.find(name);
    // The failure must be recorded here: the null returned for an unknown name would otherwise
    // match a row that has no routine.
    if (found == routines.end()) ADD_FAILURE() << "no routine " << name;
    return found == routines.end() ? nullptr : found->second;
}

// "sprite/tics [perFrame] [then onExpire]"; tics "cry" is a long death cry's
// state, whose duration placement sets to 140 or 5 tics (10 before that).
struct ExpectedState {
    int16_t sprite;
    int16_t tics;  // -1: a death-cry duration
    // Null is an expectation too: a state written without a routine requires that its row has
    // none.
    Routine perFrame = nullptr, onExpire = nullptr;
};

// Reads one state from left to right. "334/10 T_Pursue then A_StompSound" gives sprite 334, 10
// tics, T_Pursue for each frame and A_StompSound on expiry; "97/20 then A_Fire" leaves the
// per-frame routine null.
ExpectedState ParseState(const std::string& text) {
    ExpectedState state{};
    // Reading by words skips blanks, so the space left after a semicolon does no harm.
    std::istringstream words(text);
    std::string word;
    words >> word;
    // The first word has to contain the slash: the sprite is what stands before it, the duration
    // what follows.
    const size_t slash = word.find('/');
    state.sprite = static_cast<int16_t>(std::atoi(word.substr(0, slash).c_str()));
    const std::string tics = word.substr(slash + 1);
    // -1 can stand for the cry because the durations written in the chains are 0 or more.
    state.tics = static_cast<int16_t>(tics == "cry" ? -1 : std::atoi(tics.c_str()));
    // Turns true at "then" and stays so, which sends the routine name after it to onExpire instead
    // of perFrame.
    bool expiry = false;
    while (words >> word) {
        if (word == "then")
            expiry = true;
        else
            (expiry ? state.onExpire : state.perFrame) = RoutineNamed(word);
    }
    return state;
}

// Cuts a chain at its semicolons: "382/6; 383/6; 384/6" gives three texts, the last two with a
// leading space that ParseState skips. The number of pieces decides how many rows the chain
// covers.
std::vector<std::string> SplitStates(const char* chain) {
    std::vector<std::string> states;
    std::stringstream all(chain);
    for (std::string state; std::getline(all, state, ';');) states.push_back(state);
    return states;
}

// Works in two passes. The first compares the rows each chain describes and counts them; the
// second uses the counts to find rows that no chain describes or that two chains share.
TEST(EnemyStateTable, EveryRowIsThePublishedState) {
    // One counter per row. Indexes start below zero, so ENEMY_STATE_FIRST is subtracted to bring
    // the first row to element 0.
    std::vector<int> covered(ENEMY_STATE_COUNT, 0);
    for (const StateChain& chain : stateChains) {
        const std::vector<std::string> states = SplitStates(chain.states);
        for (size_t i = 0; i < states.size(); i++) {
            const int index = chain.first + static_cast<int>(i);
            // Ends the test before a chain that runs past the table can write outside the counters
            // or read a row that does not exist.
            ASSERT_LE(index, ENEMY_STATE_LAST) << states[i];
            covered[index - ENEMY_STATE_FIRST]++;
            const ExpectedState expected = ParseState(states[i]);
            const ActorState* row = EnemyState(index);
            // Adds the state's number and text to failures reported until the end of this pass,
            // since the comparisons below do not say which row they are for.
            SCOPED_TRACE(testing::Message() << "state " << index << " (" << states[i] << ")");
            EXPECT_EQ(row->viewMode, chain.viewMode);
            EXPECT_EQ(row->sprite, expected.sprite);
            if (expected.tics < 0) {
                // Placing actors rewrites this duration in the shared table, and tests that ran
                // earlier in the same program may have done so, so each of the three values is
                // accepted.
                EXPECT_TRUE(row->tics == 10 || row->tics == 140 || row->tics == 5) << row->tics;
            } else {
                EXPECT_EQ(row->tics, expected.tics);
            }
            EXPECT_EQ(row->perFrame, expected.perFrame);
            EXPECT_EQ(row->onExpire, expected.onExpire);
            // Inside a chain the successor is the next row; at its last state `after` takes over.
            // For the elite's shooting chain, row 107 must lead to 108, and row 115 to 116.
            const int next = i + 1 < states.size() ? index + 1 : chain.after;
            // The end marker is replaced by null before the lookup, as EnemyState has no row for
            // it.
            EXPECT_EQ(row->next, next == END ? nullptr : EnemyState(next));
        }
    }
    // A count of 0 means a gap between chains and 2 an overlap, as when a chain is given one state
    // too few or too many.
    for (int index = ENEMY_STATE_FIRST; index <= ENEMY_STATE_LAST; index++)
        EXPECT_EQ(covered[index - ENEMY_STATE_FIRST], 1) << "state " << index << " described once";
}

}  // namespace
