// Serial-number series: each series remembered on its own, numbers given once
// across restarts and across programs running at once, a series that ran out
// refused, and a file the program cannot understand left as it is.

#include "Racers.h"
#include "core/fleet/SerialSeries.h"
#include "core/session/Settings.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <signal.h>

using SerialSeries::Problem;

namespace
{

// Gives the file's bytes, or the fixed marker "<unreadable>" when it cannot be opened. A file that
// does not exist yet therefore reads as the same marker before and after a call, so the
// before/after comparisons also hold on a fresh path.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// QVERIFY and QCOMPARE inside a helper record the failure but return only from this function. The
// caller goes on, and its own later checks then fail on the missing or short file.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The numbers from first on, count of them, in first's width.
QStringList series(const QString &prefix, int first, int count, int width)
{
    // Each number is zero-padded to the width. For example, series("A", 1, 3, 4) gives A0001,
    // A0002, A0003.
    QStringList out;
    for (int n = first; n < first + count; ++n)
        out << prefix + QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
    return out;
}

} // namespace

class TestSerialSeries : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Counts the paths handed out, so each test row gets its own folder f1, f2, … with no series
    // file left by an earlier row. The folder is not made here; the tests that Take on a fresh
    // path rely on Take making it.
    int m_files = 0;

    // A series file of a folder of its own, not there yet.
    QString freshPath() { return m_dir.filePath(QStringLiteral("f%1/serial-numbers.ini").arg(++m_files)); }

