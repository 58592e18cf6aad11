#pragma once
// The tool's print verb: the printout of a data file as PDF, without a display.

struct ImageModule;
struct CommandLine;

int VerbPrint(const CommandLine &line, ImageModule &dm);
