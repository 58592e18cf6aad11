#pragma once
// The tool's verbs, each declared once: its name, the lines --help prints for
// it, the options it takes and the function that runs it. The dispatcher,
// --help, the option checks and the unknown-verb message all read this table,
// so a verb cannot be listed without being run, or run without being listed.

#include <QString>
#include <initializer_list>

struct ImageModule;
struct CommandLine;

// The headings of --help, in their order.
enum class HelpSection { DataFiles, Radio, DeliveryReport, Other };

enum VerbTrait : unsigned {
    Printout = 1, // renders pages, so it needs the (off-screen) windows
    OnlyFirstOperandIsFile = 2, // the others are values (set's channel, field and text)
};

struct Verb {
    const char *name;
    HelpSection section;
    const char *usage; // its lines in --help, each ending in a line break
    std::initializer_list<const char *> options; // besides --language, which every verb takes
    int (*run)(const CommandLine &line, ImageModule &dm);
    unsigned traits = 0; // VerbTrait flags
};

// The verb of that name, or none.
const Verb *FindVerb(const QString &name);
// The option the verb takes (--language: every verb).
bool TakesOption(const Verb &verb, const QString &option);
// Every verb's name, in the table's order, separated by blanks.
QString VerbNames();
// The whole --help text.
const char *UsageText();
