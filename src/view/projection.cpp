// Trigonometry tables, the scene rectangle and the projection constants.
#include "view/projection.h"

#include <cmath>
#include <cstdlib>

#include "base/program_end.h"
#include "base/run_options.h"
#include "video/screen.h"
#include "view/raycaster.h"
#include "view/snowfall.h"
#include "world/status_bar.h"

// Turns the view size setting and the screen size into the scene rectangle, the projection
// constants and the angle of each scene column. ApplyViewSizeSetting computes a pixel size and
// gives it to SetSceneSize, which reallocates the column arrays if the screen width changed,
// places the scene and ends with SetupProjection. The screen size and scaleFactor must be known
// before that.
int32_t tanTable[900];
int16_t* columnAngle = nullptr;

int viewSizeSetting = MAXVIEWSIZE;
int32_t focalDistance;
int32_t projScale;
int32_t heightFactor;

namespace {

constexpr unsigned STATUSBARLINES = 40;  // status bar height in 320x200 lines

void BuildTanTable() {
    // The upper half is filled with reciprocals, since the tangent of the complementary angle is 1
    // / t. Sampling at i + 0.5 keeps t above zero.
    for (int i = 0; i < 450; i++) {
        double t = std::tan((i + 0.5) / static_cast<double>(FINEPERRADIAN));
        tanTable[i] = static_cast<int32_t>(t * 65536.0);
        tanTable[899 - i] = static_cast<int32_t>(65536.0 / t);
    }
}

// Screen columns of the 320-unit layout: the screen width but on widescreen screens.
unsigned LayoutWidth() { return widescreenMode ? 320 * scaleFactor : screenWidth; }

unsigned allocatedColumns;  // entries of columnAngle and columnHeight

}  // namespace

// Frees both arrays first, so their contents are lost and pointers into them become invalid.
bool AllocateViewColumns(unsigned width) {
    allocatedColumns = width;
    std::free(columnAngle);
    std::free(columnHeight);
    columnAngle = static_cast<int16_t*>(std::calloc(width, sizeof(int16_t)));
    columnHeight = static_cast<int32_t*>(std::calloc(width, sizeof(int32_t)));
    return columnAngle != nullptr && columnHeight != nullptr;
}

void BuildTrigTables() {
    BuildTanTable();
    BuildSineTable();
    SeedSnowfall();
}

void SettingSceneSize(int setting, unsigned* width, unsigned* height) {
    if (setting == MAXVIEWSIZE) {
        *width = screenWidth;
        *height = screenHeight - STATUSBARLINES * scaleFactor;
        return;
    }
    // Each step adds 16 columns and 8 lines of the 320x200 layout: setting 10, if below
    // MAXVIEWSIZE, gives 320 x 160 on a 640x400 screen without widescreen.
    unsigned s = static_cast<unsigned>(setting);
    *width = (s * LayoutWidth() * 16) / 320;
    *height = static_cast<unsigned>(s * 16 * 0.5 * screenHeight / 200);
}

void ApplyViewSizeSetting(int setting) {
    viewSizeSetting = setting;
    unsigned width;
    unsigned height;
    SettingSceneSize(setting, &width, &height);
    SetSceneSize(width, height);
}

bool SetSceneSize(unsigned width, unsigned height) {
    if (allocatedColumns != screenWidth && !AllocateViewColumns(screenWidth))
        EndProgram("Out of memory at %s:%i", __FILE__, __LINE__);
    // Width is cut to a multiple of 16 and height to an even number, so both halve exactly: 485
    // becomes 480.
    sceneWidth = static_cast<int32_t>(width & ~15u);
    sceneHeight = static_cast<int32_t>(height & ~1u);
    sceneCenterX = static_cast<int16_t>(sceneWidth / 2 - 1);
    const int32_t layoutColumns = static_cast<int32_t>(LayoutWidth() & ~15u);
    // A scene wider than the 320-unit layout keeps the layout's scale, so its extra columns widen
    // the view instead of enlarging it.
    projectionWidth = sceneWidth < layoutColumns ? sceneWidth : layoutColumns;
    aimTolerance = projectionWidth / 10;
    sceneLeft = static_cast<int32_t>((screenWidth - static_cast<unsigned>(sceneWidth)) / 2);
    sceneTop =
        static_cast<int32_t>((screenHeight - STATUSBARLINES * scaleFactor - static_cast<unsigned>(sceneHeight)) / 2);
    sceneOffset = sceneTop * static_cast<int32_t>(screenWidth) + sceneLeft;
    SetupProjection(FOCALDIST);
    return true;
}

void SetupProjection(int32_t focal) {
    focalDistance = focal;
    int32_t d = focal + CLIPDIST;
    int32_t half = sceneWidth / 2;
    // A point at depth d and side 0x8000 lands projectionWidth / 2 columns from the centre.
    projScale = static_cast<int32_t>(static_cast<double>(projectionWidth / 2) * d / 32768.0);
    // Divided by depth >> 8 this gives half a tile's height in eighths of a pixel. projScale must
    // stay below 32768 for the shift to fit.
    heightFactor = (projScale << 16) >> 6;
    for (int32_t i = 0; i < half; i++) {
        double t = static_cast<double>((i * 65536) / projectionWidth) / d;
        float a = static_cast<float>(std::atan(t));
        int16_t k = static_cast<int16_t>(a * FINEPERRADIAN);
        // Angles are positive left of the centre and negative right of it; the two middle columns
        // both get 0.
        columnAngle[half - 1 - i] = k;
        columnAngle[half + i] = static_cast<int16_t>(-k);
    }
}

void PreviewSceneSize(int setting) {
    unsigned width;
    unsigned height;
    SettingSceneSize(setting, &width, &height);
    int32_t savedWidth = sceneWidth;
    int32_t savedHeight = sceneHeight;
    // The size is only borrowed for the drawing and must be restored, because columnAngle and the
    // projection still belong to the saved one.
    sceneWidth = static_cast<int32_t>(width);
    sceneHeight = static_cast<int32_t>(height);
    DrawViewFrame();
    DrawScenePreview();
    sceneWidth = savedWidth;
    sceneHeight = savedHeight;
}
