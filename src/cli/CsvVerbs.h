#pragma once
// The tool's channel-plan verbs: export-csv, import-csv.

class DataModule;
struct CommandLine;

int VerbExportCsv(const CommandLine &line, DataModule &dm);
int VerbImportCsv(const CommandLine &line, DataModule &dm);
