/*
 * Keeps the file names that depend on the data extension and rebuilds them together from it. They
 * are empty strings until SetDataExtension has run, so that call has to come before any use of
 * them.
 */
#include "base/data_files.h"

#include <cstddef>
#include <cstdio>

char dataExtension[4];
char configFileName[16];
char saveFilePattern[16];
char demoFilePattern[16];
char helpArtFileName[32];
char endArtFileName[32];

namespace {

// Cuts the name to size - 1 characters; "savegam?." with a three-letter extension takes 12 of its
// 15.
void BuildDerivedName(char* name, size_t size, const char* prefix) {
    std::snprintf(name, size, "%s%s", prefix, dataExtension);
}

}  // namespace

void SetDataExtension(const char* extension) {
    std::snprintf(dataExtension, sizeof dataExtension, "%s", extension);
    BuildDerivedName(configFileName, sizeof configFileName, "config.");
    BuildDerivedName(saveFilePattern, sizeof saveFilePattern, "savegam?.");
    BuildDerivedName(demoFilePattern, sizeof demoFilePattern, "DEMO?.");
    BuildDerivedName(helpArtFileName, sizeof helpArtFileName, "gamedata/helpart.");
    BuildDerivedName(endArtFileName, sizeof endArtFileName, "gamedata/endart.");
}
