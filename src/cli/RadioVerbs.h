#pragma once
// The tool's radio verbs: ports, read, write (to one radio or several at
// once), verify; and diff, which compares two data files the same way.

class ImageModule;
struct CommandLine;

// Runs a radio or comparison verb; -1 when the verb is none of them.
int RunRadioVerb(const CommandLine &line, ImageModule &dm);
