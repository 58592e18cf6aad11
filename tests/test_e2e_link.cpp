// Reads and writes through the command-line tool against the virtual radio,
// over a real pseudo-terminal: the program's and the radio's ends meet only on the wire.

#include "CoreFixture.h"
#include "ShortWaits.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <dirent.h>
#include <grp.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

struct Run {
    int code = -1;
    QString out, err;
};

// Backups and read copies of the tool land here, never in the user's own folder.
QString &dataHome()
{
    static QString folder;
    return folder;
}

// Runs the tool (CLI_PATH unless tool names another copy), as another user
// when asUser is given (through setpriv, from the root folder, which every
// user may enter).
Run runCli(const QStringList &args, int timeoutMs = 60000, const QString &asUser = QString(),
    const QString &tool = QStringLiteral(CLI_PATH), const QString &home = dataHome(),
    const QString &libraries = QString())
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), home);
    if (!libraries.isEmpty())
        env.insert(QStringLiteral("LD_LIBRARY_PATH"), libraries);
    p.setProcessEnvironment(env);
    if (asUser.isEmpty()) {
        p.start(tool, args);
    } else {
        p.setWorkingDirectory(QStringLiteral("/"));
        p.start(QStringLiteral("setpriv"),
            QStringList { "--reuid=" + asUser, "--regid=" + asUser, "--clear-groups", tool } + args);
    }
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(2000);
        return {};
    }
    return { p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError()) };
}

// A copy of the tool that another user can reach wherever the build lies
// (a build in /root, whose folder no other user may enter): the tool with
// what lies beside it (its language files and settings) and the libraries it
// loads from the build, in a temporary folder everyone may enter. why says
// what is missing when it cannot be made.
class ReachableTool
{
public:
    ReachableTool()
    {
        if (!m_dir.isValid()) {
            why = QStringLiteral("no temporary folder");
            return;
        }
        const QFileInfo tool(QStringLiteral(CLI_PATH));
        const QString bin = m_dir.filePath(QStringLiteral("bin"));
        // The tool and its resources (language files, settings, manuals), not the other programs there.
        if (!QDir().mkpath(bin) || !copyFolder(tool.absolutePath(), bin, {}, tool.fileName())) {
            why = QStringLiteral("cannot copy %1 into %2").arg(tool.absolutePath(), bin);
            return;
        }
        // The build's own shared libraries, when it makes any (BUILD_SHARED_LIBS):
        // the loader would look for them in the build, so they go into a
        // folder of the copy that LD_LIBRARY_PATH names.
        const QString build = QDir::cleanPath(tool.absolutePath() + QStringLiteral("/.."));
        QProcess ldd;
        ldd.start(QStringLiteral("ldd"), { tool.absoluteFilePath() });
        if (ldd.waitForFinished(20000)) {
            const QString lib = m_dir.filePath(QStringLiteral("lib"));
            for (const QString &line : QString::fromLocal8Bit(ldd.readAllStandardOutput()).split(QLatin1Char('\n'))) {
                // "\tlibtl5960core.so => /root/x/build/src/core/libtl5960core.so (0x...)"
                const QString from = line.section(QStringLiteral(" => "), 1).section(QLatin1Char(' '), 0, 0);
                if (!from.startsWith(build + QLatin1Char('/')))
                    continue;
                const QString to = lib + QLatin1Char('/') + QFileInfo(from).fileName();
                if (!QDir().mkpath(lib) || !QFile::copy(from, to)) {
                    why = QStringLiteral("cannot copy the library %1").arg(from);
                    return;
                }
                ::chmod(QFile::encodeName(to).constData(), 0755);
                libraries = lib;
            }
        }
        path = bin + QLatin1Char('/') + tool.fileName();
        home = m_dir.filePath(QStringLiteral("data"));
        QDir().mkpath(home);
        // Every folder from the temporary one down may be entered (and the
        // data folder written) by everyone; the folders above it are /tmp's.
        QDirIterator it(m_dir.path(), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        QStringList folders { m_dir.path() };
        while (it.hasNext())
            folders << it.next();
        for (const QString &f : folders)
            ::chmod(QFile::encodeName(f).constData(), f == home ? 01777 : 0755);
    }
    QString path, home, why;
    QString libraries; // for LD_LIBRARY_PATH, or empty

private:
    // Copies the files of from that filters match; with program given, of
    // the executables only that one.
    static bool copyFolder(
        const QString &from, const QString &to, const QStringList &filters = {}, const QString &program = QString())
    {
        for (const QFileInfo &f : QDir(from).entryInfoList(filters, QDir::Files)) {
            if (!program.isEmpty() && f.isExecutable() && f.fileName() != program)
                continue;
            const QString target = to + QLatin1Char('/') + f.fileName();
            if (!QFile::copy(f.absoluteFilePath(), target))
                return false;
            // Executables stay executable, everything readable by everyone.
            ::chmod(QFile::encodeName(target).constData(), f.isExecutable() ? 0755 : 0644);
        }
        return true;
    }
    QTemporaryDir m_dir { QDir::tempPath() + QStringLiteral("/tl5960s-reachable-XXXXXX") };
};

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A virtual radio serving some sessions (a read or a plain write is one; a
// write with backup and check three); its device path is the first line it prints.
class Sim
{
public:
    explicit Sim(const QStringList &args, int sessions = 1)
    {
        m_process.start(
            QStringLiteral(SIM_PATH), args + QStringList { QStringLiteral("--sessions"), QString::number(sessions) });
        if (!m_process.waitForStarted(5000))
            return;
        while (!m_process.canReadLine() && m_process.waitForReadyRead(5000)) { }
        path = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    }
    ~Sim()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
    bool finish() { return m_process.waitForFinished(10000); }
    int exitCode() const { return m_process.exitCode(); }
    QString path;

private:
    QProcess m_process;
};

} // namespace

class TestE2eLink : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString backups() const { return m_dir.filePath(QStringLiteral("data/tl5960s/backups")); }
    QStringList backupFiles() const { return QDir(backups()).entryList({ QStringLiteral("*.dat") }, QDir::Files); }

