/*
 * Checks doors, push-walls, dropped items and locks by driving the world code by hand, with no
 * game loop. A fixture lays out a small map with Floor and Object, Build turns it into doorList,
 * staticList and the tile arrays, and a test then makes a request, steps frames and reads those
 * globals back. Time passes through frameTics, set before AdvanceDoors or MovePushWall. Map edits
 * must come before Build, and loops needing a fresh map call SetUp again. A missing key puts up a
 * message that waits for a keypress, so that test has a screen.
 */
#include "world/doors.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include "input_fixture.h"
#include "video/screen.h"
#include "world_fixture.h"
#include "world_play_fixture.h"

namespace {

constexpr uint16_t NORTHSOUTH_DOOR = 90;   // passed east-west
constexpr uint16_t EASTWEST_DOOR = 91;     // passed north-south
constexpr uint16_t LOCKED_DOOR_KEY2 = 94;  // north-south, key 2
constexpr uint16_t PLAYER_EAST = 20;
constexpr int DOOR_X = 20;
constexpr int DOOR_Y = 20;

// Area 1 west of column 20, area 2 east of it, joined by a door at (20, 20);
// the player starts in area 1.
class Doors : public WorldFixture {
  protected:
    void SetUp() override {
        WorldFixture::SetUp();
        SplitAt(DOOR_X, 1, 2);
        Floor(DOOR_X, DOOR_Y, NORTHSOUTH_DOOR);
        Object(10, DOOR_Y, PLAYER_EAST);
    }

    // Build fills doorList, so the pointer is taken afterwards. Insisting on exactly one door
    // makes index 0 the right one for the calls that follow.
    void BuildAndFindDoor() {
        Build();
        ASSERT_EQ(doorCount, 1);
        door = &doorList[0];
    }

    // The time covered is count x tics: Frames(5, 10) is 50 tics in five steps. frameTics keeps
    // its value afterwards.
    void Frames(int count, int tics) {
        frameTics = tics;
        for (int i = 0; i < count; ++i) {
            AdvanceDoors();
        }
    }

    void PlacePlayerAt(Fixed16 x, Fixed16 y) {
        playerActor->x = x;
        playerActor->y = y;
    }

    void OpenFully() {
        RequestDoorOpen(0);
        Frames(70, 1);
        ASSERT_EQ(door->motion, DOOR_OPEN);
    }

    Door* door = nullptr;
};

}  // namespace

// The amount grows by 1024 a tic, so ten tics give 10240. After 60 tics it is 61440 and the door
// still moves; the seventh frame would make it 71680, beyond 16 bits, so it has to stop at 0xFFFF.
TEST_F(Doors, OpeningTakesSixtyFourTicsInWholeFrames) {
    BuildAndFindDoor();
    RequestDoorOpen(0);
    EXPECT_EQ(door->motion, DOOR_OPENING);
    Frames(1, 10);
    EXPECT_EQ(doorOpenAmount[0], 10240);
    EXPECT_EQ(tileOccupant[DOOR_X][DOOR_Y], 0x80);  // still blocks while opening
    Frames(5, 10);
    EXPECT_EQ(door->motion, DOOR_OPENING);
    Frames(1, 10);
    EXPECT_EQ(door->motion, DOOR_OPEN);
    EXPECT_EQ(doorOpenAmount[0], 0xFFFF);
    EXPECT_EQ(tileOccupant[DOOR_X][DOOR_Y], 0);
}

// Takes one door through its motions with the same call: a closed or closing door starts to open,
// an open one starts to close, and an opening one ignores the use.
TEST_F(Doors, UseDependsOnMotion) {
    BuildAndFindDoor();
    UseDoor(0);
    EXPECT_EQ(door->motion, DOOR_OPENING);
    UseDoor(0);  // an opening door cannot be closed
    EXPECT_EQ(door->motion, DOOR_OPENING);
    Frames(70, 1);
    UseDoor(0);
    EXPECT_EQ(door->motion, DOOR_CLOSING);
    EXPECT_EQ(tileOccupant[DOOR_X][DOOR_Y], 0x80);
    Frames(3, 1);
    UseDoor(0);  // a closing door opens again
    EXPECT_EQ(door->motion, DOOR_OPENING);
}

