// Static objects drawn as flat panels along one map axis, in perspective.
#pragma once
#include <cstdint>

struct StaticObject;

// Projects the panel's two ends and draws it into the frame.
void DrawFlatSprite(uint8_t* frame, int32_t pitch, const StaticObject* object);

// Draws sprite n between two projected ends (side and depth of each);
// the right column limits the drawing.
void ScaleFlatSprite(uint8_t* frame, int32_t pitch, int x1, int x2, int n, uint32_t flags, int32_t s1, int32_t s2,
                     int32_t d1, int32_t d2);
