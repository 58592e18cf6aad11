/*
 * Carries out the verbs that talk to radios over serial ports: ports, read, write and verify, plus
 * diff, which compares two files. read and verify build a Link::Job for one Radio and drive it
 * through runJob, which runs a Link::Session in a local event loop with signal handling. write
 * hands a Fleet::Plan to a Fleet::Run and follows its signals in its own loop. It prints one line
 * per radio on standard output and progress and notices on standard error. A stopping signal turns
 * into Exit::Signal plus the signal's number.
 */
#include "cli/RadioVerbs.h"
#include "cli/CliCommon.h"
#include "cli/CliOptions.h"
#include "core/files/SafeFile.h"
#include "core/fleet/FleetRun.h"
#include "core/fleet/SerialNumber.h"
#include "core/fleet/SerialSeries.h"
#include "core/image/DataFile.h"
#include "core/image/Defaults.h"
#include "core/image/ImageDiff.h"
#include "core/link/Interruption.h"
#include "core/link/LinkSession.h"
#include "core/link/Ports.h"
#include "core/link/TransferJob.h"
#include "core/models/Catalogue.h"
#include "core/session/DataModule.h"
#include "core/session/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSerialPortInfo>
#include <QSocketNotifier>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>

// Prints one tab-separated line per port: alias or "-", system location, manufacturer and
// description, and the vendor:product ids.
int VerbPorts(const CommandLine &line, ImageModule &)
{
    if (!line.operands.isEmpty())
        return UsageError(CliText("CliPortsArgs", "ports takes no arguments"));
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        const QString alias = PortAlias(info.systemLocation());
        QString ids;
        // Ids are printed only when both are known, as four hex digits each, such as 0abc:0012;
        // otherwise the last column is empty.
        if (info.hasVendorIdentifier() && info.hasProductIdentifier())
            ids = QStringLiteral("%1:%2")
                      .arg(info.vendorIdentifier(), 4, 16, QLatin1Char('0'))
                      .arg(info.productIdentifier(), 4, 16, QLatin1Char('0'));
        // Joining and trimming drops the outer space when either part is empty.
        const QString description
            = QStringList { info.manufacturer(), info.description() }.join(QLatin1Char(' ')).trimmed();
        out() << (alias.isEmpty() ? QStringLiteral("-") : alias) << '\t' << info.systemLocation() << '\t' << description
              << '\t' << ids << '\n';
    }
    return Exit::Ok;
}

namespace
{

// The options of the radio verbs, as the command line gave them (which verb
// takes which, CliOptions.cpp says).
struct Options {
    QStringList ports;
    QString backupDir;
    bool force = false;
    bool noBackup = false;
    bool noVerify = false;
    // write only
    QString serial; // keep, file or from:START; empty: the default
    // --line: the plan runs in Fleet::Mode::Line and counts as several radios even on one port.
    bool line = false;
    QString count; // --count N
    QString log; // --log FILE
    bool noLog = false;
};

Options optionsOf(const CommandLine &line)
{
    Options o;
    // Empty --port values are dropped, so they do not count toward the ports a verb requires.
    for (const QString &port : line.values("--port"))
        if (!port.isEmpty())
            o.ports << port;
    o.backupDir = line.value("--backup-dir");
    o.force = line.has("--force");
    o.noBackup = line.has("--no-backup");
    o.noVerify = line.has("--no-verify");
    o.serial = line.value("--serial");
    o.line = line.has("--line");
    o.count = line.value("--count");
    o.log = line.value("--log");
    o.noLog = line.has("--no-log");
    return o;
}

// A read of one radio: its own copy of the image, prompter and job.
struct Radio {
    QString port;
    // all is a copy of the image given, so the job works on this radio's own image and not the
    // shared one.
    RadioImage all;
    CliPrompter prompt;
    // Set by the verb after construction; runJob dereferences it, so it must exist before that
    // call.
    std::unique_ptr<Link::Job> job;

