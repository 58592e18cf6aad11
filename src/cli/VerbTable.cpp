/*
 * Holds the table of verbs and builds the help text from it. FindVerb and TakesOption look up a
 * verb and its options by exact, case-sensitive name comparison against Table. VerbNames lists the
 * verbs in table order. UsageText builds the help text once: Preamble, then for each entry of
 * Sections its heading, its lead lines, the usage lines of every verb filed under that section in
 * table order, and its tail lines, and finally Postscript. The position of an entry in Table
 * therefore sets both where its lines fall under its heading and where its name falls in
 * VerbNames.
 */
#include "cli/VerbTable.h"
#include "cli/CliCommon.h"
#include "cli/CliOptions.h"
#include "cli/CsvVerbs.h"
#include "cli/DataFileVerbs.h"
#include "cli/LogReportVerb.h"
#include "cli/PrintVerb.h"
#include "cli/RadioVerbs.h"

#include <QStringList>
#include <algorithm>
#include <string>

namespace
{

// Declared ahead of Table so that the "help" entry can point at it; the definition follows the
// text constants.
int verbHelp(const CommandLine &line, ImageModule &);

// Entries without a last value get traits 0. "set" is flagged OnlyFirstOperandIsFile, and print
// and log-report are flagged Printout. Each options list is exactly what TakesOption accepts for
// that verb besides --language, so an option missing here is refused even when the usage text
// mentions it.
const Verb Table[] = {
    { "new", HelpSection::DataFiles,
        "  new [--band \"450 - 470MHz\"] OUT.dat   new image for the model owning the band\n", { "--band" }, VerbNew },
    { "info", HelpSection::DataFiles,
        "  info FILE.dat                         model, band, serial number, write time\n", {}, VerbInfo },
    { "channels", HelpSection::DataFiles,
        "  channels FILE.dat                     the 16 channels as the channel grid shows them\n", {}, VerbChannels },
    { "options", HelpSection::DataFiles,
        "  options FILE.dat                      every option byte with its shown value\n", {}, VerbOptions },
    { "set", HelpSection::DataFiles,
        "  set FILE.dat CHANNEL FIELD TEXT       edit one channel field and save; says what\n"
        "                                        was stored when the entry rules changed it\n"
        "        FIELD: rx tx dec enc power wn scan compander scrambler busylock\n"
        "        TEXT \"\" clears rx (deletes the channel), tx, dec or enc\n",
        {}, VerbSet, OnlyFirstOperandIsFile },
    { "print", HelpSection::DataFiles,
        "  print FILE.dat OUT.pdf                the printout as PDF (\"-\" for standard output)\n", {}, VerbPrint,
        Printout },
    { "diff", HelpSection::DataFiles,
        "  diff A.dat B.dat                      the fields where B differs from A (exit 1 when any)\n", {}, VerbDiff },
    { "export-csv", HelpSection::DataFiles,
        "  export-csv FILE.dat OUT.csv           the channels as CSV for spreadsheets and other\n"
        "                                        programming tools (\"-\" for standard output)\n",
        {}, VerbExportCsv },
    { "import-csv", HelpSection::DataFiles,
        "  import-csv FILE.dat IN.csv            replace all 16 channels from such a CSV and save;\n"
        "                                        rows that cannot be stored are reported on\n"
        "                                        standard error (\"-\" reads standard input)\n",
        {}, VerbImportCsv },
    { "ports", HelpSection::Radio, "  ports                                 present serial ports\n", {}, VerbPorts },
    { "read", HelpSection::Radio,
        "  read --port PORT OUT.dat              read the radio into a data file; a copy goes\n"
        "                                        to the backup folder unless --no-backup\n",
        { "--port", "--backup-dir", "--no-backup" }, VerbRead },
    { "write", HelpSection::Radio,
        "  write --port PORT [--port PORT2 ...] IN.dat [--force] [--no-backup] [--no-verify]\n"
        "                                        write a data file into one radio or several at\n"
        "                                        once: each is backed up first (the backup's\n"
        "                                        path is printed) and read back afterwards to\n"
        "                                        check it; one line per radio as each ends;\n"
        "        --force answers Yes when the radio reports the other model\n"
        "        --serial keep|file|from:A0001\n"
        "                                        each radio keeps its own serial number\n"
        "                                        (default for several radios or a line), gets\n"
        "                                        the file's (default for one: the radio's own\n"
        "                                        when the file has none), or is numbered\n"
        "                                        A0001, A0002, ... (never a number twice)\n"
        "        --line [--count N]              production line: after each radio, wait until\n"
        "                                        it is taken off, then for the next one; until\n"
        "                                        Ctrl+C or N radios; other models refused\n"
        "        --log FILE | --no-log           every radio gets a line in the programming log\n"
        "                                        (default ~/.local/share/tl5960s/programming-log.csv)\n",
        { "--port", "--backup-dir", "--no-backup", "--force", "--no-verify", "--serial", "--line", "--count", "--log",
            "--no-log" },
        VerbWrite },
    { "verify", HelpSection::Radio,
        "  verify --port PORT FILE.dat           read the radio and compare it with the file\n"
        "                                        (the write time aside), writing nothing\n",
        { "--port" }, VerbVerify },
    { "log-report", HelpSection::DeliveryReport,
        "  log-report --since DATE [--until DATE] [--port PORT ...] [--log FILE] OUT.pdf\n"
        "                                        the radios the programming log holds for a\n"
        "                                        time (date and time, model, serial number,\n"
        "                                        result, data file and SHA-256, backup and\n"
        "                                        kept copy), then the channel plan of each\n"
        "                                        data file, as PDF (\"-\" for standard output)\n"
        "        DATE: YYYY-MM-DD (the whole day) or YYYY-MM-DDTHH:MM; --until takes that\n"
        "        day or minute in (default: until now); --port: those ports only; --log:\n"
        "        another log. A time without radios still gets its report, which says so.\n",
        { "--port", "--log", "--since", "--until" }, VerbLogReport, Printout },
    { "help", HelpSection::Other, "  --help                                this text\n", {}, verbHelp },
};

// Opens the help text, ahead of the first heading; it ends in a line break so that the first
// heading's leading blank line separates them.
const char *const Preamble = R"(Usage: tl5960s-cli VERB [ARGUMENTS] [OPTIONS]

Options stand before or after the verb, in any order; "--" ends them (a file
name that begins with "-" goes after it). An option's value may not begin with
"-" (name such a file ./-NAME) nor be "-"; given twice, an option keeps its
last value (--port: each names one more radio). --help and --version, wherever
they stand before "--", print and do nothing else.
)";

