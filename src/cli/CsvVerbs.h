#pragma once
// The tool's channel-plan verbs: export-csv, import-csv.

struct ImageModule;
struct CommandLine;

int VerbExportCsv(const CommandLine &line, ImageModule &dm);
int VerbImportCsv(const CommandLine &line, ImageModule &dm);