    Radio(const QString &p, const RadioImage &like)
        : port(p)
        , all(like)
    {
    }
};

// Any other step value, ReadStep included, is labelled Reading.
QString stepLabel(int step)
{
    switch (step) {
    case Link::Job::BackupStep: return CliText("CliStepBackup", "Backing up");
    case Link::Job::WriteStep: return CliText("CliStepWrite", "Writing");
    case Link::Job::VerifyStep: return CliText("CliStepVerify", "Checking");
    default: return CliText("CliStepRead", "Reading");
    }
}

// Runs the radio's job in an event loop, its progress on standard error.
// Returns the signal that stopped it, or 0.
int runJob(Radio &r, const LanguageTexts &texts)
{
    QEventLoop loop;
    bool ended = false;
    int stoppedBy = 0;
    Link::Session session(*r.job, r.prompt, texts);
    auto end = [&] {
        ended = true;
        loop.quit();
    };
    // Both finishing and a close request end the loop.
    QObject::connect(&session, &Link::Session::finished, &loop, end);
    QObject::connect(&session, &Link::Session::closeRequested, &loop, end);
    int step = Link::Job::ReadStep;
    QObject::connect(&session, &Link::Session::stepChanged, &loop, [&step](int value) { step = value; });
    // Progress of zero prints nothing; other values are shown against Link::ProgressMaximum under
    // the last step reported.
    QObject::connect(&session, &Link::Session::progressChanged, &loop, [&step](int value) {
        if (value > 0)
            printProgress(stepLabel(step), value, Link::ProgressMaximum);
    });
    Interruption interruption([&](int signal) {
        stoppedBy = signal;
        // Lets the radio go before the port closes.
        session.cancel();
        printError(CliText("CliInterrupted", "tl5960s-cli: interrupted"));
        end();
    });
    if (session.open(PortDevice(r.port)))
        session.ok();
    // end() may already have run during open or ok; a quit before exec would be lost and the loop
    // would wait forever, so ended skips it.
    if (!ended)
        loop.exec();
    interruption.deliverPending();
    session.close();
    // 0 means the job ran to its own end; its outcome is then read from the job.
    return stoppedBy;
}

Link::Job::Saver saverFor(const RadioImage &like, const QString &folder)
{
    const QString dir = Backup::FolderOr(folder);
    // The lambda keeps a reference to like, so like must outlive the job; dir is resolved once
    // here through Backup::FolderOr.
    return [&like, dir](const QByteArray &memory) { return Backup::Save(like, memory, dir); };
}

} // namespace

int VerbRead(const CommandLine &line, ImageModule &dm)
{
    const Options o = optionsOf(line);
    const QStringList &args = line.operands;
    // Exactly one port and one output file.
    if (o.ports.size() != 1 || args.size() != 1)
        return UsageError(
            CliText("CliReadArgs", "read takes --port PORT, one output file, maybe --no-backup or --backup-dir DIR"));
    if (const int rc = CheckFileArguments(QStringLiteral("read"), {}, args))
        return rc;
    const DiffNames names = dm.Names();
    Radio r(o.ports[0], dm.Image);
    // --no-backup passes an empty Saver; otherwise backups go to --backup-dir or the folder
    // Backup::FolderOr picks.
    r.job = std::make_unique<Link::Job>(
        Link::Job::Read, r.all, dm.Texts, names, o.noBackup ? Link::Job::Saver() : saverFor(r.all, o.backupDir));
    // A signal gives Exit::Signal plus its number, so SIGINT (2) gives Exit::Signal + 2, and
    // nothing is saved.
    if (const int signal = runJob(r, dm.Texts))
        return Exit::Signal + signal;
    endProgress();
    if (r.job->outcome() != Link::Job::Done)
        return Exit::Link;
    // An empty backupPath after a finished job means no copy was made.
    const bool copied = !r.job->backupPath().isEmpty();
    if (copied)
        out() << "Copy: " << QDir::toNativeSeparators(r.job->backupPath()) << '\n';
    if (const int rc = SaveDataFileOrSay(r.all, args[0], dm.Texts))
        return rc;
    // The file holds the radio, but the copy the user counts on is missing
    // (the job has said why): not a plain success for a script.
    return copied || o.noBackup ? Exit::Ok : Exit::File;
}

