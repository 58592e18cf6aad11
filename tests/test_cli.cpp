// The command-line tool as scripts use it: exit codes, messages and files.

#include "CoreFixture.h"
#include "core/fleet/ProgrammingLog.h"
#include "core/image/CsvText.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Each test starts the tool as a separate process through cli() and checks its exit code, messages
// and files. m_dir lives as long as the test object, so names such as print.dat and good.dat are
// shared by every test and every data row; rows that need a clean folder make a QTemporaryDir of
// their own.
class TestCli : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Exit code with standard output and standard error, both decoded as UTF-8.
    struct Run {
        int code;
        QString out, err;
    };
    // Waits at most 20 s; a tool that does not finish gives code -1 and empty texts, which no row
    // expects, so the comparison that follows fails.
    Run cli(const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(CLI_PATH), args);
        if (!p.waitForFinished(20000))
            return { -1, {}, {} };
        return { p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError()) };
    }
    // A name inside the shared temporary folder.
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    // The data files the tool made, by the steps that made them.
    QHash<QStringList, QString> m_made;
    // Makes a data file at path with the tool's steps ({F} stands for the
    // file): through the tool the first time, then as a copy of what it made.
    // The rows of a test start from the same file, and starting the tool for
    // every step of every row cost most of this program's time. False when a
    // step failed.
    bool madeFile(const QString &path, const QList<QStringList> &steps)
    {
        // Each step's words are joined with 0x1F, so steps whose words hold spaces stay apart: {
        // "new", "{F}" } gives "new", 0x1F, "{F}" as one entry of the key.
        QStringList key;
        for (const QStringList &step : steps)
            key << step.join(QChar(0x1F));
        auto made = m_made.constFind(key);
        if (made == m_made.constEnd()) {
            // Named by the number of files made so far: made-0.dat first, then made-1.dat.
            const QString file = m_dir.filePath(QStringLiteral("made-%1.dat").arg(m_made.size()));
            // Each step is a copy, so the {F} replacement leaves the caller's list and the key
            // unchanged.
            for (QStringList step : steps) {
                step.replaceInStrings(QStringLiteral("{F}"), file);
                // On the first failing step the command and its error go to the warning log and
                // false is returned; nothing is cached, so a later call runs the steps again.
                if (const Run r = cli(step); r.code != 0) {
                    qWarning("%s: exit %d: %s", qPrintable(step.join(QLatin1Char(' '))), r.code, qPrintable(r.err));
                    return false;
                }
            }
            // Cached only after every step succeeded.
            made = m_made.insert(key, file);
        }
        // QFile::copy does not overwrite, so the target is removed first.
        QFile::remove(path);
        return QFile::copy(*made, path);
    }
    // Empty when the file cannot be opened, so a missing file compares like an empty one.
    static QByteArray fileBytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A new UHF data file at path whose channel 1 receives on 451.125 MHz; false when the tool failed.
    bool oneChannelFile(const QString &path)
    {
        return madeFile(path, { { "new", "{F}" }, { "set", "{F}", "1", "rx", "451.125" } });
    }
    // A new VHF data file at path.
    bool vhfFile(const QString &path) { return madeFile(path, { { "new", "--band", "136 - 174MHz", "{F}" } }); }
    // The text of a PDF, through pdftotext (poppler-utils).
    static QString pdfText(const QString &pdf)
    {
        // -layout keeps a table's columns on one line, and "-" sends the text to standard output;
        // when the program is missing or fails the text is empty, so every contains() check after
        // it fails.
        QProcess p;
        p.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // A programming log of seven radios: five on 13 December 2026 from 09:00,
    // one a minute, on COM1 and COM2 by turns (the fourth failed), one the day
    // before and one the day after. Each has a kept copy of its own, whose
    // SHA-256 the log holds; the fifth's sits in a folder with a long name.
    QString sevenRadiosLog(QStringList *hashes)
    {
        const QString plan = path("delivery.dat");
        // An empty path on any failure; the callers QVERIFY it is not empty.
        if (!oneChannelFile(plan))
            return QString();
        // One call makes delivery-kept and the 120-character folder inside it, where the fifth
        // radio's copy goes.
        QDir(m_dir.path()).mkpath(QStringLiteral("delivery-kept/") + QString(120, QLatin1Char('k')));
        // The log begins with the line of column names.
        QByteArray log = CsvLine(ProgrammingLog::Columns()).toUtf8();
        const struct {
            const char *serial, *port;
            QDateTime time;
        } radios[] = {
            { "D0001", "COM1", QDateTime(QDate(2026, 12, 13), QTime(9, 0)) },
            { "D0002", "COM2", QDateTime(QDate(2026, 12, 13), QTime(9, 1)) },
            { "D0003", "COM1", QDateTime(QDate(2026, 12, 13), QTime(9, 2)) },
            { "D0004", "COM2", QDateTime(QDate(2026, 12, 13), QTime(9, 3)) },
            { "D0005", "COM1", QDateTime(QDate(2026, 12, 13), QTime(9, 4)) },
            { "OLD01", "COM1", QDateTime(QDate(2026, 12, 12), QTime(17, 0)) },
            { "NEXT1", "COM2", QDateTime(QDate(2026, 12, 14), QTime(8, 0)) },
        };
        hashes->clear();
        int n = 0;
        // n counts the radios from 1: n 4 is D0004, the failed one, and n 5 puts D0005's copy in
        // the long folder, delivery-kept/kkk…k/D0005_sent.dat; the others lie directly in
        // delivery-kept.
        for (const auto &r : radios) {
            const QString serial = QLatin1String(r.serial);
            const QString kept = m_dir.filePath(QStringLiteral("delivery-kept/")
                + (++n == 5 ? QString(120, QLatin1Char('k')) + QLatin1Char('/') : QString()) + serial
                + QStringLiteral("_sent.dat"));
            QByteArray bytes = fileBytes(plan);
            // The serial's text, padded with spaces to 16 bytes (D0001 and 11 spaces), replaces
            // the 16 bytes at 352, so each copy differs and its hash is its own.
            bytes.replace(352, 16, serial.toLatin1().leftJustified(16, ' '));
            QFile f(kept);
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                return QString();
            ProgrammingLog::Entry e;
            e.time = r.time;
            e.port = QLatin1String(r.port);
            e.model = QStringLiteral("TL-5960s(UHF)");
            // Serials before are R1 to R7 in the order of the list.
            e.serialBefore = QStringLiteral("R%1").arg(n);
            e.serialAfter = serial;
            e.dataFile = plan;
            e.imageSha256 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
            // Radio 4 gets a failed result with its reason; the others have an empty reason.
            e.result = QLatin1String(n == 4 ? "failed at block 12" : "written and checked");
            e.reason = n == 4 ? QStringLiteral("no answer at block 12 of 46 (write)") : QString();
            // The backup files are only named in the log; none is made.
            e.backupFile = m_dir.filePath(QStringLiteral("backups/R%1.dat").arg(n));
            e.keptCopy = kept;
            log += ProgrammingLog::Line(e).toUtf8();
            *hashes << e.imageSha256;
        }
        const QString logPath = path("delivery-log.csv");
        QFile f(logPath);
        if (!f.open(QIODevice::WriteOnly) || f.write(log) != log.size())
            return QString();
        return logPath;
    }

private slots:
    void newInfoChannels()
    {
        const QString f = path("vhf.dat");
        // A VHF file whose band the info lines below must name.
        QCOMPARE(cli({ "new", "--band", "136 - 174MHz", f }).code, 0);
        const Run info = cli({ "info", f });
        QCOMPARE(info.code, 0);
        // info prints one tab-separated name and value per line.
        QVERIFY(info.out.contains(QStringLiteral("Model code:\t4960\n")));
        QVERIFY(info.out.contains(QStringLiteral("Band:\t136 - 174MHz\n")));
        QVERIFY(info.out.contains(QStringLiteral("Band edges:\t136.00000 - 174.00000 MHz\n")));

        // 145.0126 snaps to the raster, and the tool says so; 100 lies outside
        // the band but inside the model: kept, after the warning.
        const Run set = cli({ "set", f, "2", "rx", "145.0126" });
        // The snapped value still counts as success: exit 0, the note on standard error.
        QCOMPARE(set.code, 0);
        QCOMPARE(set.err, QStringLiteral("tl5960s-cli: channel 2, rx: stored as 145.01250 (typed 145.0126)\n"));
        const Run warn = cli({ "set", f, "3", "rx", "100" });
        QCOMPARE(warn.code, 0);
        QCOMPARE(warn.err.trimmed(), QStringLiteral("Caution: Frequency is Out of range."));
        // A lower-case n, which channels lists below as D023N.
        QCOMPARE(cli({ "set", f, "2", "dec", "D023n" }).code, 0);
        QCOMPARE(cli({ "set", f, "2", "wn", "narrow" }).code, 0);
        // An empty text clears channel 2's transmit frequency; its column stays empty in the
        // listing.
        QCOMPARE(cli({ "set", f, "2", "tx", "" }).code, 0);

        const QStringList lines = cli({ "channels", f }).out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 16);
        QCOMPARE(lines[0], QStringLiteral("1"));
        QCOMPARE(lines[1], QStringLiteral("2\t145.01250\t\tD023N\tNone\tHigh\tNarrow\tNo\tNo\tNo\tNo"));
        // Channel 3's transmit column holds 100.00000 although only its receive frequency was set.
        QCOMPARE(lines[2], QStringLiteral("3\t100.00000\t100.00000\tNone\tNone\tHigh\tWide\tNo\tNo\tNo\tNo"));
    }

    void print()
    {
        // A file of its own, made by the tool each time rather than taken from the cache.
        const QString f = path("print.dat");
        const QString pdf = path("print.pdf");
        QCOMPARE(cli({ "new", f }).code, 0);
        QCOMPARE(cli({ "set", f, "1", "rx", "451.125" }).code, 0);
        // No display at all: the tool must find its own way to render.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
            env.remove(QString::fromLatin1(name));
        const Run r = cli({ "print", f, pdf }, env);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // Nothing at all on standard error, not even a note about the missing display.
        QVERIFY(r.err.isEmpty());
        const QString english = pdfText(pdf);
        QVERIFY(english.contains(QStringLiteral("Key Function")));
        // \s+ because the layout puts a varying run of spaces between label and value.
        QVERIFY(english.contains(QRegularExpression(QStringLiteral("RX Frequency\\s+451.12500"))));

        const QString chinesePdf = path("print-chinese.pdf");
        // --language before the verb, as with every other verb.
        const Run zh = cli({ "--language", "Chinese", "print", f, chinesePdf }, env);
        QVERIFY2(zh.code == 0, qPrintable(zh.err));
        // The Chinese printout keeps the number but has none of the English labels.
        const QString chinese = pdfText(chinesePdf);
        QVERIFY(chinese.contains(QStringLiteral("451.12500")));
        QVERIFY(!chinese.contains(QStringLiteral("Key Function")));
        QVERIFY(!chinese.contains(QStringLiteral("RX Frequency")));
    }

    // Each row has the arguments after "print", the exit code and a part of standard error; 2
    // comes with a line refused as given, 3 with a file that cannot be used or written.
    void printRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("no output") << QStringList { "print.dat" } << 2 << "print takes FILE.dat OUT.pdf";
        QTest::newRow("no data file") << QStringList { "/nonexistent.dat", "out.pdf" } << 3 << "cannot use";
        QTest::newRow("no language name")
            << QStringList { "print.dat", "out.pdf", "--language" } << 2 << "--language needs";
        QTest::newRow("unknown language")
            << QStringList { "print.dat", "out.pdf", "--language", "Klingon" } << 2 << "no language file";
        QTest::newRow("output is a folder") << QStringList { "print.dat", "." } << 3 << "could not be written";
    }
    void printRefused()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const QString f = path("print.dat");
        // print.dat is a fresh copy for every row, so no earlier row's output can change it.
        QVERIFY(madeFile(f, { { "new", "{F}" } }));
        // Only the placeholders move into the temporary folder; "." becomes the folder itself, and
        // /nonexistent.dat stays as given.
        for (QString &a : args)
            if (a == QLatin1String("print.dat") || a == QLatin1String("out.pdf") || a == QLatin1String("."))
                a = m_dir.filePath(a);
        const Run r = cli(QStringList { "print" } + args);
        QTEST(r.code, "code");
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // No out.pdf after any refusal, including the one whose output is a folder.
        QVERIFY(!QFile::exists(path("out.pdf")));
    }

    // The delivery report of a line of five radios holds each radio's row:
    // its serial number, result, reason and the SHA-256 of its kept copy, the
    // long path unbroken but wrapped, and the channel plan's page; in English
    // and in Chinese.
    void logReportOfFiveRadios_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("words"); // title, results, reason, column of the plan page
        QTest::addColumn<QStringList>("foreign"); // none of the other language's
        QTest::newRow("English") << "English"
                                 << QStringList { "Delivery Report", "written and checked", "failed at block 12",
                                        "no answer at block 12 of 46 (write)", "RX Frequency",
                                        "As the radios received it" }
                                 << QStringList { "交付报告", "已写入" };
        QTest::newRow("Chinese") << "Chinese"
                                 << QStringList { "交付报告", "已写入并核对", "在第 12 块失败",
                                        "第 12 块（共 46 块）无应答（写入）", "电台收到的数据" }
                                 << QStringList { "Delivery", "written", "failed", "no answer", "RX Frequency",
                                        "Serial number", "Result" };
    }
    // A whole day is chosen with --since and --until of the same date, and the display is removed
    // as for print.
    void logReportOfFiveRadios()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, words);
        QFETCH(QStringList, foreign);
        QStringList hashes;
        const QString log = sevenRadiosLog(&hashes);
        QVERIFY(!log.isEmpty());
        const QString pdf = path("delivery.pdf");
        QFile::remove(pdf);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
            env.remove(QString::fromLatin1(name));
        const Run r = cli({ "log-report", "--since", "2026-12-13", "--until", "2026-12-13", "--log", log, "--language",
                              language, pdf },
            env);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        const QString text = pdfText(pdf);
        // Radio n is D000n at 09:0(n-1):00, so radio 1 shows 09:00:00 and radio 5 09:04:00, each
        // with its own hash.
        for (int n = 1; n <= 5; ++n) {
            QVERIFY2(text.contains(QStringLiteral("D000%1").arg(n)), qPrintable(text));
            QVERIFY2(text.contains(hashes[n - 1]), qPrintable(hashes[n - 1]));
            QVERIFY(text.contains(QStringLiteral("2026-12-13 09:0%1:00").arg(n - 1)));
        }
        // Four written and checked, and the failed one with its reason.
        QCOMPARE(text.count(words[1]), 4);
        for (const QString &w : std::as_const(words))
            QVERIFY2(text.contains(w), qPrintable(w + QLatin1Char('\n') + text));
        for (const QString &w : std::as_const(foreign))
            QVERIFY2(!text.contains(w), qPrintable(w));
        // The days around it are not in it.
        QVERIFY(!text.contains(QLatin1String("OLD01")) && !text.contains(QLatin1String("NEXT1")));
        // hashes[5] and hashes[6] are those of the radios before and after the chosen day.
        QVERIFY(!text.contains(hashes[5]) && !text.contains(hashes[6]));
        // The long path wrapped over lines, none of it cut.
        QString joined = text;
        // All whitespace is removed, so a path broken over several lines joins again; the next
        // check shows the plain text does not hold it whole, so it was wrapped.
        joined.remove(QRegularExpression(QStringLiteral("\\s")));
        const QString longKept
            = m_dir.filePath(QStringLiteral("delivery-kept/%1/D0005_sent.dat").arg(QString(120, 'k')));
        QVERIFY2(joined.contains(longKept), qPrintable(text));
        QVERIFY(!text.contains(longKept));
        // The plan's page: channel 1 (receive and transmit), once for the one data file.
        QCOMPARE(text.count(QStringLiteral("451.12500")), 2);
        // A day given as a date runs from 00:00:00 to 23:59:59, and the report says so.
        QVERIFY(text.contains(QStringLiteral("2026-12-13 00:00:00"))
            && text.contains(QStringLiteral("2026-12-13 23:59:59")));
    }

    // --since, --until and --port choose the radios.
    void logReportSelects_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        const QStringList day { "--since", "2026-12-13", "--until", "2026-12-13" };
        // No --until: everything from 09:02 on, D0003 at exactly 09:02 included and NEXT1 of the
        // next day too.
        QTest::newRow("from a minute to now")
            << QStringList { "--since", "2026-12-13T09:02" } << QStringList { "D0003", "D0004", "D0005", "NEXT1" }
            << QStringList { "D0001", "D0002", "OLD01" };
        // A minute as --until is taken to its end, so D0002 at 09:01 is in and D0003 at 09:02 is
        // not.
        QTest::newRow("until a minute, taken whole")
            << QStringList { "--since", "2026-12-12", "--until", "2026-12-13T09:01" }
            << QStringList { "OLD01", "D0001", "D0002" } << QStringList { "D0003", "NEXT1" };
        QTest::newRow("one port") << day + QStringList { "--port", "COM2" }
                                  << QStringList { "D0002", "D0004", "Ports: COM2" }
                                  << QStringList { "D0001", "D0003", "D0005", "NEXT1" };
        // The row expects the device /dev/ttyUSB0 to choose the radios logged on COM1.
        QTest::newRow("a port by its device")
            << day + QStringList { "--port", "/dev/ttyUSB0" } << QStringList { "D0001", "D0003", "D0005" }
            << QStringList { "D0002", "D0004" };
        QTest::newRow("both ports") << day + QStringList { "--port", "COM2", "--port", "COM1" }
                                    << QStringList { "D0001", "D0002", "D0003", "D0004", "D0005" }
                                    << QStringList { "OLD01", "NEXT1" };
        // With no radio chosen the report has a sentence saying so and no channel plan page.
        QTest::newRow("a time without radios")
            << QStringList { "--since", "2027-01-01" } << QStringList { "No radios were programmed in this time." }
            << QStringList { "D0001", "NEXT1", "RX Frequency" };
    }
    // Each row runs twice: to "-", where standard output must begin as a PDF, then to a file that
    // pdftotext can read.
    void logReportSelects()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        QStringList hashes;
        const QString log = sevenRadiosLog(&hashes);
        QVERIFY(!log.isEmpty());
        const Run r = cli(QStringList { "log-report", "--log", log } + options + QStringList { "-" });
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(r.out.startsWith(QLatin1String("%PDF-")));
        const QString pdf = path("selected.pdf");
        QFile::remove(pdf);
        QVERIFY(cli(QStringList { "log-report", "--log", log } + options + QStringList { pdf }).code == 0);
        const QString text = pdfText(pdf);
        for (const QString &w : std::as_const(present))
            QVERIFY2(text.contains(w), qPrintable(w + QLatin1Char('\n') + text));
        for (const QString &w : std::as_const(absent))
            QVERIFY2(!text.contains(w), qPrintable(w + QLatin1Char('\n') + text));
        // Nothing chosen is said on standard error as well.
        QCOMPARE(r.err.contains(QLatin1String("no radio was programmed in that time")), present.size() == 1);
    }

    // The channel plan's page shows what the radios received: the newest kept
    // copy, else the data file as it is now (said so), else why neither can be read.
    void logReportChannelPlan_data()
    {
        QTest::addColumn<bool>("keptCopies");
        QTest::addColumn<bool>("dataFile");
        QTest::addColumn<QString>("shown"); // {PLAN}, {KEPT}: the data file, the newest kept copy
        QTest::addColumn<QString>("rx"); // channel 1's receive frequency on the page; empty: none
        QTest::newRow("kept copies, the data file changed since") << true << true << "As the radios received it: {KEPT}"
                                                                  << "451.12500";
        QTest::newRow("no kept copy") << false << true << "As the data file holds it now: {PLAN}"
                                      << "452.00000";
        QTest::newRow("neither") << false << false << "The channels cannot be shown: {PLAN}: No such file or directory"
                                 << "";
    }
    // The data file is changed to 452 after the log and the kept copies were made: the copies
    // still hold 451.125, the file now holds 452; each row then removes the file, the copies, both
    // or neither.
    void logReportChannelPlan()
    {
        QFETCH(bool, keptCopies);
        QFETCH(bool, dataFile);
        QFETCH(QString, shown);
        QFETCH(QString, rx);
        QStringList hashes;
        const QString log = sevenRadiosLog(&hashes);
        QVERIFY(!log.isEmpty());
        const QString plan = path("delivery.dat");
        QCOMPARE(cli({ "set", plan, "1", "rx", "452" }).code, 0);
        QCOMPARE(cli({ "set", plan, "1", "tx", "452" }).code, 0);
        if (!dataFile)
            QVERIFY(QFile::remove(plan));
        if (!keptCopies)
            QVERIFY(QDir(path("delivery-kept")).removeRecursively());
        const QString pdf = path("plan.pdf");
        QFile::remove(pdf);
        const Run r = cli({ "log-report", "--log", log, "--since", "2026-12-13", "--until", "2026-12-13", pdf });
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QString text = pdfText(pdf);
        // Only a newline and the indentation after it are removed, joining wrapped paths while the
        // spaces inside a sentence stay.
        text.remove(QRegularExpression(QStringLiteral("\\n\\s*"))); // long paths wrap
        // The newest kept copy in the chosen day is D0005's, in the long folder.
        shown.replace(QLatin1String("{PLAN}"), plan)
            .replace(QLatin1String("{KEPT}"),
                m_dir.filePath(QStringLiteral("delivery-kept/%1/D0005_sent.dat").arg(QString(120, 'k'))));
        QVERIFY2(text.contains(shown), qPrintable(text));
        // Each frequency appears twice, receive and transmit, when its source is shown, else not
        // at all; in the neither row both counts are 0.
        QCOMPARE(text.count(QStringLiteral("451.12500")), rx == QLatin1String("451.12500") ? 2 : 0);
        QCOMPARE(text.count(QStringLiteral("452.00000")), rx == QLatin1String("452.00000") ? 2 : 0);
    }

    // What the report cannot be made of, and the lines it leaves out.
    void logReportMessages_data()
    {
        QTest::addColumn<QString>("log"); // good, missing, notes, damaged (one line), damaged2 (two lines)
        QTest::addColumn<QStringList>("args"); // {LOG}: the log; {OUT}: the PDF
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("inReport"); // empty: no report is written
        // The base line reports one day to a file; other rows drop or add words to it.
        const QStringList ok { "log-report", "--log", "{LOG}", "--since", "2026-12-13", "{OUT}" };
        QTest::newRow("missing log") << "missing" << ok << 3 << "cannot use {LOG}: No such file or directory"
                                     << "";
        QTest::newRow("no log") << "notes" << ok << 3 << "it is not a programming log"
                                << "";
        QTest::newRow("a damaged line")
            << "damaged" << ok << 0 << "line 2 of {LOG} could not be read; the report leaves it out"
            << "Lines of the programming log that could not be read are left out of this report: 2.";
        QTest::newRow("two damaged lines")
            << "damaged2" << ok << 0 << "lines 2, 3 of {LOG} could not be read; the report leaves them out"
            << "Lines of the programming log that could not be read are left out of this report: 2, 3.";
        QTest::newRow("no --since") << "good" << QStringList { "log-report", "--log", "{LOG}", "{OUT}" } << 2
                                    << "log-report takes --since DATE"
                                    << "";
        QTest::newRow("no output") << "good" << QStringList { "log-report", "--since", "2026-12-13", "--log", "{LOG}" }
                                   << 2 << "log-report takes --since DATE"
                                   << "";
        QTest::newRow("no date") << "good"
                                 << QStringList { "log-report", "--log", "{LOG}", "--since", "13.12.2026", "{OUT}" }
                                 << 2 << "--since \"13.12.2026\" is no date"
                                 << "";
        QTest::newRow("until before since") << "good" << ok + QStringList { "--until", "2026-12-12T23:59" } << 2
                                            << "--until 2026-12-12T23:59 lies before --since 2026-12-13"
                                            << "";
        QTest::newRow("output is the log")
            << "good" << QStringList { "log-report", "--log", "{LOG}", "--since", "2026-12-13", "{LOG}" } << 2
            << "are the same file"
            << "";
        QTest::newRow("a date that is none, in Chinese")
            << "good"
            << QStringList { "--language", "Chinese", "log-report", "--log", "{LOG}", "--since", "2026-13-01", "{OUT}" }
            << 2 << "--since \"2026-13-01\" 不是日期"
            << "";
        QTest::newRow("no log, in Chinese")
            << "notes" << QStringList { "--language", "Chinese" } + ok << 3 << "这不是本程序的编程记录"
            << "";
    }
    // The log is made as good and then spoiled as the row says: removed, overwritten with a note
    // that is no log, or given one or two short lines after its header.
    void logReportMessages()
    {
        QFETCH(QString, log);
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QFETCH(QString, inReport);
        QStringList hashes;
        QString logPath = sevenRadiosLog(&hashes);
        QVERIFY(!logPath.isEmpty());
        if (log == QLatin1String("missing"))
            QVERIFY(QFile::remove(logPath));
        QFile f(logPath);
        if (log == QLatin1String("notes")) {
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("Radios to do: D0001, D0002\n");
            f.close();
        }
        if (log.startsWith(QLatin1String("damaged"))) {
            QByteArray bytes = fileBytes(logPath);
            const qsizetype second = bytes.indexOf("\r\n") + 2;
            for (int i = log == QLatin1String("damaged2") ? 2 : 1; i > 0; --i)
                bytes.insert(second, "2026-12-13T08:00:00,COM1,TL-5960s(UHF),R0\r\n");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
            f.close();
        }
        const QString pdf = path("messages.pdf");
        QFile::remove(pdf);
        for (QString &a : args)
            a.replace(QLatin1String("{LOG}"), logPath).replace(QLatin1String("{OUT}"), pdf);
        // The log's path also appears in the expected message.
        message.replace(QLatin1String("{LOG}"), logPath);
        const Run r = cli(args);
        QTEST(r.code, "code");
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // A report exists exactly when the row names a text that must be in it.
        QCOMPARE(QFile::exists(pdf), !inReport.isEmpty());
        if (!inReport.isEmpty()) {
            const QString text = pdfText(pdf).simplified();
            QVERIFY2(text.contains(inReport), qPrintable(text));
            // The damaged lines are left out, the rest still reported.
            QVERIFY(text.contains(QLatin1String("D0005")));
        }
    }

    void options()
    {
        const QString f = path("opts.dat");
        QCOMPARE(cli({ "new", f }).code, 0);
        const Run r = cli({ "options", f });
        QCOMPARE(r.code, 0);
        const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Twenty lines, each the byte's number, its value in hex, the control's name or "-", its
        // label, the value shown, and "(hidden)" for a control no window shows.
        QCOMPARE(lines.size(), 20);
        QVERIFY(lines.contains(QStringLiteral("323\t0x06\tcbTxTimeout\tTX Time Out\t180")));
        QVERIFY(lines.contains(QStringLiteral("322\t0x01\tcbKey1\tSide Key\tMonmome")));
        QVERIFY(lines.contains(QStringLiteral("319\t0xff\tcxWhisper\tWhisper\tOn\t(hidden)")));
        QVERIFY(lines.contains(QStringLiteral("316\t0x00\t-\t(no control)\t")));
    }

    // A file typed in with a hex editor: only the bytes the reader needs.
    void handWrittenFile()
    {
        // 448 bytes, the size refusedFiles shows to be the least the reader takes; every byte not
        // set below stays 0xFF.
        QByteArray bytes(448, char(0xFF));
        bytes.replace(0, 5, "P4960");
        bytes[341] = char(0xF0);
        const QByteArray ch1 = hex("25066014 25066014 8508 2380 f3");
        // The bytes at 32 are the ones channels shows as channel 1.
        bytes.replace(32, ch1.size(), ch1);
        const QString f = path("hand.dat");
        QFile file(f);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const Run r = cli({ "channels", f });
        QCOMPARE(r.code, 0);
        // section(…, 0, 0) is the first line, channel 1.
        QCOMPARE(r.out.section(QLatin1Char('\n'), 0, 0),
            QStringLiteral("1\t146.00625\t146.00625\t88.5\tD023N\tLow\tWide\tNo\tNo\tNo\tNo"));
    }

    // diff names each field where the second file differs from the first.
    void diff()
    {
        const QString a = path("diff-a.dat"), b = path("diff-b.dat");
        QCOMPARE(cli({ "new", "--band", "450 - 470MHz", a }).code, 0);
        QCOMPARE(cli({ "set", a, "1", "rx", "451.125" }).code, 0);
        QFile::remove(b);
        // b is removed first, since QFile::copy does not overwrite.
        QVERIFY(QFile::copy(a, b));
        const Run same = cli({ "diff", a, b });
        QCOMPARE(same.code, 0);
        QCOMPARE(same.out, QStringLiteral("No differences: both hold the same data.\n"));

        QCOMPARE(cli({ "set", b, "1", "rx", "452" }).code, 0);
        QCOMPARE(cli({ "set", b, "1", "wn", "narrow" }).code, 0);
        {
            QFile f(b);
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.seek(321); // squelch level
            f.write("\x03", 1);
            f.seek(300); // radio address 284, which no window shows
            f.write("\x12", 1);
        }
        const Run differs = cli({ "diff", a, b });
        // Exit 1 when the files differ; each line names a field with the first file's value as
        // expected and the second's as found, channels first, then the radio address, then the
        // squelch.
        QCOMPARE(differs.code, 1);
        QCOMPARE(differs.out,
            QStringLiteral("Channel 1, RX Frequency: expected 451.12500, found 452.00000\n"
                           "Channel 1, W/N: expected Wide, found Narrow\n"
                           "Radio address 0x11C: expected 0xFF, found 0x12\n"
                           "Squelch level: expected 5, found 3\n"));
        // One file only is a usage error (2); a second file that does not exist is a file error
        // (3).
        QCOMPARE(cli({ "diff", a }).code, 2);
        QCOMPARE(cli({ "diff", a, path("missing.dat") }).code, 3);
    }

    void failures_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // The rows use a relative x.dat that is never made: each line must be refused before the
        // file is looked at.
        QTest::newRow("no verb") << QStringList {} << 2 << "no verb";
        QTest::newRow("unknown verb") << QStringList { "frobnicate" } << 2 << "unknown verb";
        QTest::newRow("missing file") << QStringList { "info", "/nonexistent/x.dat" } << 3 << "/nonexistent/x.dat";
        QTest::newRow("unknown band") << QStringList { "new", "--band", "1 - 2MHz", "x.dat" } << 2 << "unknown band";
        QTest::newRow("band of no model")
            << QStringList { "new", "--band", " 27 -  72MHz", "x.dat" } << 2 << "no model";
        QTest::newRow("bad channel") << QStringList { "set", "x.dat", "17", "rx", "446" } << 2 << "1 to 16";
        QTest::newRow("bad field") << QStringList { "set", "x.dat", "1", "volume", "4" } << 2 << "unknown field";
        // --language anywhere on the line: the tool's own messages in that language.
        QTest::newRow("no verb, Chinese")
            << QStringList { "--language", "Chinese" } << 2 << "tl5960s-cli：没有给出命令";
        QTest::newRow("unknown verb, Chinese")
            << QStringList { "frobnicate", "--language", "Chinese" } << 2 << "未知命令";
        QTest::newRow("missing file, Chinese") << QStringList { "--language", "Chinese", "info", "/nonexistent/x.dat" }
                                               << 3 << "无法使用 /nonexistent/x.dat";
        QTest::newRow("bad field, Chinese") << QStringList { "set", "x.dat", "1", "volume", "4", "--language",
            "Chinese" } << 2 << "未知字段 \"volume\"";
        QTest::newRow("no language name") << QStringList { "info", "x.dat", "--language" } << 2 << "--language needs";
        QTest::newRow("unknown language")
            << QStringList { "--language", "Klingon", "info", "x.dat" } << 2 << "no language file";
    }
    void failures()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const Run r = cli(args);
        QTEST(r.code, "code");
        // Exactly one line on standard error for each failure.
        QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
    }

    // --help and the dispatcher read one table of verbs. Every verb the
    // unknown-verb message names has its lines in --help, and every verb
    // --help lists reaches its own handler: too many operands are its own
    // usage error, naming it, and never "unknown verb".
    void everyVerbListedAndRun()
    {
        const Run help = cli({ "--help" });
        QCOMPARE(help.code, 0);
        QStringList listed;
        // A verb line starts with two spaces and a lower-case word, possibly with dashes, followed
        // by a space or the line's end; option lines such as "  --help" and lines indented further
        // do not match.
        static const QRegularExpression verbLine(
            QStringLiteral("^  ([a-z][a-z-]*)( |$)"), QRegularExpression::MultilineOption);
        for (auto m = verbLine.globalMatch(help.out); m.hasNext();)
            listed << m.next().captured(1);
        // At least two, so a pattern that matches nothing cannot pass the checks below.
        QVERIFY2(listed.size() >= 2, qPrintable(help.out));

        const Run unknown = cli({ "frobnicate" });
        QCOMPARE(unknown.code, 2);
        const QString intro = QStringLiteral("the verbs are: ");
        const qsizetype at = unknown.err.indexOf(intro);
        QVERIFY2(at >= 0, qPrintable(unknown.err));
        // The verbs are the words after "the verbs are: " up to " (see", separated by single
        // spaces.
        const QStringList known
            = unknown.err.mid(at + intro.size()).section(QStringLiteral(" (see"), 0, 0).split(QLatin1Char(' '));

        // A verb may stand in --help as an option line, "  --verb ", instead of a verb line.
        for (const QString &verb : known)
            QVERIFY2(listed.contains(verb) || help.out.contains(QStringLiteral("\n  --%1 ").arg(verb)),
                qPrintable(QStringLiteral("%1 is not in --help").arg(verb)));
        for (const QString &verb : listed)
            QVERIFY2(known.contains(verb), qPrintable(QStringLiteral("%1 is in --help, not in the verbs").arg(verb)));
        // Every verb named in either place, each once.
        QStringList all = known;
        for (const QString &verb : listed)
            if (!all.contains(verb))
                all << verb;
        for (const QString &verb : all) {
            // Six operands are more than any verb takes, so each must give its own usage error (2)
            // and name itself.
            const Run r = cli({ verb, "a.dat", "b.dat", "c", "d", "e", "f" });
            QVERIFY2(r.code == 2 && !r.err.contains(QLatin1String("unknown verb")) && r.err.contains(verb),
                qPrintable(QStringLiteral("%1: %2 %3").arg(verb).arg(r.code).arg(r.err)));
        }
    }

    void refusedFiles()
    {
        const QString shortFile = path("short.dat");
        QFile f(shortFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 100 bytes, less than the 448 the tool needs.
        f.write(QByteArray(100, 'P'));
        f.close();
        const Run r = cli({ "channels", shortFile });
        QCOMPARE(r.code, 3);
        QVERIFY(r.err.contains(QStringLiteral("shorter than 448 bytes")));

        const QString f2 = path("model.dat");
        QCOMPARE(cli({ "new", f2 }).code, 0);
        QFile g(f2);
        QVERIFY(g.open(QIODevice::ReadWrite));
        // ReadWrite without truncation: only the first five bytes change, and the rest of the new
        // file stays.
        g.write("P1234");
        g.close();
        const Run m = cli({ "set", f2, "1", "rx", "450" });
        // A file of another model is a file error (3) with the model message.
        QCOMPARE(m.code, 3);
        QVERIFY(m.err.contains(QStringLiteral("Model Type Wrong.")));
        // A refused set leaves the file as it was.
        QVERIFY(g.open(QIODevice::ReadOnly));
        QCOMPARE(g.read(5), QByteArray("P1234"));
    }

    // A pipe, a folder or a device in place of a file: every verb refuses it at once.
    void notAFile_data()
    {
        QTest::addColumn<QStringList>("args"); // PATH stands for the thing that is no file
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason");
        // Eleven verb lines, each tried with a FIFO, a folder and /dev/null: 33 rows; PATH is an
        // input in some lines and an output in others.
        const QList<QStringList> verbs { { "info", "PATH" }, { "channels", "PATH" }, { "options", "PATH" },
            { "set", "PATH", "1", "rx", "451" }, { "print", "PATH", "out.pdf" }, { "print", "good.dat", "PATH" },
            { "new", "PATH" }, { "write", "--port", "/dev/nonexistent-tl5960s", "PATH" },
            { "export-csv", "PATH", "out.csv" }, { "export-csv", "good.dat", "PATH" },
            { "import-csv", "good.dat", "PATH" } };
        const QList<QPair<QString, QString>> things { { "fifo", "pipe (FIFO)" }, { "folder", "folder" },
            { "/dev/null", "device" } };
        for (const auto &thing : things)
            for (const QStringList &v : verbs)
                QTest::addRow("%s %s", qPrintable(v.join(' ')), qPrintable(thing.first))
                    << v << thing.first << thing.second;
    }
    void notAFile()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, path);
        QString thing = path;
        QFETCH(QString, reason);
        // Only relative names are made, in the shared folder: the FIFO may exist from an earlier
        // row (EEXIST is accepted), and mkpath succeeds on an existing folder; /dev/null is used
        // as it is.
        if (!thing.startsWith(QLatin1Char('/'))) {
            thing = m_dir.filePath(thing);
            if (thing.endsWith(QLatin1String("fifo")))
                QVERIFY(::mkfifo(QFile::encodeName(thing).constData(), 0644) == 0 || errno == EEXIST);
            else
                QVERIFY(QDir().mkpath(thing));
        }
        // good.dat is the real data file for lines whose other operand must be one.
        QVERIFY(madeFile(m_dir.filePath("good.dat"), { { "new", "{F}" } }));
        // Other .dat, .pdf and .csv names move into the temporary folder.
        for (QString &a : args) {
            if (a == QLatin1String("PATH"))
                a = thing;
            else if (a.endsWith(QLatin1String(".dat")) || a.endsWith(QLatin1String(".pdf"))
                || a.endsWith(QLatin1String(".csv")))
                a = m_dir.filePath(a);
        }
        QElapsedTimer clock;
        clock.start();
        const Run r = cli(args);
        QCOMPARE(r.code, 3);
        QVERIFY2(r.err.contains(thing) && r.err.contains(reason), qPrintable(r.err));
        // Under 10 s: refused without waiting, as opening a FIFO with no writer would.
        QVERIFY(clock.elapsed() < 10000);
        // Still not a regular file afterwards: new and the outputs did not replace it.
        QVERIFY(!QFileInfo(thing).isFile());
    }

    // Names that are no UTF-8 (a Latin-1 or GBK system's files): new makes exactly
    // that name, the other verbs open it, and messages show it as given.
    void namesThatAreNoUtf8()
    {
        // The shell hands the tool the raw bytes; Qt's own argument list would not.
        auto raw = [&](const QString &script) {
            QProcess p;
            p.setWorkingDirectory(m_dir.path());
            // sh runs the script with $0 set to the tool, and printf writes the escaped bytes as
            // they are, so the tool gets a file name that is no UTF-8.
            p.start(QStringLiteral("sh"), { QStringLiteral("-c"), script, QStringLiteral(CLI_PATH) });
            p.waitForFinished(20000);
            return std::make_pair(p.exitCode(), p.readAllStandardError());
        };
        QCOMPARE(raw(QStringLiteral("exec \"$0\" new \"$(printf 'caf\\351-\\306\\265.dat')\"")).first, 0);
        QList<QByteArray> made;
        // readdir lists the raw names without Qt's decoding; exactly one name starting with caf
        // must exist, with exactly those bytes.
        if (DIR *d = ::opendir(QFile::encodeName(m_dir.path()).constData())) {
            while (const dirent *e = ::readdir(d))
                if (QByteArray(e->d_name).startsWith("caf"))
                    made.append(e->d_name);
            ::closedir(d);
        }
        QCOMPARE(made, QList<QByteArray> { QByteArray("caf\xE9-\xC6\xB5.dat") });
        QCOMPARE(raw(QStringLiteral("exec \"$0\" set \"$(printf 'caf\\351-\\306\\265.dat')\" 1 rx 451.125")).first, 0);
        // A missing file named with such bytes: exit 3, and the error shows the name with the same
        // bytes.
        const auto missing = raw(QStringLiteral("exec \"$0\" info \"$(printf 'gone\\351.dat')\""));
        QCOMPARE(missing.first, 3);
        QVERIFY2(missing.second.contains("gone\xE9.dat"), missing.second.constData());
        // QTemporaryDir cannot remove a name it cannot decode.
        QCOMPARE(::unlink((QFile::encodeName(m_dir.path()) + "/caf\xE9-\xC6\xB5.dat").constData()), 0);
    }

    void refusedEntries()
    {
        const QString f = path("entries.dat");
        QCOMPARE(cli({ "new", f }).code, 0);
        // A field of an empty channel (4 has no receive frequency yet) is refused with 2, the
        // message saying it is empty.
        const Run empty = cli({ "set", f, "4", "power", "Low" });
        QCOMPARE(empty.code, 2);
        QVERIFY(empty.err.contains(QStringLiteral("empty")));
        QCOMPARE(cli({ "set", f, "4", "rx", "451" }).code, 0);
        const Run bad = cli({ "set", f, "4", "power", "medium" });
        QCOMPARE(bad.code, 2);
        // Once channel 4 has a frequency, a power other than Low or High is refused with those two
        // named.
        QVERIFY(bad.err.contains(QStringLiteral("Low, High")));
    }

    // Texts the number conversion would take but a frequency or tone cannot be:
    // refused with exit 2, the file byte for byte as it was.
    void refusedNumbers_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        // Fourteen texts for each of rx and tx, then five for dec: 33 rows.
        for (const char *field : { "rx", "tx" })
            for (const char *text : { "nan", "NaN", "NAN", "inf", "-inf", "Infinity", "4.5e2", "4.5E2", "+451", "-451",
                     "451.1.2", "0x1C2", " . ", "451,125" })
                QTest::addRow("%s %s", field, text) << field << text;
        for (const char *text : { "nan", "inf", "-88.5", "+88.5", "8.85e1" })
            QTest::addRow("dec %s", text) << "dec" << text;
    }
    void refusedNumbers()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        const QString f = path("numbers.dat");
        // Channel 1 has a receive frequency and an encoding tone, so each field being refused
        // holds a value that must not change; the file is made once and copied for each row.
        QVERIFY(madeFile(
            f, { { "new", "{F}" }, { "set", "{F}", "1", "rx", "451.125" }, { "set", "{F}", "1", "enc", "67.0" } }));
        QFile before(f);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        before.close();

        const Run r = cli({ "set", f, "1", field, text });
        QCOMPARE(r.code, 2);
        QVERIFY(!r.err.isEmpty());
        QFile after(f);
        QVERIFY(after.open(QIODevice::ReadOnly));
        // The whole file byte for byte, not only the channel.
        QCOMPARE(after.readAll(), bytes);
    }

    // An output that is one of the inputs, under any name: refused as a usage
    // error before anything is read or written.
    void outputIsAnInput_data()
    {
        QTest::addColumn<QStringList>("args"); // {F}: the data file, {SOFT} and {HARD}: links to it
        QTest::addColumn<QString>("message");
        // Each message names the output first and the input second; the last row's import-csv
        // names the data file first.
        QTest::newRow("print F F") << QStringList { "print", "{F}", "{F}" } << "{F} and {F} are the same file";
        QTest::newRow("print F via a symbolic link")
            << QStringList { "print", "{F}", "{SOFT}" } << "{SOFT} and {F} are the same file";
        QTest::newRow("print F via a hard link")
            << QStringList { "print", "{F}", "{HARD}" } << "{HARD} and {F} are the same file";
        QTest::newRow("export-csv F F") << QStringList { "export-csv", "{F}", "{F}" }
                                        << "{F} and {F} are the same file";
        QTest::newRow("export-csv F via a hard link")
            << QStringList { "export-csv", "{F}", "{HARD}" } << "{HARD} and {F} are the same file";
        QTest::newRow("import-csv F F") << QStringList { "import-csv", "{F}", "{F}" }
                                        << "{F} and {F} are the same file";
        QTest::newRow("import-csv F via a symbolic link")
            << QStringList { "import-csv", "{F}", "{SOFT}" } << "{F} and {SOFT} are the same file";
    }
    void outputIsAnInput()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        // A folder of its own for each row, so the count of files at the end shows nothing was
        // added.
        QTemporaryDir dir;
        const QString f = dir.filePath(QStringLiteral("F.dat"));
        QVERIFY(oneChannelFile(f));
        const QString soft = dir.filePath(QStringLiteral("soft.dat")), hard = dir.filePath(QStringLiteral("hard.dat"));
        QVERIFY(QFile::link(f, soft));
        // A hard link through POSIX link(): a second name for the same file, with no link for the
        // tool to follow.
        QCOMPARE(::link(QFile::encodeName(f).constData(), QFile::encodeName(hard).constData()), 0);
        QFile file(f);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        for (const QString *text : { &soft, &hard, &f }) {
            const QString name = text == &f ? QStringLiteral("{F}")
                : text == &soft             ? QStringLiteral("{SOFT}")
                                            : QStringLiteral("{HARD}");
            for (QString &a : args)
                a.replace(name, *text);
            message.replace(name, *text);
        }
        const Run r = cli(args);
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        // Exactly three files, F and its two links: no output, not even a hidden or temporary one.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
    }

    // "-" is standard output where a verb says so, and no file name anywhere else.
    void dash_data()
    {
        QTest::addColumn<QStringList>("args"); // F: a data file
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("output"); // how standard output begins
        QTest::newRow("print to standard output") << QStringList { "print", "F", "-" } << 0 << QByteArray("%PDF-");
        QTest::newRow("export-csv to standard output")
            << QStringList { "export-csv", "F", "-" } << 0 << QByteArray("Location,Name,Frequency");
        // Thirteen lines where "-" is no file name: each is refused with 2 and prints nothing.
        const QList<QStringList> refused { { "new", "-" }, { "info", "-" }, { "channels", "-" }, { "options", "-" },
            { "set", "-", "1", "rx", "451" }, { "print", "-", "out.pdf" }, { "diff", "F", "-" }, { "diff", "-", "F" },
            { "export-csv", "-", "out.csv" }, { "import-csv", "-", "plan.csv" },
            { "read", "--port", "/dev/nonexistent-tl5960s", "-" },
            { "write", "--port", "/dev/nonexistent-tl5960s", "-" },
            { "verify", "--port", "/dev/nonexistent-tl5960s", "-" } };
        for (const QStringList &args : refused)
            QTest::addRow("%s", qPrintable(args.join(' '))) << args << 2 << QByteArray();
    }
    void dash()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, output);
        QTemporaryDir dir;
        const QString f = dir.filePath(QStringLiteral("F.dat"));
        QVERIFY(oneChannelFile(f));
        for (QString &a : args)
            if (a == QLatin1String("F"))
                a = f;
        // The working folder is the row's own, so a file named "-", out.pdf or out.csv would show
        // in the listing below.
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral(CLI_PATH), args);
        QVERIFY(p.waitForFinished(20000));
        QTEST(p.exitCode(), "code");
        const QByteArray out = p.readAllStandardOutput();
        QVERIFY2(out.startsWith(output), out.left(40).constData());
        // For the refused lines the expected output is empty, and standard error names the "-".
        if (output.isEmpty())
            QVERIFY2(p.readAllStandardError().contains("takes no \"-\" here"), qPrintable(args.join(' ')));
        // Never a file named "-" (nor out.pdf, out.csv) in the working folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { "F.dat" });
    }

    // Standard output that cannot take the output (a full disk, a reader that
    // went away) is a failure for every verb that prints, not a silent 0.
    void standardOutputFails_data()
    {
        QTest::addColumn<QStringList>("args"); // F, G: two data files
        QTest::addColumn<bool>("closedPipe"); // else /dev/full
        const QList<QStringList> verbs { { "info", "F" }, { "channels", "F" }, { "options", "F" }, { "diff", "F", "G" },
            { "export-csv", "F", "-" }, { "print", "F", "-" }, { "--help" } };
        // Seven verbs, each onto a full disk and a closed pipe: 14 rows.
        for (const bool pipe : { false, true })
            for (const QStringList &v : verbs)
                QTest::addRow("%s, %s", qPrintable(v.join(' ')), pipe ? "closed pipe" : "full disk") << v << pipe;
    }
    void standardOutputFails()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, closedPipe);
        const QString f = path("stdout-f.dat"), g = path("stdout-g.dat");
        // F is a new UHF file and G a VHF one, so diff has differences to print.
        QVERIFY(madeFile(f, { { "new", "{F}" } }));
        QVERIFY(vhfFile(g));
        for (QString &a : args)
            a = a == QLatin1String("F") ? f : a == QLatin1String("G") ? g : a;
        // The read end is closed before the start, so the child's writes to the pipe fail with
        // EPIPE.
        int fds[2] = { -1, -1 };
        QProcess p;
        if (closedPipe) {
            QCOMPARE(::pipe(fds), 0);
            ::close(fds[0]); // nobody will ever read
            // Runs in the child after fork, before exec: the write end becomes its standard
            // output.
            p.setChildProcessModifier([&fds] { ::dup2(fds[1], STDOUT_FILENO); });
        } else {
            // Every write to /dev/full fails with ENOSPC.
            p.setStandardOutputFile(QStringLiteral("/dev/full"));
        }
        p.start(QStringLiteral(CLI_PATH), args);
        QVERIFY(p.waitForFinished(20000));
        // The parent's copy of the write end is closed only after the child is done.
        if (closedPipe)
            ::close(fds[1]);
        // NormalExit: writing to a pipe without reader raises SIGPIPE, which by default ends a
        // process, so the tool must get through it to exit with code 3.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 3);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // The message ends with the system's text for EPIPE or ENOSPC, in the local 8-bit
        // encoding.
        QVERIFY2(err.contains(QStringLiteral("tl5960s-cli: cannot write to standard output: %1")
                                  .arg(QString::fromLocal8Bit(std::strerror(closedPipe ? EPIPE : ENOSPC)))),
            qPrintable(err));
    }

    // The command line as every verb reads it: --help and --version wherever
    // they stand (before "--") do nothing else, "--" ends the options, a
    // repeated option keeps its last value, an option's value that looks like
    // an option (or is "-") is a usage error, and the options stand before
    // or after the verb. Nothing is made but what a row says.
    void commandLine_data()
    {
        // A row lists what the working folder must hold afterwards; F.dat is made there before
        // every row.
        QTest::addColumn<QStringList>("args"); // {F}: a data file in the working folder
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("said"); // on standard output or error
        QTest::addColumn<QStringList>("files"); // the working folder afterwards
        const QStringList onlyF { "F.dat" };
        QTest::newRow("new --help") << QStringList { "new", "--help" } << 0 << "Usage: tl5960s-cli" << onlyF;
        QTest::newRow("new --version") << QStringList { "new", "--version" } << 0 << "tl5960s-cli 1." << onlyF;
        QTest::newRow("new -h") << QStringList { "new", "-h" } << 0 << "Usage: tl5960s-cli" << onlyF;
        QTest::newRow("help before the verb")
            << QStringList { "--help", "new", "x.dat" } << 0 << "Usage: tl5960s-cli" << onlyF;
        QTest::newRow("help after the operands")
            << QStringList { "new", "x.dat", "--help" } << 0 << "Usage: tl5960s-cli" << onlyF;
        QTest::newRow("help where a value would be")
            << QStringList { "new", "--band", "--help", "x.dat" } << 0 << "Usage: tl5960s-cli" << onlyF;
        QTest::newRow("version of a set")
            << QStringList { "set", "{F}", "1", "rx", "460", "--version" } << 0 << "tl5960s-cli 1." << onlyF;
        QTest::newRow("help of an unknown verb")
            << QStringList { "frobnicate", "--help" } << 0 << "Usage: tl5960s-cli" << onlyF;
        QTest::newRow("help with an unknown language")
            << QStringList { "--language", "Klingon", "--help" } << 0 << "Usage: tl5960s-cli" << onlyF;
        // After "--", "--help" is a file name, and new makes a file of that name.
        QTest::newRow("-- ends the options")
            << QStringList { "new", "--", "--help" } << 0 << "" << QStringList { "--help", "F.dat" };
        QTest::newRow("-- before a name with a dash") << QStringList { "new", "--band", "136 - 174MHz", "--", "-v.dat" }
                                                      << 0 << "" << QStringList { "-v.dat", "F.dat" };
        // After "--" it is a file name for info, and no such file exists: 3.
        QTest::newRow("help after -- is an operand")
            << QStringList { "info", "--", "--help" } << 3 << "cannot use --help" << onlyF;
        QTest::newRow("language twice, the last one")
            << QStringList { "--language", "English", "--language", "Chinese", "set", "{F}", "1", "volume", "4" } << 2
            << "未知字段 \"volume\"" << onlyF;
        QTest::newRow("language twice, then the verb")
            << QStringList { "--language", "Chinese", "--language", "English", "set", "{F}", "1", "rx", "451.125" } << 0
            << "" << onlyF;
        QTest::newRow("language after the verb")
            << QStringList { "set", "{F}", "1", "volume", "4", "--language", "Chinese" } << 2 << "未知字段" << onlyF;
        // The first --band names no band, but only the last counts, so new succeeds.
        QTest::newRow("band twice, the last one") << QStringList { "new", "--band", "1 - 2MHz", "--band",
            "136 - 174MHz", "x.dat" } << 0 << "" << QStringList { "F.dat", "x.dat" };
        QTest::newRow("backup folder -") << QStringList { "--backup-dir", "-", "read", "--port",
            "/dev/nonexistent-tl5960s", "x.dat" }
                                         << 2 << "--backup-dir takes no \"-\"" << onlyF;
        QTest::newRow("backup folder that looks like an option")
            << QStringList { "read", "--port", "/dev/nonexistent-tl5960s", "x.dat", "--backup-dir", "--no-backup" } << 2
            << "--backup-dir needs a value, not --no-backup" << onlyF;
        // Accepted before the verb; the read then fails at the port (4), and the folder b is not
        // made.
        QTest::newRow("backup folder before the verb")
            << QStringList { "--backup-dir", "b", "read", "--port", "/dev/nonexistent-tl5960s", "x.dat" } << 4
            << "Cannot Open Communication Port." << onlyF;
        // A value starting with "-" is refused, and the message shows how to give it as a path.
        QTest::newRow("port that looks like an option")
            << QStringList { "read", "--port", "-x", "x.dat" } << 2 << "can be given as ./-x" << onlyF;
        QTest::newRow("log -") << QStringList { "write", "--port", "/dev/nonexistent-tl5960s", "--log", "-", "{F}" }
                               << 2 << "--log takes no \"-\"" << onlyF;
        QTest::newRow("log that is an option")
            << QStringList { "write", "--port", "/dev/nonexistent-tl5960s", "--log", "--no-log", "{F}" } << 2
            << "--log needs a value, not --no-log" << onlyF;
        QTest::newRow("language that looks like an option")
            << QStringList { "--language", "-x", "info", "{F}" } << 2 << "--language needs a value, not -x" << onlyF;
        // "-3" is taken as the count's value and refused as a number, not as an unknown option.
        QTest::newRow("a negative count is a number")
            << QStringList { "write", "--port", "/dev/nonexistent-tl5960s", "--line", "--count", "-3", "{F}" } << 2
            << "--count takes a number of radios from 1" << onlyF;
        QTest::newRow("value missing at the end")
            << QStringList { "new", "x.dat", "--band" } << 2 << "--band needs" << onlyF;
        // "--" cannot be a value.
        QTest::newRow("value missing before --")
            << QStringList { "new", "--band", "--", "x.dat" } << 2 << "--band needs" << onlyF;
        QTest::newRow("unknown option") << QStringList { "info", "{F}", "--bogus" } << 2 << "unknown option --bogus"
                                        << onlyF;
        // Options belong to verbs: one valid for another verb is refused.
        QTest::newRow("option of another verb")
            << QStringList { "info", "{F}", "--port", "COM1" } << 2 << "info takes no option --port" << onlyF;
        QTest::newRow("write option on read")
            << QStringList { "read", "--port", "/dev/nonexistent-tl5960s", "--force", "x.dat" } << 2
            << "read takes no option --force" << onlyF;
        QTest::newRow("unknown option, Chinese")
            << QStringList { "info", "{F}", "--bogus", "--language", "Chinese" } << 2 << "未知选项 --bogus" << onlyF;
    }
    void commandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, said);
        QFETCH(QStringList, files);
        QTemporaryDir dir;
        const QString f = dir.filePath(QStringLiteral("F.dat"));
        QVERIFY(oneChannelFile(f));
        const QByteArray before = fileBytes(f);
        for (QString &a : args)
            a.replace(QLatin1String("{F}"), f);
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral(CLI_PATH), args);
        QVERIFY(p.waitForFinished(20000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QTEST(p.exitCode(), "code");
        QVERIFY2((out + err).contains(said), qPrintable(out + err));
        // Folders and hidden entries are listed as well, so a made folder or a temporary file
        // fails the row.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden), files);
        // Help and version leave every file as it was; so does a refused line.
        if (out.startsWith(QLatin1String("Usage")) || out.startsWith(QLatin1String("tl5960s-cli 1."))
            || p.exitCode() == 2)
            QCOMPARE(fileBytes(f), before);
        // A usage error is one line on standard error.
        if (p.exitCode() == 2)
            QCOMPARE(err.count(QLatin1Char('\n')), 1);
    }

    // The last --band of new is the band.
    void lastValueWins()
    {
        const QString f = path("last.dat");
        // Removed first, so info reads the file this new made.
        QFile::remove(f);
        QCOMPARE(cli({ "new", "--band", "450 - 470MHz", f, "--band", "136 - 174MHz" }).code, 0);
        QVERIFY(cli({ "info", f }).out.contains(QStringLiteral("Band:\t136 - 174MHz\n")));
    }

    // Standard output or standard error that is one of the files a verb
    // reads or writes, however it was opened (">>", "1<>", or for writing
    // without truncation), under any name: refused before anything is
    // written, the file byte for byte as it was.
    void standardStreamOntoAFile_data()
    {
        QTest::addColumn<QStringList>("args"); // {F}, {G}: data files, {SOFT}: a link to F, {CSV}: a plan
        QTest::addColumn<int>("stream"); // 1 or 2: the one opened onto F
        QTest::addColumn<int>("flags"); // open's
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("ontoF"); // else onto a file of its own
        // Thirteen verb lines, two streams and three ways of opening: 78 rows, each refused with
        // 2; the info line through the link and the help line count as well.
        const QList<QStringList> verbs { { "info", "{F}" }, { "channels", "{F}" }, { "options", "{F}" },
            { "set", "{F}", "1", "rx", "460" }, { "print", "{F}", "-" }, { "export-csv", "{F}", "-" },
            { "diff", "{G}", "{F}" }, { "import-csv", "{F}", "{CSV}" }, { "new", "{F}" }, { "info", "{SOFT}" },
            { "write", "--port", "/dev/nonexistent-tl5960s", "--no-log", "{F}" }, { "info", "{F}", "--help" },
            { "--language", "Chinese", "export-csv", "{F}", "-" } };
        const QList<QPair<const char *, int>> modes { { "appended", O_WRONLY | O_APPEND }, { "read-write", O_RDWR },
            { "written", O_WRONLY } };
        for (const int stream : { 1, 2 })
            for (const auto &mode : modes)
                for (const QStringList &v : verbs)
                    QTest::addRow("%s %s onto F: %s", stream == 1 ? "standard output" : "standard error", mode.first,
                        qPrintable(v.join(' ')))
                        << v << stream << mode.second << 2 << true;
        // The programming log is one of write's files too.
        QTest::newRow("standard output appended onto the log")
            << QStringList { "write", "--port", "/dev/nonexistent-tl5960s", "--log", "{F}", "{G}" } << 1
            << (O_WRONLY | O_APPEND) << 2 << true;
        // Another file is no concern.
        QTest::newRow("standard output onto another file")
            << QStringList { "export-csv", "{F}", "-" } << 1 << (O_WRONLY | O_APPEND) << 0 << false;
        QTest::newRow("standard error onto another file")
            << QStringList { "set", "{G}", "1", "rx", "100" } << 2 << (O_WRONLY | O_APPEND) << 0 << false;
    }
    void standardStreamOntoAFile()
    {
        QFETCH(QStringList, args);
        QFETCH(int, stream);
        QFETCH(int, flags);
        QFETCH(bool, ontoF);
        // The channel plan is made once too; each row gets a copy.
        const QString plan = m_dir.filePath(QStringLiteral("stream-plan.csv"));
        if (!QFileInfo::exists(plan)) {
            const QString planned = m_dir.filePath(QStringLiteral("stream-plan.dat"));
            QVERIFY(oneChannelFile(planned));
            QCOMPARE(cli({ "export-csv", planned, plan }).code, 0);
        }
        QTemporaryDir dir;
        const QString f = dir.filePath(QStringLiteral("F.dat")), g = dir.filePath(QStringLiteral("G.dat"));
        const QString soft = dir.filePath(QStringLiteral("soft.dat")), csv = dir.filePath(QStringLiteral("plan.csv"));
        QVERIFY(oneChannelFile(f));
        QVERIFY(vhfFile(g));
        QVERIFY(QFile::copy(plan, csv));
        QVERIFY(QFile::link(f, soft));
        const QByteArray before = fileBytes(f);
        for (QString &a : args)
            a.replace(QLatin1String("{F}"), f)
                .replace(QLatin1String("{G}"), g)
                .replace(QLatin1String("{SOFT}"), soft)
                .replace(QLatin1String("{CSV}"), csv);
        const QString onto = ontoF ? f : dir.filePath(QStringLiteral("stream.out"));
        // O_CREAT makes stream.out; F already exists, and none of the three ways truncates it, so
        // F's bytes change only if the tool writes.
        const int fd = ::open(QFile::encodeName(onto).constData(), flags | O_CREAT, 0644);
        QVERIFY(fd >= 0);
        QProcess p;
        // The other stream goes to a temporary file, read afterwards for the tool's message.
        QTemporaryFile other; // the stream not opened onto F
        QVERIFY(other.open());
        if (stream == 1)
            p.setStandardErrorFile(other.fileName());
        else
            p.setStandardOutputFile(other.fileName());
        // In the child after fork: descriptor 1 or 2, as the row says, becomes the file opened
        // above.
        p.setChildProcessModifier([fd, stream] { ::dup2(fd, stream); });
        p.start(QStringLiteral(CLI_PATH), args);
        QVERIFY(p.waitForFinished(20000));
        ::close(fd);
        const QString said = QString::fromUtf8(other.readAll());
        QTEST(p.exitCode(), "code");
        // F byte for byte as before, in every row, refused or not.
        QCOMPARE(fileBytes(f), before);
        if (p.exitCode() == 2) {
            const bool chinese = args.contains(QLatin1String("Chinese"));
            // The message names the stream that lies on the file, in Chinese when the row asks for
            // it.
            const QString expected = stream == 1
                ? (chinese ? QStringLiteral("标准输出是 ") : QStringLiteral("standard output is "))
                : (chinese ? QStringLiteral("标准错误输出是 ") : QStringLiteral("standard error is "));
            QVERIFY2(said.contains(expected), qPrintable(said));
        }
    }

    // A standard stream the tool was started without: a verb that prints
    // says standard output is closed, in the language of the messages; one
    // that prints nothing does its work.
    void closedStandardStream_data()
    {
        QTest::addColumn<QStringList>("args"); // {F}: a data file
        QTest::addColumn<int>("stream"); // the one closed
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        const QString closed
            = QStringLiteral("tl5960s-cli: cannot write to standard output: standard output is closed");
        const QString closedZh = QStringLiteral("tl5960s-cli：无法写入标准输出：标准输出已关闭");
        // Seven printing lines, each in English and in Chinese: 14 rows, plus four rows for a tool
        // that prints nothing, a closed standard input and a closed standard error.
        const QList<QStringList> printing { { "info", "{F}" }, { "channels", "{F}" }, { "options", "{F}" },
            { "export-csv", "{F}", "-" }, { "print", "{F}", "-" }, { "--help" }, { "--version" } };
        for (const QStringList &v : printing) {
            QTest::addRow("%s", qPrintable(v.join(' '))) << v << 1 << 3 << closed;
            QTest::addRow("%s, Chinese", qPrintable(v.join(' ')))
                << QStringList { "--language", "Chinese" } + v << 1 << 3 << closedZh;
        }
        QTest::newRow("set prints nothing") << QStringList { "set", "{F}", "1", "rx", "460" } << 1 << 0 << QString();
        // Stream 0: "-" is standard input for import-csv.
        QTest::newRow("standard input closed") << QStringList { "import-csv", "{F}", "-" } << 0 << 3
                                               << "tl5960s-cli: cannot read standard input: standard input is closed";
        QTest::newRow("standard input closed, Chinese") << QStringList { "--language", "Chinese", "import-csv", "{F}",
            "-" } << 0 << 3 << "无法读取标准输入：标准输入已关闭";
        QTest::newRow("standard error closed") << QStringList { "info", "{F}" } << 2 << 0 << QString();
    }
    void closedStandardStream()
    {
        QFETCH(QStringList, args);
        QFETCH(int, stream);
        QFETCH(QString, message);
        const QString f = path("closed.dat");
        QVERIFY(oneChannelFile(f));
        const QByteArray before = fileBytes(f);
        for (QString &a : args)
            a.replace(QLatin1String("{F}"), f);
        QProcess p;
        // In the child the stream is closed before exec; a file the tool opens can then get that
        // descriptor's number, the lowest free one.
        p.setChildProcessModifier([stream] { ::close(stream); });
        p.start(QStringLiteral(CLI_PATH), args);
        QVERIFY(p.waitForFinished(20000));
        QTEST(p.exitCode(), "code");
        const QString err = QString::fromUtf8(p.readAllStandardError());
        if (!message.isEmpty()) {
            QVERIFY2(err.contains(message), qPrintable(err));
            // The system's bare reason for a bad descriptor must not stand in place of the
            // message.
            QVERIFY2(!err.contains(QLatin1String("Invalid argument")), qPrintable(err));
        }
        // A failed import leaves the data file as it was.
        if (args.contains(QLatin1String("import-csv")))
            QCOMPARE(fileBytes(f), before);
        // With only standard error closed, info still prints its table.
        if (stream == 2) // what info prints still arrives
            QVERIFY(p.readAllStandardOutput().startsWith("Model code:"));
    }

    // set says what it stored whenever the entry rules changed what was typed;
    // the status stays 0 and the channel holds what the line says.
    void setSaysWhatItStored_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored"); // as channels shows it
        QTest::addColumn<bool>("said");
        QTest::newRow("frequency as typed") << "rx"
                                            << "451.125"
                                            << "451.12500" << false;
        QTest::newRow("frequency onto the raster") << "rx"
                                                   << "451.1271"
                                                   << "451.12500" << true;
        QTest::newRow("frequency above the model") << "rx"
                                                   << "900"
                                                   << "470.00000" << true;
        QTest::newRow("frequency below the model") << "tx"
                                                   << "100"
                                                   << "450.00000" << true;
        QTest::newRow("tone as typed") << "dec"
                                       << "88.5"
                                       << "88.5" << false;
        QTest::newRow("tone with a trailing zero") << "enc"
                                                   << "88.50"
                                                   << "88.5" << false;
        QTest::newRow("tone with blanks around") << "dec"
                                                 << " 88.5 "
                                                 << "88.5" << false;
        QTest::newRow("tone held at 290.0") << "dec"
                                            << "300"
                                            << "290.0" << true;
        QTest::newRow("code as typed") << "dec"
                                       << "D023N"
                                       << "D023N" << false;
        QTest::newRow("code with a lower-case n") << "dec"
                                                  << "D023n"
                                                  << "D023N" << false;
        // A lower-case d is not taken as the code typed; what is stored is said.
        QTest::newRow("code with a lower-case d") << "enc"
                                                  << "d023n"
                                                  << "D777N" << true;
        QTest::newRow("none in lower case clears") << "dec"
                                                   << "none"
                                                   << "None" << false;
    }
    // Channel 1 has a receive frequency and a decoding tone, so every field can be set.
    void setSaysWhatItStored()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, stored);
        QFETCH(bool, said);
        const QString f = path("stored.dat");
        QVERIFY(madeFile(
            f, { { "new", "{F}" }, { "set", "{F}", "1", "rx", "460" }, { "set", "{F}", "1", "dec", "67.0" } }));
        const Run r = cli({ "set", f, "1", field, text });
        QCOMPARE(r.code, 0);
        const QString line
            = QStringLiteral("tl5960s-cli: channel 1, %1: stored as %2 (typed %3)\n").arg(field, stored, text);
        // The stored-as line must end standard error exactly when the row says it is said; lines
        // before it are allowed.
        QVERIFY2(r.err.endsWith(line) == said, qPrintable(r.err));
        // The columns of channels' tab-separated line: receive 1, transmit 2, decoding 3, encoding
        // 4.
        const QStringList columns { "", "rx", "tx", "dec", "enc" };
        const QStringList row = cli({ "channels", f }).out.section(QLatin1Char('\n'), 0, 0).split(QLatin1Char('\t'));
        QCOMPARE(row.value(columns.indexOf(field)), stored);
    }

    // Under --language Chinese every message a person reads is Chinese: usage
    // errors of each verb, the system's reason for a file error, the reports.
    void chineseMessages_data()
    {
        QTest::addColumn<QStringList>("args"); // {F}, {G}: data files
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message"); // on standard error, or standard output for diff
        QTest::newRow("read without port")
            << QStringList { "read", "x.dat" } << 2 << "read 需要 --port 端口和一个输出文件";
        QTest::newRow("write without port") << QStringList { "write", "{F}" } << 2 << "write 需要 --port 端口";
        QTest::newRow("verify without port")
            << QStringList { "verify", "{F}" } << 2 << "verify 需要 --port 端口和一个数据文件";
        QTest::newRow("diff of one file") << QStringList { "diff", "{F}" } << 2 << "diff 需要两个数据文件";
        QTest::newRow("ports with arguments") << QStringList { "ports", "x" } << 2 << "ports 不带参数";
        QTest::newRow("port without value") << QStringList { "read", "x.dat", "--port" } << 2 << "--port 需要一个值";
        QTest::newRow("print of one file") << QStringList { "print", "{F}" } << 2 << "print 需要 FILE.dat OUT.pdf";
        QTest::newRow("same port twice") << QStringList { "write", "--port", "COM1", "--port", "COM1", "{F}" } << 2
                                         << "端口 COM1 给出了两次";
        // "-" where info takes none, in Chinese.
        QTest::newRow("dash") << QStringList { "info", "-" } << 2 << "info 在此不接受 \"-\"";
        QTest::newRow("output is the input") << QStringList { "print", "{F}", "{F}" } << 2 << "是同一个文件";
        QTest::newRow("write of a missing file") << QStringList { "write", "--port", "COM1", "/nonexistent/x.dat" } << 3
                                                 << "tl5960s-cli：无法使用 /nonexistent/x.dat：没有这个文件或目录";
        // F is a file, so a path under it gives the system's reason, in Chinese.
        QTest::newRow("the system's reason")
            << QStringList { "diff", "{F}", "{F}/x.dat" } << 3 << "{F}/x.dat：不是目录";
        // Code 1 and the report on standard output: F is UHF with channel 1 set, G a new VHF file.
        QTest::newRow("diff's report") << QStringList { "diff", "{F}", "{G}" } << 1
                                       << "信道 1,宽/窄带:应为 宽带,实为 (空)";
        QTest::newRow("stored as") << QStringList { "set", "{F}", "1", "dec", "300" } << 0
                                   << "tl5960s-cli：信道 1，dec：已存为 290.0（输入的是 300）";
    }
    void chineseMessages()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const QString f = path("zh-f.dat"), g = path("zh-g.dat");
        QVERIFY(oneChannelFile(f));
        QVERIFY(vhfFile(g));
        for (QString &a : args)
            a.replace(QLatin1String("{F}"), f).replace(QLatin1String("{G}"), g);
        message.replace(QLatin1String("{F}"), f);
        // Every row runs under --language Chinese.
        const Run r = cli(QStringList { "--language", "Chinese" } + args);
        QTEST(r.code, "code");
        QVERIFY2((r.err + r.out).contains(message), qPrintable(r.err + r.out));
        // Nothing of the English texts of the same messages.
        for (const char *english : { "takes", "needs", "cannot", "No such", "Not a directory", "expected", "stored as",
                 "same file", "given twice" })
            QVERIFY2(!r.err.contains(QLatin1String(english)), qPrintable(r.err));
    }

    // The language of the settings file, without --language, is the language of
    // the messages and of the printout (a copy of the tool in a folder of its own).
    void settingsLanguage()
    {
        // A copy of the tool with two language files and its own settings file in one folder; the
        // rows expect the tool to take its language from there.
        QTemporaryDir dir;
        const QString tool = dir.filePath(QStringLiteral("tl5960s-cli"));
        QVERIFY(QFile::copy(QStringLiteral(CLI_PATH), tool));
        for (const char *language : { "English.Ini", "Chinese.Ini" })
            QVERIFY(
                QFile::copy(QStringLiteral(LANG_DIR) + QLatin1String(language), dir.filePath(QLatin1String(language))));
        QFile settings(dir.filePath(QStringLiteral("SysInfo.Ini")));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        // The language list English|Chinese with DefaultLanguage=1: the rows expect Chinese.
        settings.write("[SysInfo]\r\nLanguage=English|Chinese\r\nDefaultLanguage=1\r\n");
        settings.close();
        auto run = [&](const QStringList &args) {
            QProcess p;
            p.start(tool, args);
            p.waitForFinished(20000);
            return Run { p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError()) };
        };
        const QString f = dir.filePath(QStringLiteral("f.dat")), g = dir.filePath(QStringLiteral("g.dat"));
        QCOMPARE(run({ "new", f }).code, 0);
        // g's band is 400 - 470MHz, so the first line diff prints is the band.
        QCOMPARE(run({ "new", "--band", "400 - 470MHz", g }).code, 0);
        QCOMPARE(
            run({ "diff", f }).err, QStringLiteral("tl5960s-cli：diff 需要两个数据文件（参见 tl5960s-cli --help）\n"));
        // The two files were made a moment apart: their write times may differ too.
        QVERIFY(run({ "diff", f, g }).out.startsWith(QStringLiteral("频段:应为 450 - 470MHz,实为 400 - 470MHz\n")));
        // The tables keep their English words.
        QVERIFY(run({ "info", f }).out.startsWith(QStringLiteral("Model code:\t5960\n")));
        const QString pdf = dir.filePath(QStringLiteral("f.pdf"));
        QCOMPARE(run({ "print", f, pdf }).code, 0);
        const QString printout = pdfText(pdf);
        QVERIFY2(printout.contains(QStringLiteral("按键功能")) && !printout.contains(QStringLiteral("Key Function")),
            qPrintable(printout));
        // --language overrides it.
        QCOMPARE(run({ "--language", "English", "diff", f }).err,
            QStringLiteral("tl5960s-cli: diff takes two data files (see tl5960s-cli --help)\n"));
    }
};

// A QCoreApplication is enough: the tests need no display, and the tool runs as separate
// processes.
QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
