// tl5960s-cli: data files without the windows, for scripts and fleet preparation.

#include "cli/CliCommon.h"
#include "cli/CliOptions.h"
#include "cli/CsvVerbs.h"
#include "cli/LogReportVerb.h"
#include "cli/PrintVerb.h"
#include "cli/RadioVerbs.h"
#include "core/files/FileLock.h"
#include "core/files/SafeFile.h"
#include "core/fleet/ProgrammingLog.h"
#include "core/image/ChannelCodec.h"
#include "core/image/ChannelEntry.h"
#include "core/image/DataFile.h"
#include "core/image/Defaults.h"
#include "core/image/ModelBinding.h"
#include "core/image/OptionTable.h"
#include "core/session/DataModule.h"
#include "core/session/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>
#include <memory>

#include "Version.h"
#include <csignal>
#include <cstdio>

namespace
{

// The help text that this file prints for the help verb and for --help.
const char *Usage = R"(Usage: tl5960s-cli VERB [ARGUMENTS] [OPTIONS]

Options stand before or after the verb, in any order; "--" ends them (a file
name that begins with "-" goes after it). An option's value may not begin with
"-" (name such a file ./-NAME) nor be "-"; given twice, an option keeps its
last value (--port: each names one more radio). --help and --version, wherever
they stand before "--", print and do nothing else.

Data files:
  new [--band "450 - 470MHz"] OUT.dat   new image for the model owning the band
  info FILE.dat                         model, band, serial number, write time
  channels FILE.dat                     the 16 channels as the channel grid shows them
  options FILE.dat                      every option byte with its shown value
  set FILE.dat CHANNEL FIELD TEXT       edit one channel field and save; says what
                                        was stored when the entry rules changed it
        FIELD: rx tx dec enc power wn scan compander scrambler busylock
        TEXT "" clears rx (deletes the channel), tx, dec or enc
  print FILE.dat OUT.pdf                the printout as PDF ("-" for standard output)
  diff A.dat B.dat                      the fields where B differs from A (exit 1 when any)
  export-csv FILE.dat OUT.csv           the channels as CSV for spreadsheets and other
                                        programming tools ("-" for standard output)
  import-csv FILE.dat IN.csv            replace all 16 channels from such a CSV and save;
                                        rows that cannot be stored are reported on
                                        standard error ("-" reads standard input)

Radio (PORT: COM1..COM20 or a device path such as /dev/ttyUSB0):
  ports                                 present serial ports
  read --port PORT OUT.dat              read the radio into a data file; a copy goes
                                        to the backup folder unless --no-backup
  write --port PORT [--port PORT2 ...] IN.dat [--force] [--no-backup] [--no-verify]
                                        write a data file into one radio or several at
                                        once: each is backed up first (the backup's
                                        path is printed) and read back afterwards to
                                        check it; one line per radio as each ends;
        --force answers Yes when the radio reports the other model
        --serial keep|file|from:A0001
                                        each radio keeps its own serial number
                                        (default for several radios or a line), gets
                                        the file's (default for one: the radio's own
                                        when the file has none), or is numbered
                                        A0001, A0002, ... (never a number twice)
        --line [--count N]              production line: after each radio, wait until
                                        it is taken off, then for the next one; until
                                        Ctrl+C or N radios; other models refused
        --log FILE | --no-log           every radio gets a line in the programming log
                                        (default ~/.local/share/tl5960s/programming-log.csv)
  verify --port PORT FILE.dat           read the radio and compare it with the file
                                        (the write time aside), writing nothing
  --backup-dir DIR                      backup folder for read and write (default:
                                        ~/.local/share/tl5960s/backups)

Delivery report:
  log-report --since DATE [--until DATE] [--port PORT ...] [--log FILE] OUT.pdf
                                        the radios the programming log holds for a
                                        time (date and time, model, serial number,
                                        result, data file and SHA-256, backup and
                                        kept copy), then the channel plan of each
                                        data file, as PDF ("-" for standard output)
        DATE: YYYY-MM-DD (the whole day) or YYYY-MM-DDTHH:MM; --until takes that
        day or minute in (default: until now); --port: those ports only; --log:
        another log. A time without radios still gets its report, which says so.

Other:
  --language NAME                       with any verb: messages (and the printout) in the
                                        language of NAME.Ini; without it, the language
                                        chosen in the program (the settings file)
  --version                             the version
  --help                                this text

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