namespace
{

// The same port named twice (also as COM1 and its device, or through a link)
// would be written twice at once.
int checkPorts(const QStringList &ports)
{
    // Compares every pair once, j below i, after resolving both names through PortDevice; SameFile
    // catches two paths to one device.
    for (int i = 0; i < ports.size(); ++i)
        for (int j = 0; j < i; ++j) {
            const QString a = PortDevice(ports[i]), b = PortDevice(ports[j]);
            if (a == b || SameFile(a, b))
                return UsageError(CliText("CliSamePort", "the port %1 is given twice (as %2)").arg(ports[i], ports[j]));
        }
    return Exit::Ok;
}

// The result column of write's line per radio; English, for scripts.
const char *resultWord(const Fleet::Row &row, const ProgrammingLog::Entry &entry, bool verified)
{
    // Done and Refused decide alone; any other state falls through to the check and backup
    // results.
    switch (row.state) {
    // Only "written" when --no-verify was given or the row is marked unchecked.
    case Fleet::State::Done: return verified && !row.unchecked ? "written and checked" : "written";
    case Fleet::State::Refused: return "not written: other model";
    default: break;
    }
    if (row.checkFailed)
        return row.differs ? "written, but the radio differs" : "written, check failed";
    if (entry.result == QLatin1String(ProgrammingLog::Result::NoBackup))
        return "not written: no backup";
    return "failed";
}

// The status a radio ended with.
int statusOf(const Fleet::Row &row, const ProgrammingLog::Entry &entry)
{
    // The order sets precedence: a failed check is Mismatch if the radio differs, else Link;
    // refusal, file problem or missing backup is File; the rest is Link.
    if (row.state == Fleet::State::Done)
        return Exit::Ok;
    if (row.checkFailed)
        return row.differs ? Exit::Mismatch : Exit::Link;
    if (row.state == Fleet::State::Refused || row.fileProblem
        || entry.result == QLatin1String(ProgrammingLog::Result::NoBackup))
        return Exit::File;
    return Exit::Link;
}

// --serial keep|file|from:START into the plan; false with a usage error's text.
bool takeSerialOption(const QString &text, bool several, Fleet::Plan &plan, const QString &appFolder, QString *error)
{
    if (text.isEmpty()) {
        // Several radios keep their own; one radio gets the file's, unless the file has none.
        plan.serial = several ? Fleet::SerialChoice::Keep : Fleet::SerialChoice::FileOrOwn;
        return true;
    }
    // keep and file match exactly, with no letter-case folding.
    if (text == QLatin1String("keep") || text == QLatin1String("file")) {
        plan.serial = text == QLatin1String("keep") ? Fleet::SerialChoice::Keep : Fleet::SerialChoice::File;
        return true;
    }
    if (!text.startsWith(QLatin1String("from:"))) {
        *error = CliText("CliSerialArg", "--serial takes keep, file or from:START (such as from:A0001)");
        return false;
    }
    // Drops the five letters of "from:", so from:A0001 starts at A0001.
    const QString start = text.mid(5);
    if (SerialNumber::CheckStart(start) != SerialNumber::StartProblem::None) {
        *error = CliText("CliSerialStart",
            "the serial numbers cannot start at \"%1\": use up to 16 letters and "
            "digits ending in a digit, such as A0001")
                     .arg(start);
        return false;
    }
    // Only numbering touches the series: its path and the stored next number come from the app
    // folder.
    plan.serial = Fleet::SerialChoice::Numbered;
    plan.firstSerial = start;
    plan.seriesPath = SerialSeries::DefaultPath(appFolder);
    plan.seriesOldNext = LoadNextSerial(appFolder);
    return true;
}

} // namespace