TEST_F(Doors, OpenDoorRequestedOpenOnlyResetsItsHold) {
    BuildAndFindDoor();
    OpenFully();
    door->heldTics = 9;
    RequestDoorOpen(0);
    EXPECT_EQ(door->motion, DOOR_OPEN);
    EXPECT_EQ(door->heldTics, 0);
}

// From 0xFFFF, 63 tics of 1024 leave 1023, so the door is still closing and its areas stay linked.
// The 64th tic brings the amount to 0, and only then are the link and the reach of area 2 dropped.
TEST_F(Doors, ClosingRunsDownAndUnlinksTheAreas) {
    BuildAndFindDoor();
    OpenFully();
    EXPECT_EQ(areaLinks[1][2], 1);
    EXPECT_EQ(areaLinks[2][1], 1);
    EXPECT_EQ(areaReached[2], 1);
    RequestDoorClose(0);
    Frames(63, 1);
    EXPECT_EQ(door->motion, DOOR_CLOSING);
    EXPECT_EQ(areaReached[2], 1);  // linked until fully closed
    Frames(1, 1);
    EXPECT_EQ(door->motion, DOOR_CLOSED);
    EXPECT_EQ(doorOpenAmount[0], 0);
    EXPECT_EQ(areaLinks[1][2], 0);
    EXPECT_EQ(areaReached[2], 0);
    EXPECT_EQ(areaReached[1], 1);
}

TEST_F(Doors, ClosingDoorReopensWhenSomethingEntersIt) {
    BuildAndFindDoor();
    OpenFully();
    RequestDoorClose(0);
    Frames(5, 1);
    // Puts an actor straight into the occupant entry while the door is five tics into closing; the
    // next step has to notice it and turn the door round.
    GetNewActor();
    tileOccupant[DOOR_X][DOOR_Y] = ActorOccupant(newActor);
    Frames(1, 1);
    EXPECT_EQ(door->motion, DOOR_OPENING);
}

// The player's box reaches 0x5800 units to each side of x. At 0x140000 - 0x5801 its edge is
// 0x13FFFF, still tile 19, and the door may close; one unit further the edge is 0x140000, tile 20,
// and the door must stay open. From the east, 0x155000 - 0x5800 is 0x14F800, again tile 20.
TEST_F(Doors, PlayerBoxKeepsTheDoorOpen) {
    // Player positions along the row of the door, in global units.
    struct Case {
        Fixed16 x;
        bool closes;
    } cases[] = {
        {TileCenter(DOOR_X - 1), true},             // centred west: box stays in its tile
        {DOOR_X * TILEUNIT - 0x5801, true},         // box ends just short of the door tile
        {DOOR_X * TILEUNIT - 0x5800, false},        // box touches the door tile
        {DOOR_X * TILEUNIT - 0x5000, false},        // box reaches in from the west
        {TileCenter(DOOR_X), false},                // in the doorway
        {(DOOR_X + 1) * TILEUNIT + 0x5000, false},  // box reaches in from the east
        {TileCenter(DOOR_X + 1), true},
    };
    for (const Case& c : cases) {
        // A case that closes the door would spoil the next one, so the map is laid out anew each
        // time.
        SetUp();
        BuildAndFindDoor();
        OpenFully();
        PlacePlayerAt(c.x, TileCenter(DOOR_Y));
        RequestDoorClose(0);
        EXPECT_EQ(door->motion == DOOR_CLOSING, c.closes) << std::hex << c.x;
    }
}

TEST_F(Doors, PlayerInAnotherRowDoesNotHoldTheDoor) {
    BuildAndFindDoor();
    OpenFully();
    PlacePlayerAt(DOOR_X * TILEUNIT - 0x5000, TileCenter(DOOR_Y + 1));
    RequestDoorClose(0);
    EXPECT_EQ(door->motion, DOOR_CLOSING);
}

