// Short names of keys, as the menus show them.
#pragma once

// Fills the key-name table; KeyName gives a key's short name or "?".
void BuildKeyNames();
const char* KeyName(int keyCode);