// Creates a data file. Exactly one operand is required; it is checked as an output with no inputs.
// When --band is given, the image is first bound to the model that owns that band, and then it is
// filled with defaults and saved. Without --band the image keeps the model that runVerb's
// StartImage gave it.
int verbNew(ImageModule &dm, const CommandLine &line)
{
    const QStringList &args = line.operands;
    const QString band = line.value("--band");
    // The band is read before the operand count is checked; a wrong count is refused either way,
    // before anything is bound or written.
    if (args.size() != 1)
        return UsageError(CliText("CliNewArgs", "new takes one output file"));
    // A nonzero code from the file checks is the exit status, and nothing is created.
    if (const int rc = CheckFileArguments(QStringLiteral("new"), {}, args))
        return rc;
    if (!band.isEmpty()) {
        // The three outcomes are handled case by case. Only Bound goes on; an unknown band text
        // and a band no model is made for are different usage errors.
        switch (BindBandText(dm.Image, band)) {
        case BandTextBinding::UnknownBand:
            return UsageError(CliText("CliUnknownBand", "unknown band \"%1\"").arg(band));
        case BandTextBinding::NoModel:
            return UsageError(CliText("CliNoModelForBand", "no model is made for the band \"%1\"").arg(band));
        case BandTextBinding::Bound: break;
        }
    }
    // Applied to the image after the binding, so the defaults are loaded into the model and band
    // just chosen.
    LoadDefaults(dm.Image);
    return SaveDataFileOrSay(dm.Image, args[0], dm.Texts);
}

// Prints a data file's identity as tab-separated "Key:\tvalue" lines. Per the help text, scripts
// read these English keys in every language.
int verbInfo(ImageModule &dm, const QStringList &args)
{
    if (args.size() != 1)
        return UsageError(CliText("CliInfoArgs", "info takes one data file"));
    if (const int rc = CheckFileArguments(QStringLiteral("info"), args, {}))
        return rc;
    // One read: a second open could meet another file (or block on a FIFO).
    FileHeader h {};
    // Reads both the image and the file header h; h supplies the "Saved:" line.
    if (const int rc = ReadDataFileOrSay(dm.Image, args[0], dm.Texts, &h))
        return rc;
    const auto &img = dm.Image.Bytes;
    QString serial;
    // Builds the serial from Image::SerialSize bytes starting at Image::Serial. Each byte passes
    // through FilterSerialChar, so the text shown may differ from the raw bytes.
    for (int i = 0; i < Image::SerialSize; ++i)
        serial += FilterSerialChar(img[size_t(Image::Serial + i)]);
    out() << "Model code:\t" << dm.Image.ModelCode << '\n'
          << "Model name:\t" << dm.Image.ModelName << '\n'
          << "Band:\t" << dm.Image.BandText << '\n'
          << "Band edges:\t" << FormatFrequency(dm.Image.BandMinFreq) << " - " << FormatFrequency(dm.Image.BandMaxFreq)
          << " MHz\n"
          << "Serial number:\t" << serial << '\n'
          << "Write time:\t" << FormatWriteTime(img.data() + Image::WriteTime) << '\n'
          << "Saved:\t" << FormatHeaderSaveTime(h) << '\n';
    return Exit::Ok;
}

// Prints one line per channel, from 1 to Image::ChannelCount, in the texts the channel grid shows.
int verbChannels(ImageModule &dm, const QStringList &args)
{
    if (args.size() != 1)
        return UsageError(CliText("CliChannelsArgs", "channels takes one data file"));
    if (const int rc = CheckFileArguments(QStringLiteral("channels"), args, {}))
        return rc;
    if (const int rc = ReadDataFileOrSay(dm.Image, args[0], dm.Texts))
        return rc;
    for (int n = 1; n <= Image::ChannelCount; ++n) {
        const QStringList row = ChannelRowTexts(dm.Image, n);
        // When a row's second text is empty, only its first text is printed; otherwise all of its
        // texts are joined by tabs.
        out() << (row[1].isEmpty() ? row[0] : row.join(QLatin1Char('\t'))) << '\n';
    }
    return Exit::Ok;
}