// The enemy is entered in the tile beside the door, so a refusal has to come from its position. At
// that tile's centre, 0x8000 units from the doorway, the door closes; at 0x4000 units it is held.
TEST_F(Doors, EnemyReachingIntoTheDoorwayKeepsItOpen) {
    struct Case {
        int cellX;
        Fixed16 x;
        bool closes;
    } cases[] = {
        {DOOR_X + 1, TileCenter(DOOR_X + 1), true},
        {DOOR_X + 1, (DOOR_X + 1) * TILEUNIT + 0x4000, false},
        {DOOR_X - 1, TileCenter(DOOR_X - 1), true},
        {DOOR_X - 1, DOOR_X * TILEUNIT - 0x4000, false},
    };
    for (const Case& c : cases) {
        SetUp();
        BuildAndFindDoor();
        OpenFully();
        GetNewActor();
        newActor->x = c.x;
        newActor->y = TileCenter(DOOR_Y);
        tileOccupant[c.cellX][DOOR_Y] = ActorOccupant(newActor);
        RequestDoorClose(0);
        EXPECT_EQ(door->motion == DOOR_CLOSING, c.closes) << c.cellX << " " << std::hex << c.x;
    }
}

TEST_F(Doors, EastWestDoorChecksTheColumn) {
    // Puts one area on both sides of column 20, so the areas to be linked are the two set above
    // and below the door.
    SplitAt(DOOR_X, 1, 1);
    Floor(DOOR_X, DOOR_Y, EASTWEST_DOOR);
    Floor(DOOR_X, DOOR_Y - 1, AREABASE + 3);
    Floor(DOOR_X, DOOR_Y + 1, AREABASE + 4);
    BuildAndFindDoor();
    OpenFully();
    EXPECT_EQ(areaLinks[3][4], 1);
    PlacePlayerAt(TileCenter(DOOR_X), DOOR_Y * TILEUNIT - 0x5000);
    RequestDoorClose(0);
    EXPECT_EQ(door->motion, DOOR_OPEN);
    PlacePlayerAt(TileCenter(DOOR_X), TileCenter(DOOR_Y - 1));
    RequestDoorClose(0);
    EXPECT_EQ(door->motion, DOOR_CLOSING);
}

// areaLinks counts the open doors between two areas instead of holding a flag: two open doors give
// 2, and closing one leaves 1, which still keeps area 2 reached.
TEST_F(Doors, TwoDoorsKeepAreasLinkedWhileEitherIsOpen) {
    Floor(DOOR_X, DOOR_Y + 5, NORTHSOUTH_DOOR);
    Build();
    ASSERT_EQ(doorCount, 2);
    RequestDoorOpen(0);
    RequestDoorOpen(1);
    Frames(70, 1);
    EXPECT_EQ(areaLinks[1][2], 2);
    RequestDoorClose(0);
    Frames(70, 1);
    EXPECT_EQ(doorList[0].motion, DOOR_CLOSED);
    EXPECT_EQ(areaLinks[1][2], 1);
    EXPECT_EQ(areaReached[2], 1);
}

// The link table is set by hand, without a map. From area 0 the search must go on through 5 to 9,
// but leave out 20 and 21, which are linked just to each other.
TEST_F(Doors, FloodReachesAreasBehindSeveralDoors) {
    ResetActorPool();
    playerActor->area = 0;
    std::memset(areaLinks, 0, sizeof areaLinks);
    areaLinks[0][5] = areaLinks[5][0] = 1;
    areaLinks[5][9] = areaLinks[9][5] = 1;
    areaLinks[20][21] = areaLinks[21][20] = 1;
    ConnectPlayerAreas();
    for (int area = 0; area < AREACOUNT; ++area) {
        EXPECT_EQ(areaReached[area], area == 0 || area == 5 || area == 9 ? 1 : 0) << area;
    }
    // The links are still in place, so this shows a reset to the player's own area that does not
    // follow them.
    ResetAreaReach();
    for (int area = 0; area < AREACOUNT; ++area) {
        EXPECT_EQ(areaReached[area], area == 0 ? 1 : 0) << area;
    }
    playerActor->area = 200;  // no area: nothing is reached
    ConnectPlayerAreas();
    for (int area = 0; area < AREACOUNT; ++area) {
        EXPECT_EQ(areaReached[area], 0) << area;
    }
}

