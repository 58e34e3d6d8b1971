// Sliding doors, the area connectivity they create, the one moving push-wall
// and items dropped by enemies.
#pragma once

#include <cstdint>

#include "world/world_model.h"

constexpr int32_t DOORSPEED = 1024;          // doorOpenAmount change per tic
constexpr int32_t DOORCLEARANCE = 0x5800;    // nothing this close along the passage lets a door close
constexpr uint16_t PUSHWALL_TILETICS = 128;  // push-wall progress per tile
constexpr uint16_t PUSHWALL_MAXTICS = 256;   // it moves two tiles at most

// The player uses a door: a locked one without its key only shows a message;
// otherwise an opening or open door starts closing and a closed or closing one opens.
void UseDoor(int door);
void RequestDoorOpen(int door);
// Closes the door only when nothing stands in the doorway or within the clearance.
void RequestDoorClose(int door);
// Moves every opening and closing door by frameTics (nothing during the victory).
void AdvanceDoors();

// The player pushes the wall at (x, y) toward direction 0 north, 1 east, 2 south, 3 west.
void StartPushWall(int x, int y, int direction);
// Moves the push-wall in motion by frameTics.
void MovePushWall();

// areaReached: the player's area and every area linked to it through open doors.
void ConnectPlayerAreas();
// areaReached: the player's area alone.
void ResetAreaReach();

// Puts a pickup of an ItemKind on a tile, reusing a free hole of staticList;
// dropped silently when the list is full. Fatal for a kind without a table row.
void PlaceItemType(int kind, int x, int y);
