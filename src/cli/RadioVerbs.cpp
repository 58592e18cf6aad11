#include "cli/RadioVerbs.h"
#include "core/session/DataModule.h"
#include "cli/CliCommon.h"
#include "core/image/DataFile.h"
#include "core/image/Defaults.h"
#include "core/image/ImageDiff.h"
#include "core/link/LinkSession.h"
#include "core/link/Ports.h"
#include "core/link/TransferJob.h"
#include "core/models/MacType.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSerialPortInfo>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace
{

int usage(const QString &why)
{
    printError(QStringLiteral("tl5960s-cli: %1 (see tl5960s-cli --help)").arg(why));
    return Exit::Usage;
}

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

int verbPorts()
{
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        const QString alias = PortAlias(info.systemLocation());
        QString ids;
        if (info.hasVendorIdentifier() && info.hasProductIdentifier())
            ids = QStringLiteral("%1:%2")
                      .arg(info.vendorIdentifier(), 4, 16, QLatin1Char('0'))
                      .arg(info.productIdentifier(), 4, 16, QLatin1Char('0'));
        const QString description
            = QStringList { info.manufacturer(), info.description() }.join(QLatin1Char(' ')).trimmed();
        out() << (alias.isEmpty() ? QStringLiteral("-") : alias) << '\t' << info.systemLocation() << '\t' << description
              << '\t' << ids << '\n';
    }
    out().flush();
    return Exit::Ok;
}

// The options of the radio verbs, taken out of the arguments.
struct Options {
    QStringList ports;
    QString backupDir;
    bool force = false;
    bool noBackup = false;
    bool noVerify = false;
    QString error; // a malformed option
};

Options takeOptions(QStringList &args)
{
    Options o;
    for (int i = 0; i < args.size();) {
        const QString &a = args[i];
        auto value = [&](QString &into) {
            if (i + 1 >= args.size()) {
                o.error = QStringLiteral("%1 needs a value").arg(a);
                args.removeAt(i);
                return;
            }
            into = args[i + 1];
            args.remove(i, 2);
        };
        if (a == QLatin1String("--port")) {
            QString port;
            value(port);
            if (!port.isEmpty())
                o.ports << port;
        } else if (a == QLatin1String("--backup-dir")) {
            value(o.backupDir);
        } else if (a == QLatin1String("--force")) {
            o.force = true;
            args.removeAt(i);
        } else if (a == QLatin1String("--no-backup")) {
            o.noBackup = true;
            args.removeAt(i);
        } else if (a == QLatin1String("--no-verify")) {
            o.noVerify = true;
            args.removeAt(i);
        } else {
            ++i;
        }
    }
    return o;
}

// One radio's transfer: its own copy of the working state, prompter, job and port.
struct Radio {
    QString port;
    TALL all;
    CliPrompter prompt;
    std::unique_ptr<Link::Job> job;
    std::unique_ptr<Link::Session> session;
    QElapsedTimer clock;
    bool finished = false;

    Radio(const QString &p, const TALL &like, bool force, bool several)
        : port(p)
        , all(like)
        , prompt(force, several ? p : QString(),
              force ? QString() : QStringLiteral("tl5960s-cli: --force answers Yes to this question."))
    {
    }
};

const char *stepLabel(int step)
{
    switch (step) {
    case Link::Job::BackupStep: return "Backing up";
    case Link::Job::WriteStep: return "Writing";
    case Link::Job::VerifyStep: return "Checking";
    default: return "Reading";
    }
}

