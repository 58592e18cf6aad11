#pragma once
// The tool's log-report verb: the delivery report of the radios the
// programming log holds for a time, as PDF.

struct CommandLine;
class ImageModule;

int RunLogReportVerb(const CommandLine &line, ImageModule &dm);