    // A radio memory with two programmed channels, as a data file.
    QString radioMemory(const QString &name, const QString &band)
    {
        const QString f = path(name);
        if (runCli({ "new", "--band", band, f }).code != 0 || runCli({ "set", f, "1", "rx", "451.125" }).code != 0
            || runCli({ "set", f, "1", "dec", "D023N" }).code != 0 || runCli({ "set", f, "9", "rx", "455.5" }).code != 0
            || runCli({ "set", f, "9", "tx", "" }).code != 0)
            return QString();
        return f;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        dataHome() = m_dir.filePath(QStringLiteral("data"));
        shortenLinkWaits();
    }

    void readGivesTheRadiosMemory_data()
    {
        QTest::addColumn<QStringList>("fault");
        QTest::newRow("plain") << QStringList();
        QTest::newRow("stray byte before the acknowledgement") << QStringList { "--fault", "stray" };
    }
    void readGivesTheRadiosMemory()
    {
        QFETCH(QStringList, fault);
        const QString memory = radioMemory(QStringLiteral("radio.dat"), QStringLiteral("400 - 470MHz"));
        QVERIFY(!memory.isEmpty());
        Sim sim(QStringList { QStringLiteral("--memory"), memory } + fault);
        QVERIFY(!sim.path.isEmpty());
        const QString out = path(QStringLiteral("read.dat"));
        const Run r = runCli({ "read", "--port", sim.path, out });
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(sim.finish());
        // Radio addresses 0..367 arrive at image offsets 16..383, bound to the radio's band.
        QCOMPARE(fileBytes(out).mid(16, 368), fileBytes(memory).mid(16, 368));
        QCOMPARE(runCli({ "channels", out }).out, runCli({ "channels", memory }).out);
        QVERIFY(runCli({ "info", out }).out.contains(QStringLiteral("Band:\t400 - 470MHz")));
        // A copy of what was read lies in the backup folder, bytes as the radio holds them.
        const QString copy = r.out.section(QStringLiteral("Copy: "), 1).trimmed();
        QVERIFY2(copy.startsWith(backups()), qPrintable(r.out));
        QCOMPARE(fileBytes(copy).mid(16, 368), fileBytes(memory).mid(16, 368));
    }