// Lists every byte from Image::OptionFirst to Image::OptionLast inclusive. The raw part is the
// decimal offset and the byte as two hex digits; offset 12 holding 5, for example, gives
// "12\t0x05".
int verbOptions(ImageModule &dm, const QStringList &args)
{
    if (args.size() != 1)
        return UsageError(CliText("CliOptionsArgs", "options takes one data file"));
    if (const int rc = CheckFileArguments(QStringLiteral("options"), args, {}))
        return rc;
    if (const int rc = ReadDataFileOrSay(dm.Image, args[0], dm.Texts))
        return rc;
    for (int offset = Image::OptionFirst; offset <= Image::OptionLast; ++offset) {
        const uint8_t byte = dm.Image.Bytes[size_t(offset)];
        const QString raw = QStringLiteral("%1\t0x%2").arg(offset).arg(byte, 2, 16, QLatin1Char('0'));
        bool shown = false;
        // Every control that shares the offset gets its own line, so one byte may print several
        // lines. An offset with no control still gets one placeholder line.
        for (const OptionControl &c : OptionControls()) {
            if (c.offset != offset)
                continue;
            out() << raw << '\t' << c.control << '\t' << LanguageTexts::WithoutAccessKey(QLatin1String(c.label)) << '\t'
                  << OptionValueText(c, byte) << (c.hidden ? "\t(hidden)" : "") << '\n';
            shown = true;
        }
        if (!shown)
            out() << raw << "\t-\t(no control)\t\n";
    }
    return Exit::Ok;
}

// Edits one field of one channel. The checks run in a fixed order: operand count, channel number,
// field name, and the form of the text. Only then are the file's name checked, the file locked and
// read, the entry applied and the file saved. A mistyped argument is therefore refused before the
// file is opened.
int verbSet(ImageModule &dm, const QStringList &args)
{
    if (args.size() != 4)
        return UsageError(CliText("CliSetArgs", "set takes FILE CHANNEL FIELD TEXT"));
    static const QStringList fields { QStringLiteral("rx"), QStringLiteral("tx"), QStringLiteral("dec"),
        QStringLiteral("enc"), QStringLiteral("power"), QStringLiteral("wn"), QStringLiteral("scan"),
        QStringLiteral("compander"), QStringLiteral("scrambler"), QStringLiteral("busylock") };
    bool ok = false;
    // toInt fails on text such as "3a" or "", leaving ok false; both give the range error.
    const int channel = args[1].toInt(&ok);
    if (!ok || channel < 1 || channel > Image::ChannelCount)
        return UsageError(CliText("CliChannelRange", "channel must be a number from 1 to %1").arg(Image::ChannelCount));
    // The index follows the fields list: rx 0, tx 1, dec 2, enc 3, and so on. It is matched
    // case-insensitively through toLower, and the code relies on this order both below and when it
    // computes column.
    const int field = fields.indexOf(args[2].toLower());
    if (field < 0)
        return UsageError(CliText("CliUnknownField", "unknown field \"%1\"; use one of %2")
                              .arg(args[2], fields.join(QLatin1Char(' '))));
    // The grid corrects a text that is no number into a band edge or a default
    // tone; a script that typed one wants to hear of it, not a changed channel.
    const QString text = args[3].trimmed();
    // True for an empty text or "None" in any case. The frequency checks below use only the empty
    // text as a clear.
    const bool none = text.isEmpty() || text.compare(QLatin1String("None"), Qt::CaseInsensitive) == 0;
    // An empty rx or tx passes, because it clears the field. Any other text must parse as a
    // decimal: "abc" is refused here instead of being corrected by the grid.
    if ((field == 0 || field == 1) && !text.isEmpty() && !ParseDecimal(text, nullptr))
        return UsageError(
            CliText("CliNoFrequency", "\"%1\" is no frequency: digits and one point, in MHz").arg(args[3]));
    if ((field == 2 || field == 3) && !none && !IsWellFormedTone(text))
        return UsageError(
            CliText("CliNoTone", "\"%1\" is no tone: a CTCSS tone in Hz (88.5) or a DCS code (D023N, D023I)")
                .arg(args[3]));
    // Only the data file is checked as an input. CHANNEL, FIELD and TEXT are values, not file
    // names.
    if (const int rc = CheckFileArguments(QStringLiteral("set"), { args[0] }, {}))
        return rc;
    // The lock is held until the function returns, which covers the read, the edit and the save.
    FileLock lock; // from the read to the save: another program's edit in between is kept
    if (const int rc = HoldDataFileOrSay(lock, args[0], dm.Texts))
        return rc;
    if (const int rc = ReadDataFileOrSay(dm.Image, args[0], dm.Texts))
        return rc;
    CliPrompter prompt;
    QString reason;
    const bool tone = field == 2 || field == 3;
    // Maps the field index onto the grid column. This relies on the grid's columns following the
    // same order as fields, starting at Rx.
    const int column = GridColumn::Rx + field;
    // "none" in any case clears a tone, as --help says; blanks around a text are no part of it.
    if (!ApplyChannelEntry(dm.Image, dm.Texts, prompt, channel, column, tone && none ? QString() : text, &reason))
        return UsageError(reason);
    // What the entry rules made of the text (a band edge, the raster, a tone
    // held at 290.0, D777N) is what the radio will get: the script must know.
    const QString stored = ChannelRowTexts(dm.Image, channel).value(column - 1);
    QString typed;
    double value = 0;
    // Gives the typed text the same form as the stored one so the two can be compared. A rx of
    // "145.5" goes through FormatFrequency; a tone of "88.50" becomes "88.5"; "d023n", which does
    // not parse, becomes "D023N". A clear leaves typed empty, so nothing is reported for it.
    if ((field <= 1 || (tone && !none)) && !text.isEmpty())
        typed = !ParseDecimal(text, &value) ? text.toUpper()
            : tone                          ? QString::number(value, 'f', 1)
                                            : FormatFrequency(value);
    // The save's status is returned whatever the comparison finds. The "stored as" note appears
    // only after a successful save, and only when stored and typed differ other than in case.
    const int rc = SaveDataFileOrSay(dm.Image, args[0], dm.Texts);
    if (rc == Exit::Ok && !typed.isEmpty() && stored.compare(typed, Qt::CaseInsensitive) != 0)
        printError(CliText("CliStoredAs", "tl5960s-cli: channel %1, %2: stored as %3 (typed %4)")
                       .arg(QString::number(channel), fields[field], stored, args[3]));
    return rc;
}