// Runs every radio's job at once in one event loop; ended is told of each
// radio as its job ends.
void runAll(
    std::vector<std::unique_ptr<Radio>> &radios, const TLanguage &texts, const std::function<void(Radio &)> &ended)
{
    QEventLoop loop;
    int running = 0;
    const bool several = radios.size() > 1;
    auto end = [&](Radio &r) {
        if (r.finished)
            return;
        r.finished = true;
        ended(r);
        if (--running == 0)
            loop.quit();
    };
    for (auto &rp : radios) {
        Radio &r = *rp;
        r.session = std::make_unique<Link::Session>(*r.job, r.prompt, texts);
        QObject::connect(r.session.get(), &Link::Session::finished, &loop, [&end, &r](bool) { end(r); });
        QObject::connect(r.session.get(), &Link::Session::closeRequested, &loop, [&end, &r] { end(r); });
        if (!several) {
            auto step = std::make_shared<int>(Link::Job::ReadStep);
            QObject::connect(r.session.get(), &Link::Session::stepChanged, &loop, [step](int value) { *step = value; });
            QObject::connect(r.session.get(), &Link::Session::progressChanged, &loop, [step](int value) {
                if (value > 0)
                    printProgress(stepLabel(*step), value, Link::ProgressMaximum);
            });
        }
        ++running;
    }
    for (auto &rp : radios) {
        Radio &r = *rp;
        r.clock.start();
        if (r.session->open(PortDevice(r.port)))
            r.session->ok();
        else
            end(r);
    }
    if (running > 0)
        loop.exec();
    for (auto &rp : radios)
        rp->session->close();
}

// The status a radio's job ended with.
int statusOf(const Link::Job &job)
{
    switch (job.outcome()) {
    case Link::Job::Done: return Exit::Ok;
    case Link::Job::Mismatch: return Exit::Mismatch;
    case Link::Job::BackupFailed: return Exit::File;
    default: return Exit::Link;
    }
}

Link::Job::Saver saverFor(const TALL &like, const QString &folder)
{
    const QString dir = Backup::FolderOr(folder);
    return [&like, dir](const QByteArray &memory) { return Backup::Save(like, memory, dir); };
}

DiffNames diffNames(DataModule &dm)
{
    return DiffNames::Load(dm.All.AppFolder, QString(), dm.Texts);
}

int verbRead(QStringList args, DataModule &dm)
{
    const Options o = takeOptions(args);
    if (!o.error.isEmpty())
        return usage(o.error);
    if (o.ports.size() != 1 || args.size() != 1 || o.force || o.noVerify)
        return usage(QStringLiteral("read takes --port PORT, one output file, maybe --no-backup or --backup-dir DIR"));
    const DiffNames names = diffNames(dm);
    std::vector<std::unique_ptr<Radio>> radios;
    radios.push_back(std::make_unique<Radio>(o.ports[0], dm.All, false, false));
    Radio &r = *radios[0];
    r.job = std::make_unique<Link::Job>(
        Link::Job::Read, r.all, dm.Texts, names, o.noBackup ? Link::Job::Saver() : saverFor(r.all, o.backupDir));
    runAll(radios, dm.Texts, [](Radio &) {});
    endProgress();
    if (r.job->outcome() != Link::Job::Done)
        return Exit::Link;
    if (!r.job->backupPath().isEmpty())
        out() << "Copy: " << QDir::toNativeSeparators(r.job->backupPath()) << '\n';
    out().flush();
    const FileResult saved = WriteDataFile(r.all, args[0]);
    if (saved.ok())
        return Exit::Ok;
    printError(QStringLiteral("tl5960s-cli: cannot save %1").arg(DescribeFileResult(saved, args[0], dm.Texts)));
    return Exit::File;
}

int verbWrite(QStringList args, DataModule &dm)
{
    const Options o = takeOptions(args);
    if (!o.error.isEmpty())
        return usage(o.error);
    if (o.ports.isEmpty() || args.size() != 1)
        return usage(QStringLiteral("write takes --port PORT (once for each radio) and one data file"));
    const FileResult r = ReadDataFile(dm.All, args[0]);
    if (!r.ok()) {
        printError(QStringLiteral("tl5960s-cli: cannot use %1").arg(DescribeFileResult(r, args[0], dm.Texts)));
        return Exit::File;
    }
    const DiffNames names = diffNames(dm);
    const bool several = o.ports.size() > 1;
    std::vector<std::unique_ptr<Radio>> radios;
    for (const QString &port : o.ports) {
        auto radio = std::make_unique<Radio>(port, dm.All, o.force, several);
        radio->job = std::make_unique<Link::Job>(Link::Job::Write, radio->all, dm.Texts, names,
            o.noBackup ? Link::Job::Saver() : saverFor(radio->all, o.backupDir));
        radio->job->setBackup(!o.noBackup);
        radio->job->setVerify(!o.noVerify);
        radios.push_back(std::move(radio));
    }
    int status = Exit::Ok;
    runAll(radios, dm.Texts, [&](Radio &radio) {
        const Link::Job &job = *radio.job;
        const int s = statusOf(job);
        status = std::max(status, s);
        const char *result = "failed";
        switch (job.outcome()) {
        case Link::Job::Done: result = o.noVerify ? "written" : "written and checked"; break;
        case Link::Job::Mismatch: result = "written, but the radio differs"; break;
        case Link::Job::BackupFailed: result = "not written: no backup"; break;
        default: break;
        }
        const TMacType *model = job.radioModel();
        endProgress();
        if (!job.backupPath().isEmpty())
            out() << radio.port << "\tbackup\t" << QDir::toNativeSeparators(job.backupPath()) << '\n';
        out() << radio.port << '\t' << (model ? model->Name : QStringLiteral("-")) << '\t' << result << '\t'
              << QString::number(radio.clock.elapsed() / 1000.0, 'f', 1) << " s\n";
        out().flush();
    });
    return status;
}