// Lock kind 2 goes with bit 1 of keys, 0x2, as kind 1 goes with bit 0.
TEST_F(Doors, LockedDoorOpensWithItsKey) {
    Floor(DOOR_X, DOOR_Y, LOCKED_DOOR_KEY2);
    BuildAndFindDoor();
    EXPECT_EQ(door->lockKind, 2);
    gameState.keys = 0x2;
    UseDoor(0);
    EXPECT_EQ(door->motion, DOOR_OPENING);
}

TEST_F(Doors, NothingMovesDuringTheVictory) {
    BuildAndFindDoor();
    RequestDoorOpen(0);
    gameState.victory = 1;
    Frames(5, 10);
    EXPECT_EQ(doorOpenAmount[0], 0);
}

// ---- push-walls ----------------------------------------------------------------

namespace {

// A corridor running east from the player at (10, 30): the wall to push is at
// (12, 30), marked in plane 1; the corridor beyond is free.
class PushWalls : public WorldFixture {
  protected:
    static constexpr int WALL_X = 12;
    static constexpr int ROW = 30;
    static constexpr uint16_t PUSHED_WALL = 33;

    void SetUp() override {
        WorldFixture::SetUp();
        Floor(WALL_X, ROW, PUSHED_WALL);
        Object(WALL_X, ROW, PUSHWALL_MARKER);
        Object(10, ROW, PLAYER_EAST);
    }

    // A wall takes 128 steps per tile, so two tiles need about 64 frames of four tics. The limit
    // of 80 keeps a wall that does not stop from hanging the test.
    void RunWall() {
        frameTics = 4;
        for (int frame = 0; frame < 80 && pushWallState != 0; ++frame) {
            MovePushWall();
        }
    }
};

}  // namespace

TEST_F(PushWalls, FreeCorridorTakesTheWallTwoTiles) {
    Build();
    StartPushWall(WALL_X, ROW, 1);
    EXPECT_EQ(gameState.secretsFound, 1);
    EXPECT_EQ(pushWallState, 1);
    EXPECT_EQ(tileGrid[WALL_X][ROW], TILE_PUSHWALL);
    EXPECT_EQ(tileGrid[WALL_X + 1][ROW], TILE_PUSHWALL);
    EXPECT_EQ(tileOccupant[WALL_X + 1][ROW], PUSHED_WALL);
    // The start already uses up the marker and turns the map tile into floor of area 0, while the
    // wall is still on its way.
    EXPECT_EQ(ObjectAt(WALL_X, ROW), 0);
    EXPECT_EQ(FloorAt(WALL_X, ROW), AREABASE);
    RunWall();
    EXPECT_EQ(tileGrid[WALL_X][ROW], 0);
    EXPECT_EQ(tileGrid[WALL_X + 1][ROW], 0);
    EXPECT_EQ(tileOccupant[WALL_X + 1][ROW], 0);
    EXPECT_EQ(tileGrid[WALL_X + 2][ROW], PUSHED_WALL);
    EXPECT_EQ(tileOccupant[WALL_X + 2][ROW], PUSHED_WALL);
}

// The state starts at 1 and grows by the tics: one frame of 9 gives 10, and the offset 10 / 2 = 5.
// Thirteen more give 127, one short of a tile; the next gives 136, which is offset 68 % 64 = 4 in
// the following tile.
TEST_F(PushWalls, ProgressAndOffsetFollowTheTics) {
    Build();
    StartPushWall(WALL_X, ROW, 1);
    frameTics = 9;
    MovePushWall();
    EXPECT_EQ(pushWallState, 10);
    EXPECT_EQ(pushWallPos, 5);
    for (int i = 0; i < 13; ++i) {
        MovePushWall();
    }
    EXPECT_EQ(pushWallState, 127);
    EXPECT_EQ(pushWallX, WALL_X);
    MovePushWall();  // crosses into the next tile
    EXPECT_EQ(pushWallX, WALL_X + 1);
    EXPECT_EQ(pushWallPos, (136 / 2) % 64);
}

