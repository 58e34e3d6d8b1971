/*
 * Passes the process arguments straight to RunProcess, which does not return.
 */
#include "shell/entry.h"

int main(int argc, char** argv) { RunProcess(argc, argv); }
