// Fleets through the command-line tool against virtual radios that come and
// go on their cables: production lines, serial numbers per radio and the
// programming log, over real pseudo-terminals.

#include "core/fleet/ProgrammingLog.h"
#include "core/image/CsvText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>
#include <vector>

namespace
{

struct Result {
    int code = -1;
    QString out, err;
};

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A line of virtual radios on one pseudo-terminal; its device path is the
// first line it prints.
class Line
{
public:
    Line(const QStringList &radios, const QString &saveDir, const QStringList &extra = {})
    {
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(QStringLiteral(SIM_PATH),
            QStringList { QStringLiteral("--radios"), radios.join(QLatin1Char(',')), QStringLiteral("--save-dir"),
                saveDir, QStringLiteral("--log") }
                + extra);
        if (!m_process.waitForStarted(5000))
            return;
        while (!m_process.canReadLine() && m_process.waitForReadyRead(5000)) { }
        path = QString::fromLocal8Bit(m_process.readLine()).trimmed();
        m_process.setReadChannel(QProcess::StandardError);
    }
    ~Line()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(3000)) {
                m_process.kill();
                m_process.waitForFinished(2000);
            }
        }
    }
    // The radio's log on standard error so far: frames and comings and goings.
    QString log()
    {
        while (m_process.waitForReadyRead(300)) { }
        m_log += QString::fromLocal8Bit(m_process.readAllStandardError());
        return m_log;
    }
    QString path;

private:
    QProcess m_process;
    QString m_log;
};

// The tool copied into a folder of its own, so the settings file it keeps
// the next serial number in belongs to this test alone.
class Tool
{
public:
    Tool()
    {
        m_ok = m_dir.isValid() && QFile::copy(QStringLiteral(CLI_PATH), program());
        for (const char *language : { "English.Ini", "Chinese.Ini" })
            m_ok = m_ok
                && QFile::copy(
                    QStringLiteral(LANG_DIR) + QLatin1String(language), m_dir.filePath(QLatin1String(language)));
        QFile settings(m_dir.filePath(QStringLiteral("SysInfo.Ini")));
        m_ok = m_ok && settings.open(QIODevice::WriteOnly)
            && settings.write("[SysInfo]\r\nLanguage=English|Chinese\r\nDefaultLanguage=0\r\n") > 0;
    }
    bool ok() const { return m_ok; }
    QString program() const { return m_dir.filePath(QStringLiteral("tl5960s-cli")); }
    QString settings() const { return QString::fromUtf8(fileBytes(m_dir.filePath(QStringLiteral("SysInfo.Ini")))); }
    QString data() const { return m_dir.filePath(QStringLiteral("data")); }

    void start(QProcess &p, const QStringList &args) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), data());
        p.setProcessEnvironment(env);
        p.start(program(), args);
    }
    Result run(const QStringList &args, int timeoutMs = 120000) const
    {
        QProcess p;
        start(p, args);
        if (!p.waitForFinished(timeoutMs)) {
            p.kill();
            p.waitForFinished(2000);
            return {};
        }
        return { p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError()) };
    }

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};

// write's line per radio: port, model, result, seconds, serial before and after.
struct RadioLine {
    QString port, model, result, before, after;
};
QList<RadioLine> radioLines(const QString &out)
{
    QList<RadioLine> lines;
    for (const QString &line : out.split(QLatin1Char('\n'))) {
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() == 6)
            lines.append({ f[0], f[1], f[2], f[4], f[5] });
    }
    return lines;
}

// The log's records after its column line; every record must be whole.
QList<QStringList> logRecords(const QString &path)
{
    const QByteArray bytes = fileBytes(path);
    [&] { QVERIFY2(bytes.isEmpty() || bytes.endsWith("\r\n"), bytes.right(80).constData()); }();
    const CsvDocument doc = ReadCsv(bytes);
    QList<QStringList> records;
    for (const CsvRecord &r : doc.records) {
        [&] { QCOMPARE(r.fields.size(), ProgrammingLog::Columns().size()); }();
        records << r.fields;
    }
    if (!records.isEmpty())
        [&] { QCOMPARE(records.takeFirst(), ProgrammingLog::Columns()); }();
    return records;
}

// The serial number a data file holds (info's line).
QString serialOf(const Tool &tool, const QString &file)
{
    const QRegularExpressionMatch m
        = QRegularExpression(QStringLiteral("Serial number:\\t(.*)\\n")).match(tool.run({ "info", file }).out);
    return m.captured(1).trimmed();
}

} // namespace