// The push is accepted because the nearest tile is free. The obstacle has to be found when the
// wall is about to enter the second tile, and the wall then settles one tile along.
TEST_F(PushWalls, StopsAfterOneTileWhenTheWayBeyondIsBlocked) {
    struct Case {
        const char* what;
        bool objectBehind;
        bool playerBehind;
    } cases[] = {{"blocking static", true, false}, {"player", false, true}};
    for (const Case& c : cases) {
        SetUp();
        if (c.objectBehind) {
            Object(WALL_X + 2, ROW, 24);
        }
        Build();
        if (c.playerBehind) {
            playerActor->x = TileCenter(WALL_X + 2);
        }
        StartPushWall(WALL_X, ROW, 1);
        RunWall();
        EXPECT_EQ(tileGrid[WALL_X + 1][ROW], PUSHED_WALL) << c.what;
        EXPECT_EQ(tileOccupant[WALL_X + 1][ROW], PUSHED_WALL) << c.what;
        EXPECT_EQ(tileGrid[WALL_X][ROW], 0) << c.what;
        EXPECT_NE(tileGrid[WALL_X + 2][ROW], PUSHED_WALL) << c.what;
    }
}

TEST_F(PushWalls, WallWithNoRoomDoesNotMove) {
    Floor(WALL_X + 1, ROW, 2);
    Build();
    StartPushWall(WALL_X, ROW, 1);
    EXPECT_EQ(pushWallState, 0);
    EXPECT_EQ(gameState.secretsFound, 0);
    EXPECT_EQ(ObjectAt(WALL_X, ROW), PUSHWALL_MARKER);
    EXPECT_EQ(tileGrid[WALL_X][ROW], PUSHED_WALL);
}

TEST_F(PushWalls, OnlyOneWallMovesAtATime) {
    Floor(WALL_X, ROW + 2, PUSHED_WALL);
    Build();
    StartPushWall(WALL_X, ROW, 1);
    StartPushWall(WALL_X, ROW + 2, 1);
    EXPECT_EQ(gameState.secretsFound, 1);
    EXPECT_EQ(tileGrid[WALL_X][ROW + 2], PUSHED_WALL);
}

// The cases are a column or row outside the map, a direction out of range, and a wall in the last
// column heading east. 40 tics take the state from 100 to 140, past 128, where the wall would
// enter its next tile; it has to stop instead.
TEST_F(PushWalls, RestoredWallStateOffTheMapStopsTheWall) {
    Build();
    const struct {
        uint16_t x, y;
        uint8_t dir;
    } cases[] = {{200, 5, 1}, {5, 64, 2}, {5, 5, 7}, {63, 5, 1}};
    for (const auto& c : cases) {
        pushWallState = 100;
        pushWallX = c.x;
        pushWallY = c.y;
        pushWallDir = c.dir;
        frameTics = 40;
        MovePushWall();
        EXPECT_EQ(pushWallState, 0) << c.x << "," << c.y << " dir " << int(c.dir);
    }
}

TEST_F(PushWalls, WallAtTheMapEdgeHasNoWayOut) {
    Build();
    StartPushWall(GRIDSIZE - 1, ROW, 1);
    EXPECT_EQ(pushWallState, 0);
}

// ---- dropped items -----------------------------------------------------------------

namespace {

class ItemDrops : public WorldFixture {};

}  // namespace