private slots:
    // Each start in turn: Peek tells beforehand what Take gives, and writes nothing.
    void continuation_data()
    {
        // The starts are passed to Peek and Take in order against one file; given[i] is the number
        // expected for starts[i].
        QTest::addColumn<QStringList>("starts");
        QTest::addColumn<QStringList>("given");
        // C and D keep separate counters. The second C0001 is already used, so the next C number,
        // C0002, is given.
        QTest::newRow("each series remembered on its own")
            << QStringList { "C0001", "D0001", "C0001", "D0001" } << QStringList { "C0001", "D0001", "C0002", "D0002" };
        // Upper and lower case share the counter, but the number given keeps the case of the start
        // passed this time: the third call gives a0003, not A0003.
        QTest::newRow("upper and lower case are one series")
            << QStringList { "a0001", "A0001", "a0001" } << QStringList { "a0001", "A0002", "a0003" };
        // A0001 and A001 differ in the count of digits, so they have different keys (A#### and
        // A###) and separate counters.
        QTest::newRow("another width is another series")
            << QStringList { "A0001", "A001", "A0001", "A001" } << QStringList { "A0001", "A001", "A0002", "A002" };
        // A start past the next number moves the series up to it. After A0050 the series goes on
        // at A0051, not A0002.
        QTest::newRow("a later start jumps ahead")
            << QStringList { "A0001", "A0050", "A0001" } << QStringList { "A0001", "A0050", "A0051" };
        // A start below the next number is ignored. After A0005 the next number A0006 wins over
        // A0001.
        QTest::newRow("an earlier start goes on")
            << QStringList { "A0005", "A0001" } << QStringList { "A0005", "A0006" };
        // Only the trailing run of digits counts. B2C09 has key B2C## and carries to B2C10. B3C01
        // has key B3C## and starts a series of its own.
        QTest::newRow("digits carry; letters may hold digits")
            << QStringList { "B2C09", "B2C01", "B3C01" } << QStringList { "B2C09", "B2C10", "B3C01" };
        // A number of digits only has the key ####. 0099 goes on to 0100 and keeps the width of
        // four.
        QTest::newRow("digits only") << QStringList { "0099", "0001" } << QStringList { "0099", "0100" };
    }
    // Each step first Peeks, then Takes, on the same file. Peek must report the number that Take
    // then gives, and must leave the file's bytes as they were.
    void continuation()
    {
        QFETCH(QStringList, starts);
        QFETCH(QStringList, given);
        const QString path = freshPath();
        for (int i = 0; i < starts.size(); ++i) {
            // Read again at every step, because the Take of the step before changes the file.
            const QByteArray before = contents(path);
            QString peeked, taken, error;
            // Starts as Unusable, so the later comparison with None proves that Peek set the
            // problem and did not leave it as it was.
            Problem problem = Problem::Unusable;
            QVERIFY2(SerialSeries::Peek(path, starts[i], &peeked, &problem, &error), qPrintable(error));
            QCOMPARE(problem, Problem::None);
            QCOMPARE(contents(path), before);
            QVERIFY2(SerialSeries::Take(path, starts[i], &taken, &problem, &error), qPrintable(error));
            QCOMPARE(taken, given[i]);
            QCOMPARE(peeked, taken);
        }
    }

    // The key upper-cases the letters and turns each trailing digit into '#'. The range runs from
    // 1 to all nines in the same width and keeps the number's own case. A number with no trailing
    // digits, or with other characters, gives empty strings for all three.
    void keyAndRange_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("letters upper-cased") << "a0005"
                                             << "A####"
                                             << "a0001"
                                             << "a9999";
        QTest::newRow("three digits") << "A001"
                                      << "A###"
                                      << "A001"
                                      << "A999";
        QTest::newRow("digits inside the letters") << "B2C09"
                                                   << "B2C##"
                                                   << "B2C01"
                                                   << "B2C99";
        QTest::newRow("digits only") << "0007"
                                     << "####"
                                     << "0001"
                                     << "9999";
        QTest::newRow("one digit") << "Z5"
                                   << "Z#"
                                   << "Z1"
                                   << "Z9";
        QTest::newRow("no digits: no series") << "ABC"
                                              << ""
                                              << ""
                                              << "";
        QTest::newRow("not letters and digits") << "A-001"
                                                << ""
                                                << ""
                                                << "";
    }
    // Range is called separately for first and last. Both must come from the number alone, with no
    // file involved.
    void keyAndRange()
    {
        QFETCH(QString, number);
        QFETCH(QString, key);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QCOMPARE(SerialSeries::Key(number), key);
        QCOMPARE(SerialSeries::Range(number).first, first);
        QCOMPARE(SerialSeries::Range(number).last, last);
    }

    // A series ends at all nines: refused from then on, never wrapped, never a digit longer.
    void runOut()
    {
        // Two Takes from A9998 give the last two numbers of the four-digit A series. The second of
        // them spends the series.
        const QString path = freshPath();
        QStringList given;
        for (int i = 0; i < 2; ++i) {
            QString number, error;
            Problem problem = Problem::None;
            QVERIFY2(SerialSeries::Take(path, QStringLiteral("A9998"), &number, &problem, &error), qPrintable(error));
            given << number;
        }
        QCOMPARE(given, QStringList({ "A9998", "A9999" }));
        const QByteArray spent = contents(path);
        // Once spent, the file holds "run out" in place of a next number, under the key
        // upper-cased.
        QCOMPARE(spent, QByteArray("[SerialNumbers]\nA####=run out\n"));
        // Each start here maps to the spent key A####. The lower-case start is included because
        // case does not make a new series.
        for (const QString start : { "A9998", "A0001", "a0001" }) {
            QString number, error;
            Problem problem = Problem::None;
            // Peek refuses a spent series as Take does, and reports RunOut, not BadStart or
            // Unusable.
            QVERIFY(!SerialSeries::Peek(path, start, &number, &problem, &error));
            QCOMPARE(problem, Problem::RunOut);
            QVERIFY(!SerialSeries::Take(path, start, &number, &problem, &error));
            QCOMPARE(problem, Problem::RunOut);
            // A refused Take leaves the output string empty.
            QVERIFY(number.isEmpty());
            // A refusal does not rewrite the file: its bytes stay as they were after the series
            // ran out.
            QCOMPARE(contents(path), spent);
        }
        // The other widths are series of their own.
        QString number, error;
        Problem problem = Problem::None;
        // A99999 has the key A#####, separate from the spent A####. Its first number is also its
        // last, so the very next Take is refused as run out.
        QVERIFY(SerialSeries::Take(path, QStringLiteral("A99999"), &number, &problem, &error));
        QCOMPARE(number, QStringLiteral("A99999"));
        QVERIFY(!SerialSeries::Take(path, QStringLiteral("A99999"), &number, &problem, &error));
        QCOMPARE(problem, Problem::RunOut);
    }

    // Every start here is refused as BadStart before the file is touched: empty, no digits, a
    // character that is neither letter nor digit, and a run of digits too long to be taken.
    void badStart()
    {
        const QString path = freshPath();
        for (const QString start : { "", "ABC", "A-001", "A00000000000000001" }) {
            QString number, error;
            Problem problem = Problem::None;
            QVERIFY(!SerialSeries::Take(path, start, &number, &problem, &error));
            QCOMPARE(problem, Problem::BadStart);
        }
        // A refused start creates neither the file nor its folder.
        QVERIFY(!QFile::exists(path));
    }

    // A file that is not as this program writes it may hold series: it is refused, never replaced.
    void refusedFiles_data()
    {
        // The value "FOLDER" does not go into a file; it tells refusedFiles to make a folder at
        // the series file's path.
        QTest::addColumn<QByteArray>("bytes"); // "FOLDER": a folder has the file's name
        QTest::newRow("other text") << QByteArray("NextSerialNumber=A0005\n");
        QTest::newRow("no header") << QByteArray("A####=A0005\n");
        QTest::newRow("a line without =") << QByteArray("[SerialNumbers]\nA####=A0005\nB####\n");
        // The number stored under a key must belong to that key's series: same letters and same
        // count of digits.
        QTest::newRow("a number of another series") << QByteArray("[SerialNumbers]\nA####=B0005\n");
        QTest::newRow("a number of another width") << QByteArray("[SerialNumbers]\nA####=A005\n");
        // Each key may appear once in the file. A repeated key makes the whole file unusable, not
        // just that line.
        QTest::newRow("a series twice") << QByteArray("[SerialNumbers]\nA####=A0005\nA####=A0009\n");
        // Keys are stored upper-cased, so a lower-case key is not a form this program writes.
        QTest::newRow("a series in lower case") << QByteArray("[SerialNumbers]\na####=a0005\n");
        // "run out" must stand under a key with '#' digits. A0 is a number, not a key.
        QTest::newRow("run out of no series") << QByteArray("[SerialNumbers]\nA0=run out\n");
        // The bytes after A are not valid UTF-8, so the text cannot be read as this program writes
        // it.
        QTest::newRow("no UTF-8") << QByteArray("[SerialNumbers]\nA\xe9####=A\xe9"
                                                "0005\n");
        QTest::newRow("a folder") << QByteArray("FOLDER");
    }
    // The folder is made first because writeFile does not create folders.
    void refusedFiles()
    {
        QFETCH(QByteArray, bytes);
        const QString path = freshPath();
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        if (bytes == "FOLDER")
            QVERIFY(QDir().mkpath(path));
        else
            writeFile(path, bytes);
        QString number, error;
        Problem problem = Problem::None;
        // Peek and Take must both refuse with Unusable and give an error text.
        QVERIFY(!SerialSeries::Peek(path, QStringLiteral("A0001"), &number, &problem, &error));
        QCOMPARE(problem, Problem::Unusable);
        QVERIFY(!error.isEmpty());
        // The error is cleared between the calls, so the non-empty check after Take proves that
        // Take wrote its own text.
        error.clear();
        QVERIFY(!SerialSeries::Take(path, QStringLiteral("A0001"), &number, &problem, &error));
        QCOMPARE(problem, Problem::Unusable);
        QVERIFY(!error.isEmpty());
        QVERIFY(number.isEmpty());
        // A refused file, or folder, is left exactly as it was found.
        if (bytes == "FOLDER")
            QVERIFY(QFileInfo(path).isDir());
        else
            QCOMPARE(contents(path), bytes);
    }

    // The single NextSerialNumber of older versions: a series the file does not know goes on from it.
    void olderSettings_data()
    {
        // An empty value means the series file is not written before the Takes.
        QTest::addColumn<QByteArray>("file"); // the series file beforehand, empty for none
        QTest::addColumn<QString>("oldNext");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("given");
        // The old value A0042 is later than the start A0001, so the series begins at A0042 and
        // goes on to A0043.
        QTest::newRow("old number later") << QByteArray() << "A0042"
                                          << "A0001" << QStringList { "A0042", "A0043" };
        // The start A0010 is later than the old A0003, so the start is used.
        QTest::newRow("old number earlier") << QByteArray() << "A0003"
                                            << "A0010" << QStringList { "A0010", "A0011" };
        // An old number of another series, or of another width, does not touch the A#### series.
        // The start A0001 is used as it is.
        QTest::newRow("old number of another series") << QByteArray() << "B0042"
                                                      << "A0001" << QStringList { "A0001", "A0002" };
        QTest::newRow("old number of another width") << QByteArray() << "A042"
                                                     << "A0001" << QStringList { "A0001", "A0002" };
        // The series file already has A#### at A0005, so the old A0042 is not used.
        QTest::newRow("the file knows the series") << QByteArray("[SerialNumbers]\nA####=A0005\n") << "A0042"
                                                   << "A0001" << QStringList { "A0005", "A0006" };
    }
    // The settings file gets a [SysInfo] section whose NextSerialNumber is the old value.
    // LoadNextSerial reads it again for each Take, and the value is passed as Take's last
    // argument. After the first Take the series file knows the series, so the second Take goes on
    // from the file.
    void olderSettings()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, oldNext);
        QFETCH(QString, start);
        QFETCH(QStringList, given);
        // The folder of a fresh path serves as the program folder, with a trailing slash, because
        // DefaultPath and the settings file name are joined to it.
        const QString appFolder = QFileInfo(freshPath()).absolutePath() + QLatin1Char('/');
        QVERIFY(QDir().mkpath(appFolder));
        writeFile(appFolder + QLatin1String(Settings::FileName),
            QByteArray("[SysInfo]\nNextSerialNumber=") + oldNext.toLatin1() + "\n");
        const QString path = SerialSeries::DefaultPath(appFolder);
        // The default series file sits beside the settings file in the program folder.
        QCOMPARE(path, appFolder + QStringLiteral("serial-numbers.ini"));
        if (!file.isEmpty())
            writeFile(path, file);
        QStringList taken;
        for (int i = 0; i < given.size(); ++i) {
            QString number, error;
            Problem problem = Problem::None;
            QVERIFY2(SerialSeries::Take(path, start, &number, &problem, &error, LoadNextSerial(appFolder)),
                qPrintable(error));
            taken << number;
        }
        QCOMPARE(taken, given);
    }

    // Programs taking numbers at the same moment never get the same number, and none is skipped.
    void severalProgramsAtOnce()
    {
        // Each round starts four helper programs together, and each takes 25 numbers from A0001 in
        // the same file.
        const QString path = freshPath();
        constexpr int programs = 4, each = 25, rounds = 3;
        QStringList all;
        for (int round = 0; round < rounds; ++round) {
            QList<QStringList> argsEach;
            for (int p = 0; p < programs; ++p)
                argsEach << QStringList { "take", path, "A0001", QString::number(each) };
            QList<QStringList> lines;
            QString why;
            // RunAtOnce gives the printed lines of each program and a reason if any program
            // failed.
            QVERIFY2(RunAtOnce(argsEach, &lines, &why), qPrintable(why));
            for (const QStringList &numbers : lines) {
                // Each program must have printed all 25 numbers it was asked for.
                QCOMPARE(numbers.size(), each);
                all += numbers;
            }
        }
        // Sorted, the 4 × 25 × 3 = 300 numbers must equal A0001 to A0300 exactly. A duplicate
        // would leave a gap at the top, and a skipped number would push the top past A0300.
        std::sort(all.begin(), all.end());
        QCOMPARE(all, series(QStringLiteral("A"), 1, programs * each * rounds, 4));
    }

    // Two programs saving different settings at the same moment (the next
    // serial number, the fleet window's choices): each one's last value is
    // what the file holds, in every round.
    void settingsSavedAtOnce()
    {
        // Each program saves its own setting 60 times per round. With each = 60 the last values
        // are S59 and F59.
        constexpr int each = 60, rounds = 5;
        for (int round = 0; round < rounds; ++round) {
            // A new folder each round, so one round's settings file cannot carry into the next.
            QTemporaryDir folder;
            QVERIFY(folder.isValid());
            const QString app = folder.path() + QLatin1Char('/');
            // The settings file exists with a value before the race, so both programs start by
            // rewriting an existing file.
            QVERIFY(SaveNextSerial(app, QStringLiteral("before")));
            QList<QStringList> lines;
            QString why;
            QVERIFY2(RunAtOnce({ { "settings", app, "serial", QString::number(each) },
                                   { "settings", app, "fleet", QString::number(each) } },
                         &lines, &why),
                qPrintable(why));
            // Each program prints the single line "saved" when all of its saves succeeded.
            QCOMPARE(lines, (QList<QStringList> { { "saved" }, { "saved" } }));
            // Both last values must be in the file. If one program's save had dropped the other's
            // key, one of these two checks would fail.
            QCOMPARE(LoadNextSerial(app), QStringLiteral("S%1").arg(each - 1));
            QCOMPARE(LoadFleetSettings(app).start, QStringLiteral("F%1").arg(each - 1));
        }
    }

    // A program killed while it takes numbers leaves a file that reads, and goes on after its last number.
    void killedWhileTaking()
    {
        // One series file is used across all five rounds, so each round goes on from the numbers
        // of the round before.
        const QString path = freshPath();
        for (int round = 0; round < 5; ++round) {
            QProcess taker;
            // The helper is asked for far more numbers than it can give before it is killed.
            taker.start(QStringLiteral(RACE_HELPER_PATH), { "take", path, "K000001", "900000" });
            QVERIFY(taker.waitForStarted(10000));
            // The line "go" is sent and the input closed. The helper's "ready" line is filtered
            // out below, so only numbers are collected.
            taker.write("go\n");
            taker.closeWriteChannel();
            // Killed at another point each round, once it has given some numbers.
            const int wanted = 20 + round * 7;
            QStringList printed;
            // Reads until enough numbers are printed or ten seconds pass with no output.
            while (printed.size() < wanted && taker.waitForReadyRead(10000))
                while (taker.canReadLine())
                    if (const QString line = QString::fromLatin1(taker.readLine()).trimmed(); line != "ready")
                        printed << line;
            ::kill(pid_t(taker.processId()), SIGKILL);
            QVERIFY(taker.waitForFinished(10000));
            // Lines written before the kill may still wait in the pipe. They are added so that the
            // comparison below uses the last number really printed.
            printed += QString::fromLatin1(taker.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            // Fails if the helper stopped or went silent before printing enough numbers.
            QVERIFY(printed.size() >= wanted);

            QString number, error;
            Problem problem = Problem::None;
            // The next Take must read the file the killed helper left behind.
            QVERIFY2(SerialSeries::Take(path, QStringLiteral("K000001"), &number, &problem, &error), qPrintable(error));
            // Numbers are equally wide: as text they compare as numbers.
            QVERIFY2(number > printed.last(), qPrintable(number + QLatin1String(" after ") + printed.last()));
        }
    }
};

// Runs without a GUI application, since only files and processes are used.
QTEST_GUILESS_MAIN(TestSerialSeries)
#include "test_serial_series.moc"