// Runs the parsed verb. Help is answered before the image is touched. Every other verb starts from
// StartImage with defaults loaded, so each one sees a fresh image. The verbs are tried in a fixed
// order: the ones named here, then the CSV verbs, then the radio verbs.
int runVerb(ImageModule &dm, const CommandLine &line)
{
    const QString &verb = line.verb;
    const QStringList &args = line.operands;
    if (verb == QLatin1String("help")) {
        if (!args.isEmpty())
            return UsageError(CliText("CliHelpArgs", "help takes no arguments"));
        out() << Usage;
        return Exit::Ok;
    }
    // Resets the image before dispatch, so new without --band and every reading verb start from
    // the same image.
    dm.Image = dm.StartImage();
    LoadDefaults(dm.Image);

    if (verb == QLatin1String("new"))
        return verbNew(dm, line);
    if (verb == QLatin1String("info"))
        return verbInfo(dm, args);
    if (verb == QLatin1String("channels"))
        return verbChannels(dm, args);
    if (verb == QLatin1String("options"))
        return verbOptions(dm, args);
    if (verb == QLatin1String("set"))
        return verbSet(dm, args);
    if (verb == QLatin1String("print"))
        return RunPrintVerb(args, dm);
    if (verb == QLatin1String("log-report"))
        return RunLogReportVerb(line, dm);
    // A negative result means the verb is not one of the CSV verbs, and dispatch goes on; zero or
    // more is that verb's exit status.
    if (const int rc = RunCsvVerb(verb, args, dm); rc >= 0)
        return rc;
    // Same convention as the CSV verbs: a negative result means the name is no radio verb.
    if (const int rc = RunRadioVerb(line, dm); rc >= 0)
        return rc;
    // Reached only when no handler claimed the verb.
    return UsageError(CliText("CliUnknownVerb", "unknown verb \"%1\"").arg(verb));
}

// The files whose bytes standard output and standard error must not reach:
// those the verb names, and the programming log a write appends to.
QStringList filesOfVerb(const CommandLine &line)
{
    // Starts from the verb's file operands.
    QStringList files = FileOperands(line);
    const bool logs = line.verb == QLatin1String("write") || line.verb == QLatin1String("log-report");
    // The default log path is added only for write and log-report, and only when neither --log nor
    // --no-log is given.
    if (logs && !line.has("--log") && !line.has("--no-log"))
        files << ProgrammingLog::DefaultPath();
    return files;
}

} // namespace

