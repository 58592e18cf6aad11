#pragma once
// The tool's print verb: the printout of a data file as PDF, without a display.

class DataModule;
struct CommandLine;

int VerbPrint(const CommandLine &line, DataModule &dm);