// The file as a write would put it into the radio: the identification
// rewritten from the file's model and band.
QByteArray memoryToWrite(TALL &file)
{
    WriteIdentification(file);
    return RadioMemoryOf(file.RadioImage.data());
}

int verbVerify(QStringList args, DataModule &dm)
{
    const Options o = takeOptions(args);
    if (!o.error.isEmpty())
        return usage(o.error);
    if (o.ports.size() != 1 || args.size() != 1 || o.force || o.noVerify || o.noBackup || !o.backupDir.isEmpty())
        return usage(QStringLiteral("verify takes --port PORT and one data file"));
    TALL file = dm.All;
    const FileResult r = ReadDataFile(file, args[0]);
    if (!r.ok()) {
        printError(QStringLiteral("tl5960s-cli: cannot use %1").arg(DescribeFileResult(r, args[0], dm.Texts)));
        return Exit::File;
    }
    const DiffNames names = diffNames(dm);
    std::vector<std::unique_ptr<Radio>> radios;
    radios.push_back(std::make_unique<Radio>(o.ports[0], dm.All, false, false));
    Radio &radio = *radios[0];
    radio.job = std::make_unique<Link::Job>(Link::Job::Capture, radio.all, dm.Texts, names);
    runAll(radios, dm.Texts, [](Radio &) {});
    endProgress();
    if (radio.job->outcome() != Link::Job::Done)
        return Exit::Link;
    // Every write stamps its own time, so the time tells nothing about the data.
    const auto diffs
        = DiffMemories(memoryToWrite(file), radio.job->memory(), dm.Bands, names, DiffOption::IgnoreWriteTime);
    out() << DiffReport(diffs, names) << '\n';
    out().flush();
    return diffs.isEmpty() ? Exit::Ok : Exit::Mismatch;
}

int verbDiff(const QStringList &args, DataModule &dm)
{
    if (args.size() != 2)
        return usage(QStringLiteral("diff takes two data files"));
    TALL a = dm.All, b = dm.All;
    for (const auto &[all, path] : { std::pair<TALL *, QString> { &a, args[0] }, { &b, args[1] } }) {
        const FileResult r = ReadDataFile(*all, path);
        if (!r.ok()) {
            printError(QStringLiteral("tl5960s-cli: cannot use %1").arg(DescribeFileResult(r, path, dm.Texts)));
            return Exit::File;
        }
    }
    const DiffNames names = diffNames(dm);
    const auto diffs
        = DiffMemories(RadioMemoryOf(a.RadioImage.data()), RadioMemoryOf(b.RadioImage.data()), dm.Bands, names);
    out() << DiffReport(diffs, names) << '\n';
    out().flush();
    return diffs.isEmpty() ? Exit::Ok : Exit::Different;
}

} // namespace

int RunRadioVerb(const QString &verb, const QStringList &args, DataModule &dm)
{
    if (verb == QLatin1String("ports"))
        return args.isEmpty() ? verbPorts() : usage(QStringLiteral("ports takes no arguments"));
    if (verb == QLatin1String("read"))
        return verbRead(args, dm);
    if (verb == QLatin1String("write"))
        return verbWrite(args, dm);
    if (verb == QLatin1String("verify"))
        return verbVerify(args, dm);
    if (verb == QLatin1String("diff"))
        return verbDiff(args, dm);
    return -1;
}
