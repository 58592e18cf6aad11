#pragma once
// The tool's radio verbs: ports, read, write (to one radio or several at
// once), verify; and diff, which compares two data files the same way.

class DataModule;
struct CommandLine;

int VerbPorts(const CommandLine &line, DataModule &dm);
int VerbRead(const CommandLine &line, DataModule &dm);
int VerbWrite(const CommandLine &line, DataModule &dm);
int VerbVerify(const CommandLine &line, DataModule &dm);
int VerbDiff(const CommandLine &line, DataModule &dm);
