/*
 * Moves doors and the push-wall a little each frame and keeps tileOccupant, which blocks tiles,
 * and the area tables in step with them. The request functions set a door's motion, and
 * AdvanceDoors later does the sliding through OpeningStep and ClosingStep. Two areas are linked
 * when a door between them starts to open and unlinked when it is fully shut, after which
 * areaReached is flooded again from the player's area. StartPushWall sets up the pushWall
 * variables that MovePushWall then advances, and PlaceItemType fills slots of staticList.
 */
#include "world/doors.h"

#include <cstring>

#include "base/program_end.h"
#include "input/input.h"
#include "sound/sound_manager.h"
#include "video/pictures.h"
#include "video/screen.h"
#include "video/text_windows.h"
#include "world/level_setup.h"
#include "world/player.h"

namespace {

constexpr uint16_t DOOR_FULLY_OPEN = 0xFFFF;
bool PlayerOnTile(int x, int y) { return TileOf(playerActor->x) == x && TileOf(playerActor->y) == y; }

// Area of the plane-0 code at (x, y); "no area" (-1) off the map.
int AreaAt(int x, int y) { return TileOnMap(x, y) ? MapWord(0, x, y) - AREABASE : -1; }

// The two areas a door joins: east/west of a north-south leaf, north/south of
// an east-west one.
void DoorAreas(const Door& door, int& a, int& b) {
    if (door.northSouth) {
        a = AreaAt(door.gridX + 1, door.gridY);
        b = AreaAt(door.gridX - 1, door.gridY);
    } else {
        a = AreaAt(door.gridX, door.gridY - 1);
        b = AreaAt(door.gridX, door.gridY + 1);
    }
}

void PlayDoorSound(int sound, const Door& door) { PlaySoundAt(sound, TileCenter(door.gridX), TileCenter(door.gridY)); }

// ConnectPlayerAreas clears areaReached first, so without a valid player area the call would leave
// everything unreached; skipping it keeps the last known reach.
void ReconnectIfPlayerHasArea() {
    if (IsValidArea(playerActor->area)) {
        ConnectPlayerAreas();
    }
}

// Whether an actor in the cell beside the door reaches into the door tile
// along the passage axis (reach: +clearance from the west/north, -clearance
// from the east/south).
bool NeighbourReachesDoor(int cellX, int cellY, bool alongX, int doorTile, int32_t reach) {
    if (!TileOnMap(cellX, cellY) || !OccupantIsActor(tileOccupant[cellX][cellY])) {
        return false;
    }
    const Actor* actor = OccupantActor(tileOccupant[cellX][cellY]);
    // The position is shifted toward the door by reach, and the actor is in the way when that
    // point lands in the door tile although its cell is the one beside it.
    return TileOf((alongX ? actor->x : actor->y) + reach) == doorTile;
}

bool DoorwayBlocked(const Door& door) {
    const int x = door.gridX;
    const int y = door.gridY;
    if (tileOccupant[x][y] != 0 || PlayerOnTile(x, y)) {
        return true;
    }
    const bool alongX = door.northSouth != 0;
    const int doorTile = alongX ? x : y;
    const int crossTile = alongX ? y : x;
    const Fixed16 playerAlong = alongX ? playerActor->x : playerActor->y;
    const Fixed16 playerCross = alongX ? playerActor->y : playerActor->x;
    if (TileOf(playerCross) == crossTile &&
        (TileOf(playerAlong + DOORCLEARANCE) == doorTile || TileOf(playerAlong - DOORCLEARANCE) == doorTile)) {
        return true;
    }
    const int beforeX = alongX ? x - 1 : x, beforeY = alongX ? y : y - 1;
    const int afterX = alongX ? x + 1 : x, afterY = alongX ? y : y + 1;
    return NeighbourReachesDoor(beforeX, beforeY, alongX, doorTile, DOORCLEARANCE) ||
           NeighbourReachesDoor(afterX, afterY, alongX, doorTile, -DOORCLEARANCE);
}

void OpeningStep(int doorNumber) {
    Door& door = doorList[doorNumber];
    // An amount of 0 marks the first step from fully shut, the moment to add the link. A door
    // turned round while closing still has its link, so it is not counted twice. Linking comes
    // before the sound test, so a door opening into a reached area is heard at once.
    if (doorOpenAmount[doorNumber] == 0) {
        int a = 0, b = 0;
        DoorAreas(door, a, b);
        if (IsValidArea(a) && IsValidArea(b)) {
            ++areaLinks[a][b];
            ++areaLinks[b][a];
            ReconnectIfPlayerHasArea();
            if (AreaIsReached(a)) {
                PlayDoorSound(SOUND_DOOROPEN, door);
            }
        }
    }
    // Computed in 32 bits because the sum can pass the 16-bit range. At 1 tic a frame, 63 steps
    // give 64512 and the 64th gives 65536, which exceeds 0xFFFE and ends the opening.
    const int32_t amount = doorOpenAmount[doorNumber] + DOORSPEED * frameTics;
    if (amount > 0xFFFE) {
        doorOpenAmount[doorNumber] = DOOR_FULLY_OPEN;
        door.heldTics = 0;
        door.motion = DOOR_OPEN;
        tileOccupant[door.gridX][door.gridY] = 0;
    } else {
        doorOpenAmount[doorNumber] = static_cast<uint16_t>(amount);
    }
}

void ClosingStep(int doorNumber) {
    Door& door = doorList[doorNumber];
    // RequestDoorClose wrote this exact value; anything else means that something has entered the
    // tile. The door then turns back to opening from its current amount.
    if (tileOccupant[door.gridX][door.gridY] != (doorNumber | TILE_DOOR) || PlayerOnTile(door.gridX, door.gridY)) {
        RequestDoorOpen(doorNumber);
        return;
    }
    int32_t amount = doorOpenAmount[doorNumber] - DOORSPEED * frameTics;
    if (amount <= 0) {
        amount = 0;
        door.motion = DOOR_CLOSED;
        int a = 0, b = 0;
        DoorAreas(door, a, b);
        // areaLinks is a count, since several doors can join the same two areas: with two open,
        // closing one leaves 1 and the areas stay connected. It must not drop below 0.
        if (IsValidArea(a) && IsValidArea(b) && areaLinks[a][b] > 0) {
            --areaLinks[a][b];
            --areaLinks[b][a];
            ReconnectIfPlayerHasArea();
        }
    }
    doorOpenAmount[doorNumber] = static_cast<uint16_t>(amount);
}

// The flag is set before the recursion, so loops of linked areas end and the depth is bounded by
// AREACOUNT. The starting area is marked by the caller, here through ResetAreaReach.
void FloodAreas(int area) {
    for (int other = 0; other < AREACOUNT; ++other) {
        if (areaLinks[area][other] > 0 && !areaReached[other]) {
            areaReached[other] = 1;
            FloodAreas(other);
        }
    }
}

bool InPlayerBox(int x, int y) {
    const auto within = [](int tile, Fixed16 position) {
        return tile >= TileOf(position - PLAYERSIZE) && tile <= TileOf(position + PLAYERSIZE);
    };
    return within(x, playerActor->x) && within(y, playerActor->y);
}

// The tile (x, y) is free for a wall to move into.
bool PushWallCanEnter(int x, int y) { return TileOnMap(x, y) && tileOccupant[x][y] == 0; }

}  // namespace