int VerbWrite(const CommandLine &line, ImageModule &dm)
{
    const Options o = optionsOf(line);
    const QStringList &args = line.operands;
    if (o.ports.isEmpty() || args.size() != 1)
        return UsageError(CliText("CliWriteArgs", "write takes --port PORT (once for each radio) and one data file"));
    if (o.noLog && !o.log.isEmpty())
        return UsageError(CliText("CliLogArgs", "--log and --no-log exclude each other"));
    int count = 0;
    // --count needs a whole number of at least 1 and --line; without --count, count stays 0.
    if (!o.count.isEmpty()) {
        bool ok = false;
        count = o.count.toInt(&ok);
        if (!ok || count < 1 || !o.line)
            return UsageError(CliText("CliCountArg", "--count takes a number of radios from 1, with --line"));
    }
    // One port with --line still counts as several, so serials default to keep and no per-step
    // progress is printed.
    const bool several = o.ports.size() > 1 || o.line;
    Fleet::Plan plan;
    QString why;
    if (!takeSerialOption(o.serial, several, plan, dm.Session.AppFolder, &why))
        return UsageError(why);
    // Duplicate ports are refused before the data file is read.
    if (const int rc = checkPorts(o.ports))
        return rc;
    // A named log file is checked as an output next to the data file as input.
    if (const int rc
        = CheckFileArguments(QStringLiteral("write"), args, o.log.isEmpty() ? QStringList() : QStringList { o.log }))
        return rc;
    if (const int rc = ReadDataFileOrSay(dm.Image, args[0], dm.Texts))
        return rc;
    plan.mode = o.line ? Fleet::Mode::Line : Fleet::Mode::OneRound;
    plan.backup = !o.noBackup;
    plan.verify = !o.noVerify;
    plan.backupFolder = o.backupDir;
    plan.dataFile = args[0];
    // --no-log gives an empty log path; otherwise --log or the default path.
    plan.logPath = o.noLog ? QString() : o.log.isEmpty() ? ProgrammingLog::DefaultPath() : o.log;
    plan.count = count;
    // A line never stops to ask: a radio of the other model is refused unless --force.
    plan.askOtherModel = !o.line || o.force;

    Fleet::Run run(dm.Image, dm.Texts, dm.Names(), plan);
    std::vector<std::unique_ptr<CliPrompter>> prompters;
    // Each port's prompter is owned by prompters for the whole run, since the run only gets the
    // raw pointer. The port name is passed only with several radios, and --force drops the hint.
    run.setPrompterFor([&](const QString &port) {
        prompters.push_back(std::make_unique<CliPrompter>(o.force, several ? port : QString(),
            o.force ? QString() : CliText("CliForceHint", "tl5960s-cli: --force answers Yes to this question.")));
        return prompters.back().get();
    });
    QEventLoop loop;
    int status = Exit::Ok;
    int stoppedBy = 0;
    QObject::connect(&run, &Fleet::Run::finished, &loop, &QEventLoop::quit);
    QObject::connect(&run, &Fleet::Run::problemFound, &loop, [](const QString &text) { printError(text); });
    QObject::connect(&run, &Fleet::Run::noticed, &loop, [](const QString &text) { printError(text); });
    // Step progress is printed only for one radio, the row's state chosen as the step label and
    // its progress counted against 100.
    if (!several)
        QObject::connect(&run, &Fleet::Run::rowChanged, &loop, [&run](int row) {
            const Fleet::Row &r = run.rows()[size_t(row)];
            if (r.busy && r.progress > 0)
                printProgress(stepLabel(r.state == Fleet::State::BackingUp ? Link::Job::BackupStep
                                      : r.state == Fleet::State::Checking  ? Link::Job::VerifyStep
                                                                           : Link::Job::WriteStep),
                    r.progress, 100);
        });
    // A line says, once for each change, what each port waits for.
    std::vector<QString> said(size_t(o.ports.size()));
    // said holds the last text printed for each row, sized by the number of ports.
    if (o.line)
        QObject::connect(&run, &Fleet::Run::rowChanged, &loop, [&run, &said](int row) {
            const Fleet::Row &r = run.rows()[size_t(row)];
            QString text;
            if (r.awaitingRemoval)
                text = r.note.isEmpty() ? CliText("CliTakeOff", "take the radio off") : r.note;
            else if (r.state == Fleet::State::Waiting || r.awaitingNext)
                text = CliText("CliWaitingNext", "waiting for the next radio");
            // A row with nothing to say, or the same text as last time, prints nothing.
            if (text.isEmpty() || text == said[size_t(row)])
                return;
            said[size_t(row)] = text;
            printError(r.port + QStringLiteral(": ") + text);
        });
    QObject::connect(&run, &Fleet::Run::radioEnded, &loop, [&](int row, const ProgrammingLog::Entry &entry) {
        const Fleet::Row &r = run.rows()[size_t(row)];
        // status keeps the highest code any radio ended with.
        status = std::max(status, statusOf(r, entry));
        endProgress();
        auto orDash = [](const QString &text) { return text.isEmpty() ? QStringLiteral("-") : text; };
        if (!r.backupPath.isEmpty())
            out() << r.port << "\tbackup\t" << QDir::toNativeSeparators(r.backupPath) << '\n';
        // Per radio: port, model, result word, seconds to one decimal (12345 ms gives 12.3 s),
        // serial before and after; empty values print as "-".
        out() << r.port << '\t' << orDash(r.model) << '\t' << resultWord(r, entry, !o.noVerify) << '\t'
              << QString::number(r.elapsedMs / 1000.0, 'f', 1) << " s\t" << orDash(r.serialBefore) << '\t'
              << orDash(r.serialAfter) << '\n';
        out().handOver();
    });
    Interruption interruption([&](int signal) {
        // A line ends with Ctrl+C: the radios being written finish first; a
        // second Ctrl+C, or SIGTERM, stops them at once.
        if (o.line && signal == SIGINT && !run.stopping()) {
            printError(CliText("CliLineStopping",
                "tl5960s-cli: no further radio is started; the radios being written finish (Ctrl+C again stops "
                "them now)"));
            run.stop();
            return;
        }
        // From here the stop is immediate: the notes are taken before stopNow, printed after it,
        // and the loop quits.
        stoppedBy = signal;
        const QStringList notes = run.interruptionNotes();
        // SIGINT counts as the user's stop, any other signal as the system's.
        run.stopNow(signal == SIGINT ? Fleet::StopCause::User : Fleet::StopCause::System);
        for (const QString &note : notes)
            printError(note);
        printError(CliText("CliInterrupted", "tl5960s-cli: interrupted"));
        loop.quit();
    });
    // A run that cannot start returns Exit::File after printing why.
    if (!run.start(o.ports, &why)) {
        printError(why);
        return Exit::File;
    }
    // The loop runs only while the run is running, so a run that ended during start does not
    // block.
    if (run.running())
        loop.exec();
    interruption.deliverPending();
    // A problem of the whole run raises the status to at least Exit::File.
    if (!run.problem().isEmpty())
        status = std::max(status, Exit::File);
    // A stopping signal overrides every radio's status.
    return stoppedBy ? Exit::Signal + stoppedBy : status;
}