// The map objects fill slots 0 and 1. With sprite -1 slot 0 counts as free, so the first drop goes
// there and the end stays at slot 2; the second finds no hole, takes slot 2 and moves the end to
// 3.
TEST_F(ItemDrops, DropFillsTheFirstHoleOrAppends) {
    Object(3, 3, 23);
    Object(4, 3, 23);
    Build();
    staticList[0].sprite = -1;  // picked up
    PlaceItemType(ITEM_SMALLCLIP, 9, 9);
    EXPECT_EQ(staticList[0].sprite, 28);
    EXPECT_EQ(staticList[0].gridX, 9);
    EXPECT_EQ(staticList[0].item, ITEM_SMALLCLIP);
    EXPECT_EQ(staticList[0].flags, PICKUP);
    EXPECT_EQ(staticList[0].seenCell, &visibleTiles[9][9]);
    EXPECT_EQ(laststatobj, &staticList[2]);
    PlaceItemType(ITEM_KEY1, 10, 9);
    EXPECT_EQ(laststatobj, &staticList[3]);
    EXPECT_EQ(staticList[2].sprite, 22);
}

TEST_F(ItemDrops, FirstTableRowOfTheKindIsUsed) {
    Build();
    PlaceItemType(ITEM_BLOCKING, 9, 9);
    EXPECT_EQ(staticList[0].sprite, 3);
    EXPECT_EQ(staticList[0].flags, PICKUP);
}

// With no hole and no slot left, a drop must neither move the end pointer nor overwrite the last
// entry. The list is filled with another kind so that an overwrite would show.
TEST_F(ItemDrops, FullListDropsTheItemSilently) {
    Build();
    for (int i = 0; i < STATIC_CAPACITY; ++i) {
        PlaceItemType(ITEM_CLIP, 9, 9);
    }
    ASSERT_EQ(laststatobj, &staticList[STATIC_CAPACITY]);
    const StaticObject lastBefore = staticList[STATIC_CAPACITY - 1];
    PlaceItemType(ITEM_SMALLCLIP, 10, 10);
    EXPECT_EQ(laststatobj, &staticList[STATIC_CAPACITY]);
    EXPECT_EQ(staticList[STATIC_CAPACITY - 1].item, lastBefore.item);
}

TEST_F(ItemDrops, KindWithoutARowIsFatal) {
    Build();
    // The block runs in a child process, so its exit leaves the test program running. The message
    // has to go to stderr because EXPECT_EXIT matches that stream.
    EXPECT_EXIT(
        {
            PrintFatalMessagesOnStderr();
            PlaceItemType(ITEM_UNUSED19, 9, 9);
        },
        ::testing::ExitedWithCode(1), "PlaceItemType: couldn't find type!");
}

// ---- locks, with a screen for the message ---------------------------------------------

namespace {

class LockedDoors : public WorldPlayFixture {};

// Presses and releases a key every 100 ms from the timer thread while a wait
// for acknowledgement runs (a key queued before the wait began is dropped by it).
uint32_t PressSpace(uint32_t interval, void*) {
    PushKeyTap(SDLK_SPACE);
    // Returning the interval keeps the SDL timer repeating; 0 would cancel it.
    return interval;
}

int PixelsOfColour(uint8_t colour, int left, int top, int width, int height) {
    int count = 0;
    const auto* pixels = static_cast<const uint8_t*>(offscreenBuffer->pixels);
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            count += pixels[y * bufferStride + x] == colour;
        }
    }
    return count;
}

}  // namespace

// UseDoor does not return until its message is acknowledged, so the timer must be running before
// the call.
TEST_F(LockedDoors, DoorWithoutItsKeyOnlyShowsTheMessage) {
    Floor(20, 20, 92);  // north-south leaf, key 1
    Start();
    gameState.keys = 0x2;  // key 2 only
    SDL_InitSubSystem(SDL_INIT_TIMER);
    const SDL_TimerID presser = SDL_AddTimer(100, PressSpace, nullptr);
    UseDoor(0);
    // The timer goes first, then the events: the other way round, a late tap could stay in the
    // queue for a later test.
    SDL_RemoveTimer(presser);
    SDL_FlushEvents(SDL_KEYDOWN, SDL_KEYUP);
    EXPECT_EQ(doorList[0].motion, DOOR_CLOSED);
    EXPECT_GT(PixelsOfColour(110, 50, 50, 100, 20), 0);  // "You need a key!" in colour 110
    gameState.keys = 0x1;
    UseDoor(0);
    EXPECT_EQ(doorList[0].motion, DOOR_OPENING);
}
