// The programming log tells the truth and is nothing but a log: files that
// are no log stay as they are, an earlier log is kept aside, a crash's torn
// end is cut and told while whole records stay, every line end is kept, a
// reserved log takes its line on a full disk, and programs appending at once
// lose no line. Read back for a report, it gives each whole line, names
// the damaged ones, and selects by time and port.

#include "CoreFixture.h"
#include "LinkWire.h"
#include "SmallDisk.h"
#include "core/files/SafeFile.h"
#include "core/fleet/LogReading.h"
#include "core/fleet/ProgrammingLog.h"
#include "core/fleet/SerialNumber.h"
#include "core/image/CsvText.h"
#include "core/link/TransferJob.h"
#include "core/text/FileReasonText.h"
#include "core/text/Language.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ProgrammingLog;

namespace
{

// Reads a whole file. A file that cannot be opened gives the marker text "(unreadable)" instead of
// empty bytes, so a missing log never compares equal to an expected empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

// Creates or truncates the file and writes all the bytes. QVERIFY and QCOMPARE inside this void
// helper return only from the helper when they fail, so the calling test goes on after a failed
// write, and that write failure is still recorded.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The log's column line as CsvLine renders it. The columns test shows it ends in CRLF, and several
// tests chop those two bytes to rebuild the line with another line end.
QByteArray header()
{
    return CsvLine(Columns()).toUtf8();
}

// A fixed entry whose data file and reason both contain a comma, so CsvLine must quote them.
// Callers vary only the port and sometimes the result. The port then serves as each record's
// marker, which the tests read back from field 1.
Entry entry(const QString &port, const QString &result = QLatin1String(Result::WrittenAndChecked))
{
    Entry e;
    e.time = QDateTime(QDate(2026, 12, 13), QTime(9, 30, 0));
    e.port = port;
    e.model = QStringLiteral("TL-5960s(UHF)");
    e.serialBefore = QStringLiteral("R1");
    e.serialAfter = QStringLiteral("A0001");
    e.dataFile = QStringLiteral("/plans/fleet, north.dat");
    e.imageSha256 = QStringLiteral("ab12");
    e.result = result;
    e.reason = QStringLiteral("serial number A0003 given, not written");
    e.backupFile = QStringLiteral("/backups/R1.dat");
    e.keptCopy = QStringLiteral("/kept/A0001.dat");
    return e;
}

// Line(e) ends in CRLF, so chopping two bytes and appending lineEnd gives the same record ending
// in LF, CR or nothing. With "" it gives a record that lacks its line end, which is how the tests
// build torn or unterminated last lines.
QByteArray lineOf(const Entry &e, const QByteArray &lineEnd = "\r\n")
{
    QByteArray line = Line(e).toUtf8();
    line.chop(2);
    return line + lineEnd;
}

// Every record of the log, checked whole: the log's number of fields each.
QList<QStringList> records(const QString &path)
{
    // Parses the whole file at once, so a quote left open anywhere shows in doc.ok().
    const CsvDocument doc = ReadCsv(readAll(path));
    // QVERIFY returns from the function it is in, and this function returns a value. An
    // immediately called lambda gives the macro a void function to return from, while the failure
    // is still recorded.
    [&] { QVERIFY2(doc.ok(), "a quote is never closed"); }();
    QList<QStringList> all;
    for (const CsvRecord &r : doc.records) {
        // Each record, the column line included, must have exactly as many fields as the log has
        // columns. This is what shows that no record was torn or merged with another.
        [&] { QCOMPARE(r.fields.size(), Columns().size()); }();
        all << r.fields;
    }
    return all;
}

// A log whose end is short of a page's end by a few bytes: the next line
// needs a block of its own.
QByteArray logShortOfAPage(int shortBy)
{
    // The reason is cleared first, so the padding can be computed from the line's length without
    // it.
    Entry e = entry(QStringLiteral("COM0"));
    e.reason.clear();
    // The reason is filled with plain x's, which CsvLine leaves unquoted, so the line grows by
    // exactly pad bytes. The result is 4096 - shortBy bytes in all; for example, shortBy 20 gives
    // a 4076-byte log.
    const qsizetype pad = 4096 - shortBy - header().size() - lineOf(e).size();
    e.reason = QString(pad, QLatin1Char('x'));
    return header() + lineOf(e);
}

// Only plain files, sorted by name. Tests use it to count the files beside the log and to find the
// one kept aside.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// Each slot exercises ProgrammingLog through Append, Reserve, Check, Read, Select and the
// translation helpers. Each works on its own temporary folder or small disk, so no test sees
// another's files.
class TestProgrammingLog : public QObject
{
    Q_OBJECT

private slots:
    // Pins the exact column line of the log and of the earlier layout, and how a record is quoted:
    // fields with a comma are quoted, the others are left bare. It also checks two reason
    // templates filled in with QString::arg.
    void columns()
    {
        QCOMPARE(header(),
            QByteArray("Date and time,Port,Model,Serial before,Serial after,Data file,SHA-256 of the kept copy,Result,"
                       "Reason,Backup file,Kept copy\r\n"));
        QCOMPARE(CsvLine(EarlierColumns()).toUtf8(),
            QByteArray("Date and time,Port,Model,Serial before,Serial after,Data file,SHA-256 of the image sent,"
                       "Result,Backup file\r\n"));
        QCOMPARE(lineOf(entry(QStringLiteral("COM1"))),
            QByteArray("2026-12-13T09:30:00,COM1,TL-5960s(UHF),R1,A0001,\"/plans/fleet, north.dat\",ab12,"
                       "written and checked,\"serial number A0003 given, not written\",/backups/R1.dat,"
                       "/kept/A0001.dat\r\n"));
        QCOMPARE(QString::fromLatin1(Reason::HeldBy).arg(QStringLiteral("minicom")).arg(123),
            QStringLiteral("held by another program (minicom, process 123)"));
        QCOMPARE(
            QString::fromLatin1(Reason::NoAnswerAtBlock).arg(7).arg(46), QStringLiteral("no answer at block 7 of 46"));
    }

