// Fleets through the command-line tool against virtual radios that come and
// go on their cables: production lines, serial numbers per radio and the
// programming log, over real pseudo-terminals.

#include "ShortWaits.h"
#include "SmallDisk.h"
#include "core/fleet/ProgrammingLog.h"
#include "core/image/CsvText.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <functional>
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

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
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
    QString dir() const { return m_dir.path(); }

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

// The log's columns.
enum LogColumn {
    LogTime,
    LogPort,
    LogModel,
    LogBefore,
    LogAfter,
    LogData,
    LogSha,
    LogResult,
    LogReason,
    LogBackup,
    LogKept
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

// Reads a running tool's output until done says so or the time runs out.
QString outputUntil(QProcess &p, const std::function<bool(const QString &out, const QString &err)> &done,
    QString *err = nullptr, int timeoutMs = 60000)
{
    QString out, errors;
    QElapsedTimer clock;
    clock.start();
    while (!done(out, errors) && clock.elapsed() < timeoutMs && p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(100);
        out += QString::fromUtf8(p.readAllStandardOutput());
        errors += QString::fromUtf8(p.readAllStandardError());
    }
    if (err)
        *err += errors;
    return out;
}

// The write sessions each radio of a line took, from the radio's log: a
// session that wrote the first block.
QList<int> writesPerRadio(const QString &radioLog, int radios)
{
    QList<int> writes(radios, 0);
    int current = -1;
    for (const QString &l : radioLog.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("radio (\\d+) attached")).match(l);
        if (m.hasMatch())
            current = m.captured(1).toInt() - 1;
        else if (current >= 0 && current < radios && l.contains(QLatin1String(" <- 57 00 00 08 ")))
            ++writes[current];
    }
    return writes;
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
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        shortenLinkWaits();
    }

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
            QCOMPARE(rec[LogResult], QStringLiteral("written and checked"));
            QCOMPARE(rec[LogData], QFileInfo(plan).absoluteFilePath());
            QVERIFY(QFileInfo::exists(rec[LogBackup]));
            QVERIFY(numbers.contains(rec[LogAfter]));
            // The kept copy is what the radio holds, and the log's checksum is of it.
            QCOMPARE(QCryptographicHash::hash(fileBytes(rec[LogKept]), QCryptographicHash::Sha256).toHex(),
                rec[LogSha].toLatin1());
            const auto it
                = std::find_if(done.begin(), done.end(), [&](const RadioLine &d) { return d.after == rec[LogAfter]; });
            QVERIFY(it != done.end());
            const int cable = int(std::find_if(lines.begin(), lines.end(), [&](const auto &l) {
                return l->path == it->port;
            }) - lines.begin());
            const int radio = it->before.right(1).toInt();
            QCOMPARE(fileBytes(rec[LogKept]).mid(16, 368),
                fileBytes(path(QStringLiteral("cable%1/radio-%2.dat").arg(cable).arg(radio + 1))).mid(16, 368));
        }
        QVERIFY2(fileBytes(tool.dir() + QStringLiteral("/serial-numbers.ini")).contains("A####=A0010"),
            fileBytes(tool.dir() + QStringLiteral("/serial-numbers.ini")).constData());

        // A new run that starts the series again goes on where it stopped.
        Line again({ QStringLiteral("@OWN") }, path(QStringLiteral("again")));
        const Result more = tool.run({ "write", "--port", again.path, "--serial", "from:A0001", "--log", log, plan });
        QVERIFY2(more.code == 0, qPrintable(more.err));
        QCOMPARE(radioLines(more.out).value(0).after, QStringLiteral("A0010"));
        QCOMPARE(logRecords(log).size(), 10);
    }

    // The delivery report of a line of five radios holds each radio's row:
    // its serial number, its result and the SHA-256 its line of the log
    // holds, in English and in Chinese; a port that programmed none gets a
    // report that says so.
    void deliveryReportOfALine()
    {
        Tool tool;
        QVERIFY(tool.ok());
        const QString plan = dataFile(tool, QStringLiteral("delivery.dat"), QStringLiteral("450 - 470MHz"), "FILE1");
        QVERIFY(!plan.isEmpty());
        QStringList radios;
        for (int n = 1; n <= 5; ++n)
            radios << QStringLiteral("@OWN%1").arg(n);
        Line line(radios, path(QStringLiteral("delivery")), { QStringLiteral("--gap"), QStringLiteral("1.5") });
        QVERIFY(!line.path.isEmpty());
        const QString log = path(QStringLiteral("delivery.csv"));
        QProcess write;
        tool.start(write,
            { "write", "--port", line.path, "--line", "--count", "5", "--serial", "from:E0001", "--log", log, plan });
        // The radios' frames are read on the way, or five radios' worth fills the pipe and the line stalls.
        QElapsedTimer clock;
        clock.start();
        while (!write.waitForFinished(200) && clock.elapsed() < 120000)
            line.log();
        QCOMPARE(write.state(), QProcess::NotRunning);
        QVERIFY2(write.exitCode() == 0, write.readAllStandardError().right(1500).constData());
        const QList<QStringList> records = logRecords(log);
        QCOMPARE(records.size(), 5);
        const QString day = records.first()[LogTime].left(10);

        auto report = [&](const QStringList &options) {
            const QString pdf = path(QStringLiteral("delivery-%1.pdf").arg(options.join(QLatin1Char('_')).remove('/')));
            const Result made
                = tool.run(QStringList { "log-report", "--since", day, "--log", log } + options + QStringList { pdf });
            [&] { QVERIFY2(made.code == 0, qPrintable(made.err)); }();
            QProcess p;
            p.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
            p.waitForFinished(20000);
            return QString::fromUtf8(p.readAllStandardOutput());
        };
        for (const auto &[language, written] :
            { std::pair { "English", "written and checked" }, std::pair { "Chinese", "已写入并核对" } }) {
            const QString text = report({ "--language", QLatin1String(language), "--port", line.path });
            for (const QStringList &rec : records) {
                QVERIFY2(text.contains(rec[LogAfter]), qPrintable(rec[LogAfter] + QLatin1Char('\n') + text));
                QVERIFY2(rec[LogSha].size() == 64 && text.contains(rec[LogSha]), qPrintable(rec[LogSha]));
            }
            QCOMPARE(text.count(QString::fromUtf8(written)), 5);
            // The channel plan's page, made from what the radios received.
            QVERIFY2(text.contains(QLatin1String("451.12500")), qPrintable(text));
        }
        const QString none = report({ "--port", QStringLiteral("/dev/ttyUSB7") });
        QVERIFY2(none.contains(QLatin1String("No radios were programmed in this time.")), qPrintable(none));
        QVERIFY(!none.contains(records.first()[LogAfter]));
    }

    // Which serial number a single radio ends up with.
    void serialChoices_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("serial");
        QTest::newRow("one radio: the file's") << QStringList() << "FILE7";
        QTest::newRow("one radio, a file without a number: its own") << QStringList { "blank-file" } << "R0042";
        QTest::newRow("... also without a backup") << QStringList { "blank-file", "--no-backup" } << "R0042";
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
        const bool blank = options.removeAll(QStringLiteral("blank-file")) > 0;
        const QString plan
            = dataFile(tool, QStringLiteral("serial.dat"), QStringLiteral("450 - 470MHz"), blank ? "" : "FILE7");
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
        QCOMPARE(records[0][LogResult], QStringLiteral("refused"));
        QVERIFY(records[0][LogSha].isEmpty() && records[0][LogBackup].isEmpty() && records[0][LogKept].isEmpty());
        QVERIFY2(records[0][LogReason].contains(QLatin1String("another model")), qPrintable(records[0].join(',')));
        QCOMPARE(records[1][LogResult], QStringLiteral("written and checked"));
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
        // Each radio's backup (after the look that finds it) keeps to the
        // wire's pace: the kill falls inside one.
        const QStringList paced { QStringLiteral("--pace-session"), QStringLiteral("2"), QStringLiteral("--gap"),
            QStringLiteral("0.5") };
        Line a({ QStringLiteral("@KA1"), QStringLiteral("@KA2"), QStringLiteral("@KA3") }, path(QStringLiteral("ka")),
            paced);
        Line b({ QStringLiteral("@KB1"), QStringLiteral("@KB2"), QStringLiteral("@KB3") }, path(QStringLiteral("kb")),
            paced);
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
        QTest::qWait(1000);
        ::kill(pid_t(p.processId()), SIGKILL);
        QVERIFY(p.waitForFinished(5000));
        out += QString::fromUtf8(p.readAllStandardOutput());
        const QList<QStringList> records = logRecords(log);
        QCOMPARE(records.size(), radioLines(out).size());
        for (const QStringList &rec : records)
            QCOMPARE(rec[LogResult], QStringLiteral("written and checked"));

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

    // Series are remembered each on its own: C, D, then C again goes on
    // with C; a series whose numbers have all been given is refused before
    // any radio is touched, and never wraps.
    void seriesGoOnAndRunOut()
    {
        Tool tool;
        QVERIFY(tool.ok());
        const QString plan = dataFile(tool, QStringLiteral("series.dat"), QStringLiteral("450 - 470MHz"), "S1");
        auto writeOne = [&](const QString &start) {
            Line radio({ QStringLiteral("@OLD") }, path(QStringLiteral("series-%1").arg(start)));
            const Result r = tool.run({ "write", "--port", radio.path, "--no-backup", "--no-verify", "--no-log",
                "--serial", QStringLiteral("from:") + start, plan });
            return std::make_pair(r, radio.log());
        };
        QStringList given;
        for (const char *start : { "C0001", "D0001", "C0001", "e8", "E8" }) {
            const auto [r, radioLog] = writeOne(QLatin1String(start));
            QVERIFY2(r.code == 0, qPrintable(r.err));
            given << radioLines(r.out).value(0).after;
        }
        QCOMPARE(given, (QStringList { "C0001", "D0001", "C0002", "e8", "E9" }));
        const auto [refused, radioLog] = writeOne(QStringLiteral("E1"));
        QCOMPARE(refused.code, 3);
        QVERIFY2(refused.err.contains(QStringLiteral("The serial numbers E1–E9 have all been given.")),
            qPrintable(refused.err));
        QCOMPARE(refused.err.count(QLatin1String("have all been given")), 1);
        QVERIFY(radioLines(refused.out).isEmpty());
        QVERIFY(!radioLog.contains(QLatin1String("50 52 4F 47 52 41 4D"))); // not even a "PROGRAM"
    }

    // Three tools side by side on one settings folder, two cables each,
    // take twenty numbers between them: twenty different numbers, one
    // unbroken series, every radio written once.
    void numbersNeverGivenTwice()
    {
        Tool tool;
        QVERIFY(tool.ok());
        const QString plan = dataFile(tool, QStringLiteral("race.dat"), QStringLiteral("450 - 470MHz"), "R1");
        const QString log = path(QStringLiteral("race.csv"));
        std::vector<std::unique_ptr<Line>> lines;
        std::vector<std::unique_ptr<QProcess>> tools;
        const int perCable[3][2] = { { 4, 4 }, { 3, 3 }, { 3, 3 } };
        for (int t = 0; t < 3; ++t) {
            QStringList args { QStringLiteral("write") };
            int count = 0;
            for (int c = 0; c < 2; ++c) {
                QStringList radios;
                for (int k = 0; k < perCable[t][c]; ++k)
                    radios << QStringLiteral("@T%1C%2R%3").arg(t).arg(c).arg(k);
                count += perCable[t][c];
                lines.push_back(std::make_unique<Line>(radios, path(QStringLiteral("race-%1-%2").arg(t).arg(c)),
                    QStringList { QStringLiteral("--gap"), QStringLiteral("0.3") }));
                QVERIFY(!lines.back()->path.isEmpty());
                args << QStringLiteral("--port") << lines.back()->path;
            }
            args << QStringLiteral("--line") << QStringLiteral("--count") << QString::number(count)
                 << QStringLiteral("--no-backup") << QStringLiteral("--serial") << QStringLiteral("from:H0001")
                 << QStringLiteral("--log") << log << plan;
            tools.push_back(std::make_unique<QProcess>());
            tool.start(*tools.back(), args);
        }
        QStringList numbers;
        for (auto &p : tools) {
            QVERIFY(p->waitForFinished(180000));
            const QString out = QString::fromUtf8(p->readAllStandardOutput());
            QVERIFY2(p->exitCode() == 0, qPrintable(out + QString::fromUtf8(p->readAllStandardError())));
            for (const RadioLine &d : radioLines(out))
                numbers << d.after;
        }
        numbers.sort();
        QStringList expected;
        for (int n = 1; n <= 20; ++n)
            expected << QStringLiteral("H%1").arg(n, 4, 10, QLatin1Char('0'));
        QCOMPARE(numbers, expected);
        for (auto &l : lines)
            for (int w : writesPerRadio(l->log(), 4))
                QVERIFY(w <= 1);
        QCOMPARE(logRecords(log).size(), 20);
    }

    // The numbers run out while three radios start together: the first two,
    // in the order of the ports, get the last numbers; the third is let go
    // unwritten (every "PROGRAM" it took was ended with "E"), said once, exit 3.
    void numbersRunOutMidStart()
    {
        Tool tool;
        QVERIFY(tool.ok());
        const QString plan = dataFile(tool, QStringLiteral("out.dat"), QStringLiteral("450 - 470MHz"), "O1");
        std::vector<std::unique_ptr<Line>> radios;
        QStringList args { QStringLiteral("write") };
        for (int k = 0; k < 3; ++k) {
            radios.push_back(std::make_unique<Line>(QStringList { QStringLiteral("@OUT%1").arg(k) },
                path(QStringLiteral("out-%1").arg(k)),
                QStringList { QStringLiteral("--leave-after"), QStringLiteral("100") }));
            args << QStringLiteral("--port") << radios.back()->path;
        }
        const Result r = tool.run(args + QStringList { "--serial", "from:Z8", "--no-log", plan });
        QCOMPARE(r.code, 3);
        const QList<RadioLine> lines = radioLines(r.out);
        QCOMPARE(lines.size(), 3);
        auto of = [&](int k) {
            for (const RadioLine &l : lines)
                if (l.port == radios[size_t(k)]->path)
                    return l;
            return RadioLine {};
        };
        QCOMPARE(of(0).after, QStringLiteral("Z8"));
        QCOMPARE(of(1).after, QStringLiteral("Z9"));
        QCOMPARE(of(2).result, QStringLiteral("failed"));
        QCOMPARE(of(2).after, QStringLiteral("OUT2")); // it keeps what it had
        QCOMPARE(r.err.count(QStringLiteral("The serial numbers Z1–Z9 have all been given.")), 1);
        QVERIFY2(!r.err.contains(QLatin1String("Confirmation: The serial numbers")), qPrintable(r.err));
        const QString third = radios[2]->log();
        QVERIFY(!third.contains(QLatin1String(" <- 57 ")));
        QVERIFY(third.count(QLatin1String("<- 50 52 4F 47 52 41 4D")) > 0);
        QCOMPARE(third.count(QRegularExpression(QStringLiteral("<- 45\\n"))),
            third.count(QLatin1String("<- 50 52 4F 47 52 41 4D")));
    }

    // The log's disk fills in the middle of a line: no radio is written
    // without its line; the line stops before a radio, exit 3.
    void fullDiskMidLine()
    {
        SmallDisk disk("1m");
        if (!disk.mounted)
            QSKIP(qPrintable(disk.why));
        Tool tool;
        QVERIFY(tool.ok());
        // The log names the data file on every line: a data file deep in
        // folders makes each line about a page long, so the page the log has
        // set aside runs out within a radio or two of the disk filling up,
        // not after a dozen.
        QString deep = path(QStringLiteral("full"));
        for (int k = 0; k < 14; ++k)
            deep += QLatin1Char('/') + QString(250, QLatin1Char('a' + k));
        QVERIFY(QDir().mkpath(deep));
        const QString plan = deep + QStringLiteral("/full.dat");
        QVERIFY(QFile::rename(dataFile(tool, QStringLiteral("full.dat"), QStringLiteral("450 - 470MHz"), "F1"), plan));
        const QString log = disk.path("log.csv");
        QStringList names;
        for (int k = 0; k < 30; ++k)
            names << QStringLiteral("@FULL%1").arg(k);
        Line line(names, path(QStringLiteral("full")), { QStringLiteral("--gap"), QStringLiteral("0") });
        QProcess p;
        tool.start(p, { "write", "--port", line.path, "--line", "--count", "30", "--no-backup", "--log", log, plan });
        QString out = outputUntil(p, [](const QString &o, const QString &) { return !radioLines(o).isEmpty(); });
        QVERIFY2(!radioLines(out).isEmpty(), qPrintable(out));
        QVERIFY(disk.fill());
        // The radios' log is read meanwhile: a full pipe would hold the line up.
        QElapsedTimer clock;
        clock.start();
        while (!p.waitForFinished(200) && clock.elapsed() < 120000)
            line.log();
        QCOMPARE(p.state(), QProcess::NotRunning);
        out += QString::fromUtf8(p.readAllStandardOutput());
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitCode(), 3);
        QVERIFY2(
            err.contains(QLatin1String("The programming log could not be written, so no further radio is written:")),
            qPrintable(err));
        // Every radio that took a write has its line, and only those.
        int written = 0;
        for (int w : writesPerRadio(line.log(), 30))
            written += w;
        const QList<QStringList> records = logRecords(log);
        QCOMPARE(records.size(), written);
        QCOMPARE(radioLines(out).size(), written);
        QVERIFY(written < 30);
    }

    // Radios started together are numbered in the order of the ports, but a
    // radio that fails before its number does not hold the others up, and
    // takes none.
    void failedRadioTakesNoNumber()
    {
        Tool tool;
        QVERIFY(tool.ok());
        const QString plan = dataFile(tool, QStringLiteral("turn.dat"), QStringLiteral("450 - 470MHz"), "T1");
        Line silent({ QStringLiteral("@DEAD") }, path(QStringLiteral("turn-0")),
            { QStringLiteral("--fault"), QStringLiteral("silent"), QStringLiteral("--leave-after"),
                QStringLiteral("100") });
        Line alive({ QStringLiteral("@LIVE") }, path(QStringLiteral("turn-1")),
            { QStringLiteral("--leave-after"), QStringLiteral("100") });
        const Result r = tool.run(
            { "write", "--port", silent.path, "--port", alive.path, "--serial", "from:G01", "--no-log", plan });
        QCOMPARE(r.code, 4);
        const QList<RadioLine> lines = radioLines(r.out);
        QCOMPARE(lines.size(), 2);
        for (const RadioLine &l : lines)
            QCOMPARE(l.result, l.port == alive.path ? QStringLiteral("written and checked") : QStringLiteral("failed"));
        const auto live
            = std::find_if(lines.begin(), lines.end(), [&](const RadioLine &l) { return l.port == alive.path; });
        QCOMPARE(live->after, QStringLiteral("G01"));
    }

    // A radio that failed before anything was read from it cannot be told
    // from the next one: the line says so and waits to see the cable empty
    // (a gap shorter than its looks goes unseen: that is why it says so).
    void radioThatCannotBeTold()
    {
        Tool tool;
        QVERIFY(tool.ok());
        const QString plan = dataFile(tool, QStringLiteral("tell.dat"), QStringLiteral("450 - 470MHz"), "C1");
        // Each radio answers the line's look, then not its backup read.
        Line line({ QStringLiteral("@X1"), QStringLiteral("@X2") }, path(QStringLiteral("tell")),
            { QStringLiteral("--gap"), QStringLiteral("2"), QStringLiteral("--fault"), QStringLiteral("no-reply:1"),
                QStringLiteral("--fault-session"), QStringLiteral("2") });
        const Result r = tool.run({ "write", "--port", line.path, "--line", "--count", "2", "--no-log", plan });
        QCOMPARE(r.code, 4);
        QCOMPARE(radioLines(r.out).size(), 2);
        QCOMPARE(r.err.count(QLatin1String("so the next one cannot be told from it")), 1);
        QVERIFY2(r.err.contains(line.path + QStringLiteral(": waiting for the next radio")), qPrintable(r.err));
        QCOMPARE(writesPerRadio(line.log(), 2), (QList<int> { 0, 0 }));
    }

    // --log names a file that is no programming log: refused, the file and
    // the radio untouched.
    void logRefusesOtherFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray data(448, char(0xFF));
        data[3] = 0;
        QTest::newRow("a data file") << data;
        QTest::newRow("notes without a line end") << QByteArray("call the shop at nine");
        QTest::newRow("notes") << QByteArray("serial numbers for the north fleet\nA1-A9\n");
    }
    void logRefusesOtherFiles()
    {
        QFETCH(QByteArray, bytes);
        Tool tool;
        QVERIFY(tool.ok());
        const QString plan = dataFile(tool, QStringLiteral("notlog.dat"), QStringLiteral("450 - 470MHz"), "N1");
        const QString notes = path(QStringLiteral("notes-%1").arg(QTest::currentDataTag()));
        writeFile(notes, bytes);
        Line radio({ QStringLiteral("@N2") }, path(QStringLiteral("notlog")));
        const Result r = tool.run({ "write", "--port", radio.path, "--log", notes, plan });
        QCOMPARE(r.code, 3);
        QVERIFY2(r.err.contains(QLatin1String("not a programming log")), qPrintable(r.err));
        QCOMPARE(fileBytes(notes), bytes);
        QVERIFY(!radio.log().contains(QLatin1String("50 52 4F 47 52 41 4D")));
    }

    // Ctrl+C while the radio is checked, every block acknowledged: the radio
    // is written (not "failed at block 46"), and the log says the check was stopped.
    void interruptedCheckIsWritten()
    {
        Tool tool;
        QVERIFY(tool.ok());
        const QString plan = dataFile(tool, QStringLiteral("check.dat"), QStringLiteral("450 - 470MHz"), "K7");
        const QString log = path(QStringLiteral("check.csv"));
        // The write is quick; the check (session 2) keeps to the wire's pace.
        Line radio({ QStringLiteral("@OLD7") }, path(QStringLiteral("check")),
            { QStringLiteral("--pace-session"), QStringLiteral("2") });
        QProcess p;
        tool.start(p, { "write", "--port", radio.path, "--no-backup", "--log", log, plan });
        QString err;
        outputUntil(
            p, [](const QString &, const QString &e) { return e.contains(QLatin1String("Checking")); }, &err);
        QVERIFY2(err.contains(QLatin1String("Checking")), qPrintable(err));
        QTest::qWait(300);
        ::kill(pid_t(p.processId()), SIGINT);
        QVERIFY(p.waitForFinished(10000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        QCOMPARE(p.exitCode(), 130);
        QCOMPARE(radioLines(out).value(0).result, QStringLiteral("written"));
        const QList<QStringList> records = logRecords(log);
        QCOMPARE(records.size(), 1);
        QCOMPARE(records[0][LogResult], QStringLiteral("written"));
        QVERIFY2(records[0][LogReason].contains(QLatin1String("stopped by the user"))
                && records[0][LogReason].contains(QLatin1String("check was stopped")),
            qPrintable(records[0].join(',')));
        QCOMPARE(records[0][LogAfter], QStringLiteral("K7"));
    }

    // A port that cannot be opened in a line has its line in the output and
    // the log, and is tried again: plugged in later, its radio is written.
    void portThatComesBack()
    {
        Tool tool;
        QVERIFY(tool.ok());
        const QString plan = dataFile(tool, QStringLiteral("back.dat"), QStringLiteral("450 - 470MHz"), "B1");
        const QString log = path(QStringLiteral("back.csv"));
        const QString cable = path(QStringLiteral("cable-back"));
        QProcess p;
        tool.start(p, { "write", "--port", cable, "--line", "--count", "1", "--no-backup", "--log", log, plan });
        QVERIFY(p.waitForStarted(5000));
        QTRY_COMPARE_WITH_TIMEOUT(logRecords(log).size(), 1, 10000);
        Line radio({ QStringLiteral("@BACK") }, path(QStringLiteral("back")), { QStringLiteral("--link"), cable });
        QVERIFY(p.waitForFinished(60000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        QCOMPARE(p.exitCode(), 4);
        const QList<RadioLine> done = radioLines(out);
        QCOMPARE(done.size(), 2);
        QCOMPARE(done[1].result, QStringLiteral("written and checked"));
        const QList<QStringList> records = logRecords(log);
        QCOMPARE(records.size(), 2);
        QCOMPARE(records[0][LogResult], QStringLiteral("failed, nothing written"));
        QCOMPARE(records[0][LogReason], QStringLiteral("the port is not there"));
        QCOMPARE(records[1][LogResult], QStringLiteral("written and checked"));
    }

    // The next radio put on however quickly, or while the check of the last
    // one runs out of time, is told from the last by what it holds: every
    // radio is written, once.
    void quickSwaps_data()
    {
        QTest::addColumn<QStringList>("simOptions");
        QTest::addColumn<QString>("result");
        QTest::newRow("no gap") << QStringList { "--gap", "0" } << "written and checked";
        QTest::newRow("0.3 s") << QStringList { "--gap", "0.3" } << "written and checked";
        QTest::newRow("0.5 s") << QStringList { "--gap", "0.5" } << "written and checked";
        QTest::newRow("during a failed check")
            << QStringList { "--gap", "0", "--pull-in-check", "10" } << "written, check failed";
    }
    void quickSwaps()
    {
        QFETCH(QStringList, simOptions);
        QFETCH(QString, result);
        Tool tool;
        QVERIFY(tool.ok());
        const QString plan = dataFile(tool, QStringLiteral("swap.dat"), QStringLiteral("450 - 470MHz"), "W1");
        const QString log = path(QStringLiteral("swap-%1.csv").arg(QTest::currentDataTag()).replace(' ', '_'));
        Line line({ QStringLiteral("@SW1"), QStringLiteral("@SW2"), QStringLiteral("@SW3") },
            path(QStringLiteral("swap-%1").arg(QTest::currentDataTag()).replace(' ', '_')), simOptions);
        const Result r = tool.run(
            { "write", "--port", line.path, "--line", "--count", "3", "--no-backup", "--log", log, plan }, 120000);
        QVERIFY2(r.code == 0 || r.code == 4, qPrintable(r.out + r.err));
        const QList<RadioLine> done = radioLines(r.out);
        QCOMPARE(done.size(), 3);
        QStringList before;
        for (const RadioLine &d : done) {
            QCOMPARE(d.result, result);
            before << d.before;
        }
        QCOMPARE(before, (QStringList { "SW1", "SW2", "SW3" }));
        QCOMPARE(writesPerRadio(line.log(), 3), (QList<int> { 1, 1, 1 }));
        QCOMPARE(logRecords(log).size(), 3);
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
