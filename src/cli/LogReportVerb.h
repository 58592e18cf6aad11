#pragma once
// The tool's log-report verb: the delivery report of the radios the
// programming log holds for a time, as PDF.

struct CommandLine;
struct ImageModule;

int VerbLogReport(const CommandLine &line, ImageModule &dm);