// The order of steps matters. First the standard streams are guarded and SIGPIPE is ignored. The
// arguments are then parsed once to pick the application type, and the settings and texts are
// loaded. After that the arguments are parsed again, --language is applied, and the standard
// streams are refused if they point at a file the verb uses. Only then are help and version
// answered, warnings printed, usage errors returned and the verb run.
int main(int argc, char *argv[])
{
    // Before anything is opened: a closed standard stream must not become
    // the next file opened.
    GuardStandardStreams();
    // A reader that went away (a closed pipe) is a write error to report, not
    // a signal that ends the tool without a word.
    std::signal(SIGPIPE, SIG_IGN);
    // Only the printouts need the windows; they render off screen when there is no display.
    QStringList rawArgs;
    // This first parse uses locally decoded arguments before any application exists. Only its
    // help, version and verb fields are read, to choose between a GUI and a console application.
    for (int i = 1; i < argc; ++i)
        rawArgs << QString::fromLocal8Bit(argv[i]);
    const CommandLine first = ParseCommandLine(rawArgs);
    // --help or --version prints text only, so then even print and log-report need no windows.
    const bool printing = !first.help && !first.version
        && (first.verb == QLatin1String("print") || first.verb == QLatin1String("log-report"));
    // Offscreen rendering is forced only when neither an X11 nor a Wayland display is named in the
    // environment.
    if (printing && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (printing) // the off-screen windows' chatter is no message for the user
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &msg) {
            if (type == QtCriticalMsg || type == QtFatalMsg)
                printError(msg);
        });
    // Only print and log-report get a QGuiApplication; every other verb runs without the windows.
    std::unique_ptr<QCoreApplication> app(
        printing ? new QGuiApplication(argc, argv) : new QCoreApplication(argc, argv));
    QCoreApplication::setApplicationName(QStringLiteral("tl5960s"));
    // Not QCoreApplication::arguments(): a file name that is no UTF-8 must reach the file as it was typed.
    const QStringList args = DecodeArguments(argc, argv);

    // The program folder comes from the executable's directory. dm.Session.AppFolder, used below
    // to find the language file, comes from dm.
    ImageModule dm(Settings::ProgramFolder(QCoreApplication::applicationDirPath()));
    // Messages in the settings file's language unless --language names another.
    dm.LoadSettingsAndTexts();
    SetCliTexts(&dm.Texts);
    // The decoded arguments are parsed again; this is the parse the rest of main acts on.
    CommandLine line = ParseCommandLine(args);
    QString languageError;
    if (line.has("--language")) {
        const QString name = line.value("--language");
        // Without its file every message and the printout would silently be English.
        const QString file = dm.Session.AppFolder + name + QStringLiteral(".Ini");
        // The file looked for is AppFolder + NAME + ".Ini"; "--language French" looks for
        // French.Ini there. When it is missing, the error is held back and reported after any
        // parse error.
        if (!QFileInfo(file).isFile()) {
            languageError = CliText("CliNoLanguageFile", "no language file %1").arg(QDir::toNativeSeparators(file));
        } else {
            dm.Session.LanguageName = name;
            // The language is switched only after the file is found, so a bad name leaves the
            // settings file's language in place.
            dm.Session.LanguageIndex = 1; // a named language translates every window of the printout
            dm.LoadTexts(dm.Session.LanguageName);
            // The arguments are parsed a third time so that any usage error is worded in the newly
            // loaded language.
            line = ParseCommandLine(args); // its faults in that language
        }
    }
    // Before any output: standard output or error may be one of the verb's
    // files (a help text appended to a data file would spoil it as much).
    if (const int rc = RefuseStandardStreamsOnto(line.verb, filesOfVerb(line)))
        return rc;
    // --help and --version anywhere before "--": nothing else is done.
    if (line.help) {
        // Help goes through FinishOutput, so a closed or full standard output still changes the
        // exit status.
        out() << Usage;
        return FinishOutput(Exit::Ok);
    }
    if (line.version) {
        // Prints the version line followed by the licence notice.
        out() << "tl5960s-cli " << TL5960S_VERSION << '\n' << TL5960S_LICENCE_NOTICE;
        return FinishOutput(Exit::Ok);
    }
    // An unusable settings or language file is said once, and the verb goes on with the defaults.
    for (const QString &warning : { dm.SettingsWarning(), dm.LanguageWarning() })
        if (!warning.isEmpty())
            printError(CliText("CliWarning", "tl5960s-cli: warning: %1").arg(warning));
    // Errors are checked in this order: the command line's own error, then the missing language
    // file, a missing verb, an unknown verb, and an option the verb does not take. Warnings about
    // settings or language files have already been printed by this point.
    if (!line.error.isEmpty())
        return UsageError(line.error);
    if (!languageError.isEmpty())
        return UsageError(languageError);
    if (line.verb.isEmpty())
        return UsageError(CliText("CliNoVerb", "no verb given"));
    // Rejects an unknown verb here, before OptionNotTaken runs.
    if (!IsKnownVerb(line.verb))
        return UsageError(CliText("CliUnknownVerb", "unknown verb \"%1\"").arg(line.verb));
    if (const QString why = OptionNotTaken(line); !why.isEmpty())
        return UsageError(why);
    // FinishOutput receives the verb's status, so a failed write to standard output is counted
    // even when the verb itself succeeded.
    return FinishOutput(runVerb(dm, line));
}
