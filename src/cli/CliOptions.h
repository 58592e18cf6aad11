#pragma once
// The tool's command line, read once for every verb: the verb, its operands
// and the options, wherever they stand.
//
// Rules: an argument that begins with "-" (other than "-" alone) is an
// option until "--", after which every argument is an operand. --help (-h)
// and --version win wherever they stand before "--". An option that takes a
// value takes the next argument, which may not look like an option (begin
// with "-", unless the option wants a number and it is one) nor be "-" (no
// option value stands for a standard stream). A single-valued option given
// twice keeps its last value; --port collects each. Each verb takes its own
// options; --language is taken by every verb.

#include <QList>
#include <QString>
#include <QStringList>

struct CommandLine {
    bool help = false;
    bool version = false;
    QString verb; // the first operand; empty when there is none
    QStringList operands; // after the verb
    // The first fault of the line ("unknown option ..."), in the language of
    // the messages; empty when the line is well formed. Checked after
    // --help, --version and --language.
    QString error;

    bool has(const char *option) const;
    // The last value given, or empty.
    QString value(const char *option) const;
    // Every value given, in order (--port).
    QStringList values(const char *option) const;
    // The options given, each once, in the order of their first appearance.
    QStringList given() const;

    struct Given {
        QString name, value;
    };
    QList<Given> options;
};

// Reads the arguments (without the program's name). The messages of faults
// are made with CliText, so SetCliTexts should come first.
CommandLine ParseCommandLine(const QStringList &args);

// The first option the line gives that its verb does not take, as a usage
// error's text; empty when there is none (or the verb is unknown).
QString OptionNotTaken(const CommandLine &line);

// The operands of the line's verb that name files it reads or writes (set's
// channel, field and text are none).
QStringList FileOperands(const CommandLine &line);
