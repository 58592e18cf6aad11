// tl5960s-cli: data files without the windows, for scripts and fleet preparation.

#include "cli/CliCommon.h"
#include "cli/CliOptions.h"
#include "cli/VerbTable.h"
#include "core/files/SafeFile.h"
#include "core/fleet/ProgrammingLog.h"
#include "core/image/Defaults.h"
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

int runVerb(ImageModule &dm, const CommandLine &line, const Verb &verb)
{
    dm.Image = dm.StartImage();
    LoadDefaults(dm.Image);
    return verb.run(line, dm);
}

// The files whose bytes standard output and standard error must not reach:
// those the verb names, and the programming log a write appends to.
QStringList filesOfVerb(const CommandLine &line)
{
    QStringList files = FileOperands(line);
    const Verb *verb = FindVerb(line.verb);
    const bool logs = verb && TakesOption(*verb, QStringLiteral("--log"));
    if (logs && !line.has("--log") && !line.has("--no-log"))
        files << ProgrammingLog::DefaultPath();
    return files;
}

} // namespace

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
    for (int i = 1; i < argc; ++i)
        rawArgs << QString::fromLocal8Bit(argv[i]);
    const CommandLine first = ParseCommandLine(rawArgs);
    const Verb *firstVerb = FindVerb(first.verb);
    const bool printing = !first.help && !first.version && firstVerb && (firstVerb->traits & Printout);
    if (printing && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (printing) // the off-screen windows' chatter is no message for the user
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &msg) {
            if (type == QtCriticalMsg || type == QtFatalMsg)
                printError(msg);
        });
    std::unique_ptr<QCoreApplication> app(
        printing ? new QGuiApplication(argc, argv) : new QCoreApplication(argc, argv));
    QCoreApplication::setApplicationName(QStringLiteral("tl5960s"));
    // Not QCoreApplication::arguments(): a file name that is no UTF-8 must reach the file as it was typed.
    const QStringList args = DecodeArguments(argc, argv);

    ImageModule dm(Settings::ProgramFolder(QCoreApplication::applicationDirPath()));
    // Messages in the settings file's language unless --language names another.
    dm.LoadSettingsAndTexts();
    SetCliTexts(&dm.Texts);
    CommandLine line = ParseCommandLine(args);
    QString languageError;
    if (line.has("--language")) {
        const QString name = line.value("--language");
        // Without its file every message and the printout would silently be English.
        const QString file = dm.Session.AppFolder + name + QStringLiteral(".Ini");
        if (!QFileInfo(file).isFile()) {
            languageError = CliText("CliNoLanguageFile", "no language file %1").arg(QDir::toNativeSeparators(file));
        } else {
            dm.Session.LanguageName = name;
            dm.Session.LanguageIndex = 1; // a named language translates every window of the printout
            dm.LoadTexts(dm.Session.LanguageName);
            line = ParseCommandLine(args); // its faults in that language
        }
    }
    // Before any output: standard output or error may be one of the verb's
    // files (a help text appended to a data file would spoil it as much).
    if (const int rc = RefuseStandardStreamsOnto(line.verb, filesOfVerb(line)))
        return rc;
    // --help and --version anywhere before "--": nothing else is done.
    if (line.help) {
        out() << UsageText();
        return FinishOutput(Exit::Ok);
    }
    if (line.version) {
        out() << "tl5960s-cli " << TL5960S_VERSION << '\n' << TL5960S_LICENCE_NOTICE;
        return FinishOutput(Exit::Ok);
    }
    // An unusable settings or language file is said once, and the verb goes on with the defaults.
    for (const QString &warning : { dm.SettingsWarning(), dm.LanguageWarning() })
        if (!warning.isEmpty())
            printError(CliText("CliWarning", "tl5960s-cli: warning: %1").arg(warning));
    if (!line.error.isEmpty())
        return UsageError(line.error);
    if (!languageError.isEmpty())
        return UsageError(languageError);
    if (line.verb.isEmpty())
        return UsageError(CliText("CliNoVerb", "no verb given"));
    const Verb *verb = FindVerb(line.verb);
    if (!verb)
        return UsageError(
            CliText("CliUnknownVerb", "unknown verb \"%1\"; the verbs are: %2").arg(line.verb, VerbNames()));
    if (const QString why = OptionNotTaken(line); !why.isEmpty())
        return UsageError(why);
    return FinishOutput(runVerb(dm, line, *verb));
}
