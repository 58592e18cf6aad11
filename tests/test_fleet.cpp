// The pieces a fleet is programmed with: serial numbers per radio, the
// programming log, the presence probe and the hook before a write.

#include "CoreFixture.h"
#include "LinkWire.h"
#include "core/fleet/ProgrammingLog.h"
#include "core/fleet/SerialNumber.h"
#include "core/image/CsvText.h"
#include "core/image/RadioImage.h"
#include "core/link/PresenceProbe.h"
#include "core/link/TransferJob.h"
#include "core/models/Catalogue.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Link;

namespace
{

// Returns an empty array when the file cannot be opened, so a missing file reads the same as an
// empty one and callers cannot tell the two apart.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY and QCOMPARE only return from this void helper on failure, so a failed open or short
// write records a failure while the calling test keeps running; mode lets a caller pass other open
// flags than a plain truncating write.
void writeAll(const QString &path, const QByteArray &bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly)
{
    QFile f(path);
    QVERIFY(f.open(mode));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Only port and result vary between entries; the data-file path holds a comma, so the CSV writer
// has to quote that field, which logAppendsWholeLines checks in its expected line.
ProgrammingLog::Entry entry(const QString &port, const QString &result)
{
    ProgrammingLog::Entry e;
    e.time = QDateTime(QDate(2026, 12, 13), QTime(9, 30, 0));
    e.port = port;
    e.model = QStringLiteral("TL-5960s(UHF)");
    e.serialBefore = QStringLiteral("R1");
    e.serialAfter = QStringLiteral("A0001");
    e.dataFile = QStringLiteral("/plans/fleet, north.dat");
    e.imageSha256 = QStringLiteral("ab12");
    e.result = result;
    return e;
}

// A radio's answers to a read of the blocks at addresses, after its
// identification: the acknowledgement, then a reply carrying each block.
void answerReads(Transfer &t, const QByteArray &memory, const QList<int> &addresses)
{
    t.received(ack); // the acknowledgement after the identification
    // Each reply is 'R', the address's high byte, its low byte, the length 8, then the eight
    // memory bytes from that address; address 336, for example, gives 'R', 1, 80, 8 followed by
    // bytes 336 to 343, and an acknowledgement is fed after every reply.
    for (int address : addresses) {
        QByteArray reply(1, 'R');
        reply += char(address / 256);
        reply += char(address % 256);
        reply += char(8);
        reply += memory.mid(address, 8);
        t.received(reply);
        t.received(ack);
    }
}

// A memory whose every byte tells its address apart.
QByteArray patternedMemory()
{
    // Byte i holds (i*7+3) mod 256, so two bytes match only when their offsets are a multiple of
    // 256 apart and any 8-byte block differs from its neighbours; byte 336, for example, is 2355
    // mod 256 = 51.
    QByteArray m(368, 0);
    for (int i = 0; i < m.size(); ++i)
        m[i] = char(i * 7 + 3);
    return m;
}

// The read frames among bytes sent.
QList<int> readAddresses(const QByteArray &sent)
{
    QList<int> out;
    // Each 'R' with at least three bytes after it counts as a read frame only when its fourth byte
    // is the length 8, and the address is rebuilt from the two bytes in between; the 'R' at index
    // 4 of "PROGRAM" is skipped because its fourth byte is 'R', and the one at index 1 is kept
    // only if the byte after "PROGRAM" is 8.
    for (qsizetype i = sent.indexOf('R'); i >= 0 && i + 3 < sent.size(); i = sent.indexOf('R', i + 1))
        if (uint8_t(sent[i + 3]) == 8)
            out << uint8_t(sent[i + 1]) * 256 + uint8_t(sent[i + 2]);
    return out;
}

} // namespace

// Each slot drives the fleet pieces by hand: it feeds bytes and timer expiries to the
// serial-number helpers, the CSV log, the probe and the write job, then inspects what they queued
// through a Wire.
class TestFleet : public QObject
{
    Q_OBJECT

private slots:
    // Next adds one to the run of trailing digits and keeps its width, leaving any earlier letters
    // and digits as they are; an all-nines run, or a number with no trailing digits, gives an
    // empty string instead of wrapping or widening.
    void nextNumber_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("next");
        QTest::newRow("counts up") << "A0001"
                                   << "A0002";
        QTest::newRow("carries") << "A0099"
                                 << "A0100";
        QTest::newRow("letters inside stay") << "X12Y099"
                                             << "X12Y100";
        QTest::newRow("digits only") << "7"
                                     << "8";
        QTest::newRow("all nines run out, width kept") << "A9999"
                                                       << "";
        QTest::newRow("no trailing digits") << "ABC"
                                            << "";
    }
    void nextNumber()
    {
        QFETCH(QString, number);
        QFETCH(QString, next);
        QCOMPARE(SerialNumber::Next(number), next);
    }