void UseDoor(int door) {
    const int lock = doorList[door].lockKind;
    // Locks 1 to 4 map to key bits 0 to 3, so lock 3 needs mask 4; other values need no key.
    if (lock >= 1 && lock <= 4 && !(gameState.keys & (1 << (lock - 1)))) {
        textCursorX = 50;
        textCursorY = 50;
        textColor = 110;
        textBackColor = 18;
        US_WriteText("You need a key!");
        VL_UpdateDisplay();
        IN_Acknowledge();
        return;
    }
    switch (doorList[door].motion) {
        case DOOR_OPEN:
        case DOOR_OPENING: RequestDoorClose(door); break;
        case DOOR_CLOSED:
        case DOOR_CLOSING: RequestDoorOpen(door); break;
    }
}

void RequestDoorOpen(int door) {
    if (doorList[door].motion == DOOR_OPEN) {
        doorList[door].heldTics = 0;
    } else {
        doorList[door].motion = DOOR_OPENING;
    }
}

void RequestDoorClose(int doorNumber) {
    Door& door = doorList[doorNumber];
    if (DoorwayBlocked(door)) {
        return;
    }
    if (AreaIsReached(AreaAt(door.gridX, door.gridY))) {
        PlayDoorSound(SOUND_DOORCLOSE, door);
    }
    door.motion = DOOR_CLOSING;
    // Claimed at the start of closing, not at the end, so that nothing walks in under the moving
    // leaf; ClosingStep checks that this value is still there.
    tileOccupant[door.gridX][door.gridY] = static_cast<uint16_t>(doorNumber | TILE_DOOR);
}

void AdvanceDoors() {
    if (gameState.victory) {
        return;
    }
    for (int door = 0; door < doorCount; ++door) {
        if (doorList[door].motion == DOOR_OPENING) {
            OpeningStep(door);
        } else if (doorList[door].motion == DOOR_CLOSING) {
            ClosingStep(door);
        }
    }
}

void ConnectPlayerAreas() {
    ResetAreaReach();
    if (IsValidArea(playerActor->area)) {
        FloodAreas(playerActor->area);
    }
}

void ResetAreaReach() {
    std::memset(areaReached, 0, sizeof areaReached);
    if (IsValidArea(playerActor->area)) {
        areaReached[playerActor->area] = 1;
    }
}