// Each heading's text, with the lines of options it explains that are no
// verb: before its verbs (lead) or after them (tail).
struct Section {
    // Matched against Verb::section to pick the verbs printed under this heading.
    HelpSection section;
    // Begins with "\n", which puts a blank line before each heading.
    const char *heading;
    // Option lines printed before the section's verbs; "" when there are none.
    const char *lead;
    // Option lines printed after the section's verbs; "" when there are none.
    const char *tail;
};

// The order here is the order of the headings in the help text. A verb whose section had no entry
// in this array would never be printed; all four HelpSection values appear. The Other lead carries
// --language and --version, so help's own line follows them. The Radio tail puts --backup-dir
// after write and verify.
const Section Sections[] = {
    { HelpSection::DataFiles,
        "\n"
        "Data files:\n",
        "", "" },
    { HelpSection::Radio,
        "\n"
        "Radio (PORT: COM1..COM20 or a device path such as /dev/ttyUSB0):\n",
        "",
        "  --backup-dir DIR                      backup folder for read and write (default:\n"
        "                                        ~/.local/share/tl5960s/backups)\n" },
    { HelpSection::DeliveryReport,
        "\n"
        "Delivery report:\n",
        "", "" },
    { HelpSection::Other,
        "\n"
        "Other:\n",
        "  --language NAME                       with any verb: messages (and the printout) in the\n"
        "                                        language of NAME.Ini; without it, the language\n"
        "                                        chosen in the program (the settings file)\n"
        "  --version                             the version\n",
        "" },
};

// Closes the help text. It begins with a line break so that a blank line parts it from the last
// section's tail.
const char *const Postscript = R"(
No output file may be one of the files a verb reads (under any name), nor may
standard output or standard error ("> FILE.dat", ">> FILE.dat", "1<> FILE.dat")
be one of the files a verb reads or writes: a usage error, nothing written. "-"
stands for standard input or output only where this text says so. The tables that scripts
read (info, channels, options, ports, read's "Copy:" line, write's line per
radio and the programming log) keep their English words in every language;
messages on standard error, diff's and verify's report, and the PDFs of print
and log-report follow the language.

Exit status: 0 done (diff, verify: the same), 1 diff: the files differ, 2 usage error,
3 file unreadable, refused or not writable (a write-protected file, a full disk,
standard output that cannot be written or is closed), the backup could not be saved (write:
nothing written; read: the file is saved, its copy is not), or the radio is the
other model and --force was not given; 4 link failure; 5 the radio does not hold
what the file holds; 130, 143 or 129 stopped by Ctrl+C, SIGTERM or SIGHUP (a
radio in programming mode is told to leave it first). Several radios: the highest status
of them.
)";

// The table's "help" verb. Any operand, as in "help read", is a usage error; otherwise it prints
// the assembled text and returns Exit::Ok.
int verbHelp(const CommandLine &line, ImageModule &)
{
    if (!line.operands.isEmpty())
        return UsageError(CliText("CliHelpArgs", "help takes no arguments"));
    out() << UsageText();
    return Exit::Ok;
}

} // namespace

// Linear search over Table. "Read" or "read " finds nothing, because QLatin1String comparison is
// exact.
const Verb *FindVerb(const QString &name)
{
    const auto v = std::find_if(
        std::begin(Table), std::end(Table), [&](const Verb &v) { return name == QLatin1String(v.name); });
    // The pointer refers into the static Table, so it stays valid for the whole run. Callers must
    // check it for nullptr.
    return v == std::end(Table) ? nullptr : v;
}

// Every verb accepts --language, even when its options list is empty. Any other option must appear
// verbatim in the list, so for "ports", which lists none, "--port" gives false.
bool TakesOption(const Verb &verb, const QString &option)
{
    return option == QLatin1String("--language")
        || std::any_of(
            verb.options.begin(), verb.options.end(), [&](const char *o) { return option == QLatin1String(o); });
}

// Yields "new info channels ... log-report help", in Table's order, joined by single blanks.
QString VerbNames()
{
    QStringList names;
    for (const Verb &v : Table)
        names << QLatin1String(v.name);
    return names.join(QLatin1Char(' '));
}

// The static string is built on the first call only, and C++ makes that initialisation run once
// even under threads. Because it lives until the program ends, the returned c_str() pointer never
// dangles.
const char *UsageText()
{
    static const std::string text = [] {
        std::string t = Preamble;
        for (const Section &s : Sections) {
            t += s.heading;
            t += s.lead;
            // Scanning the whole Table for every section puts each verb exactly once, under the
            // one section it names.
            for (const Verb &v : Table)
                if (v.section == s.section)
                    t += v.usage;
            t += s.tail;
        }
        // The Postscript is appended after the last section's tail.
        return t + Postscript;
    }();
    return text.c_str();
}