    // A start must have at most 16 characters, all ASCII letters or digits, and end in at least
    // one digit; "sixteen" is 14 letters plus "01", exactly at the limit, and "seventeen" is one
    // past it.
    void startValues_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("problem");
        using P = SerialNumber::StartProblem;
        QTest::newRow("fine") << "A0001" << int(P::None);
        QTest::newRow("sixteen") << "ABCDEFGHIJKLMN01" << int(P::None);
        QTest::newRow("empty") << "" << int(P::Empty);
        QTest::newRow("seventeen") << "ABCDEFGHIJKLMNO01" << int(P::TooLong);
        QTest::newRow("dash") << "A-0001" << int(P::NotLettersAndDigits);
        QTest::newRow("blank") << "A 0001" << int(P::NotLettersAndDigits);
        QTest::newRow("not ASCII") << QString::fromUtf8("Ä0001") << int(P::NotLettersAndDigits);
        QTest::newRow("no digits to count") << "ABC" << int(P::NoTrailingDigits);
    }
    void startValues()
    {
        QFETCH(QString, start);
        QFETCH(int, problem);
        QCOMPARE(int(SerialNumber::CheckStart(start)), problem);
    }

    void numbersInTheImage()
    {
        BoundModule dm;
        SerialNumber::SetInImage(dm.Image, QStringLiteral("A0001"));
        // SetInImage pads the number with blanks to fill the whole 16-byte serial field.
        QCOMPARE(bytesAt(dm.Image.Bytes, Image::Serial, 16), QByteArray("A0001           "));
        QCOMPARE(SerialNumber::OfImage(dm.Image), QStringLiteral("A0001"));
        // Keeping a radio's own number keeps its bytes, whatever they are.
        QByteArray memory(368, char(0x11));
        memory.replace(336, 16, QByteArray("R-77\0\0\0\0\0\0\0\0\0\0\0\xff", 16));
        // CopyFromMemory copies memory bytes 336 to 351 into the image as they are, whatever
        // follows the number, so OfMemory and OfImage read the same number from either side.
        SerialNumber::CopyFromMemory(dm.Image, memory);
        QCOMPARE(bytesAt(dm.Image.Bytes, Image::Serial, 16), memory.mid(336, 16));
        QCOMPARE(SerialNumber::OfMemory(memory), SerialNumber::OfImage(dm.Image));
        // A 100-byte memory ends before the serial field at offset 336, so its number comes back
        // empty.
        QVERIFY(SerialNumber::OfMemory(QByteArray(100, 'x')).isEmpty());
    }

    void logAppendsWholeLines()
    {
        QTemporaryDir dir;
        // The folders on this path do not exist yet, so this append must create them and write the
        // column line first.
        const QString path = dir.filePath(QStringLiteral("new/folder/programming-log.csv"));
        QString error;
        QVERIFY2(
            ProgrammingLog::Append(path, entry(QStringLiteral("COM1"), QStringLiteral("written and checked")), &error),
            qPrintable(error));
        QVERIFY2(ProgrammingLog::Append(path, entry(QStringLiteral("COM2"), QStringLiteral("refused")), &error),
            qPrintable(error));
        // Every line ends in CR LF, so splitting on LF leaves a CR at the end of each piece and an
        // empty last piece.
        const QList<QByteArray> lines = readAll(path).split('\n');
        QCOMPARE(lines.size(), 4); // the column line, two entries, nothing after the last line end
        QVERIFY(lines[0].startsWith("Date and time,Port,Model,Serial before,Serial after,Data file,"));
        // The data-file field is quoted because of its comma, and the three fields after the
        // result are empty for this entry.
        QCOMPARE(lines[1],
            QByteArray("2026-12-13T09:30:00,COM1,TL-5960s(UHF),R1,A0001,\"/plans/fleet, north.dat\",ab12,"
                       "written and checked,,,\r"));
        QVERIFY(lines[2].startsWith("2026-12-13T09:30:00,COM2,"));
        QVERIFY(lines[3].isEmpty());
        // Every line has the columns of the first.
        const CsvDocument doc = ReadCsv(readAll(path));
        // ReadCsv keeps a quoted comma inside its field, so each record has exactly the field
        // count of Columns().
        for (const CsvRecord &r : doc.records)
            QCOMPARE(r.fields.size(), ProgrammingLog::Columns().size());
    }

    // A line a crash tore off is cut, so the log holds whole lines only.
    void tornLastLineIsCut_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<int>("lines");
        // before is the file's content ahead of the append, and lines is the expected record count
        // afterwards, column line included: a torn entry is cut, leaving 2; a torn column line is
        // cut and written again, leaving 2; a whole entry stays, giving 3.
        const QByteArray header = CsvLine(ProgrammingLog::Columns()).toUtf8();
        QTest::newRow("half a line after whole ones") << header + "2026-12-13T09:00:00,COM1,TL-59" << 2;
        QTest::newRow("half the column line") << QByteArray("Date and time,Port,Mod") << 2;
        QTest::newRow("whole lines only") << header + "2026-12-13T09:00:00,COM1,x,,,,,refused,,,\r\n" << 3;
    }
    void tornLastLineIsCut()
    {
        QFETCH(QByteArray, before);
        QFETCH(int, lines);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.csv"));
        writeAll(path, before);
        QString error;
        QVERIFY2(ProgrammingLog::Append(path, entry(QStringLiteral("COM3"), QStringLiteral("written")), &error),
            qPrintable(error));
        const CsvDocument doc = ReadCsv(readAll(path));
        QCOMPARE(doc.records.size(), lines);
        // The column line comes first even in the row where the torn column line had to be
        // rewritten.
        QCOMPARE(doc.records.first().fields, ProgrammingLog::Columns());
        QCOMPARE(doc.records.last().fields.value(1), QStringLiteral("COM3"));
        QVERIFY(readAll(path).endsWith("\r\n"));
    }

    void unusableLogIsReported_data()
    {
        QTest::addColumn<QString>("name");
        // In the first row the path itself is a folder; in the second, the folder part of the path
        // is a plain file.
        QTest::newRow("folder in the way") << "log.csv";
        QTest::newRow("a file where the folder goes") << "plain/log.csv";
    }
    void unusableLogIsReported()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        // Both obstacles are made in every row, so each row's path runs into one of them.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("log.csv")));
        writeAll(dir.filePath(QStringLiteral("plain")), "x");
        QString error;
        // Check reports the problem without writing, Append fails the same way, and the blocking
        // file keeps its content "x".
        QVERIFY(!ProgrammingLog::Check(dir.filePath(name), &error));
        QVERIFY(!error.isEmpty());
        error.clear();
        QVERIFY(
            !ProgrammingLog::Append(dir.filePath(name), entry(QStringLiteral("COM1"), QStringLiteral("x")), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(readAll(dir.filePath(QStringLiteral("plain"))), QByteArray("x"));
    }

    // The probe asks "who are you?" and lets the radio go at once, every time.
    void probe_data()
    {
        QTest::addColumn<QString>("radio"); // "", "ack", or a model code after the acknowledgement
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("finished");
        // With nothing on the cable the head wait runs out before any acknowledgement and gives
        // Absent; an acknowledgement followed by silence runs out later and gives Unknown instead.
        QTest::newRow("nothing on the cable") << "" << int(PresenceProbe::Absent) << 0;
        QTest::newRow("a radio") << "5960" << int(PresenceProbe::Present) << 1;
        QTest::newRow("a radio of no known model") << "1234" << int(PresenceProbe::Unidentified) << 1;
        QTest::newRow("acknowledged, then silent") << "ack" << int(PresenceProbe::Unknown) << 0;
    }
    void probe()
    {
        QFETCH(QString, radio);
        QFETCH(int, result);
        QFETCH(int, finished);
        BoundModule dm;
        PresenceProbe p(dm.Image, dm.Texts);
        Wire w;
        p.ok();
        w.take(p);
        // The probe opens with "PROGRAM" and, once acknowledged, asks for identification with a
        // single IdentRequest byte.
        QCOMPARE(w.takeSent(), QByteArray("PROGRAM"));
        if (radio.isEmpty()) {
            p.timerExpired(HeadTime);
        } else {
            p.received(ack);
            w.take(p);
            QCOMPARE(w.takeSent(), QByteArray(1, char(IdentRequest)));
            if (radio == QLatin1String("ack"))
                p.timerExpired(HeadTime);
            else
                p.received(identification(radio.toLatin1().constData()));
        }
        w.take(p);
        // In every row the probe closes with a single 'E', whether or not the radio answered.
        QCOMPARE(w.takeSent(), QByteArray(1, 'E'));
        QCOMPARE(w.finished, finished);
        QCOMPARE(int(p.result()), result);
        QVERIFY(w.messages.isEmpty());
        // Only a recognised model code leaves an identified model; an unknown code gives
        // Unidentified and a null model.
        QCOMPARE(p.identifiedModel() != nullptr, result == PresenceProbe::Present);
        // Nothing after the end: a late byte or timer changes nothing.
        p.received(ack);
        p.timerExpired(HeadTime);
        w.take(p);
        QVERIFY(w.takeSent().isEmpty());
    }

    // The hook before a write sees the radio and decides: refused without a
    // frame, or written with this radio's own serial number.
    void hookBeforeWrite()
    {
        BoundModule dm;
        DiffNames names;
        // Each pass builds a fresh image copy and job: the first pass refuses, the second lets the
        // write run.
        for (const bool refuse : { true, false }) {
            RadioImage all = dm.Image;
            Job job(Job::Write, all, dm.Texts, names);
            // seen starts as a non-null pointer, so finding nullptr afterwards proves that the
            // hook ran and stored the radio it was given.
            const RadioModel *seen = reinterpret_cast<const RadioModel *>(1);
            QByteArray seenBefore("unset");
            job.setBeforeWrite([&](const QByteArray &before, const RadioModel *radio) -> Job::Veto {
                seen = radio;
                seenBefore = before;
                Job::Veto veto;
                if (refuse) {
                    veto.outcome = Job::Refused;
                    veto.message = QStringLiteral("not this one");
                } else {
                    // The hook changes all, the image the job was built from, so the change shows
                    // up in the image sent: Z0042 padded at offset 336.
                    SerialNumber::SetInImage(all, QStringLiteral("Z0042"));
                }
                return veto;
            });
            Wire w;
            job.ok();
            w.take(job);
            QCOMPARE(seen, nullptr); // no read first: the radio is not known yet
            QVERIFY(seenBefore.isEmpty());
            if (refuse) {
                // A refusal sends nothing, not even "PROGRAM", reports the hook's message and
                // leaves imageSent empty.
                QVERIFY(w.takeSent().isEmpty());
                QCOMPARE(w.finished, 0);
                QCOMPARE(job.outcome(), Job::Refused);
                QCOMPARE(w.messages, QStringList { QStringLiteral("not this one") });
                QVERIFY(job.imageSent().isEmpty());
                continue;
            }
            QCOMPARE(w.takeSent(), QByteArray("PROGRAM"));
            job.received(ack);
            job.received(identification("5960"));
            // Forty-seven acknowledgements, for blocks 0 to 46, after the identification bring the
            // write to Done.
            for (int block = 0; block <= 46; ++block)
                job.received(ack);
            w.take(job);
            QCOMPARE(job.outcome(), Job::Done);
            QCOMPARE(job.imageSent().mid(336, 16), QByteArray("Z0042           "));
            // Radio address 336 = 0x150: the frame that carries the number's first 8 bytes.
            QVERIFY(w.sent.contains(QByteArray("W\x01\x50\x08", 4) + "Z0042   "));
        }
    }

    // A write that keeps the radio's own serial number without a backup
    // reads the three blocks of the serial number and write time, no more,
    // and hands them to the hook.
    void firstReadOfTheSerialNumberOnly()
    {
        BoundModule dm;
        DiffNames names;
        RadioImage all = dm.Image;
        Job job(Job::Write, all, dm.Texts, names);
        // With this first read the job asks only for addresses 336, 344 and 352, 24 bytes in all,
        // before it calls the hook.
        job.setReadFirst(Job::FirstRead::SerialNumber);
        QByteArray seen;
        job.setBeforeWrite([&](const QByteArray &before, const RadioModel *) {
            seen = before;
            return Job::Veto {};
        });
        const QByteArray memory = patternedMemory();
        Wire w;
        job.ok();
        w.take(job);
        QCOMPARE(w.takeSent(), QByteArray("PROGRAM"));
        job.received(ack);
        job.received(identification("5960"));
        answerReads(job, memory, { 336, 344, 352 });
        w.take(job);
        const QByteArray sent = w.takeSent();
        QCOMPARE(readAddresses(sent), (QList<int> { 336, 344, 352 }));
        // "EPROGRAM" among the sent bytes shows the read session closed with 'E' and a new
        // "PROGRAM" opened for the write.
        QVERIFY(sent.contains("EPROGRAM")); // the read ends, the write begins
        QCOMPARE(seen.size(), 368);
        QCOMPARE(seen.mid(336, 24), memory.mid(336, 24));
        // The hook's 368-byte memory is 0xFF wherever nothing was read.
        QCOMPARE(seen.mid(0, 336), QByteArray(336, char(0xFF))); // nothing else was read
    }

    // Stopped while the check reads the radio back, after every block was
    // acknowledged: written, unchecked, not partly written.
    void stopInTheCheck()
    {
        BoundModule dm;
        DiffNames names;
        RadioImage all = dm.Image;
        Job job(Job::Write, all, dm.Texts, names);
        // Verify adds a read-back step after the write; cancelling during it gives Unchecked,
        // while writeCompleted stays true and partial stays false.
        job.setVerify(true);
        Wire w;
        job.ok();
        job.received(ack);
        job.received(identification("5960"));
        for (int block = 0; block <= 46; ++block)
            job.received(ack);
        w.take(job);
        QCOMPARE(w.steps.last(), int(Job::VerifyStep));
        job.cancel();
        w.take(job);
        QCOMPARE(job.outcome(), Job::Unchecked);
        QVERIFY(job.writeCompleted());
        QVERIFY(!job.partial());
        // After the same 47 acknowledgements used in hookBeforeWrite, the job counts 46 blocks
        // written.
        QCOMPARE(job.blocksWritten(), 46);
    }

    // A job held by its hook waits with nothing sent until resumed, then writes.
    void holdUntilResumed()
    {
        BoundModule dm;
        DiffNames names;
        RadioImage all = dm.Image;
        Job job(Job::Write, all, dm.Texts, names);
        bool hold = true;
        int asked = 0;
        // The hook is asked on ok() and again on resume(), so asked reaches 2; while it holds,
        // nothing is sent and w.finished stays -1.
        job.setBeforeWrite([&](const QByteArray &, const RadioModel *) {
            ++asked;
            Job::Veto veto;
            veto.hold = hold;
            return veto;
        });
        Wire w;
        job.ok();
        w.take(job);
        QVERIFY(job.holding());
        QVERIFY(w.takeSent().isEmpty());
        QCOMPARE(w.finished, -1);
        hold = false;
        job.resume();
        w.take(job);
        QCOMPARE(asked, 2);
        QVERIFY(!job.holding());
        QCOMPARE(w.takeSent(), QByteArray("PROGRAM"));
    }

    // The probe of a line reads what tells a radio from the next one; a
    // radio that stops answering leaves the question open.
    void probeReadsThePrint_data()
    {
        QTest::addColumn<int>("answered"); // blocks answered before silence
        QTest::addColumn<int>("result");
        QTest::newRow("all three blocks") << 3 << int(PresenceProbe::Present);
        QTest::newRow("silent after one") << 1 << int(PresenceProbe::Unknown);
    }
    void probeReadsThePrint()
    {
        QFETCH(int, answered);
        QFETCH(int, result);
        BoundModule dm;
        PresenceProbe p(dm.Image, dm.Texts);
        // With the print read on, the probe reads the blocks at 336, 344 and 352 after the
        // identification; print() returns their 24 bytes only when all three were answered.
        p.setReadPrint(true);
        const QByteArray memory = patternedMemory();
        Wire w;
        p.ok();
        p.received(ack);
        p.received(identification("5960"));
        // mid(0, answered) keeps the first answered addresses, so a value of 1 answers only the
        // block at 336.
        answerReads(p, memory, QList<int> { 336, 344, 352 }.mid(0, answered));
        // When a radio falls silent, the TryTime expiry ends the probe with Unknown and an empty
        // print, though it still sends its closing 'E'.
        if (answered < 3)
            p.timerExpired(TryTime);
        w.take(p);
        QCOMPARE(int(p.result()), result);
        QVERIFY(w.sent.endsWith('E'));
        QCOMPARE(p.print(), result == PresenceProbe::Present ? memory.mid(336, 24) : QByteArray());
        QVERIFY(w.messages.isEmpty());
    }
};

// The macro builds a main that runs every private slot under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestFleet)
#include "test_fleet.moc"
