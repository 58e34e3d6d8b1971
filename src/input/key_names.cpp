/*
 * Keeps a map from SDL key codes to short labels. BuildKeyNames empties and refills it from a
 * table of special keys, a list of function keys and two runs over characters, and KeyName only
 * looks codes up. Until BuildKeyNames has run, every lookup gives "?".
 */
#include "input/key_names.h"

#include <SDL.h>

#include <map>
#include <string>

namespace {

std::map<int, std::string> keyNames;

}  // namespace

void BuildKeyNames() {
    keyNames.clear();
    static const struct {
        int code;
        const char* name;
    } named[] = {
        {SDLK_RETURN, "Return"},      {SDLK_UP, "Up"},
        {SDLK_DOWN, "Down"},          {SDLK_RIGHT, "Right"},
        {SDLK_LEFT, "Left"},          {SDLK_INSERT, "Ins"},
        {SDLK_HOME, "Home"},          {SDLK_END, "End"},
        {SDLK_PAGEUP, "PgUp"},        {SDLK_PAGEDOWN, "PgDn"},
        {SDLK_NUMLOCKCLEAR, "NumLk"}, {SDLK_CAPSLOCK, "CapsLk"},
        {SDLK_SCROLLLOCK, "ScrlLk"},  {SDLK_RSHIFT, "RShft"},
        {SDLK_LSHIFT, "Shift"},       {SDLK_RCTRL, "RCtrl"},
        {SDLK_LCTRL, "LCtrl"},        {SDLK_RALT, "RAlt"},
        {SDLK_LALT, "Alt"},           {SDLK_RGUI, "RMeta"},
        {SDLK_LGUI, "LMeta"},         {SDLK_PRINTSCREEN, "PrtSc"},
        {SDLK_BACKSPACE, "BkSp"},     {SDLK_TAB, "Tab"},
        {SDLK_PAUSE, "Pause"},        {SDLK_ESCAPE, "Esc"},
        {SDLK_SPACE, "Space"},
    };
    for (const auto& entry : named) keyNames[entry.code] = entry.name;
    static const int functionKeys[19] = {
        SDLK_F1,  SDLK_F2,  SDLK_F3,  SDLK_F4,  SDLK_F5,  SDLK_F6,  SDLK_F7,  SDLK_F8,  SDLK_F9,  SDLK_F10,
        SDLK_F11, SDLK_F12, SDLK_F13, SDLK_F14, SDLK_F15, SDLK_F16, SDLK_F17, SDLK_F18, SDLK_F19,
    };
    // The index supplies the number, so the list must stay in order: i = 0 gives "F1" and i = 18
    // gives "F19".
    for (int i = 0; i < 19; i++) keyNames[functionKeys[i]] = "F" + std::to_string(i + 1);
    // Character keys have the code of their character.
    for (const char* c = "!#$&'()*+,-./0123456789:;<=>?[]\"\\@"; *c; c++) keyNames[*c] = std::string(1, *c);
    // SDL codes a letter key by its lowercase character, so code 'a' gets the label "A".
    for (char c = 'a'; c <= 'z'; c++) keyNames[c] = std::string(1, static_cast<char>(c - 'a' + 'A'));
}

const char* KeyName(int keyCode) {
    // The pointer returned for a found code belongs to the map's string, so it is valid only until
    // the next BuildKeyNames.
    auto found = keyNames.find(keyCode);
    return found == keyNames.end() ? "?" : found->second.c_str();
}