void StartPushWall(int x, int y, int direction) {
    if (pushWallState != 0 || !TileOnMap(x, y) || tileGrid[x][y] == 0) {
        return;
    }
    const int nextX = x + pushWallStepX[direction & 3];
    const int nextY = y + pushWallStepY[direction & 3];
    if (!PushWallCanEnter(nextX, nextY)) {
        SD_PlaySound(SOUND_PUSHWALLBLOCKED);
        return;
    }
    // Read before the tile is overwritten with TILE_PUSHWALL, because MovePushWall needs the
    // wall's own code to put back when it stops.
    const uint8_t wall = tileGrid[x][y];
    tileGrid[nextX][nextY] = wall;
    tileOccupant[nextX][nextY] = wall;
    ++gameState.secretsFound;
    pushWallX = static_cast<uint16_t>(x);
    pushWallY = static_cast<uint16_t>(y);
    pushWallDir = static_cast<uint8_t>(direction & 3);
    pushWallState = 1;
    pushWallPos = 0;
    pushWallTile = wall;
    tileGrid[x][y] = TILE_PUSHWALL;
    tileGrid[nextX][nextY] = TILE_PUSHWALL;
    MapWord(1, x, y) = 0;
    MapWord(0, x, y) = MapWord(0, TileOf(playerActor->x), TileOf(playerActor->y));
    SD_PlaySound(SOUND_PUSHWALL);
}

void MovePushWall() {
    if (pushWallState == 0) {
        return;
    }
    // A restored game may hand over any values: a wall off the map or with no
    // direction simply stops.
    if (pushWallDir > 3 || !TileOnMap(pushWallX, pushWallY) ||
        !TileOnMap(pushWallX + pushWallStepX[pushWallDir], pushWallY + pushWallStepY[pushWallDir])) {
        pushWallState = 0;
        return;
    }
    // A tile is finished when this quotient changes. The state starts at 1, so at 4 tics a frame
    // it goes from 125 to 129 and the wall reaches its next tile; at 257 it has moved two and
    // stops.
    const int oldTile = pushWallState / PUSHWALL_TILETICS;
    pushWallState = static_cast<uint16_t>(pushWallState + frameTics);
    if (pushWallState / PUSHWALL_TILETICS != oldTile) {
        tileGrid[pushWallX][pushWallY] = 0;
        tileOccupant[pushWallX][pushWallY] = 0;
        MapWord(0, pushWallX, pushWallY) = static_cast<uint16_t>(playerActor->area + AREABASE);
        const int dx = pushWallStepX[pushWallDir];
        const int dy = pushWallStepY[pushWallDir];
        if (pushWallState >= PUSHWALL_MAXTICS) {
            pushWallState = 0;
            tileGrid[pushWallX + dx][pushWallY + dy] = pushWallTile;
            return;
        }
        pushWallX = static_cast<uint16_t>(pushWallX + dx);
        pushWallY = static_cast<uint16_t>(pushWallY + dy);
        const int beyondX = pushWallX + dx;
        const int beyondY = pushWallY + dy;
        // The wall now fills one whole tile. If the next is taken or the player's box overlaps it,
        // the wall ends here; its tileOccupant entry was already set when this tile was claimed,
        // so only tileGrid needs restoring.
        if (!PushWallCanEnter(beyondX, beyondY) || InPlayerBox(beyondX, beyondY)) {
            pushWallState = 0;
            tileGrid[pushWallX][pushWallY] = pushWallTile;
            return;
        }
        tileOccupant[beyondX][beyondY] = pushWallTile;
        tileGrid[beyondX][beyondY] = TILE_PUSHWALL;
    }
    // Offset within the current tile in 64ths: state 200 gives 100 % 64 = 36.
    pushWallPos = static_cast<uint16_t>((pushWallState / 2) % 64);
}

void PlaceItemType(int kind, int x, int y) {
    const StaticInfo* row = staticInfoTable;
    while (row->sprite != -1 && row->item != kind) {
        ++row;
    }
    if (row->sprite == -1) {
        EndProgram("PlaceItemType: couldn't find type!");
    }
    StaticObject* spot = staticList;
    // A sprite of -1 marks a freed slot, which is taken before the list is lengthened.
    while (spot < laststatobj && spot->sprite != -1) {
        ++spot;
    }
    if (spot == laststatobj) {
        if (laststatobj == &staticList[STATIC_CAPACITY]) {
            return;
        }
        ++laststatobj;
    }
    spot->sprite = row->sprite;
    spot->gridX = static_cast<uint8_t>(x);
    spot->gridY = static_cast<uint8_t>(y);
    spot->seenCell = &visibleTiles[x][y];
    spot->flags = row->extraFlags | PICKUP;
    spot->item = static_cast<uint8_t>(kind);
}
