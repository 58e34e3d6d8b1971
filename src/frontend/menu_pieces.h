// Pieces shared by the screens of the control panel.
#pragma once

#include <cstdint>

#include "frontend/control_panel.h"

// Lets the screens share helpers for text, colours, fades and key tests; the text helpers set
// global drawing state that persists, and ControlState is passed by reference, so a forward
// declaration suffices.
struct ControlState;

void SetItemText(MenuItem& item, const char* text);
void SelectFirstActiveEntry(MenuInfo& menu, const MenuItem items[]);
void DrawKeyHelp();
void FadeToBlack(int steps);
void ClearScreenMargin();
void PrintAt(int x, int y, const char* text);
void SetTextColors(uint8_t colour, uint8_t background);
void FullTextWindow();
void DrawMark(int x, int y, bool on);
bool PressedAccept(const ControlState& state);
bool PressedCancel(const ControlState& state);