namespace
{

// The file as a write would put it into the radio: the identification
// rewritten from the file's model and band.
QByteArray memoryToWrite(RadioImage &file)
{
    // Rewrites the identification inside file itself, so the caller's image is changed as well.
    WriteIdentification(file);
    return RadioMemoryOf(file.Bytes.data());
}

} // namespace

int VerbVerify(const CommandLine &line, ImageModule &dm)
{
    const Options o = optionsOf(line);
    const QStringList &args = line.operands;
    if (o.ports.size() != 1 || args.size() != 1)
        return UsageError(CliText("CliVerifyArgs", "verify takes --port PORT and one data file"));
    if (const int rc = CheckFileArguments(QStringLiteral("verify"), args, {}))
        return rc;
    // A copy of the module's image takes the file, so the shared image stays as it was.
    RadioImage file = dm.Image;
    if (const int rc = ReadDataFileOrSay(file, args[0], dm.Texts))
        return rc;
    const DiffNames names = dm.Names();
    // The radio is captured into its own copy; the Capture job is given no saver.
    Radio radio(o.ports[0], dm.Image);
    radio.job = std::make_unique<Link::Job>(Link::Job::Capture, radio.all, dm.Texts, names);
    if (const int signal = runJob(radio, dm.Texts))
        return Exit::Signal + signal;
    endProgress();
    if (radio.job->outcome() != Link::Job::Done)
        return Exit::Link;
    // Every write stamps its own time, so the time tells nothing about the data.
    const auto diffs
        = DiffMemories(memoryToWrite(file), radio.job->memory(), dm.Bands, names, DiffOption::IgnoreWriteTime);
    out() << DiffReport(diffs, names) << '\n';
    // Exit::Mismatch only when a difference other than the write time remains.
    return diffs.isEmpty() ? Exit::Ok : Exit::Mismatch;
}

int VerbDiff(const CommandLine &line, ImageModule &dm)
{
    const QStringList &args = line.operands;
    if (args.size() != 2)
        return UsageError(CliText("CliDiffArgs", "diff takes two data files"));
    if (const int rc = CheckFileArguments(QStringLiteral("diff"), args, {}))
        return rc;
    // Both start as copies of the module's image and are then filled by their reads.
    RadioImage a = dm.Image, b = dm.Image;
    // Reading stops at the first file that fails, returning its code.
    for (const auto &[all, path] : { std::pair<RadioImage *, QString> { &a, args[0] }, { &b, args[1] } })
        if (const int rc = ReadDataFileOrSay(*all, path, dm.Texts))
            return rc;
    const DiffNames names = dm.Names();
    // Unlike verify, the write time is compared here and no identification is rewritten.
    const auto diffs = DiffMemories(RadioMemoryOf(a.Bytes.data()), RadioMemoryOf(b.Bytes.data()), dm.Bands, names);
    out() << DiffReport(diffs, names) << '\n';
    // Exit::Different, not Mismatch, marks two files that differ.
    return diffs.isEmpty() ? Exit::Ok : Exit::Different;
}
