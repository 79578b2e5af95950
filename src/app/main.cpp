/*
 * Hands the command line to RunProgram, returning its result.
 */
#include "panels/shell/program.h"

int main(int argc, char** argv) { return RunProgram(argc, argv); }
