// Keyboard and mouse events made the way SDL delivers them, and the input
// devices opened the way the controls tests want them.
#pragma once
#include <SDL.h>

#include <cstdint>

// A key going down (SDL_KEYDOWN) or up (SDL_KEYUP).
SDL_Event KeyEvent(Uint32 type, SDL_Keycode key);
// A mouse button going down (SDL_MOUSEBUTTONDOWN) or up (SDL_MOUSEBUTTONUP).
SDL_Event MouseButtonEvent(Uint32 type, uint8_t button);
// Queues a key event; false when SDL refuses it.
bool PushKeyEvent(Uint32 type, SDL_Keycode key);
// Queues a press and then a release of the key.
void PushKeyTap(SDL_Keycode key);

// Opens the devices with the default controls and the keyboard alone, no key held.
void OpenKeyboardOnlyInput();
// Lets the pointer go and closes the devices.
void CloseInput();