    void writeLeavesTheImageInTheRadio()
    {
        const QString image = radioMemory(QStringLiteral("image.dat"), QStringLiteral("450 - 470MHz"));
        QVERIFY(!image.isEmpty());
        const QString saved = path(QStringLiteral("after-write.dat"));
        Sim sim({ QStringLiteral("--band"), QStringLiteral("450 - 470MHz"), QStringLiteral("--save"), saved }, 3);
        const Run w = runCli({ "write", "--port", sim.path, image });
        QVERIFY2(w.code == 0, qPrintable(w.err));
        QVERIFY2(w.out.contains(QStringLiteral("%1\tTL-5960s(UHF)\twritten and checked\t").arg(sim.path)),
            qPrintable(w.out));
        QVERIFY(w.err.contains(QStringLiteral("The radio holds what was written.")));
        QVERIFY(sim.finish());
        const QByteArray radio = fileBytes(saved);
        const QByteArray sent = fileBytes(image);
        QCOMPARE(radio.size(), 448);
        // Channels and options as sent; the write time is stamped anew by the write.
        QCOMPARE(radio.mid(16, 320), sent.mid(16, 320));
        QCOMPARE(runCli({ "channels", saved }).out, runCli({ "channels", image }).out);
    }

    void otherModelNeedsForce()
    {
        const QString image = radioMemory(QStringLiteral("force.dat"), QStringLiteral("450 - 470MHz"));
        {
            // Backup read, then the refused write; the radio is let go both times.
            Sim sim({ QStringLiteral("--fault"), QStringLiteral("other-model") }, 2);
            const Run w = runCli({ "write", "--port", sim.path, image });
            QCOMPARE(w.code, 3); // refused, as the radio answered: nothing written
            QVERIFY2(w.out.contains(QStringLiteral("%1\tTL-5960s(VHF)\tnot written: other model\t").arg(sim.path)),
                qPrintable(w.out));
            QVERIFY2(w.err.contains(QStringLiteral("Do you wish to Force write data?\n"
                                                   "The radio is a TL-5960s(VHF); the data is for a TL-5960s(UHF).")),
                qPrintable(w.err));
            QVERIFY2(w.err.contains(QStringLiteral("--force answers Yes")), qPrintable(w.err));
            QVERIFY(sim.finish());
        }
        {
            const QString saved = path(QStringLiteral("forced.dat"));
            Sim sim({ QStringLiteral("--fault"), QStringLiteral("other-model"), QStringLiteral("--save"), saved }, 3);
            const Run w = runCli({ "write", "--port", sim.path, image, "--force" });
            QVERIFY2(w.code == 0, qPrintable(w.err));
            QVERIFY(sim.finish());
            QCOMPARE(fileBytes(saved).mid(32, 256), fileBytes(image).mid(32, 256));
        }
    }

    // Failures of the transfers themselves that need a real line: the cable
    // pulled (the device goes away). One message, with what it left behind.
    // The faults on the wire (silence, garbled, refused, other models ...)
    // run against the radio's byte machine: test_link_sim:faults.
    void faults_data()
    {
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        const QString com = QStringLiteral("Please check all connections and communication port settings.");
        const QString partial
            = QStringLiteral("\nThe radio stopped answering at block %1 of 46 and now holds part of the new data.");
        QTest::newRow("read cable pulled") << "read"
                                           << "hangup:10" << com + "\nThe read stopped at block 10 of 46.";
        QTest::newRow("write cable pulled") << "write"
                                            << "hangup:30" << partial.arg(30);
    }
    void faults()
    {
        QFETCH(QString, verb);
        QFETCH(QString, fault);
        QFETCH(QString, message);
        const QString image = path(QStringLiteral("fault-image.dat"));
        QCOMPARE(runCli({ "new", image }).code, 0);
        const QByteArray before = fileBytes(image);
        Sim sim({ QStringLiteral("--fault"), fault });
        const QString target = verb == QLatin1String("read") ? path(QStringLiteral("fault-read.dat")) : image;
        QFile::remove(path(QStringLiteral("fault-read.dat")));
        QStringList args { verb, "--port", sim.path, target, "--no-backup" };
        if (verb == QLatin1String("write")) // the write alone: the file's (blank) serial number, nothing read first
            args << QStringLiteral("--no-verify") << QStringLiteral("--serial") << QStringLiteral("file");
        const Run r = runCli(args);
        QCOMPARE(r.code, 4);
        // One message, the one for this failure.
        QCOMPARE(r.err.count(message), 1);
        QCOMPARE(r.err.contains(QStringLiteral("holds part of the new data")),
            message.contains(QStringLiteral("holds part")));
        if (verb == QLatin1String("read"))
            QVERIFY(!QFile::exists(target)); // a failed read saves nothing
        else
            QCOMPARE(fileBytes(image), before);
    }

