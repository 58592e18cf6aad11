#pragma once
// The tool's data-file verbs: new, info, channels, options, set.

struct ImageModule;
struct CommandLine;

int VerbNew(const CommandLine &line, ImageModule &dm);
int VerbInfo(const CommandLine &line, ImageModule &dm);
int VerbChannels(const CommandLine &line, ImageModule &dm);
int VerbOptions(const CommandLine &line, ImageModule &dm);
int VerbSet(const CommandLine &line, ImageModule &dm);