class TestFleetLine : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // A data file for the band, its serial number set in the file's bytes.
    QString dataFile(const Tool &tool, const QString &name, const QString &band, const QByteArray &serial)
    {
        const QString f = path(name);
        if (tool.run({ "new", "--band", band, f }).code != 0 || tool.run({ "set", f, "1", "rx", "451.125" }).code != 0)
            return QString();
        QFile file(f);
        if (!file.open(QIODevice::ReadWrite) || !file.seek(352) || file.write(serial.leftJustified(16, ' ')) != 16)
            return QString();
        return f;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Three cables, three radios each, numbered A0001 on: every radio gets a
    // number of its own, is checked against what was sent to it, and has its line
    // in the log; the next number is kept for the next run.
    void lineOfThreeCables()
    {
        Tool tool;
        QVERIFY(tool.ok());
        const QString plan = dataFile(tool, QStringLiteral("plan.dat"), QStringLiteral("450 - 470MHz"), "FILE1");
        QVERIFY(!plan.isEmpty());
        std::vector<std::unique_ptr<Line>> lines;
        QStringList args { QStringLiteral("write") };
        for (int cable = 0; cable < 3; ++cable) {
            QStringList radios;
            for (int radio = 0; radio < 3; ++radio)
                radios << QStringLiteral("@OWN%1%2").arg(cable).arg(radio);
            lines.push_back(std::make_unique<Line>(radios, path(QStringLiteral("cable%1").arg(cable)),
                QStringList { QStringLiteral("--gap"), QStringLiteral("1.5") }));
            QVERIFY(!lines.back()->path.isEmpty());
            args << QStringLiteral("--port") << lines.back()->path;
        }
        const QString log = path(QStringLiteral("line.csv"));
        const Result r = tool.run(args
            + QStringList { QStringLiteral("--line"), QStringLiteral("--count"), QStringLiteral("9"),
                QStringLiteral("--serial"), QStringLiteral("from:A0001"), QStringLiteral("--log"), log, plan });
        QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
        const QList<RadioLine> done = radioLines(r.out);
        QCOMPARE(done.size(), 9);
        QSet<QString> numbers;
        for (const RadioLine &d : done) {
            QCOMPARE(d.result, QStringLiteral("written and checked"));
            QVERIFY2(d.before.startsWith(QLatin1String("OWN")), qPrintable(d.before));
            numbers.insert(d.after);
        }
        QCOMPARE(numbers,
            (QSet<QString> { "A0001", "A0002", "A0003", "A0004", "A0005", "A0006", "A0007", "A0008", "A0009" }));
        // Each radio holds the number its line names, and no other radio's.
        for (int cable = 0; cable < 3; ++cable)
            for (int radio = 0; radio < 3; ++radio) {
                const QString own = QStringLiteral("OWN%1%2").arg(cable).arg(radio);
                const auto it
                    = std::find_if(done.begin(), done.end(), [&](const RadioLine &d) { return d.before == own; });
                QVERIFY2(it != done.end(), qPrintable(own));
                QCOMPARE(it->port, lines[size_t(cable)]->path);
                QCOMPARE(
                    serialOf(tool, path(QStringLiteral("cable%1/radio-%2.dat").arg(cable).arg(radio + 1))), it->after);
            }
        const QList<QStringList> records = logRecords(log);
        QCOMPARE(records.size(), 9);
        for (const QStringList &rec : records) {
            QCOMPARE(rec[7], QStringLiteral("written and checked"));
            QCOMPARE(rec[5], QFileInfo(plan).absoluteFilePath());
            QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(rec[6]).hasMatch());
            QVERIFY(QFileInfo::exists(rec[8]));
            QVERIFY(numbers.contains(rec[4]));
        }
        QVERIFY2(tool.settings().contains(QLatin1String("NextSerialNumber=A0010")), qPrintable(tool.settings()));

        // A new run that starts the series again goes on where it stopped.
        Line again({ QStringLiteral("@OWN") }, path(QStringLiteral("again")));
        const Result more = tool.run({ "write", "--port", again.path, "--serial", "from:A0001", "--log", log, plan });
        QVERIFY2(more.code == 0, qPrintable(more.err));
        QCOMPARE(radioLines(more.out).value(0).after, QStringLiteral("A0010"));
        QCOMPARE(logRecords(log).size(), 10);
    }

    // Which serial number a single radio ends up with.
    void serialChoices_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("serial");
        QTest::newRow("one radio: the file's") << QStringList() << "FILE7";
        QTest::newRow("keep") << QStringList { "--serial", "keep" } << "R0042";
        QTest::newRow("file") << QStringList { "--serial", "file" } << "FILE7";
        QTest::newRow("from") << QStringList { "--serial", "from:B0100" } << "B0100";
        QTest::newRow("keep without a backup") << QStringList { "--serial", "keep", "--no-backup" } << "R0042";
        QTest::newRow("a line keeps by default") << QStringList { "--line", "--count", "1" } << "R0042";
    }
    void serialChoices()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, serial);
        Tool tool;
        QVERIFY(tool.ok());
        const QString plan = dataFile(tool, QStringLiteral("serial.dat"), QStringLiteral("450 - 470MHz"), "FILE7");
        const QString saved = path(QStringLiteral("serial-%1").arg(QTest::currentDataTag()).replace(' ', '_'));
        Line radio({ QStringLiteral("@R0042") }, saved);
        const Result r
            = tool.run(QStringList { "write", "--port", radio.path, "--no-log" } + options + QStringList { plan });
        QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
        const QList<RadioLine> done = radioLines(r.out);
        QCOMPARE(done.size(), 1);
        QCOMPARE(done[0].after, serial);
        QCOMPARE(serialOf(tool, saved + QStringLiteral("/radio-1.dat")), serial);
        QVERIFY(!QFileInfo::exists(tool.data() + QStringLiteral("/tl5960s/programming-log.csv")));
    }

    // A radio of the other model in a line is refused on its identification:
    // not a frame is read from it or written to it; the line goes on.
    void otherModelRefusedUnwritten()
    {
        Tool tool;
        QVERIFY(tool.ok());
        const QString plan = dataFile(tool, QStringLiteral("uhf.dat"), QStringLiteral("450 - 470MHz"), "U1");
        const QString vhf = dataFile(tool, QStringLiteral("vhf.dat"), QStringLiteral("136 - 174MHz"), "V1");
        QVERIFY(!plan.isEmpty() && !vhf.isEmpty());
        const QString saved = path(QStringLiteral("mixed"));
        Line line({ vhf, QStringLiteral("@U2") }, saved, { QStringLiteral("--gap"), QStringLiteral("1.5") });
        const QString log = path(QStringLiteral("mixed.csv"));
        const Result r = tool.run({ "write", "--port", line.path, "--line", "--count", "2", "--log", log, plan });
        QCOMPARE(r.code, 3); // the refused radio's status
        const QList<RadioLine> done = radioLines(r.out);
        QCOMPARE(done.size(), 2);
        QCOMPARE(done[0].model, QStringLiteral("TL-5960s(VHF)"));
        QCOMPARE(done[0].result, QStringLiteral("not written: other model"));
        QCOMPARE(done[1].result, QStringLiteral("written and checked"));
        QVERIFY2(r.err.contains(QLatin1String("The radio is a TL-5960s(VHF); the data is for a TL-5960s(UHF).")),
            qPrintable(r.err));
        // Between its attaching and its leaving, radio 1 saw handshakes only.
        const QString radioLog = line.log();
        const qsizetype from = radioLog.indexOf(QLatin1String("radio 1 attached"));
        const qsizetype to = radioLog.indexOf(QLatin1String("radio 1 left"));
        QVERIFY(from >= 0 && to > from);
        for (const QString &l : radioLog.mid(from, to - from).split(QLatin1Char('\n')))
            if (l.contains(QLatin1String(" <- ")))
                QVERIFY2(QRegularExpression(QStringLiteral(" <- (50 52 4F 47 52 41 4D|02|45)$")).match(l).hasMatch(),
                    qPrintable(l));
        QCOMPARE(fileBytes(saved + QStringLiteral("/radio-1.dat")).mid(16), fileBytes(vhf).mid(16));
        const QList<QStringList> records = logRecords(log);
        QCOMPARE(records.size(), 2);
        QCOMPARE(records[0][7], QStringLiteral("refused"));
        QVERIFY(records[0][6].isEmpty() && records[0][8].isEmpty());
        QCOMPARE(records[1][7], QStringLiteral("written and checked"));
    }

    // Killed in the middle of a line, the log holds whole lines only: one for
    // each radio that ended, the interrupted one's absent; and the next write
    // appends to it.
    void logSurvivesAKill()
    {
        Tool tool;
        QVERIFY(tool.ok());
        const QString plan = dataFile(tool, QStringLiteral("kill.dat"), QStringLiteral("450 - 470MHz"), "K1");
        const QString log = path(QStringLiteral("kill.csv"));
        Line a({ QStringLiteral("@KA1"), QStringLiteral("@KA2"), QStringLiteral("@KA3") }, path(QStringLiteral("ka")),
            { QStringLiteral("--pace"), QStringLiteral("--gap"), QStringLiteral("0.5") });
        Line b({ QStringLiteral("@KB1"), QStringLiteral("@KB2"), QStringLiteral("@KB3") }, path(QStringLiteral("kb")),
            { QStringLiteral("--pace"), QStringLiteral("--gap"), QStringLiteral("0.5") });
        QProcess p;
        tool.start(p, { "write", "--port", a.path, "--port", b.path, "--line", "--log", log, plan });
        QVERIFY(p.waitForStarted(5000));
        // Until the first radio has ended, then a moment into the next ones' backups.
        QString out;
        QElapsedTimer clock;
        clock.start();
        while (radioLines(out).isEmpty() && clock.elapsed() < 60000) {
            p.waitForReadyRead(200);
            out += QString::fromUtf8(p.readAllStandardOutput());
        }
        QVERIFY2(!radioLines(out).isEmpty(), qPrintable(out));
        QTest::qWait(2500);
        ::kill(pid_t(p.processId()), SIGKILL);
        QVERIFY(p.waitForFinished(5000));
        out += QString::fromUtf8(p.readAllStandardOutput());
        const QList<QStringList> records = logRecords(log);
        QCOMPARE(records.size(), radioLines(out).size());
        for (const QStringList &rec : records)
            QCOMPARE(rec[7], QStringLiteral("written and checked"));

        Line c({ QStringLiteral("@KC1") }, path(QStringLiteral("kc")));
        const Result r = tool.run({ "write", "--port", c.path, "--log", log, plan });
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(logRecords(log).size(), records.size() + 1);
    }

    // No radio is written that the log could not record.
    void unwritableLogWritesNothing()
    {
        Tool tool;
        QVERIFY(tool.ok());
        const QString plan = dataFile(tool, QStringLiteral("nolog.dat"), QStringLiteral("450 - 470MHz"), "N1");
        QFile blocker(path(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Line radio({ QStringLiteral("@N0001") }, path(QStringLiteral("nolog")));
        const Result r
            = tool.run({ "write", "--port", radio.path, "--log", path(QStringLiteral("blocker/log.csv")), plan });
        QCOMPARE(r.code, 3);
        QVERIFY2(r.err.contains(QLatin1String("The programming log cannot be written, so no radio is written:")),
            qPrintable(r.err));
        QVERIFY(radioLines(r.out).isEmpty());
        QVERIFY(!radio.log().contains(QLatin1String("50 52 4F 47 52 41 4D"))); // not even a "PROGRAM"
    }

    // A log that cannot take the next line stops the line before the next
    // radio is written.
    void logLostMidLine()
    {
        Tool tool;
        QVERIFY(tool.ok());
        const QString plan = dataFile(tool, QStringLiteral("lost.dat"), QStringLiteral("450 - 470MHz"), "L1");
        const QString log = path(QStringLiteral("lost.csv"));
        const QString saved = path(QStringLiteral("lost"));
        Line line(
            { QStringLiteral("@M1"), QStringLiteral("@M2") }, saved, { QStringLiteral("--gap"), QStringLiteral("2") });
        QProcess p;
        tool.start(p, { "write", "--port", line.path, "--line", "--serial", "from:Q01", "--log", log, plan });
        QVERIFY(p.waitForStarted(5000));
        QString out;
        QElapsedTimer clock;
        clock.start();
        while (radioLines(out).isEmpty() && clock.elapsed() < 60000) {
            p.waitForReadyRead(200);
            out += QString::fromUtf8(p.readAllStandardOutput());
        }
        QCOMPARE(radioLines(out).value(0).after, QStringLiteral("Q01"));
        // The log becomes a folder while radio 1 is being taken off.
        QVERIFY(QFile::remove(log));
        QVERIFY(QDir().mkdir(log));
        QVERIFY(p.waitForFinished(30000));
        out += QString::fromUtf8(p.readAllStandardOutput());
        QCOMPARE(p.exitCode(), 3);
        QVERIFY2(
            QString::fromUtf8(p.readAllStandardError())
                .contains(QLatin1String("The programming log could not be written, so no further radio is written:")),
            qPrintable(out));
        QCOMPARE(radioLines(out).size(), 1);
        // Radio 2 answered the line's look for it and was let be.
        QVERIFY(line.log().contains(QLatin1String("radio 2 attached")));
        QCOMPARE(serialOf(tool, saved + QStringLiteral("/radio-2.dat")), QStringLiteral("M2"));
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("message");
        QTest::newRow("serial word") << QStringList { "--serial", "next" } << "--serial takes keep, file or from:START";
        QTest::newRow("serial start") << QStringList { "--serial", "from:A-1" } << "cannot start at \"A-1\"";
        QTest::newRow("count without line") << QStringList { "--count", "3" } << "--count takes";
        QTest::newRow("count zero") << QStringList { "--line", "--count", "0" } << "--count takes";
        QTest::newRow("log and no log") << QStringList { "--log", "x.csv", "--no-log" } << "exclude each other";
        QTest::newRow("read takes no serial") << QStringList { "read-verb", "--serial", "keep" } << "read takes";
    }
    void usageErrors()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, message);
        Tool tool;
        QVERIFY(tool.ok());
        const bool read = options.removeAll(QStringLiteral("read-verb")) > 0;
        const Result r = tool.run(QStringList { read ? "read" : "write", "--port", "/dev/null" } + options
            + QStringList { path(QStringLiteral("any.dat")) });
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(TestFleetLine)
#include "test_fleet_line.moc"