    // A stray byte before a data block gives the radio's memory or a failure,
    // never a file that differs from it, at the line's pace (byte by byte, the
    // reply complete one byte early). Whole replies: test_link_sim.
    void strayByteBeforeABlock_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("pace");
        QTest::newRow("before block 2, at wire pace") << "stray-block:2" << true;
    }
    void strayByteBeforeABlock()
    {
        QFETCH(QString, fault);
        QFETCH(bool, pace);
        const QString memory = radioMemory(QStringLiteral("stray-radio.dat"), QStringLiteral("450 - 470MHz"));
        QStringList args { QStringLiteral("--memory"), memory, QStringLiteral("--fault"), fault };
        if (pace)
            args << QStringLiteral("--pace");
        Sim sim(args);
        const QString out = path(QStringLiteral("stray-read.dat"));
        QFile::remove(out);
        const Run r = runCli({ "read", "--port", sim.path, out, "--no-backup" });
        if (r.code == 0)
            QCOMPARE(fileBytes(out).mid(16, 368), fileBytes(memory).mid(16, 368));
        else
            QVERIFY2(r.code == 4 && !QFile::exists(out), qPrintable(r.err));
        // Asked again, the block comes back whole: this radio's stray byte comes once.
        QVERIFY2(r.code == 0, qPrintable(r.err));
    }

    // The check after a write names the field a radio stored wrong.
    void blockStoredAlteredFailsTheCheck()
    {
        const QString image = radioMemory(QStringLiteral("altered.dat"), QStringLiteral("450 - 470MHz"));
        // Channel 1's flag byte is the fifth byte of block 4 (radio addresses 24..31).
        Sim sim({ QStringLiteral("--fault"), QStringLiteral("altered:4") }, 3);
        const Run w = runCli({ "write", "--port", sim.path, image });
        QCOMPARE(w.code, 5);
        QVERIFY2(w.err.contains(QStringLiteral("The radio does not hold what was written:\n"
                                               "Channel 1, W/N: expected Wide, found Narrow")),
            qPrintable(w.err));
        QVERIFY2(w.out.contains(QStringLiteral("written, but the radio differs")), qPrintable(w.out));
        // Without the check nothing tells.
        Sim unchecked({ QStringLiteral("--fault"), QStringLiteral("altered:4") }, 2);
        QCOMPARE(runCli({ "write", "--port", unchecked.path, image, "--no-verify" }).code, 0);
    }

    // The backup holds what the radio held before the write; a backup that
    // cannot be saved stops the write before anything is sent.
    void backupBeforeWrite()
    {
        const QString previous = radioMemory(QStringLiteral("previous.dat"), QStringLiteral("400 - 470MHz"));
        QCOMPARE(runCli({ "set", previous, "5", "rx", "433.5" }).code, 0);
        const QString image = radioMemory(QStringLiteral("new-image.dat"), QStringLiteral("450 - 470MHz"));
        const QString dir = path(QStringLiteral("my-backups"));
        const QString after = path(QStringLiteral("after-backup.dat"));
        {
            Sim sim({ QStringLiteral("--memory"), previous, QStringLiteral("--save"), after }, 3);
            const Run w = runCli({ "write", "--port", sim.path, image, "--backup-dir", dir });
            QVERIFY2(w.code == 0, qPrintable(w.err));
            const QStringList files = QDir(dir).entryList({ QStringLiteral("*.dat") }, QDir::Files);
            QCOMPARE(files.size(), 1);
            QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d_\\d{6}_5960_radio\\.dat$"))
                        .match(files[0])
                        .hasMatch());
            const QString backup = QDir(dir).filePath(files[0]);
            QVERIFY2(w.out.contains(QStringLiteral("%1\tbackup\t%2").arg(sim.path, backup)), qPrintable(w.out));
            QCOMPARE(fileBytes(backup).mid(16, 368), fileBytes(previous).mid(16, 368));
            // The backup opens like any data file: the radio's old channels.
            QCOMPARE(runCli({ "channels", backup }).out, runCli({ "channels", previous }).out);
            QVERIFY(sim.finish());
            QCOMPARE(runCli({ "channels", after }).out, runCli({ "channels", image }).out);
        }
        {
            // A folder that cannot be made (a file stands in its way).
            const QString blocked = image + QStringLiteral("/backups");
            const QString untouched = path(QStringLiteral("untouched.dat"));
            Sim sim({ QStringLiteral("--memory"), previous, QStringLiteral("--save"), untouched }, 1);
            const Run w = runCli({ "write", "--port", sim.path, image, "--backup-dir", blocked });
            QCOMPARE(w.code, 3);
            QVERIFY2(w.err.contains(QStringLiteral("could not be saved in the backup folder, so nothing was written")),
                qPrintable(w.err));
            QVERIFY2(w.out.contains(QStringLiteral("not written: no backup")), qPrintable(w.out));
            QVERIFY(sim.finish()); // the backup read's session, and no other
            QCOMPARE(fileBytes(untouched).mid(16, 368), fileBytes(previous).mid(16, 368));
        }
    }

    // One file to several radios at once: every radio ends up holding it, each
    // with its own backup and check; the status is the worst of them, and the
    // line of each radio says how far it got.
    void severalRadiosAtOnce_data()
    {
        QTest::addColumn<QStringList>("fault"); // of the second radio
        QTest::addColumn<int>("sessions"); // that the second radio serves
        QTest::addColumn<QString>("result"); // its line
        QTest::addColumn<int>("code");
        QTest::newRow("three radios") << QStringList() << 3 << "written and checked" << 0;
        QTest::newRow("three radios, the second stops answering")
            << QStringList { "--fault", "no-reply:20" } << 1 << "failed" << 4;
        // Backup, write and check are its sessions 1 to 3: only the check fails.
        QTest::newRow("three radios, the second's check fails")
            << QStringList { "--fault", "no-reply:20", "--fault-session", "3" } << 3 << "written, check failed" << 4;
    }
    void severalRadiosAtOnce()
    {
        QFETCH(QStringList, fault);
        QFETCH(int, sessions);
        QFETCH(QString, result);
        const QString image = radioMemory(QStringLiteral("fleet.dat"), QStringLiteral("450 - 470MHz"));
        std::vector<std::unique_ptr<Sim>> sims;
        QStringList args { QStringLiteral("write") };
        for (int i = 0; i < 3; ++i) {
            QStringList simArgs { QStringLiteral("--save"), path(QStringLiteral("fleet-%1.dat").arg(i)) };
            if (i == 1)
                simArgs << fault;
            QFile::remove(path(QStringLiteral("fleet-%1.dat").arg(i)));
            sims.push_back(std::make_unique<Sim>(simArgs, i == 1 ? sessions : 3));
            args << QStringLiteral("--port") << sims.back()->path;
        }
        const int before = backupFiles().size();
        const Run w = runCli(args << image);
        QTEST(w.code, "code");
        const bool written = result.startsWith(QLatin1String("written"));
        for (int i = 0; i < 3; ++i) {
            const QString line = QStringLiteral("%1\tTL-5960s(UHF)\t%2\t")
                                     .arg(sims[size_t(i)]->path, i == 1 ? result : "written and checked");
            QVERIFY2(w.out.contains(line), qPrintable(w.out));
            if (i != 1 || written) {
                QVERIFY(sims[size_t(i)]->finish());
                QCOMPARE(runCli({ "channels", path(QStringLiteral("fleet-%1.dat").arg(i)) }).out,
                    runCli({ "channels", image }).out);
            }
        }
        // The radio that stopped answering did so in its backup read already.
        QCOMPARE(backupFiles().size(), before + (written ? 3 : 2));
        if (!fault.isEmpty())
            QVERIFY2(w.err.contains(sims[1]->path + QStringLiteral(": Error: Please check all connections")),
                qPrintable(w.err));
    }

    // Ctrl+C or SIGTERM in the middle of a transfer: the radio is let go, a
    // write with frames out says so, the port and its lock file are free for
    // the next program, and the status tells the signal.
    void interruptedTransfer_data()
    {
        QTest::addColumn<QString>("verb");
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("code");
        QTest::newRow("write, SIGTERM") << "write" << int(SIGTERM) << 143;
        QTest::newRow("write, Ctrl+C") << "write" << int(SIGINT) << 130;
        QTest::newRow("read, Ctrl+C") << "read" << int(SIGINT) << 130;
    }
    void interruptedTransfer()
    {
        QFETCH(QString, verb);
        QFETCH(int, signal);
        const QString image = path(QStringLiteral("stop-image.dat"));
        QCOMPARE(runCli({ "new", image }).code, 0);
        // At the line's pace a transfer takes seconds: time to interrupt it.
        // The read after it need not wait for the wire.
        Sim sim({ QStringLiteral("--needs-end"), QStringLiteral("--pace-session"), QStringLiteral("1") }, 2);
        const QString target = verb == QLatin1String("read") ? path(QStringLiteral("stop-read.dat")) : image;
        QFile::remove(path(QStringLiteral("stop-read.dat")));
        const QByteArray before = fileBytes(image);
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
        cli.setProcessEnvironment(env);
        QStringList args { verb, "--port", sim.path, target, "--no-backup" };
        if (verb == QLatin1String("write"))
            args << QStringLiteral("--no-verify") << QStringLiteral("--serial") << QStringLiteral("file");
        cli.start(QStringLiteral(CLI_PATH), args);
        QVERIFY(cli.waitForStarted(5000));
        cli.setReadChannel(QProcess::StandardError); // where the progress shows
        QByteArray err;
        const QRegularExpression progress(QStringLiteral("(Writing|Reading): +([1-9]\\d)%"));
        while (!progress.match(QString::fromUtf8(err)).hasMatch() && cli.waitForReadyRead(10000))
            err += cli.readAllStandardError();
        QVERIFY2(progress.match(QString::fromUtf8(err)).hasMatch(), err.constData());
        QCOMPARE(::kill(pid_t(cli.processId()), signal), 0);
        QVERIFY(cli.waitForFinished(10000));
        err += cli.readAllStandardError();
        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
        QTEST(cli.exitCode(), "code");
        const QString message = QString::fromUtf8(err);
        QVERIFY2(message.contains(QStringLiteral("tl5960s-cli: interrupted")), qPrintable(message));
        const bool write = verb == QLatin1String("write");
        QCOMPARE(message.contains(QRegularExpression(QStringLiteral(
                     "The write was stopped at block \\d+ of 46: the radio may hold part of the new data."))),
            write);
        if (write)
            QCOMPARE(fileBytes(image), before);
        else
            QVERIFY(!QFile::exists(target)); // an interrupted read saves nothing
        // No lock file of the port is left, and the radio takes the next transfer.
        QString lockName = sim.path.mid(5);
        lockName.replace(QLatin1Char('/'), QLatin1Char('_'));
        for (const char *dir : { "/var/lock", "/run/lock", "/var/spool/locks", "/var/spool/uucp", "/tmp", "/var/tmp",
                 "/etc/locks", "/var/lock/lockdev" })
            QVERIFY2(!QFileInfo::exists(QLatin1String(dir) + "/LCK.." + lockName),
                qPrintable(QLatin1String(dir) + "/LCK.." + lockName));
        QVERIFY2(!QFileInfo::exists(QDir::tempPath() + "/LCK.." + lockName), qPrintable(lockName));
        const Run again = runCli({ "read", "--port", sim.path, path(QStringLiteral("after-stop.dat")), "--no-backup" });
        QVERIFY2(again.code == 0, qPrintable(again.err));
        QVERIFY(sim.finish());
    }

    // A radio path that is no port, or one port given twice.
    void portsRefused_data()
    {
        QTest::addColumn<QStringList>("args"); // SIM: a virtual radio's device, LINK: a link to it
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        const QString notSerial = QStringLiteral("%1 cannot be used as a serial port.");
        QTest::newRow("read /dev/null") << QStringList { "read", "--port", "/dev/null", "OUT" } << 4
                                        << notSerial.arg("/dev/null");
        QTest::newRow("write /dev/null") << QStringList { "write", "--port", "/dev/null", "IMAGE", "--no-backup" } << 4
                                         << notSerial.arg("/dev/null");
        QTest::newRow("read a data file")
            << QStringList { "read", "--port", "IMAGE", "OUT" } << 4 << notSerial.arg("IMAGE");
        QTest::newRow("the same port twice")
            << QStringList { "write", "--port", "SIM", "--port", "SIM", "IMAGE" } << 2 << "the port SIM is given twice";
        QTest::newRow("a port and a link to it") << QStringList { "write", "--port", "SIM", "--port", "LINK", "IMAGE" }
                                                 << 2 << "the port LINK is given twice";
    }
    void portsRefused()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const QString image = path(QStringLiteral("ports-image.dat"));
        QCOMPARE(runCli({ "new", image }).code, 0);
        const QByteArray before = fileBytes(image);
        const QString link = path(QStringLiteral("radio-link"));
        QFile::remove(link);
        Sim sim({ QStringLiteral("--link"), link });
        const QString out = path(QStringLiteral("ports-out.dat"));
        for (QString &a : args)
            a.replace(QLatin1String("SIM"), sim.path)
                .replace(QLatin1String("LINK"), link)
                .replace(QLatin1String("IMAGE"), image)
                .replace(QLatin1String("OUT"), out);
        message.replace(QLatin1String("SIM"), sim.path)
            .replace(QLatin1String("LINK"), link)
            .replace(QLatin1String("IMAGE"), image);
        const Run r = runCli(args);
        QTEST(r.code, "code");
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY2(!r.err.contains(QStringLiteral("held by another program")), qPrintable(r.err));
        QVERIFY(!QFile::exists(out));
        QCOMPARE(fileBytes(image), before);
    }

    // A read whose copy cannot be kept says so and tells a script by its status;
    // the file read is saved all the same.
    void readCopyNotSaved()
    {
        const QString memory = radioMemory(QStringLiteral("copy-radio.dat"), QStringLiteral("450 - 470MHz"));
        Sim sim({ QStringLiteral("--memory"), memory });
        const QString out = path(QStringLiteral("copy-read.dat"));
        const QString blocked = memory + QStringLiteral("/backups"); // a file stands in its way
        const Run r = runCli({ "read", "--port", sim.path, out, "--backup-dir", blocked });
        QCOMPARE(r.code, 3);
        QVERIFY2(
            r.err.contains(
                QStringLiteral("its copy could not be saved in the backup folder:\n%1: Not a directory").arg(blocked)),
            qPrintable(r.err));
        QVERIFY(!r.out.contains(QStringLiteral("Copy:")));
        QCOMPARE(fileBytes(out).mid(16, 368), fileBytes(memory).mid(16, 368));
    }

    // A backup folder whose name is no UTF-8 is made exactly as named.
    void backupFolderNamedInAnotherEncoding()
    {
        Sim sim({});
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(m_dir.path());
        // The shell hands the raw bytes on; Qt's own argument list would not.
        p.start(QStringLiteral("sh"),
            { QStringLiteral("-c"),
                QStringLiteral("exec \"$0\" read --port \"$1\" latin.dat --backup-dir \"$(printf 'b\\351ck')/up\""),
                QStringLiteral(CLI_PATH), sim.path });
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        const QByteArray folder = QFile::encodeName(m_dir.path())
            + "/b\xE9"
              "ck";
        QList<QByteArray> names;
        if (DIR *d = ::opendir(QFile::encodeName(m_dir.path()).constData())) {
            while (const dirent *e = ::readdir(d))
                names << QByteArray(e->d_name);
            ::closedir(d);
        }
        QVERIFY(names.contains("b\xE9"
                               "ck"));
        QVERIFY(!names.contains("b\xEF\xBF\xBD"
                                "ck")); // no U+FFFD stand-in
        int copies = 0;
        if (DIR *d = ::opendir((folder + "/up").constData())) {
            while (const dirent *e = ::readdir(d))
                copies += QByteArray(e->d_name).endsWith(".dat");
            ::closedir(d);
        }
        QCOMPARE(copies, 1);
        QVERIFY(sim.finish());
        // QTemporaryDir cannot remove a name it cannot decode.
        QCOMPARE(QProcess::execute(
                     QStringLiteral("sh"), { QStringLiteral("-c"), QStringLiteral("rm -r \"$0\"/b*ck"), m_dir.path() }),
            0);
    }

    // verify reads the radio and compares it with a file, writing nothing.
    void verifyAgainstAFile()
    {
        const QString image = radioMemory(QStringLiteral("verify.dat"), QStringLiteral("450 - 470MHz"));
        const QString other = path(QStringLiteral("verify-other.dat"));
        QVERIFY(QFile::copy(image, other));
        QCOMPARE(runCli({ "set", other, "9", "rx", "456.25" }).code, 0);
        const QString saved = path(QStringLiteral("verify-radio.dat"));
        Sim sim({ QStringLiteral("--save"), saved }, 4);
        QCOMPARE(
            runCli({ "write", "--port", sim.path, image, "--no-backup", "--no-verify", "--serial", "file" }).code, 0);
        const Run same = runCli({ "verify", "--port", sim.path, image });
        QVERIFY2(same.code == 0, qPrintable(same.err));
        QCOMPARE(same.out.trimmed(), QStringLiteral("No differences: both hold the same data."));
        const Run differs = runCli({ "verify", "--port", sim.path, other });
        QCOMPARE(differs.code, 5);
        QCOMPARE(differs.out.trimmed(), QStringLiteral("Channel 9, RX Frequency: expected 456.25000, found 455.50000"));
        // The report in the language of the messages, field names as the windows show them.
        const Run chinese = runCli({ "--language", "Chinese", "verify", "--port", sim.path, other });
        QCOMPARE(chinese.code, 5);
        QCOMPARE(chinese.out.trimmed(), QStringLiteral("信道 9,接收频率:应为 456.25000,实为 455.50000"));
        QVERIFY(sim.finish());
        QCOMPARE(runCli({ "channels", saved }).out, runCli({ "channels", image }).out);
    }

    // The second line of the port message says why the device cannot be used.
    void heldPort()
    {
        Sim sim({});
        QSerialPort holder(sim.path);
        QVERIFY(holder.open(QIODevice::ReadWrite));
        const Run r = runCli({ "read", "--port", sim.path, path(QStringLiteral("held.dat")) });
        QCOMPARE(r.code, 4);
        QVERIFY2(r.err.contains(
                     QStringLiteral("Cannot Open Communication Port.\n%1 is held by another program (").arg(sim.path)),
            qPrintable(r.err));
        QVERIFY2(
            r.err.contains(QStringLiteral("process %1").arg(QCoreApplication::applicationPid())), qPrintable(r.err));
        QVERIFY(!r.err.contains(QStringLiteral("permission")));
    }

    void deniedPort()
    {
        if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
            QSKIP("needs root and setpriv to run the tool as another user");
        const struct group *dialout = ::getgrnam("dialout");
        if (!dialout)
            QSKIP("no dialout group here");
        // The build may lie where no other user may enter (/root): the user
        // runs a copy it can reach, or the test says why it cannot.
        const ReachableTool tool;
        if (!tool.why.isEmpty())
            QSKIP(qPrintable(QStringLiteral("the tool cannot be made reachable for another user: ") + tool.why));
        const QString nobody = QStringLiteral("65534");
        const Run version = runCli({ "--version" }, 60000, nobody, tool.path, tool.home, tool.libraries);
        if (version.code != 0)
            QSKIP(qPrintable(QStringLiteral("the tool does not run as user %1 even from %2 (exit %3): %4")
                                 .arg(nobody, tool.path)
                                 .arg(version.code)
                                 .arg(version.err.trimmed())));
        Sim sim({});
        // Laid out like a cable's device node: root's, group dialout, mode 660.
        const QByteArray device = QFile::encodeName(sim.path);
        QVERIFY(::chown(device.constData(), 0, dialout->gr_gid) == 0);
        QVERIFY(::chmod(device.constData(), 0660) == 0);
        const QString out = tool.home + QStringLiteral("/denied.dat");
        const Run r = runCli({ "read", "--port", sim.path, out }, 60000, nobody, tool.path, tool.home, tool.libraries);
        QVERIFY2(r.code == 4, qPrintable(QStringLiteral("exit %1: %2").arg(r.code).arg(r.err)));
        QVERIFY2(r.err.contains(QStringLiteral("%1: permission denied").arg(sim.path)), qPrintable(r.err));
        QVERIFY2(r.err.contains(QStringLiteral("sudo usermod -aG dialout $USER")), qPrintable(r.err));
        QVERIFY(!QFile::exists(out));
    }

    void missingPort()
    {
        const Run r = runCli({ "read", "--port", "/dev/nonexistent-tl5960s", path(QStringLiteral("x.dat")) });
        QCOMPARE(r.code, 4);
        // An error, titled so: never "Confirmation".
        QVERIFY2(r.err.contains(QStringLiteral("Error: Cannot Open Communication Port.")), qPrintable(r.err));
        QVERIFY2(!r.err.contains(QStringLiteral("Confirmation")), qPrintable(r.err));
        QVERIFY(r.err.contains(QStringLiteral("/dev/nonexistent-tl5960s")));
        const Run zh = runCli(
            { "--language", "Chinese", "read", "--port", "/dev/nonexistent-tl5960s", path(QStringLiteral("x.dat")) });
        QCOMPARE(zh.code, 4);
        QVERIFY2(zh.err.contains(
                     QStringLiteral("错误：无法打开通信端口。\n找不到 /dev/nonexistent-tl5960s：写频线插好了吗？")),
            qPrintable(zh.err));
        QVERIFY2(!zh.err.contains(QStringLiteral("确认")), qPrintable(zh.err));
    }
};

QTEST_GUILESS_MAIN(TestE2eLink)
#include "test_e2e_link.moc"