    // The unsaved flag adds its suffix only when there is a path. An empty path gives "untitled
    // (unsaved)" whatever the flag. A relative path is made absolute against the current folder,
    // and "." and ".." parts are removed.
    void dataFileText_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("unsaved");
        QTest::addColumn<QString>("text");
        QTest::newRow("saved") << "/plans/north.dat" << false << "/plans/north.dat";
        QTest::newRow("unsaved changes") << "/plans/north.dat" << true << "/plans/north.dat (unsaved changes)";
        QTest::newRow("no file") << "" << false << "untitled (unsaved)";
        QTest::newRow("no file, changed") << "" << true << "untitled (unsaved)";
        QTest::newRow("relative") << "north.dat" << false << QDir::current().absoluteFilePath("north.dat");
        QTest::newRow("made plain") << "/plans/../plans/./north.dat" << false << "/plans/north.dat";
    }
    void dataFileText()
    {
        QFETCH(QString, path);
        QFETCH(bool, unsaved);
        // QTEST compares against the data row's "text" column.
        QTEST(DataFileText(path, unsaved), "text");
    }

    // The entry of a write job: what the job did, the reason when the job
    // knows it, and no hash without a kept copy.
    void entryOfJob_data()
    {
        QTest::addColumn<int>("stopAt"); // 0: not stopped; 1: while writing; 2: while checking
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("reason");
        QTest::newRow("written, no check asked for") << 0 << "written"
                                                     << "";
        QTest::newRow("stopped while writing") << 1 << "failed at block 10"
                                               << "";
        QTest::newRow("stopped while checking") << 2 << "written"
                                                << "the check was stopped before it finished";
    }
    // Drives a write job by hand through Wire, feeding it the radio's answers, then builds the log
    // entry from the job at the point where it stopped.
    void entryOfJob()
    {
        QFETCH(int, stopAt);
        BoundModule dm;
        DiffNames names;
        RadioImage all = dm.Image;
        Link::Job job(Link::Job::Write, all, dm.Texts, names);
        job.setVerify(stopAt == 2);
        Wire w;
        // After ok() the job's first output is the PROGRAM command, which the Wire takes and the
        // test reads.
        job.ok();
        w.take(job);
        QCOMPARE(w.takeSent(), QByteArray("PROGRAM"));
        // The radio's acknowledgement, then an identification the job accepts as the model named
        // in the entry.
        job.received(ack);
        job.received(identification("5960"));
        // Acknowledges blocks 0 to 46 in turn. When stopAt is 1 the loop stops as block reaches
        // 10, after ten acknowledgements, so the job is still writing; that is the block named in
        // "failed at block 10".
        for (int block = 0; block <= 46 && !(stopAt == 1 && block == 10); ++block)
            job.received(ack);
        w.take(job);
        // Each stop point is checked before cancelling, so a cancel lands in the step the data row
        // names.
        if (stopAt == 1) {
            QVERIFY(job.writing());
            job.cancel();
        } else if (stopAt == 2) {
            QCOMPARE(job.step(), Link::Job::VerifyStep);
            QVERIFY(job.running());
            job.cancel();
        } else {
            QCOMPARE(job.outcome(), Link::Job::Done);
        }
        w.take(job);
        // The fourth argument is the job's verify setting. Only the row stopped while checking has
        // it on; the "no check asked for" row runs with it off.
        const Entry e = EntryOf(job, QStringLiteral("/dev/ttyUSB0"), QStringLiteral("/plans/north.dat"), stopAt == 2);
        QTEST(e.result, "result");
        QTEST(e.reason, "reason");
        QCOMPARE(e.port, QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(e.model, QStringLiteral("TL-5960s(UHF)"));
        QCOMPARE(e.dataFile, QStringLiteral("/plans/north.dat"));
        // The serial number after writing is read from the image the job actually sent.
        QCOMPARE(e.serialAfter, SerialNumber::OfMemory(job.imageSent()));
        QVERIFY(e.imageSha256.isEmpty()); // the caller's, with the kept copy
        QVERIFY(e.keptCopy.isEmpty());
    }

    // A file that is not a log stays byte for byte as it was, and says why.
    void notALogIsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Fills 448 bytes from a formula of their index, giving a binary file that is not text.
        QByteArray data(448, '\0');
        for (int i = 0; i < data.size(); ++i)
            data[i] = char((i * 37 + 11) & 0xFF);
        QTest::newRow("a data file") << data;
        QTest::newRow("notes without a newline") << QByteArray("radios for the north depot, call Ann");
        QTest::newRow("notes with a newline") << QByteArray("radios for the north depot\ncall Ann\n");
        QTest::newRow("a channel list") << QByteArray("Location,Name,Frequency\r\n1,Depot,446.00625\r\n");
        // The exact columns followed by one more are refused: the first line must match the header
        // exactly, not just begin with it.
        QTest::newRow("the log's columns and one more") << header().chopped(2) + ",Remarks\r\n";
        // A header that differs only in letter case is refused too.
        QTest::newRow("the column line in other case") << header().toLower();
        QTest::newRow("half the column line, then a line end") << QByteArray("Date and time,Port\r\n");
        // A prefix of the column line with no line end is refused here. The longer prefix in
        // tornEndIsCut, however, is cut as a torn column line.
        QTest::newRow("a note that begins as the column line") << QByteArray("Date and ti");
        // The earlier layout's columns with one more are no log either, so they are not kept aside
        // as an earlier log.
        QTest::newRow("the earlier columns and one more")
            << CsvLine(EarlierColumns() << QStringLiteral("Remarks")).toUtf8();
    }
    // Append, Reserve and Check must each refuse the file with the same reason. Each must leave
    // the bytes as they were, create no other file, and report nothing kept aside or cut. The
    // reason text must translate through LocalFileReason.
    void notALogIsRefused()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("programming-log.csv"));
        writeAll(path, bytes);
        LanguageTexts chinese;
        chinese.LoadTexts(QStringLiteral(LANG_DIR), QStringLiteral("Chinese"));
        // Call 0 is Append, 1 is Reserve and 2 is Check, so one data row covers all three entry
        // points.
        for (int call = 0; call < 3; ++call) {
            QString error;
            Upkeep upkeep;
            const bool ok = call == 0 ? Append(path, entry(QStringLiteral("COM1")), &error, &upkeep)
                : call == 1           ? Reserve(path, &error, &upkeep)
                                      : Check(path, &error, &upkeep);
            QVERIFY(!ok);
            QCOMPARE(error, QLatin1String(FileReason::NotProgrammingLog));
            QCOMPARE(error,
                QStringLiteral("it is not a programming log of this program (its first line is not the log's header)"));
            QVERIFY(upkeep.earlierLog.isEmpty());
            QVERIFY(upkeep.cut.isEmpty());
            QCOMPARE(readAll(path), bytes);
            QCOMPARE(filesIn(dir.path()), QStringList { QStringLiteral("programming-log.csv") });
            QCOMPARE(
                LocalFileReason(error, chinese), QStringLiteral("这不是本程序的编程记录（其第一行不是记录的标题行）"));
        }
    }

    // An empty file, or none, becomes a log with its column line.
    void emptyFileBecomesALog()
    {
        QTemporaryDir dir;
        const QString empty = dir.filePath(QStringLiteral("empty.csv"));
        writeAll(empty, QByteArray());
        // Missing folders on the way are created by Reserve, as the test shows.
        const QString missing = dir.filePath(QStringLiteral("new/folder/log.csv"));
        for (const QString &path : { empty, missing }) {
            QString error;
            Upkeep upkeep;
            // Reserve writes only the column line into an empty or missing file.
            QVERIFY2(Reserve(path, &error, &upkeep), qPrintable(error));
            QCOMPARE(readAll(path), header());
            QVERIFY(upkeep.earlierLog.isEmpty() && upkeep.cut.isEmpty());
            // Append also works without an Upkeep argument.
            QVERIFY2(Append(path, entry(QStringLiteral("COM1")), &error), qPrintable(error));
            QCOMPARE(readAll(path), header() + lineOf(entry(QStringLiteral("COM1"))));
        }
    }

    // What a crash tore off is cut, and told; nothing before it goes.
    void tornEndIsCut_data()
    {
        QTest::addColumn<QByteArray>("kept");
        QTest::addColumn<QByteArray>("torn");
        // One whole record after the column line. Everything after it in a row is the part a crash
        // tore off.
        const QByteArray whole = header() + lineOf(entry(QStringLiteral("COM1")));
        QTest::newRow("half a record") << whole << QByteArray("2026-12-13T09:31:00,COM2,TL-59");
        QTest::newRow("a quote never closed") << whole << QByteArray("2026-12-13T09:31:00,COM2,x,,,\"/plans/a, b");
        QTest::newRow("a quote never closed, across lines")
            << whole << QByteArray("2026-12-13T09:31:00,COM2,x,,,,,failed,\"no answer\r\nat blo");
        QTest::newRow("quotes closed, too few fields") << whole << QByteArray("2026-12-13T09:31:00,\"COM2\",x");
        // Drops the last 16 bytes of an unterminated record: the comma and the 15-character
        // kept-copy path. All its quotes stay closed, but it is one field short.
        QTest::newRow("one field too few") << whole << lineOf(entry(QStringLiteral("COM2")), "").chopped(16);
        // The kept part ends in a bare CR. The cut must start after the CR and leave the record
        // whole.
        QTest::newRow("after a record ending in CR") << whole.chopped(1) << QByteArray("2026-12-13T09:31");
        // With nothing kept, the torn column line goes too, and the log starts again from its
        // header.
        QTest::newRow("half the column line") << QByteArray() << QByteArray("Date and time,Port,Mo");
        QTest::newRow("half the earlier column line") << QByteArray() << QByteArray("Date and time,Port,Model,Se");
        QTest::newRow("a byte order mark alone") << QByteArray() << QByteArray("\xEF\xBB\xBF");
    }
    void tornEndIsCut()
    {
        QFETCH(QByteArray, kept);
        QFETCH(QByteArray, torn);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.csv"));
        writeAll(path, kept + torn);
        QString error;
        Upkeep upkeep;
        const Entry next = entry(QStringLiteral("COM3"));
        QVERIFY2(Append(path, next, &error, &upkeep), qPrintable(error));
        // The Upkeep reports the exact bytes removed, and nothing is reported as kept aside.
        QCOMPARE(upkeep.cut, torn);
        QVERIFY(upkeep.earlierLog.isEmpty());
        // When only a torn column line was there, the log afterwards starts with a fresh header.
        const QByteArray base = kept.isEmpty() ? header() : kept;
        QCOMPARE(readAll(path), base + lineOf(next));
        QCOMPARE(records(path).last().value(1), QStringLiteral("COM3"));
        // Nothing more to cut the next time.
        upkeep = Upkeep();
        // A second call on the repaired log cuts nothing and changes nothing.
        QVERIFY2(Reserve(path, &error, &upkeep), qPrintable(error));
        QVERIFY(upkeep.cut.isEmpty());
        QCOMPARE(readAll(path), base + lineOf(next));
    }

    // A quote opened long before the end (a log damaged otherwise): the
    // records after it stay, only a torn last line goes.
    void quoteOpenedLongAgoCutsNoRecord_data()
    {
        QTest::addColumn<QByteArray>("torn");
        QTest::newRow("a torn last line") << QByteArray("2026-12-13T09:31");
        QTest::newRow("no torn line") << QByteArray();
    }
    void quoteOpenedLongAgoCutsNoRecord()
    {
        QFETCH(QByteArray, torn);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.csv"));
        // A quote opened in the first record and never closed would run into the following records
        // if the file were read as one CSV stream. The test requires those records to stay, and
        // only a torn last line to go.
        const QByteArray kept = header() + "2026-12-13T09:29:00,COM0,\"never closed\r\n"
            + lineOf(entry(QStringLiteral("COM1"))) + lineOf(entry(QStringLiteral("COM2")));
        writeAll(path, kept + torn);
        QString error;
        Upkeep upkeep;
        QVERIFY2(Append(path, entry(QStringLiteral("COM3")), &error, &upkeep), qPrintable(error));
        // With no torn line, nothing is cut.
        QCOMPARE(upkeep.cut, torn);
        QCOMPARE(readAll(path), kept + lineOf(entry(QStringLiteral("COM3"))));
    }

    // A log a spreadsheet saved with a byte order mark is still the log.
    void byteOrderMarkIsKept()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.csv"));
        const QByteArray before = "\xEF\xBB\xBF" + header() + lineOf(entry(QStringLiteral("COM1")));
        writeAll(path, before);
        QString error;
        QVERIFY2(Append(path, entry(QStringLiteral("COM2")), &error), qPrintable(error));
        QCOMPARE(readAll(path), before + lineOf(entry(QStringLiteral("COM2"))));
        // The column line plus two records, each with the full field count despite the byte order
        // mark.
        QCOMPARE(records(path).size(), 3);
    }

    // A whole record that lacks only its line end keeps it: the line end
    // comes before the next line, as the log's column line ends.
    void wholeRecordWithoutLineEndStays_data()
    {
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::addColumn<QByteArray>("last");
        Entry multi = entry(QStringLiteral("COM2"), QLatin1String(Result::NotWritten));
        multi.reason = QStringLiteral("the radio said:\nno");
        for (const char *end : { "\r\n", "\n", "\r" }) {
            // The row name spells the line end out, so "\r\n" becomes CRLF.
            const QByteArray name = QByteArray(end).replace('\r', "CR").replace('\n', "LF");
            QTest::newRow(name + ", a record") << QByteArray(end) << lineOf(entry(QStringLiteral("COM2")), "");
            // The reason holds a newline inside its quoted field, so the record spans two physical
            // lines but is still one whole record.
            QTest::newRow(name + ", a record with a line break in it") << QByteArray(end) << lineOf(multi, "");
        }
        // A file that is only the column line, without its line end.
        QTest::newRow("the column line alone") << QByteArray("\r\n") << QByteArray();
    }
    void wholeRecordWithoutLineEndStays()
    {
        QFETCH(QByteArray, lineEnd);
        QFETCH(QByteArray, last);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.csv"));
        const QByteArray columns = header().chopped(2);
        // Either the column line alone, or the column line, one record in the file's own line end,
        // and a last record with no line end.
        const QByteArray before
            = last.isEmpty() ? columns : columns + lineEnd + lineOf(entry(QStringLiteral("COM1")), lineEnd) + last;
        writeAll(path, before);
        QString error;
        Upkeep upkeep;
        // Reserve only adds the missing line end. It uses the file's own line end rather than
        // CRLF, and cuts nothing.
        QVERIFY2(Reserve(path, &error, &upkeep), qPrintable(error));
        QVERIFY(upkeep.cut.isEmpty());
        QCOMPARE(readAll(path), before + lineEnd);
        const Entry next = entry(QStringLiteral("COM3"));
        QVERIFY2(Append(path, next, &error, &upkeep), qPrintable(error));
        QVERIFY(upkeep.cut.isEmpty());
        // The new record also takes the file's line end.
        QCOMPARE(readAll(path), before + lineEnd + lineOf(next, lineEnd));
        // The count is 2 with the column line and COM3 only, and 4 with the column line, COM1, the
        // last record and COM3.
        QCOMPARE(records(path).size(), last.isEmpty() ? 2 : 4);
    }

    // Logs with CR, LF or CRLF line ends take their lines alike; nothing is lost.
    void everyLineEndTakesLines_data()
    {
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::newRow("CRLF") << QByteArray("\r\n");
        QTest::newRow("LF") << QByteArray("\n");
        QTest::newRow("CR") << QByteArray("\r");
    }
    void everyLineEndTakesLines()
    {
        QFETCH(QByteArray, lineEnd);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.csv"));
        const QByteArray before = header().chopped(2) + lineEnd + lineOf(entry(QStringLiteral("COM1")), lineEnd)
            + lineOf(entry(QStringLiteral("COM2")), lineEnd);
        writeAll(path, before);
        QString error;
        Upkeep upkeep;
        QVERIFY2(Reserve(path, &error, &upkeep), qPrintable(error));
        QVERIFY2(Append(path, entry(QStringLiteral("COM3")), &error, &upkeep), qPrintable(error));
        QVERIFY2(Append(path, entry(QStringLiteral("COM4")), &error, &upkeep), qPrintable(error));
        QVERIFY(upkeep.cut.isEmpty());
        // Appended records follow the line end the file already uses, whatever it is.
        QCOMPARE(readAll(path),
            before + lineOf(entry(QStringLiteral("COM3")), lineEnd) + lineOf(entry(QStringLiteral("COM4")), lineEnd));
        const QList<QStringList> all = records(path);
        // The column line followed by COM1 to COM4, in the order they were written.
        QCOMPARE(all.size(), 5);
        QCOMPARE(all.first(), Columns());
        for (int i = 1; i < 5; ++i)
            QCOMPARE(all[i].value(1), QStringLiteral("COM%1").arg(i));
    }

    // A log of the earlier columns is kept aside under a dated name, byte for
    // byte, and a new log begins; a name already taken is never replaced.
    void earlierLogIsKeptAside_data()
    {
        QTest::addColumn<bool>("append"); // or Reserve
        QTest::addColumn<bool>("nameTaken");
        QTest::newRow("reserve") << false << false;
        QTest::newRow("append") << true << false;
        QTest::newRow("the dated name taken") << false << true;
    }
    void earlierLogIsKeptAside()
    {
        QFETCH(bool, append);
        QFETCH(bool, nameTaken);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("programming-log.csv"));
        // Its last line torn, too: it is kept as it is, not repaired.
        const QByteArray earlier = CsvLine(EarlierColumns()).toUtf8()
            + "2026-12-12T16:00:00,COM1,TL-5960s(UHF),R1,A0001,/plans/a.dat,ab12,written and checked,\r\n"
              "2026-12-12T16:01:00,COM1,TL-59";
        writeAll(path, earlier);
        QStringList taken;
        if (nameTaken) {
            // Every name the next seconds could give, so the rename meets one.
            const QDateTime now = QDateTime::currentDateTime();
            // Occupies the dated names for this second and the next four, so the rename must meet
            // a taken name and pick another.
            for (int s = 0; s < 5; ++s) {
                const QString name = QStringLiteral("programming-log-%1.csv")
                                         .arg(now.addSecs(s).toString(QStringLiteral("yyyy-MM-dd_HHmmss")));
                writeAll(dir.filePath(name), "taken " + name.toUtf8());
                taken << name;
            }
        }
        QString error;
        Upkeep upkeep;
        const Entry e = entry(QStringLiteral("COM2"));
        QVERIFY2(append ? Append(path, e, &error, &upkeep) : Reserve(path, &error, &upkeep), qPrintable(error));
        QVERIFY(upkeep.cut.isEmpty());
        const QString keptName = QFileInfo(upkeep.earlierLog).fileName();
        QCOMPARE(QFileInfo(upkeep.earlierLog).absolutePath(), QFileInfo(path).absolutePath());
        // With a clash, the kept name gains "_2" before ".csv". Without one, it is the plain dated
        // name.
        const QRegularExpression pattern(nameTaken
                ? QStringLiteral("^programming-log-\\d{4}-\\d\\d-\\d\\d_\\d{6}_2\\.csv$")
                : QStringLiteral("^programming-log-\\d{4}-\\d\\d-\\d\\d_\\d{6}\\.csv$"));
        QVERIFY2(pattern.match(keptName).hasMatch(), qPrintable(keptName));
        // The earlier log is kept byte for byte, its torn line included.
        QCOMPARE(readAll(upkeep.earlierLog), earlier);
        // The files that were already there are not touched.
        for (const QString &name : std::as_const(taken))
            QCOMPARE(readAll(dir.filePath(name)), "taken " + name.toUtf8());
        // The new log holds the header, plus the entry when the call was Append.
        QCOMPARE(readAll(path), append ? header() + lineOf(e) : header());
        // Only the new log and the kept one are added to the files that were already there.
        QCOMPARE(filesIn(dir.path()).size(), 2 + taken.size());
        // The new log is kept from now on.
        upkeep = Upkeep();
        // Now that the log has the current columns, another append keeps nothing aside.
        QVERIFY2(Append(path, entry(QStringLiteral("COM3")), &error, &upkeep), qPrintable(error));
        QVERIFY(upkeep.earlierLog.isEmpty());
        QCOMPARE(filesIn(dir.path()).size(), 2 + taken.size());
    }

    // The line reserved before a radio is written fits even when the disk
    // fills meanwhile (here the line needs a block the log did not have); a
    // full disk refuses the next reservation.
    void reservedLineFitsOnAFullDisk()
    {
        // A tiny mounted file system. Without the rights to mount one, the test is skipped with
        // the reason SmallDisk gives.
        SmallDisk disk("256k");
        if (!disk.mounted)
            QSKIP(qPrintable(disk.why));
        const QString path = disk.path("programming-log.csv");
        // With only 20 bytes left in the last 4096-byte block, the next record cannot fit there
        // and needs a new block.
        const QByteArray before = logShortOfAPage(20);
        QCOMPARE(before.size(), 4096 - 20);
        writeAll(path, before);
        QString error;
        // Reserve sets room aside without changing the file's contents.
        QVERIFY2(Reserve(path, &error), qPrintable(error));
        QCOMPARE(readAll(path), before); // the size as it was
        QVERIFY(disk.fill());
        const Entry e = entry(QStringLiteral("COM1"));
        // The append succeeds on a full disk because it uses the room reserved before the disk
        // filled.
        QVERIFY2(Append(path, e, &error), qPrintable(error));
        QCOMPARE(readAll(path), before + lineOf(e));
        // No room for another reservation: the next radio is not begun.
        QVERIFY(!Reserve(path, &error));
        // The error is the system's own text for a full device.
        QCOMPARE(error, QString::fromLocal8Bit(strerror(ENOSPC)));
        QCOMPARE(readAll(path), before + lineOf(e));
    }

    // Without a reservation the same line does not fit, and leaves no part of itself.
    void fullDiskLeavesNoPartOfALine()
    {
        // The same log without a reservation. Once the disk is full, Append fails and the file
        // keeps every byte as before, with no partial line.
        SmallDisk disk("256k");
        if (!disk.mounted)
            QSKIP(qPrintable(disk.why));
        const QString path = disk.path("programming-log.csv");
        const QByteArray before = logShortOfAPage(20);
        writeAll(path, before);
        QVERIFY(disk.fill());
        QString error;
        QVERIFY(!Append(path, entry(QStringLiteral("COM1")), &error));
        QCOMPARE(error, QString::fromLocal8Bit(strerror(ENOSPC)));
        QCOMPARE(readAll(path), before);
    }

    // Where room cannot be allocated ahead, the free space is looked at.
    void withoutAllocationFreeSpaceIsLookedAt()
    {
        // The switch makes ProgrammingLog act as though room cannot be allocated ahead. Results
        // are stored and checked only after it is turned off again, because a failed QVERIFY
        // returns at once and would leave the switch on for the tests after this one.
        SmallDisk disk("256k");
        if (!disk.mounted)
            QSKIP(qPrintable(disk.why));
        ProgrammingLogTesting::setNoAllocation(true);
        const QString path = disk.path("programming-log.csv");
        QString error;
        // On an empty disk, Reserve creates the log with its header.
        const bool empty = Reserve(path, &error);
        const bool filled = disk.fill();
        const bool full = Reserve(path, &error);
        ProgrammingLogTesting::setNoAllocation(false);
        QVERIFY(empty);
        QVERIFY(filled);
        QVERIFY(!full);
        QCOMPARE(error, QString::fromLocal8Bit(strerror(ENOSPC)));
        // The refused reservation leaves the log at its header.
        QCOMPARE(readAll(path), header());
    }

    // Programs appending at the same time lose no line, and put an earlier
    // log aside once.
    void programsAppendingAtOnceLoseNoLine_data()
    {
        QTest::addColumn<bool>("earlier");
        QTest::newRow("a new log") << false;
        QTest::newRow("an earlier log to put aside") << true;
    }
    void programsAppendingAtOnceLoseNoLine()
    {
        QFETCH(bool, earlier);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("programming-log.csv"));
        // An earlier-layout log that one of the programs must put aside before appending.
        const QByteArray earlierBytes
            = CsvLine(EarlierColumns()).toUtf8() + "2026-12-12T16:00:00,COM1,,,,,,refused,\r\n";
        if (earlier)
            writeAll(path, earlierBytes);
        // Four processes of sixty lines each: 240 records plus the column line are expected.
        constexpr int Programs = 4, Lines = 60;
        QList<pid_t> children;
        for (int p = 0; p < Programs; ++p) {
            const pid_t pid = ::fork();
            QVERIFY(pid >= 0);
            // The child appends its sixty lines and leaves through _exit, skipping the test
            // framework's teardown in the forked copy. Its exit status is 0 only when every call
            // succeeded.
            if (pid == 0) {
                bool ok = true;
                for (int i = 0; i < Lines && ok; ++i) {
                    QString error;
                    // Before every third line (i of 0, 3, 6 and so on) the child reserves first.
                    // For the other lines the short circuit skips Reserve and only appends.
                    ok = (i % 3 != 0 || Reserve(path, &error))
                        && Append(path, entry(QStringLiteral("P%1-%2").arg(p).arg(i)), &error);
                }
                ::_exit(ok ? 0 : 1);
            }
            children << pid;
        }
        // Every child must end normally with status 0.
        for (const pid_t pid : std::as_const(children)) {
            int status = 0;
            QCOMPARE(::waitpid(pid, &status, 0), pid);
            QVERIFY(WIFEXITED(status));
            QCOMPARE(WEXITSTATUS(status), 0);
        }
        // records() also checks each record's field count, so lines interleaved between processes
        // would fail here.
        const QList<QStringList> all = records(path);
        QCOMPARE(all.size(), 1 + Programs * Lines);
        QCOMPARE(all.first(), Columns());
        QSet<QString> ports;
        for (int i = 1; i < all.size(); ++i)
            ports.insert(all[i].value(1));
        // Each "P<program>-<line>" port appears in one record only, so with 240 records none is
        // lost or doubled.
        QCOMPARE(ports.size(), Programs * Lines);
        const QStringList files = filesIn(dir.path());
        // Two files when an earlier log existed: the new log, and the earlier one put aside
        // exactly once.
        QCOMPARE(files.size(), earlier ? 2 : 1);
        if (earlier) {
            // The kept copy is whichever file is not the log itself.
            const QString kept = files.first() == QLatin1String("programming-log.csv") ? files.last() : files.first();
            QCOMPARE(readAll(dir.filePath(kept)), earlierBytes);
        }
    }

    // The Reason column on the screen, in the user's language: each of its
    // reasons, what it holds translated where it is words (a step, a file's
    // reason) and kept where it is data (a program, a number, a model).
    void reasonOnTheScreen_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("chinese");
        QTest::newRow("none") << ""
                              << ""
                              << "";
        QTest::newRow("held, with its program") << "held by another program (minicom, process 123)"
                                                << "held by another program (minicom, process 123)"
                                                << "被另一个程序占用（minicom，进程 123）";
        QTest::newRow("held, by a process only") << "held by another program (process 77)"
                                                 << "held by another program (process 77)"
                                                 << "被另一个程序占用（进程 77）";
        QTest::newRow("not there") << "the port is not there"
                                   << "the port is not there"
                                   << "端口不存在";
        QTest::newRow("in a step") << "no answer at block 9 of 46 (write)"
                                   << "no answer at block 9 of 46 (write)"
                                   << "第 9 块（共 46 块）没有应答（写入时）";
        QTest::newRow("two reasons") << "stopped by the user; the check was stopped before it finished"
                                     << "stopped by the user; the check was stopped before it finished"
                                     << "被用户停止；校验在完成前被停止";
        QTest::newRow("another model") << "the radio is another model (TL-5960s(VHF))"
                                       << "the radio is another model (TL-5960s(VHF))"
                                       << "电台是其他型号（TL-5960s(VHF)）";
        // A file reason nested inside a reason is translated too.
        QTest::newRow("a file's reason")
            << QStringLiteral("the backup could not be saved (%1)").arg(QLatin1String(FileReason::NotProgrammingLog))
            << QStringLiteral("the backup could not be saved (%1)").arg(QLatin1String(FileReason::NotProgrammingLog))
            << "无法保存备份（这不是本程序的编程记录（其第一行不是记录的标题行））";
        // A text of no known form stays as written in every language, even when it contains
        // brackets.
        QTest::newRow("a caller's own") << "cable chewed by the dog"
                                        << "cable chewed by the dog"
                                        << "cable chewed by the dog";
        QTest::newRow("brackets that are no step") << "cable chewed (by the dog)"
                                                   << "cable chewed (by the dog)"
                                                   << "cable chewed (by the dog)";
    }

    // Each reason is checked with English texts, with Chinese texts, and with no texts loaded.
    void reasonOnTheScreen()
    {
        QFETCH(QString, reason);
        QFETCH(QString, english);
        QFETCH(QString, chinese);
        LanguageTexts en, zh;
        en.LoadTexts(QStringLiteral(LANG_DIR), QStringLiteral("English"));
        zh.LoadTexts(QStringLiteral(LANG_DIR), QStringLiteral("Chinese"));
        QCOMPARE(ReasonText(reason, en), english);
        QCOMPARE(ReasonText(reason, zh), chinese);
        // Without a language file, the built-in texts are the log's own words.
        QCOMPARE(ReasonText(reason, LanguageTexts()), english);
    }

    // A failure is worded in the user's language, the log's own reason too.
    void failureInTheUsersLanguage()
    {
        // Failure puts the lead on its own line, then the path and the reason in the loaded
        // language.
        LanguageTexts chinese;
        chinese.LoadTexts(QStringLiteral(LANG_DIR), QStringLiteral("Chinese"));
        QCOMPARE(Failure(QStringLiteral("lead:"), QStringLiteral("/logs/a.csv"),
                     QLatin1String(FileReason::NotProgrammingLog), chinese),
            QStringLiteral("lead:\n/logs/a.csv：这不是本程序的编程记录（其第一行不是记录的标题行）"));
        LanguageTexts english;
        english.LoadTexts(QStringLiteral(LANG_DIR), QStringLiteral("English"));
        // With the English texts the reason comes back unchanged.
        QCOMPARE(LocalFileReason(QLatin1String(FileReason::NotProgrammingLog), english),
            QLatin1String(FileReason::NotProgrammingLog));
    }

    // What an append wrote, reading gives back field for field; a line that
    // cannot be read is named by its line and the others are kept.
    void readBack_data()
    {
        QTest::addColumn<QByteArray>("tail"); // after the column line and one good record
        QTest::addColumn<int>("entries");
        QTest::addColumn<QList<int>>("damaged");
        QTest::newRow("whole") << QByteArray() << 1 << QList<int>();
        QTest::newRow("a line of too few fields")
            << QByteArray("2026-12-13T10:00:00,COM2,x\r\n") << 1 << QList<int> { 3 };
        // A line whose date is not a date is damaged, while the good line after it is still read,
        // giving two entries.
        QTest::newRow("a date that is none, then a good line")
            << QByteArray("yesterday,COM2,m,b,a,d,s,written,,k,c\r\n") + lineOf(entry(QStringLiteral("COM3"))) << 2
            << QList<int> { 3 };
        QTest::newRow("a torn end: a quote never closed")
            << QByteArray("2026-12-13T10:00:00,COM2,\"/plans/to") << 1 << QList<int> { 3 };
        // Blank lines are neither entries nor damaged.
        QTest::newRow("a line of blanks") << QByteArray("\r\n\r\n") << 1 << QList<int>();
    }
    void readBack()
    {
        QFETCH(QByteArray, tail);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.csv"));
        QString error;
        const Entry written = entry(QStringLiteral("COM1"));
        QVERIFY2(Append(path, written, &error), qPrintable(error));
        QFile f(path);
        // The tail is added with plain file writes, without going through ProgrammingLog.
        QVERIFY(f.open(QIODevice::Append));
        f.write(tail);
        f.close();
        Reading reading;
        // Read succeeds even with damaged lines. It reports them and keeps the rest.
        QVERIFY2(Read(path, &reading, &error), qPrintable(error));
        QTEST(int(reading.entries.size()), "entries");
        QTEST(reading.damagedLines, "damaged");
        // The first entry must come back field for field, its time to the second.
        const Entry &e = reading.entries.first();
        QCOMPARE(e.time, written.time);
        QCOMPARE(QStringList({ e.port, e.model, e.serialBefore, e.serialAfter, e.dataFile, e.imageSha256, e.result,
                     e.reason, e.backupFile, e.keptCopy }),
            QStringList({ written.port, written.model, written.serialBefore, written.serialAfter, written.dataFile,
                written.imageSha256, written.result, written.reason, written.backupFile, written.keptCopy }));
    }

    // A log of the earlier columns is read too; a file that is no log, or
    // none at all, is refused with its reason.
    void readKinds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("kind"); // file: the bytes; missing; folder; huge: a file past the limit
        QTest::addColumn<QString>("error"); // empty: read
        QTest::addColumn<QString>("backup"); // of the first entry
        // A log of the earlier layout is read, taking its backup file from the last column of that
        // layout.
        QTest::newRow("earlier columns") << CsvLine(EarlierColumns()).toUtf8()
                + "2026-12-01T08:00:00,COM1,TL-5960s(UHF),R1,A1,/p.dat,ff00,written,/b/R1.dat\r\n"
                                         << "file" << QString() << "/b/R1.dat";
        QTest::newRow("byte order mark") << "\xEF\xBB\xBF" + header() + lineOf(entry(QStringLiteral("COM1"))) << "file"
                                         << QString() << "/backups/R1.dat";
        // An empty file reads without error and gives no entries.
        QTest::newRow("empty file") << QByteArray() << "file" << QString() << QString();
        QTest::newRow("notes") << QByteArray("Date and time of my notes\r\n") << "file"
                               << QString::fromLatin1(FileReason::NotProgrammingLog) << QString();
        // A first line whose quote never closes is not the header.
        QTest::newRow("a quote never closed in the first line")
            << QByteArray("\"Date and time,Port") << "file" << QString::fromLatin1(FileReason::NotProgrammingLog)
            << QString();
        QTest::newRow("missing") << QByteArray() << "missing" << QString::fromLatin1(FileReason::Missing) << QString();
        QTest::newRow("a folder") << QByteArray() << "folder" << QString::fromLatin1(FileReason::Folder) << QString();
        // A file over the size limit for logs is refused before it is read.
        QTest::newRow("larger than a log is read")
            << header() << "huge" << FileTooLargeReason(FileKind::Log) << QString();
    }
    void readKinds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QFETCH(QString, backup);
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.csv"));
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(path));
        // The huge case first writes a header, then grows the file.
        if (kind == QLatin1String("file") || kind == QLatin1String("huge"))
            writeAll(path, bytes);
        // Sparse: past the limit without filling the disk.
        if (kind == QLatin1String("huge"))
            QVERIFY(QFile::resize(path, FileSizeLimit(FileKind::Log) + 1));
        Reading reading;
        QString why;
        // Read returns true exactly when the row expects no error.
        QCOMPARE(Read(path, &reading, &why), error.isEmpty());
        QCOMPARE(why, error);
        // value(0) gives a default Entry when nothing was read, so its backup is empty.
        QCOMPARE(reading.entries.value(0).backupFile, backup);
        QVERIFY(reading.damagedLines.isEmpty());
    }

    // A day, a minute, and the ports under either of their names.
    void selection_data()
    {
        QTest::addColumn<QString>("since");
        QTest::addColumn<QString>("until"); // empty: no end
        QTest::addColumn<QStringList>("ports");
        QTest::addColumn<QStringList>("chosen"); // serial numbers, in the log's order
        QTest::newRow("a day from its start") << "2026-12-13"
                                              << "" << QStringList() << QStringList { "B", "C", "D", "E" };
        // An end date includes the whole of that day, up to D at 23:59:59, but not E at midnight
        // after it.
        QTest::newRow("one whole day") << "2026-12-13"
                                       << "2026-12-13" << QStringList() << QStringList { "B", "C", "D" };
        QTest::newRow("from a minute on") << "2026-12-13T09:30"
                                          << "" << QStringList() << QStringList { "C", "D", "E" };
        // An end minute includes the whole of that minute, so C at 09:30:59 is chosen.
        QTest::newRow("up to a minute, taken whole") << "2026-12-13"
                                                     << "2026-12-13T09:30" << QStringList() << QStringList { "B", "C" };
        // A blank in place of the T is accepted.
        QTest::newRow("a blank for the T") << "2026-12-13 23:59"
                                           << "" << QStringList() << QStringList { "D", "E" };
        QTest::newRow("a port") << "2026-12-01"
                                << "" << QStringList { "COM2" } << QStringList { "C", "E" };
        // Asking for /dev/ttyUSB0 also chooses the two COM1 entries.
        QTest::newRow("a port by its device") << "2026-12-01"
                                              << "" << QStringList { "/dev/ttyUSB0" } << QStringList { "A", "B", "D" };
        // /dev/ttyACM0 matches none of these entries, so only COM2's are chosen.
        QTest::newRow("two ports") << "2026-12-01"
                                   << "" << QStringList { "COM2", "/dev/ttyACM0" } << QStringList { "C", "E" };
        QTest::newRow("nothing then") << "2027-01-01"
                                      << "" << QStringList() << QStringList();
    }
    void selection()
    {
        QFETCH(QString, since);
        QFETCH(QString, until);
        QFETCH(QStringList, ports);
        QList<Entry> entries;
        // A is one second before the day, B its first second, C in minute 09:30, D its last
        // second, and E the first second of the next day.
        const struct {
            const char *serial, *port;
            QDateTime time;
        } rows[] = {
            { "A", "COM1", QDateTime(QDate(2026, 12, 12), QTime(23, 59, 59)) },
            { "B", "/dev/ttyUSB0", QDateTime(QDate(2026, 12, 13), QTime(0, 0, 0)) },
            { "C", "COM2", QDateTime(QDate(2026, 12, 13), QTime(9, 30, 59)) },
            { "D", "COM1", QDateTime(QDate(2026, 12, 13), QTime(23, 59, 59)) },
            { "E", "COM2", QDateTime(QDate(2026, 12, 14), QTime(0, 0, 0)) },
        };
        for (const auto &r : rows) {
            Entry e = entry(QLatin1String(r.port));
            e.serialAfter = QLatin1String(r.serial);
            e.time = r.time;
            entries << e;
        }
        Selection s;
        // ParseMoment gives the first moment of the text's span and the first moment after it. The
        // start bound takes the first, and the end bound takes the second. So "2026-12-13" as an
        // end stops before 2026-12-14 00:00.
        QDateTime next;
        QVERIFY(ParseMoment(since, &s.since, &next));
        if (!until.isEmpty())
            QVERIFY(ParseMoment(until, &next, &s.until));
        s.ports = ports;
        QStringList chosen;
        for (const Entry &e : Select(entries, s))
            chosen << e.serialAfter;
        QTEST(chosen, "chosen");
    }

    void notAMoment_data()
    {
        // Refused forms: empty, day first, month 13, 30 February, hour 25, a one-digit hour,
        // seconds given, and a word.
        QTest::addColumn<QString>("text");
        for (const char *t : { "", "13.12.2026", "2026-13-01", "2026-02-30", "2026-12-13T25:00", "2026-12-13T9:30",
                 "2026-12-13T09:30:00", "today" })
            QTest::newRow(t) << QString::fromLatin1(t);
    }
    void notAMoment()
    {
        QFETCH(QString, text);
        QDateTime first, next;
        QVERIFY(!ParseMoment(text, &first, &next));
    }

    // The log's English words in the user's language, placeholders and
    // reasons inside reasons included; a text of no rule stays as it is.
    void wordsInTheUsersLanguage_data()
    {
        QTest::addColumn<bool>("isResult");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("chinese");
        QTest::newRow("result") << true << "written and checked"
                                << "已写入并核对";
        QTest::newRow("result with a number") << true << "failed at block 12"
                                              << "在第 12 块失败";
        QTest::newRow("a reason in its step") << false << "no answer at block 3 of 46 (write)"
                                              << "第 3 块（共 46 块）无应答（写入）";
        QTest::newRow("reasons joined") << false << "stopped by the user; serial number A0003 given, not written"
                                        << "被用户停止；已分配序列号 A0003，但未写入";
        QTest::newRow("the system's reason inside")
            << false << "the backup could not be saved (No space left on device)"
            << "无法保存备份（设备上没有空间）";
        // The program's name keeps its own comma. Only the words around it are translated.
        QTest::newRow("a program's name with a comma") << false << "held by another program (minicom, x, process 42)"
                                                       << "被其他程序占用（minicom, x，进程 42）";
        QTest::newRow("unknown") << false << "the cat sat on the cable"
                                 << "the cat sat on the cable";
    }
    void wordsInTheUsersLanguage()
    {
        QFETCH(bool, isResult);
        QFETCH(QString, english);
        LanguageTexts chinese, builtIn;
        // An empty return from LoadTexts is taken to mean the Chinese file loaded.
        QVERIFY(chinese.LoadTexts(QStringLiteral(LANG_DIR), QStringLiteral("Chinese")).isEmpty());
        QTEST(isResult ? LocalResult(english, chinese) : LocalReason(english, chinese), "chinese");
        // With no language file loaded, LocalResult and LocalReason give the English back
        // unchanged.
        QCOMPARE(isResult ? LocalResult(english, builtIn) : LocalReason(english, builtIn), english);
    }
};

// The tests run under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestProgrammingLog)
#include "test_programming_log.moc"
