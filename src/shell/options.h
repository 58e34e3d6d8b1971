// The command line read into the run-time options.
#pragma once

#include "base/run_options.h"

// Reads the options from argv[1] on. Returns only when every option was valid
// and no help was asked for; otherwise prints the help text and exits with 1.
void ParseCommandLine(int argc, char** argv);

// Reads a numeric option's word: an optional sign and decimal digits, nothing
// else. False for any other word; a number beyond the int range gives INT_MAX
// or INT_MIN, which every option's range refuses.
bool ParseOptionNumber(const char* text, int& value);
