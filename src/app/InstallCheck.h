#pragma once
// The installation check of "tl5960s --check-install".

#include <cstdio>

class DataModule;

// Reports on out where the program folder, the settings and each listed
// language's language and help files were found, translating the main window
// into each language on the way. Returns 0 when every file is there, else 1.
int CheckInstall(DataModule &data, std::FILE *out);
