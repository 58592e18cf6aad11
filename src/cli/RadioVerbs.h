#pragma once
// The tool's radio verbs: ports, read, write (to one radio or several at
// once), verify; and diff, which compares two data files the same way.

struct ImageModule;
struct CommandLine;

int VerbPorts(const CommandLine &line, ImageModule &dm);
int VerbRead(const CommandLine &line, ImageModule &dm);
int VerbWrite(const CommandLine &line, ImageModule &dm);
int VerbVerify(const CommandLine &line, ImageModule &dm);
int VerbDiff(const CommandLine &line, ImageModule &dm);
