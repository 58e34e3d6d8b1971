// The command line read into the run-time options.
#pragma once
#include <string>

#include "base/run_options.h"

// Reads the options from argv[1] on. Returns only when every option was valid
// and no help was asked for; otherwise prints the help text and exits with 1.
void ParseCommandLine(int argc, char** argv);

// The parser without its ending: sets the options, appends one line per fault
// to messages and tells whether the line was valid, asked for the help text,
// or held a fault. ParseCommandLine prints the messages and the help text.
enum class CommandLineVerdict { VALID, HELP, FAULTY };
CommandLineVerdict ReadCommandLine(int argc, char** argv, std::string& messages);

// Reads a numeric option's word: an optional sign and decimal digits, nothing
// else. False for any other word; a number beyond the int range gives INT_MAX
// or INT_MIN, which every option's range refuses.
bool ParseOptionNumber(const char* text, int& value);
