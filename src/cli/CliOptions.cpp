/*
 * Reads the argument list into a CommandLine in one pass and answers questions about it for the
 * verbs. ParseCommandLine checks each option word against the Options table, which says whether
 * the option takes a value and what to say when it is missing. Words that are not options collect
 * as positionals, and the first of them becomes the verb. Only the first fault is kept, so later
 * words still set help and version. OptionNotTaken and FileOperands then look the verb up in the
 * verb table to find which options it accepts and which operands name files.
 */
#include "cli/CliOptions.h"
#include "cli/CliCommon.h"
#include "cli/VerbTable.h"

#include <algorithm>

namespace
{

// Only None takes no value. Number lets a value that reads as a number begin with "-", and Path
// changes the message for a value that looks like an option.
enum class Value {
    None, // a switch
    Text,
    Path, // a file or folder
    Number,
};

struct OptionSpec {
    const char *name;
    Value value;
    const char *missingKey = "CliNeedsValue"; // the message when the value is missing
    const char *missingEnglish = "%1 needs a value";
};

// Every option any verb may be given. --help, -h, --version and -- are handled before this table
// is consulted.
const OptionSpec Options[] = {
    { "--language", Value::Text, "CliLanguageArg", "--language needs a language name such as Chinese" },
    { "--band", Value::Text, "CliBandArg", "--band needs a band text such as \"450 - 470MHz\"" },
    { "--port", Value::Path },
    { "--backup-dir", Value::Path },
    { "--no-backup", Value::None },
    { "--force", Value::None },
    { "--no-verify", Value::None },
    { "--serial", Value::Text },
    { "--line", Value::None },
    { "--count", Value::Number },
    { "--log", Value::Path },
    { "--no-log", Value::None },
    { "--since", Value::Text },
    { "--until", Value::Text },
};

// Names must match exactly, so "--port=X" is not found and is reported as an unknown option.
const OptionSpec *specOf(const QString &name)
{
    for (const OptionSpec &o : Options)
        if (name == QLatin1String(o.name))
            return &o;
    return nullptr;
}

// "-x", "--name": an option. "-" alone is standard input or output, and
// "-5" a number, both operands.
bool isOptionWord(const QString &a)
{
    // For example "-5" and "-" are operands, and "-x" and "--" are options.
    return a.size() > 1 && a[0] == QLatin1Char('-') && !a[1].isDigit();
}

bool isNumber(const QString &a)
{
    bool ok = false;
    // Base 10, so "-5" counts as a number and "-5a" does not.
    a.toLongLong(&ok);
    return ok;
}

} // namespace

bool CommandLine::has(const char *option) const
{
    return std::any_of(
        options.cbegin(), options.cend(), [&](const Given &g) { return g.name == QLatin1String(option); });
}

QString CommandLine::value(const char *option) const
{
    // Searching from the end makes the last value given win.
    for (auto g = options.crbegin(); g != options.crend(); ++g)
        if (g->name == QLatin1String(option))
            return g->value;
    return QString();
}

QStringList CommandLine::values(const char *option) const
{
    QStringList out;
    for (const Given &g : options)
        if (g.name == QLatin1String(option))
            out << g.value;
    return out;
}

QStringList CommandLine::given() const
{
    QStringList out;
    // Repeats are dropped, so each name appears at its first position.
    for (const Given &g : options)
        if (!out.contains(g.name))
            out << g.name;
    return out;
}

CommandLine ParseCommandLine(const QStringList &args)
{
    CommandLine line;
    QStringList positional;
    // Only the first fault is kept; parsing goes on, so a later --help or --version is still seen.
    auto fault = [&line](const QString &text) {
        if (line.error.isEmpty())
            line.error = text;
    };
    bool optionsEnded = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // Operands may stand before, between or after options; after "--" every word is one.
        if (optionsEnded || !isOptionWord(a)) {
            positional << a;
            continue;
        }
        if (a == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            line.help = true;
            continue;
        }
        if (a == QLatin1String("--version")) {
            line.version = true;
            continue;
        }
        const OptionSpec *spec = specOf(a);
        // The unknown option is skipped; a value after it becomes an operand.
        if (!spec) {
            fault(CliText("CliUnknownOption", "unknown option %1 (an operand that begins with \"-\" goes after --)")
                      .arg(a));
            continue;
        }
        if (spec->value == Value::None) {
            line.options.append({ a, QString() });
            continue;
        }
        // "--" ends the options even here: the value is missing.
        if (i + 1 >= args.size() || args[i + 1] == QLatin1String("--")) {
            const QString text = CliText(spec->missingKey, spec->missingEnglish);
            // Table messages without %1 are used as they are.
            fault(text.contains(QLatin1String("%1")) ? text.arg(a) : text);
            continue;
        }
        const QString &v = args[i + 1];
        if (v == QLatin1String("-")) {
            // The "-" is consumed so it does not become an operand too.
            ++i;
            fault(CliText(
                "CliValueDash", "%1 takes no \"-\": it stands for standard input or output only where --help says so")
                      .arg(a));
            continue;
        }
        // Such a value is not consumed and is read as a word of its own on the next pass. "--count
        // -5" takes -5 as its value, while "--port --help" records the fault and still sets help.
        if (v.startsWith(QLatin1Char('-')) && !(spec->value == Value::Number && isNumber(v))) {
            // Not taken as the value: it is read as the option it looks like
            // (so --help still wins).
            const bool option = specOf(v) || v == QLatin1String("--help") || v == QLatin1String("-h")
                || v == QLatin1String("--version") || v == QLatin1String("--");
            // The ./ advice is given only for a path that is not itself a known option.
            fault(spec->value == Value::Path && !option
                    ? CliText("CliValueLooksLikeOptionPath",
                        "%1 needs a value, not %2, which looks like an option (a name that begins with \"-\" "
                        "can be given as ./%2)")
                          .arg(a, v)
                    : CliText("CliValueLooksLikeOption", "%1 needs a value, not %2, which looks like an option")
                          .arg(a, v));
            continue;
        }
        ++i;
        line.options.append({ a, v });
    }
    // With no positionals the verb stays empty.
    if (!positional.isEmpty()) {
        line.verb = positional.takeFirst();
        line.operands = positional;
    }
    return line;
}

QString OptionNotTaken(const CommandLine &line)
{
    const Verb *verb = FindVerb(line.verb);
    // An unknown verb gives no text here.
    if (!verb)
        return QString();
    // Only options in the table are checked, in order of first appearance, so the first option not
    // taken is the one reported.
    for (const QString &name : line.given())
        if (specOf(name) && !TakesOption(*verb, name))
            return CliText("CliOptionNotTaken", "%1 takes no option %2").arg(line.verb, name);
    return QString();
}

QStringList FileOperands(const CommandLine &line)
{
    const Verb *verb = FindVerb(line.verb);
    if (!verb)
        return {};
    // mid(0, 1) is an empty list when there are no operands.
    QStringList files = verb->traits & OnlyFirstOperandIsFile ? line.operands.mid(0, 1) : line.operands;
    // The log file counts only for a verb that takes --log, and only its last value is used.
    if (TakesOption(*verb, QStringLiteral("--log")) && line.has("--log"))
        files << line.value("--log");
    return files;
}
