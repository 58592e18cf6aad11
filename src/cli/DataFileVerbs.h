#pragma once
// The tool's data-file verbs: new, info, channels, options, set.

class DataModule;
struct CommandLine;

int VerbNew(const CommandLine &line, DataModule &dm);
int VerbInfo(const CommandLine &line, DataModule &dm);
int VerbChannels(const CommandLine &line, DataModule &dm);
int VerbOptions(const CommandLine &line, DataModule &dm);
int VerbSet(const CommandLine &line, DataModule &dm);
