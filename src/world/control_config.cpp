/*
 * Holds the live control tables and fills them from the compiled-in defaults, once during static
 * initialization and again on each call of SetDefaultControlTables.
 */
#include "world/control_config.h"

#include <algorithm>

namespace {

// Both arrays must have the same length N, or the call does not compile.
template <size_t N>
void CopyTable(int32_t (&to)[N], const int32_t (&from)[N]) {
    std::copy(from, from + N, to);
}

}  // namespace

int32_t buttonKeys[BUTTON_COUNT];
int32_t directionKeys[4];
int32_t strafeKeys[2];
int32_t mouseButtonMap[4];
int32_t joystickButtonMap[32];
uint8_t mouseYAxis;
int32_t mouseSensitivity = 5;

// The tables start at their defaults before any configuration is read.
static const bool controlTablesReady = (SetDefaultControlTables(), true);

void SetDefaultControlTables() {
    CopyTable(buttonKeys, defaultButtonKeys);
    CopyTable(directionKeys, defaultDirectionKeys);
    CopyTable(strafeKeys, defaultStrafeKeys);
    CopyTable(mouseButtonMap, defaultMouseButtonMap);
    CopyTable(joystickButtonMap, defaultJoystickButtonMap);
}
