// The read and write transfers as state machines, fed bytes, timer expiries
// and line events the way a radio and the port deliver them.

#include "CoreFixture.h"
#include "LinkWire.h"
#include "Racers.h"
#include "ScriptedPrompter.h"
#include "core/fleet/SerialNumber.h"
#include "core/image/ChannelCodec.h"
#include "core/image/DataFile.h"
#include "core/link/Backup.h"
#include "core/link/LinkMachine.h"
#include "core/link/LinkSession.h"
#include "core/link/Ports.h"
#include "core/link/TransferJob.h"
#include "core/models/Catalogue.h"
#include "core/text/PromptCaption.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

#include <QtTest>

using namespace Link;

namespace
{

// A radio memory of 368 bytes with a recognisable pattern and a band code.
QByteArray radioMemory(uint8_t band)
{
    QByteArray m(368, char(0));
    for (int i = 0; i < m.size(); ++i)
        m[i] = char(i * 7 + 1);
    m.replace(320, 8, QByteArray("P5960", 5) + char(band) + QByteArray(2, char(0)));
    return m;
}

std::unique_ptr<Machine> makeMachine(bool write, BoundModule &dm)
{
    if (write)
        return std::make_unique<WriteMachine>(dm.Image, dm.Texts);
    return std::make_unique<ReadMachine>(dm.Image, dm.Texts);
}

// The radio's side of the link, answering whatever a transfer sends: the
// program-mode request, the identification request, acknowledgements, read
// and write frames, the end byte. Faults are set per test.
struct FakeRadio {
    QByteArray memory = radioMemory(0xF4);
    const char *model = "5960";
    bool echoes = true;
    // The pieces in which the reply to a read of block (1..46) arrives the
    // n-th time it is asked for; unset: whole.
    std::function<QList<QByteArray>(int block, int n, const QByteArray &reply)> spoil;
    int alteredBlock = 0; // stored with bit 2 of its fifth byte flipped, acknowledged all the same
    int silentAfterReads = 0; // answers this many read requests, then nothing more (0: all)

    QMap<int, int> requests; // read requests per block
    int reads = 0, writes = 0, ends = 0;
    bool silent = false;
    QByteArray pending;
    QList<QByteArray> replies; // on their way to the program, in order

    void feed(const QByteArray &bytes)
    {
        pending += bytes;
        while (!pending.isEmpty() && !silent) {
            const uint8_t c = uint8_t(pending[0]);
            if (c == 'P') {
                if (pending.size() < 7)
                    return;
                pending.remove(0, 7);
                replies << ack;
            } else if (c == 0x02) {
                pending.remove(0, 1);
                replies << identification(model);
            } else if (c == 0x06) {
                pending.remove(0, 1);
                replies << ack;
            } else if (c == 'E') {
                pending.remove(0, 1);
                ++ends;
            } else if (c == 'R') {
                if (pending.size() < 4)
                    return;
                read(pending.left(4));
                pending.remove(0, 4);
            } else if (c == 'W') {
                if (pending.size() < 12)
                    return;
                write(pending.left(12));
                pending.remove(0, 12);
            } else {
                pending.remove(0, 1);
            }
        }
    }

    void read(const QByteArray &request)
    {
        if (silentAfterReads && reads == silentAfterReads) {
            silent = true;
            return;
        }
        ++reads;
        const int address = uint8_t(request[1]) * 256 + uint8_t(request[2]);
        const int block = address / 8 + 1;
        const int n = ++requests[block];
        const QByteArray reply
            = (echoes ? QByteArray("W") + request.mid(1) : QByteArray("\x11\x22\x33\x44", 4)) + memory.mid(address, 8);
        if (spoil)
            replies += spoil(block, n, reply);
        else
            replies << reply;
    }

    void write(const QByteArray &frame)
    {
        ++writes;
        const int address = uint8_t(frame[1]) * 256 + uint8_t(frame[2]);
        QByteArray data = frame.mid(4);
        if (address / 8 + 1 == alteredBlock)
            data[4] = char(uint8_t(data[4]) ^ 0x04);
        memory.replace(address, 8, data);
        replies << ack;
    }
};

// Runs a transfer against the radio until the radio has nothing more to
// say; Yes/No questions are answered with yes. What was dropped by a flush
// or while the line settles never reaches the program.
void pump(Transfer &t, FakeRadio &radio, Wire &w, bool yes = true)
{
    for (int round = 0; round < 5000; ++round) {
        const QList<Action> actions = t.takeActions();
        w.record(actions);
        bool asked = false;
        for (const Action &a : actions) {
            if (a.kind == Action::Send)
                radio.feed(a.bytes);
            else if (a.kind == Action::Flush || a.kind == Action::Settle)
                radio.replies.clear();
            else if (a.kind == Action::Ask)
                asked = true;
        }
        if (asked) {
            t.answer(yes);
            continue;
        }
        if (radio.replies.isEmpty())
            return;
        t.received(radio.replies.takeFirst());
    }
}

// Sends one large block, waits for it to leave the port, then reports the end.
struct Sender : Transfer {
    QByteArray payload;
    QList<Action> actions;
    QList<Action> takeActions() override
    {
        QList<Action> a;
        a.swap(actions);
        return a;
    }
    void ok() override
    {
        actions << Action { Action::Send, 0, payload, {} } << Action { Action::Drain, 20000, {}, {} }
                << Action { Action::Finished, 1, {}, {} };
    }
    void portOpenFailed(const QString &) override { }
    void portFailed(const QString &) override { }
    void received(const QByteArray &) override { }
    void timerExpired(int) override { }
    void lineError() override { }
    void lineLost() override { }
    void cancel() override { }
    void answer(bool) override { }
};

} // namespace

class TestLink : public QObject
{
    Q_OBJECT

    // Runs the handshake of either machine up to the block exchange.
    static void handshake(Machine &m, Wire &w, const char *code)
    {
        m.ok();
        w.take(m);
        QCOMPARE(w.takeSent(), QByteArray("PROGRAM"));
        QCOMPARE(w.pauses.mid(2, 6), (QList<int> { 2, 2, 2, 2, 2, 2 }));
        QVERIFY(w.running.contains(HeadTime));
        m.received(ack);
        w.take(m);
        QCOMPARE(w.takeSent(), QByteArray(1, char(0x02)));
        m.received(identification(code));
        w.take(m);
    }

    // Answers a read to its end from the given memory; false if the program strays.
    static bool serveRead(ReadMachine &m, Wire &w, const QByteArray &memory, int stopAtBlock = 46)
    {
        for (int block = 0; block < stopAtBlock; ++block) {
            if (w.takeSent() != ack)
                return false;
            m.received(ack);
            w.take(m);
            const int address = block * 8;
            if (w.takeSent() != QByteArray("R") + char(address / 256) + char(address % 256) + char(8))
                return false;
            m.received(QByteArray("\x11\x22\x33\x44", 4) + memory.mid(address, 8));
            w.take(m);
        }
        return true;
    }

private slots:
    void fullRead()
    {
        BoundModule dm(0xF1);
        dm.Image.Bytes[440] = 0x77;
        ReadMachine m(dm.Image, dm.Texts);
        Wire w;
        handshake(m, w, "5960");
        QVERIFY(serveRead(m, w, radioMemory(0xF7)));
        QCOMPARE(w.takeSent(), ack);
        m.received(ack);
        w.take(m);
        QCOMPARE(w.takeSent(), QByteArray("E"));
        QCOMPARE(w.messages, QStringList { "Reading Completed." });
        QCOMPARE(w.messageKinds, QList<int> { Prompt::Info });
        QVERIFY(m.success());
        QCOMPARE(w.finished, 1);
        QVERIFY(w.running.contains(CloseTime));
        // Radio addresses 0..367 at offsets 16..383; 384..431 zero; the tail kept.
        QByteArray expected = radioMemory(0xF7);
        SanitiseImage(dm.Image); // idempotent: compare with what sanitising leaves
        QCOMPARE(bytesAt(dm.Image.Bytes, 16, 304 - 16), expected.left(304 - 16));
        QCOMPARE(bytesAt(dm.Image.Bytes, 384, 48), QByteArray(48, char(0)));
        QCOMPARE(int(dm.Image.Bytes[440]), 0x77);
        QCOMPARE(dm.Image.BandText, QStringLiteral("400 - 470MHz"));
        QCOMPARE(w.progress, ProgressMaximum);
    }

    void bandCodes_data()
    {
        QTest::addColumn<int>("band");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("boundBand");
        QTest::addColumn<int>("storedBand");
        // The model follows the band code, whatever code the identification carried.
        QTest::newRow("VHF code, UHF band") << 0xF4 << "4960"
                                            << "450 - 470MHz" << 0xF4;
    }
    void bandCodes()
    {
        QFETCH(int, band);
        QFETCH(QString, code);
        BoundModule dm(0xF1);
        ReadMachine m(dm.Image, dm.Texts);
        Wire w;
        handshake(m, w, code.toLatin1().constData());
        QVERIFY(serveRead(m, w, radioMemory(uint8_t(band))));
        m.received(ack);
        w.take(m);
        QVERIFY(m.success());
        QTEST(dm.Image.BandText, "boundBand");
        QTEST(int(dm.Image.Bytes[341]), "storedBand");
    }

    // A band no model holds, or a code the band list lacks, is refused: the
    // program keeps what it had, and no other band is taken for the code.
    void refusedBands_data()
    {
        QTest::addColumn<int>("band");
        QTest::addColumn<QString>("said");
        QTest::newRow("band of no model") << 0xFD << "Model Type Wrong.";
        QTest::newRow("band outside the list")
            << 0x00
            << "Model Type Wrong.\nThe radio holds the band code 0x00, which is not in this program's band list: "
               "nothing was taken from the radio.";
        QTest::newRow("FF outside the list") << 0xFF
                                             << "Model Type Wrong.\nThe radio holds the band code 0xFF, which "
                                                "is not in this program's band list: nothing was taken from the "
                                                "radio.";
    }
    void refusedBands()
    {
        QFETCH(int, band);
        QFETCH(QString, said);
        BoundModule dm(0xF1);
        const RadioImageBytes before = dm.Image.Bytes;
        ReadMachine m(dm.Image, dm.Texts);
        Wire w;
        handshake(m, w, "5960");
        QVERIFY(serveRead(m, w, radioMemory(uint8_t(band))));
        m.received(ack);
        w.take(m);
        QVERIFY(!m.success());
        QCOMPARE(w.messages, QStringList { said });
        QCOMPARE(dm.Image.Bytes, before);
        QCOMPARE(dm.Image.ModelCode, QStringLiteral("4960"));
    }

    void strayAndSplitReplies()
    {
        BoundModule dm;
        ReadMachine m(dm.Image, dm.Texts);
        Wire w;
        m.ok();
        w.take(m);
        w.takeSent();
        // The acknowledgement after one stray byte is accepted.
        m.received(QByteArray("\x00\x06", 2));
        w.take(m);
        QCOMPARE(w.takeSent(), QByteArray(1, char(0x02)));
        // An identification in pieces is handled at its 16th byte; extra bytes are held and ignored.
        m.received(identification("5960").left(10));
        w.take(m);
        QCOMPARE(m.state(), Machine::State::AwaitingIdentification);
        m.received(identification("5960").mid(10) + QByteArray("xyz"));
        w.take(m);
        QCOMPARE(m.state(), Machine::State::Blocks);
        QCOMPARE(w.takeSent(), ack);
        QVERIFY(w.messages.isEmpty());
    }

    void tooManyHeldIsNotHandled()
    {
        BoundModule dm;
        ReadMachine m(dm.Image, dm.Texts);
        Wire w;
        m.ok();
        m.received(ack);
        w.take(m);
        w.takeSent();
        m.received(identification("5960") + QByteArray(40, 'x'));
        w.take(m);
        QCOMPARE(m.held(), HeldMaximum);
        QCOMPARE(m.state(), Machine::State::AwaitingIdentification);
        QVERIFY(w.takeSent().isEmpty());
        m.timerExpired(HeadTime);
        w.take(m);
        QCOMPARE(w.pauses.last(), 2500);
        QCOMPARE(w.messages, QStringList { "Please check all connections and communication port settings." });
        m.timerExpired(CloseTime);
        w.take(m);
        QVERIFY(w.closed);
    }

    void unknownModel()
    {
        BoundModule dm;
        ReadMachine m(dm.Image, dm.Texts);
        Wire w;
        handshake(m, w, "1234");
        QCOMPARE(w.takeSent(), QByteArray("E"));
        QCOMPARE(w.messages, QStringList { "Model Type Wrong." });
        // Later bytes from the radio are ignored, and no timer runs.
        m.received(identification("5960"));
        w.take(m);
        QVERIFY(w.takeSent().isEmpty());
        QVERIFY(w.running.isEmpty());
    }

    void timeoutsAndCancelKeepTheImage_data()
    {
        QTest::addColumn<int>("blocks");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("time-out at block 10") << 10 << false;
        QTest::newRow("cancel at block 20") << 20 << true;
    }
    void timeoutsAndCancelKeepTheImage()
    {
        QFETCH(int, blocks);
        QFETCH(bool, cancel);
        BoundModule dm(0xF1);
        const RadioImageBytes before = dm.Image.Bytes;
        ReadMachine m(dm.Image, dm.Texts);
        Wire w;
        handshake(m, w, "5960");
        QVERIFY(serveRead(m, w, radioMemory(0xF4), blocks));
        w.takeSent(); // the acknowledgement of the last block
        if (cancel) {
            m.cancel();
            w.take(m);
            QVERIFY(w.running.isEmpty());
            QVERIFY(w.messages.isEmpty());
        } else {
            m.timerExpired(TryTime);
            m.timerExpired(TryTime); // a second expiry shows nothing more
            w.take(m);
            QCOMPARE(w.messages.size(), 1);
            QCOMPARE(w.finished, 0);
        }
        // The radio is told once to leave programming mode, so the next try finds it listening.
        QCOMPARE(w.takeSent(), QByteArray("E"));
        QCOMPARE(dm.Image.Bytes, before);
        QCOMPARE(dm.Image.ModelCode, QStringLiteral("4960"));
    }

    void lineErrors()
    {
        BoundModule dm;
        ReadMachine m(dm.Image, dm.Texts);
        Wire w;
        handshake(m, w, "5960");
        w.takeSent();
        // The first line error restarts the whole transfer after 500 ms, silently,
        // after the radio has been let go.
        m.lineError();
        w.take(m);
        QCOMPARE(w.takeSent(), QByteArray("E"));
        QVERIFY(w.running.contains(ReTime));
        m.timerExpired(TryTime); // the guard of the broken exchange runs out meanwhile
        w.take(m);
        QVERIFY(w.messages.isEmpty());
        m.timerExpired(ReTime);
        w.take(m);
        QCOMPARE(w.takeSent(), QByteArray("PROGRAM"));
        QVERIFY(w.pauses.contains(450));
        // The second one ends in ComError through the guard timer.
        m.lineError();
        w.take(m);
        QVERIFY(w.running.contains(TryTime));
        QVERIFY(w.messages.isEmpty());
        m.timerExpired(TryTime);
        w.take(m);
        QCOMPARE(w.messages, QStringList { "Please check all connections and communication port settings." });
    }

    // Every row of both failure tables: where the transfer stands, what goes
    // wrong, and what the user sees and the dialog does afterwards.
    void failureTables_data()
    {
        QTest::addColumn<bool>("write");
        QTest::addColumn<int>("stage"); // 0 dialog shown, 1 program mode, 2 identification, 3 at block 6
        QTest::addColumn<QString>("events");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("closes"); // CloseTime runs afterwards
        QTest::addColumn<bool>("okEnabled");
        QTest::addColumn<bool>("longPause"); // the 2500 ms pause before the message
        QTest::addColumn<int>("ends"); // "E" sent to let the radio go, before the message
        const QString port = QStringLiteral("Cannot Open Communication Port.");
        const QString com = QStringLiteral("Please check all connections and communication port settings.");
        const QString readStopped = QStringLiteral("\nThe read stopped at block 7 of 46.");
        const QString partial = QStringLiteral("\nThe radio stopped answering at block 6 of 46 and now holds part of "
                                               "the new data.\nWrite again to give it all of the new data.");
        for (const bool write : { false, true }) {
            const char *w = write ? "write: " : "read: ";
            auto row = [&](const char *name) -> QTestData & {
                return QTest::newRow(qPrintable(QString::fromLatin1(w) + QLatin1String(name))) << write;
            };
            // Nothing went out, or the port cannot take the end byte either.
            row("port cannot be opened") << 0 << "open" << port + "\n/dev/x is not there" << true << true << false << 0;
            row("port fails after Ok") << 1 << "port" << port << false << false << false << 0;
            row("no program-mode acknowledgement") << 1 << "head" << com << true << false << true << 1;
            row("no identification") << 2 << "head" << com << true << false << true << 1;
            // The writer gives Ok back after a time-out in the block exchange;
            // both say where the exchange stopped.
            row("no reply in the block exchange")
                << 3 << "try" << com + (write ? partial : readStopped) << true << write << false << 1;
        }
        QTest::newRow("read: first line error") << false << 3 << "line try"
                                                << "" << false << false << false << 1;
        QTest::newRow("read: second line error")
            << false << 3 << "line retime line try" << com << true << false << false << 2;
        QTest::newRow("write: line error") << true << 3 << "line try" << com + partial << false << false << false << 1;
    }
    void failureTables()
    {
        QFETCH(bool, write);
        QFETCH(int, stage);
        QFETCH(QString, events);
        BoundModule dm(0xF4);
        const RadioImageBytes before = dm.Image.Bytes;
        const std::unique_ptr<Machine> m = makeMachine(write, dm);
        Wire w;
        if (stage >= 1) {
            m->ok();
            w.take(*m);
        }
        if (stage >= 2) {
            m->received(ack);
            w.take(*m);
        }
        if (stage >= 3) {
            m->received(identification("5960"));
            w.take(*m);
            for (int block = 0; block < 6; ++block) {
                m->received(ack);
                if (!write)
                    m->received(QByteArray(12, char(block)));
                w.take(*m);
            }
        }
        w.takeSent();
        w.pauses.clear();
        for (const QString &e : events.split(QLatin1Char(' '))) {
            if (e == QLatin1String("open"))
                m->portOpenFailed(QStringLiteral("/dev/x is not there"));
            else if (e == QLatin1String("port"))
                m->portFailed(QString());
            else if (e == QLatin1String("head"))
                m->timerExpired(HeadTime);
            else if (e == QLatin1String("try"))
                m->timerExpired(TryTime);
            else if (e == QLatin1String("retime"))
                m->timerExpired(ReTime);
            else if (e == QLatin1String("line"))
                m->lineError();
            w.take(*m);
        }
        QTEST(w.messages.join(QLatin1Char('|')), "message");
        // A failure is an error: its box is titled so, never "Confirmation".
        QCOMPARE(w.messageKinds, QList<int>(w.messages.size(), Prompt::Error));
        QTEST(w.running.contains(CloseTime), "closes");
        QTEST(w.okEnabled, "okEnabled");
        QTEST(w.pauses.contains(2500), "longPause");
        if (w.pauses.contains(2500)) // the pause comes before the message
            QCOMPARE(w.pauses.last(), 2500);
        const QByteArray sent = w.takeSent();
        QTEST(int(sent.count('E')), "ends");
        QCOMPARE(sent.count('E'), sent.size() - 7 * sent.count("PROGRAM")); // nothing else but a restart
        // The end byte leaves the port before the message shows and the transfer ends.
        const auto at = [&](Action::Kind kind) {
            for (int i = 0; i < w.all.size(); ++i)
                if (w.all[i].kind == kind && (kind != Action::Send || w.all[i].bytes == "E"))
                    return i;
            return int(w.all.size());
        };
        if (!sent.isEmpty()) {
            QCOMPARE(w.all.value(at(Action::Send) + 1).kind, Action::Drain);
            QVERIFY(at(Action::Send) < at(Action::Message) && at(Action::Send) < at(Action::Finished));
        }
        QCOMPARE(m->state(), Machine::State::Idle);
        if (events == QLatin1String("line try")) {
            QCOMPARE(w.running.contains(ReTime), !write); // only the reader restarts by itself
        }
        if (!write) {
            QCOMPARE(dm.Image.Bytes, before);
        } else if (stage >= 1) {
            // The identification block is rewritten on every Ok, even when the write then fails.
            QCOMPARE(bytesAt(dm.Image.Bytes, 336, 8), QByteArray("P5960\xF4\x00\x00", 8));
        }
    }

    // A byte other than 0x06 where an acknowledgement is awaited changes nothing; the guard runs on.
    void otherByteThanAcknowledgement()
    {
        for (const bool write : { false, true }) {
            BoundModule dm(0xF4);
            const std::unique_ptr<Machine> m = makeMachine(write, dm);
            Wire w;
            handshake(*m, w, "5960");
            QCOMPARE(w.takeSent(), ack);
            m->received(QByteArray(1, char(0x15)));
            w.take(*m);
            QVERIFY(w.takeSent().isEmpty());
            QVERIFY(w.running.contains(TryTime));
            QCOMPARE(m->state(), Machine::State::Blocks);
            // A later acknowledgement does not help: the held byte stays first.
            m->received(ack);
            w.take(*m);
            QVERIFY(w.takeSent().isEmpty());
        }
    }

    // A line error while the dialog still waits for Ok starts the transfer 500 ms later.
    void lineErrorBeforeOk()
    {
        BoundModule dm;
        ReadMachine m(dm.Image, dm.Texts);
        Wire w;
        m.lineError();
        w.take(m);
        QVERIFY(w.sent.isEmpty());
        QVERIFY(w.running.contains(ReTime));
        m.timerExpired(ReTime);
        w.take(m);
        QCOMPARE(w.takeSent(), QByteArray("PROGRAM"));
        QCOMPARE(m.state(), Machine::State::AwaitingProgramAck);
        QVERIFY(w.messages.isEmpty());
    }

    // The writer refuses a catalogue model with another channel count outright.
    void otherChannelCountIsRefused()
    {
        BoundModule dm(0xF4);
        dm.Models.Add(std::make_unique<RadioModel>(QStringLiteral("3960"), 8, QStringLiteral("TL-3960 (8)")));
        WriteMachine m(dm.Image, dm.Texts);
        Wire w;
        handshake(m, w, "3960");
        QVERIFY(w.questions.isEmpty());
        QCOMPARE(w.takeSent(), QByteArray("E"));
        QCOMPARE(w.messages, QStringList { "Model Type Wrong." });
        QVERIFY(w.running.contains(CloseTime));
    }

    void lineLostOnce()
    {
        BoundModule dm;
        ReadMachine m(dm.Image, dm.Texts);
        Wire w;
        handshake(m, w, "5960");
        m.lineLost();
        m.lineLost();
        m.timerExpired(TryTime);
        w.take(m);
        QCOMPARE(w.messages.size(), 1);
        QCOMPARE(w.finished, 0);
    }

    // ---- write ----

    static void serveWrite(WriteMachine &m, Wire &w, QList<QByteArray> *frames)
    {
        QCOMPARE(w.takeSent(), ack);
        for (int block = 0; block < 46; ++block) {
            m.received(ack);
            w.take(m);
            frames->append(w.takeSent());
        }
        m.received(ack);
        w.take(m);
    }

    void fullWriteTwice()
    {
        BoundModule dm(0xF4);
        dm.Image.Bytes[336] = 0; // the identification is rewritten on Ok
        QDateTime now(QDate(2025, 1, 2), QTime(3, 4, 5));
        WriteMachine m(dm.Image, dm.Texts, [&now] { return now; });
        Wire w;
        handshake(m, w, "5960");
        QList<QByteArray> frames;
        serveWrite(m, w, &frames);
        QCOMPARE(frames.size(), 46);
        QCOMPARE(frames[0], QByteArray("W\x00\x00\x08", 4) + bytesAt(dm.Image.Bytes, 16, 8));
        QCOMPARE(frames[45].left(4), QByteArray("W\x01\x68\x08", 4));
        QCOMPARE(frames.last().size(), 12);
        // Exactly radio addresses 0..367 go out, block by block: nothing of offsets 0..15 or 384 on.
        QByteArray data;
        for (int block = 0; block < 46; ++block) {
            QCOMPARE(frames[block].left(4), QByteArray("W") + char(block * 8 / 256) + char(block * 8 % 256) + char(8));
            data += frames[block].mid(4);
        }
        QCOMPARE(data, bytesAt(dm.Image.Bytes, 16, 368));
        QCOMPARE(w.takeSent(), QByteArray("E"));
        QCOMPARE(w.messages, QStringList { "Writing Completed." });
        QCOMPARE(bytesAt(dm.Image.Bytes, 336, 8), QByteArray("P5960\xF4\x00\x00", 8));
        QCOMPARE(frames[40].mid(4), bytesAt(dm.Image.Bytes, 336, 8));
        QCOMPARE(bytesAt(dm.Image.Bytes, 368, 7), hex("e9 07 01 02 03 04 05"));
        QVERIFY(w.okEnabled);
        QCOMPARE(w.progress, 0);
        QVERIFY(!w.closed);

        // A second Ok writes again with a new write time.
        now = now.addSecs(60);
        w = Wire();
        handshake(m, w, "5960");
        frames.clear();
        serveWrite(m, w, &frames);
        QCOMPARE(frames[44].mid(4, 7), hex("e9 07 01 02 03 05 05"));
    }

    void passwordBlock_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::newRow("new password") << true;
        QTest::newRow("no new password") << false;
    }
    void passwordBlock()
    {
        QFETCH(bool, enabled);
        BoundModule dm(0xF4);
        dm.Image.NewPasswordEnabled = enabled;
        std::copy_n("12345678", 8, dm.Image.Bytes.begin() + 8);
        const QByteArray frame = WriteMachine::frame(dm.Image, 328);
        QCOMPARE(frame.left(4), QByteArray("W\x01\x48\x08", 4));
        const auto scrambled = ScramblePassword(dm.Image.Bytes.data() + 8);
        const QByteArray expected = enabled ? QByteArray(reinterpret_cast<const char *>(scrambled.data()), 8)
                                            : bytesAt(dm.Image.Bytes, 344, 8);
        QCOMPARE(frame.mid(4), expected);
        QCOMPARE(bytesAt(dm.Image.Bytes, 8, 8), QByteArray("12345678"));
    }

    void modelCheck_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("answer"); // -1: no question expected
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<QString>("message");
        QTest::newRow("same model") << "5960" << -1 << true << "";
        QTest::newRow("other model, yes") << "4960" << 1 << true << "";
        QTest::newRow("other model, no") << "4960" << 0 << false << "";
        QTest::newRow("unknown model") << "9999" << -1 << false << "Model Type Wrong.";
    }
    void modelCheck()
    {
        QFETCH(QString, code);
        QFETCH(int, answer);
        QFETCH(bool, goesOn);
        QFETCH(QString, message);
        BoundModule dm(0xF4);
        const QByteArray writeTime = bytesAt(dm.Image.Bytes, 368, 7);
        WriteMachine m(dm.Image, dm.Texts, [] { return QDateTime(QDate(2030, 6, 7), QTime(8, 9, 10)); });
        Wire w;
        handshake(m, w, code.toLatin1().constData());
        if (answer >= 0) {
            // Both models named, and No the default answer.
            QCOMPARE(w.questions,
                QStringList { "Do you wish to Force write data?\nThe radio is a TL-5960s(VHF); the data is for a "
                              "TL-5960s(UHF)." });
            QCOMPARE(w.questionDefaultsNo, QList<bool> { true });
            m.answer(answer == 1);
            w.take(m);
        } else {
            QVERIFY(w.questions.isEmpty());
        }
        const QByteArray sent = w.takeSent();
        QCOMPARE(sent == ack, goesOn);
        QCOMPARE(bytesAt(dm.Image.Bytes, 368, 7) != writeTime, goesOn);
        QCOMPARE(w.messages.join(QString()), message);
        if (!message.isEmpty()) {
            QCOMPARE(sent, QByteArray("E"));
            QVERIFY(w.running.contains(CloseTime));
        }
        if (answer == 0) {
            // The radio is told to leave programming mode; no timer: the dialog stays open.
            QCOMPARE(sent, QByteArray("E"));
            QVERIFY(w.running.isEmpty());
            QCOMPARE(w.finished, 0);
        }
    }

    void writeLineErrorAndTimeout()
    {
        BoundModule dm(0xF4);
        WriteMachine m(dm.Image, dm.Texts);
        Wire w;
        handshake(m, w, "5960");
        m.lineError();
        w.take(m);
        QCOMPARE(w.messages.size(), 1);
        QVERIFY(!w.running.contains(ReTime));
        m.timerExpired(TryTime);
        w.take(m);
        QCOMPARE(w.messages.size(), 1); // one message per attempt
    }

    // ---- checked data blocks ----

    // A read against radios that echo their request and one that does not,
    // with replies spoilt the ways a line spoils them: a garbled reply is
    // never stored, but asked for again, twice at most.
    void checkedBlocks_data()
    {
        QTest::addColumn<bool>("echoes");
        QTest::addColumn<int>("block"); // the block whose replies are spoilt (0: none)
        QTest::addColumn<QString>("spoil");
        QTest::addColumn<int>("times"); // how many of its replies are spoilt
        QTest::addColumn<int>("requests"); // reads of that block in all; 0: the read fails
        QTest::addColumn<int>("echo"); // what the machine learnt
        QTest::newRow("echoing radio") << true << 0 << "" << 0 << 1 << int(ReadMachine::Echoes);
        QTest::newRow("non-echoing radio: any 12 bytes") << false << 0 << "" << 0 << 1 << int(ReadMachine::EchoesNot);
        QTest::newRow("stray byte before block 5, with the reply")
            << true << 5 << "stray" << 1 << 2 << int(ReadMachine::Echoes);
        QTest::newRow("stray byte before block 5, bytes one by one")
            << true << 5 << "stray, one by one" << 1 << 2 << int(ReadMachine::Echoes);
        QTest::newRow("stray byte before block 1, bytes one by one")
            << true << 1 << "stray, one by one" << 1 << 2 << int(ReadMachine::Echoes);
        QTest::newRow("block 9 garbled") << true << 9 << "garbled" << 1 << 2 << int(ReadMachine::Echoes);
        QTest::newRow("block 9 garbled twice") << true << 9 << "garbled" << 2 << 3 << int(ReadMachine::Echoes);
        QTest::newRow("byte left over after block 12")
            << true << 12 << "left over" << 1 << 2 << int(ReadMachine::Echoes);
        // The first block cannot be checked against anything yet; the second tells.
        QTest::newRow("block 1 garbled, block 2 echoes")
            << true << 1 << "garbled" << 1 << 2 << int(ReadMachine::Echoes);
        QTest::newRow("block 9 garbled three times") << true << 9 << "garbled" << 3 << 0 << int(ReadMachine::Echoes);
    }
    void checkedBlocks()
    {
        QFETCH(bool, echoes);
        QFETCH(int, block);
        QFETCH(QString, spoil);
        QFETCH(int, times);
        QFETCH(int, requests);
        BoundModule dm(0xF1);
        const RadioImageBytes before = dm.Image.Bytes;
        FakeRadio radio;
        radio.echoes = echoes;
        radio.spoil = [&](int b, int n, const QByteArray &reply) -> QList<QByteArray> {
            if (b != block || n > times)
                return { reply };
            if (spoil == QLatin1String("stray"))
                return { QByteArray(1, char(0)) + reply };
            if (spoil == QLatin1String("left over"))
                return { reply, QByteArray(1, char(0x55)) };
            if (spoil == QLatin1String("garbled")) {
                QByteArray g = reply;
                for (char &c : g)
                    c = char(~uint8_t(c));
                return { g };
            }
            QList<QByteArray> bytes; // "stray, one by one"
            for (char c : QByteArray(1, char(0)) + reply)
                bytes << QByteArray(1, c);
            return bytes;
        };
        ReadMachine m(dm.Image, dm.Texts);
        Wire w;
        m.ok();
        pump(m, radio, w);
        QTEST(int(m.echo()), "echo");
        QCOMPARE(w.settles, requests ? requests - 1 : 2);
        if (requests > 0) {
            QVERIFY(m.success());
            QCOMPARE(w.messages, QStringList { "Reading Completed." });
            QCOMPARE(m.memory(), radio.memory);
            QCOMPARE(bytesAt(dm.Image.Bytes, 16, 288), radio.memory.left(288));
            if (block)
                QCOMPARE(radio.requests[block], requests);
            QCOMPARE(radio.ends, 1);
            QCOMPARE(w.progress, ProgressMaximum);
        } else {
            m.timerExpired(TryTime); // the guard of the last request runs out after the failure: nothing more
            w.take(m);
            QCOMPARE(w.messages,
                QStringList { QStringLiteral("Please check all connections and communication port settings.\n"
                                             "The radio's reply to block %1 of 46 came back garbled 3 times.")
                                  .arg(block) });
            QCOMPARE(radio.requests[block], 3);
            QCOMPARE(w.finished, 0);
            QVERIFY(w.running.contains(CloseTime));
            QCOMPARE(radio.ends, 1); // let go all the same
            QCOMPARE(dm.Image.Bytes, before);
        }
    }

    // Every "E" is followed by the wait for it to leave the port before the
    // transfer reports its end, so the port is never closed on it.
    void endByteLeavesBeforeTheEnd_data()
    {
        QTest::addColumn<bool>("write");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("yes");
        QTest::newRow("read to its end") << false << "5960" << true;
        QTest::newRow("write to its end") << true << "5960" << true;
        QTest::newRow("read, unknown model") << false << "1234" << true;
        QTest::newRow("write, unknown model") << true << "1234" << true;
        QTest::newRow("write, No to the other model") << true << "4960" << false;
    }
    void endByteLeavesBeforeTheEnd()
    {
        QFETCH(bool, write);
        QFETCH(QString, code);
        QFETCH(bool, yes);
        BoundModule dm(0xF4);
        const std::unique_ptr<Machine> m = makeMachine(write, dm);
        FakeRadio radio;
        const QByteArray model = code.toLatin1();
        radio.model = model.constData();
        Wire w;
        m->ok();
        pump(*m, radio, w, yes);
        QCOMPARE(radio.ends, 1);
        int end = -1;
        for (int i = 0; i < w.all.size(); ++i)
            if (w.all[i].kind == Action::Send && w.all[i].bytes == "E")
                end = i;
        QVERIFY(end >= 0);
        QVERIFY(end + 1 < w.all.size());
        QCOMPARE(w.all[end + 1].kind, Action::Drain);
        bool finished = false;
        for (int i = end + 1; i < w.all.size(); ++i)
            finished |= w.all[i].kind == Action::Finished;
        QVERIFY(finished);
    }

    // ---- jobs: backup, write, check ----

    void writeJob_data()
    {
        QTest::addColumn<bool>("backup");
        QTest::addColumn<bool>("verify");
        QTest::addColumn<bool>("saveFails");
        QTest::addColumn<int>("altered");
        QTest::addColumn<int>("silentAfterReads");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QList<int>>("steps");
        QTest::addColumn<QString>("messages");
        const QString com = QStringLiteral("Please check all connections and communication port settings.");
        const QList<int> all { Job::BackupStep, Job::WriteStep, Job::VerifyStep };
        QTest::newRow("backup, write, check") << true << true << false << 0 << 0 << int(Job::Done) << all
                                              << "Writing Completed.|The radio holds what was written.";
        QTest::newRow("write alone") << false << false << false << 0 << 0 << int(Job::Done)
                                     << QList<int> { Job::WriteStep } << "Writing Completed.";
        QTest::newRow("block stored altered") << true << true << false << 4 << 0 << int(Job::Mismatch) << all
                                              << "Writing Completed.|The radio does not hold what was written:\n"
                                                 "Channel 1, W/N: expected Wide, found Narrow";
        QTest::newRow("backup cannot be saved")
            << true << true << true << 0 << 0 << int(Job::BackupFailed) << QList<int> { Job::BackupStep }
            << "The radio's data could not be saved in the backup folder, so nothing was written to it.\n"
               "/nowhere/x.dat: No space left on device";
        QTest::newRow("backup read fails")
            << true << true << false << 0 << 10 << int(Job::Failed) << QList<int> { Job::BackupStep }
            << com
                + "\nThe read stopped at block 11 of 46.\n"
                  "The radio could not be backed up, so nothing was written to it.";
        QTest::newRow("check read fails") << true << true << false << 0 << 46 + 10 << int(Job::CheckFailed) << all
                                          << "Writing Completed.|" + com
                + "\nThe read stopped at block 11 of 46.\n"
                  "The write completed, but the radio could not be read back to check what it holds.";
    }
    void writeJob()
    {
        QFETCH(bool, backup);
        QFETCH(bool, verify);
        QFETCH(bool, saveFails);
        QFETCH(int, altered);
        QFETCH(int, silentAfterReads);
        BoundModule dm(0xF4);
        EncodeChannelField(dm.Image, 1, Field::RxFreq, QStringLiteral("451.125"));
        EncodeChannelField(dm.Image, 1, Field::Wide, QStringLiteral("0"));
        FakeRadio radio;
        radio.alteredBlock = altered;
        radio.silentAfterReads = silentAfterReads;
        const QByteArray previous = radio.memory;
        QList<QByteArray> saved;
        Job job(
            Job::Write, dm.Image, dm.Texts, DiffNames(),
            [&](const QByteArray &memory) {
                saved << memory;
                if (saveFails)
                    return Backup::Result { false, QString(),
                        QStringLiteral("/nowhere/x.dat: No space left on device") };
                return Backup::Result { true, QStringLiteral("/backups/b.dat"), QString() };
            },
            [] { return QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)); });
        job.setBackup(backup);
        job.setVerify(verify);
        Wire w;
        job.ok();
        pump(job, radio, w);
        if (radio.silent) {
            job.timerExpired(TryTime);
            pump(job, radio, w);
        }
        QTEST(int(job.outcome()), "outcome");
        QTEST(w.steps, "steps");
        QTEST(w.messages.join(QLatin1Char('|')), "messages");
        QVERIFY(!job.running());
        QCOMPARE(w.finished, job.outcome() == Job::Done ? 1 : 0);
        // The backup is the radio's memory from before the write, as read.
        const bool backedUp = backup && silentAfterReads != 10;
        QCOMPARE(saved.size(), backedUp ? 1 : 0);
        if (backedUp)
            QCOMPARE(saved[0], previous);
        QCOMPARE(job.backupPath().isEmpty(), !backedUp || saveFails);
        if (saveFails || silentAfterReads == 10) {
            QCOMPARE(radio.writes, 0); // nothing written without a backup
            QCOMPARE(radio.memory, previous);
        } else {
            QCOMPARE(radio.writes, 46);
        }
        if (job.outcome() == Job::Mismatch)
            QCOMPARE(job.differences().size(), 1);
        if (job.outcome() != Job::Failed && job.outcome() != Job::CheckFailed)
            QVERIFY(w.okEnabled); // ready for the next radio
    }

    // No to the other model's question: nothing written, the radio let go,
    // and the job tells a refusal from a failure.
    void otherModelAnsweredNo()
    {
        BoundModule dm(0xF4);
        FakeRadio radio;
        radio.model = "4960";
        Job job(Job::Write, dm.Image, dm.Texts, DiffNames());
        job.setVerify(true);
        Wire w;
        job.ok();
        pump(job, radio, w, false);
        QCOMPARE(int(job.outcome()), int(Job::Refused));
        QCOMPARE(w.questions.size(), 1);
        QCOMPARE(radio.writes, 0);
        QCOMPARE(radio.ends, 1);
        QCOMPARE(w.steps, QList<int> { Job::WriteStep }); // no check of a radio that was not written
    }

    // A read keeps a copy of the radio's bytes as they came, before sanitising.
    void readJobKeepsACopy_data()
    {
        QTest::addColumn<bool>("saveFails");
        QTest::addColumn<QString>("messages");
        QTest::newRow("copy saved") << false << "Reading Completed.";
        QTest::newRow("copy cannot be saved")
            << true
            << "Reading Completed.|The read completed, but its copy could not be saved in the backup "
               "folder:\n/nowhere/x.dat: Permission denied";
    }
    void readJobKeepsACopy()
    {
        QFETCH(bool, saveFails);
        BoundModule dm(0xF1);
        FakeRadio radio;
        radio.memory[321 - 16] = char(0x20); // a squelch level no radio should hold
        QByteArray copy;
        Job job(Job::Read, dm.Image, dm.Texts, DiffNames(), [&](const QByteArray &memory) {
            copy = memory;
            if (saveFails)
                return Backup::Result { false, QString(), QStringLiteral("/nowhere/x.dat: Permission denied") };
            return Backup::Result { true, QStringLiteral("/backups/r.dat"), QString() };
        });
        Wire w;
        job.ok();
        pump(job, radio, w);
        QCOMPARE(int(job.outcome()), int(Job::Done));
        QTEST(w.messages.join(QLatin1Char('|')), "messages");
        QCOMPARE(copy, radio.memory);
        QCOMPARE(int(dm.Image.Bytes[321]), 5); // the working image is sanitised as ever
        QCOMPARE(job.backupPath(), saveFails ? QString() : QStringLiteral("/backups/r.dat"));
    }

    // Backups made in the same second, by one program or by several at once,
    // each get a name of their own: none replaces another.
    void backupsInOneSecond()
    {
        QTemporaryDir dir;
        const BoundModule dm;
        const QByteArray memory = bytesAt(dm.Image.Bytes, Image::RadioOffset, Image::RadioBytes);
        const QDateTime time(QDate(2024, 3, 5), QTime(14, 7, 9));
        const Backup::Result first = Backup::Save(dm.Image, memory, dir.path(), time);
        const Backup::Result second = Backup::Save(dm.Image, memory, dir.path(), time);
        QVERIFY2(first.ok && second.ok, qPrintable(first.error + second.error));
        QCOMPARE(QFileInfo(first.path).fileName(), QStringLiteral("2024-03-05_140709_5960_radio.dat"));
        QCOMPARE(QFileInfo(second.path).fileName(), QStringLiteral("2024-03-05_140709_5960_radio_2.dat"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);

        QList<QStringList> argsEach;
        constexpr int programs = 4, each = 10;
        for (int p = 0; p < programs; ++p)
            argsEach << QStringList { "backup", dir.path(), QString::number(each) };
        QList<QStringList> lines;
        QString why;
        QVERIFY2(RunAtOnce(argsEach, &lines, &why), qPrintable(why));
        QStringList paths { first.path, second.path };
        for (const QStringList &saved : lines)
            paths += saved;
        QCOMPARE(QSet<QString>(paths.begin(), paths.end()).size(), 2 + programs * each);
        const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(files.size(), 2 + programs * each);
        QFile firstFile(first.path);
        QVERIFY(firstFile.open(QIODevice::ReadOnly));
        const QByteArray bytes = firstFile.readAll();
        QCOMPARE(bytes.size(), DataFile::Size);
        for (const QString &name : files) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY2(f.readAll() == bytes, qPrintable(name));
        }
    }

    // The copy of what a radio received is the data file it was written from,
    // with the memory as sent: the image past the radio's memory is kept, not
    // emptied as in a backup, and the sum names the file's exact bytes.
    void sentCopy()
    {
        QTemporaryDir dir;
        BoundModule dm;
        for (int i = Image::ReadZeroFirst; i < Image::Size; ++i)
            dm.Image.Bytes[i] = uint8_t(i);
        RadioImage sent = dm.Image;
        SerialNumber::SetInImage(sent, QStringLiteral("A0007"));
        const QByteArray memory = bytesAt(sent.Bytes, Image::RadioOffset, Image::RadioBytes);
        const QDateTime time(QDate(2024, 3, 5), QTime(14, 7, 9));

        const Backup::Result r = Backup::SaveSent(dm.Image, memory, dir.path(), time);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(QFileInfo(r.path).fileName(), QStringLiteral("2024-03-05_140709_5960_A0007_sent.dat"));
        QFile f(r.path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QCOMPARE(r.sha256, QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
        QCOMPARE(bytes, EncodeDataFile(sent, time));
        QCOMPARE(bytes.mid(Image::RadioOffset, Image::RadioBytes), memory);
        QCOMPARE(bytes.mid(Image::ReadZeroFirst),
            bytesAt(dm.Image.Bytes, Image::ReadZeroFirst, Image::Size - Image::ReadZeroFirst));
        BoundModule back;
        QVERIFY(ReadDataFile(back.Image, r.path).ok());
        QCOMPARE(SerialNumber::OfImage(back.Image), QStringLiteral("A0007"));

        const Backup::Result again = Backup::SaveSent(dm.Image, memory, dir.path(), time);
        QVERIFY(again.ok);
        QCOMPARE(QFileInfo(again.path).fileName(), QStringLiteral("2024-03-05_140709_5960_A0007_sent_2.dat"));
        QCOMPARE(again.sha256, r.sha256);

        // A backup of the same memory empties that part, as a read does.
        const Backup::Result backup = Backup::Save(dm.Image, memory, dir.path(), time);
        QVERIFY(backup.ok);
        QFile b(backup.path);
        QVERIFY(b.open(QIODevice::ReadOnly));
        const QByteArray backupBytes = b.readAll();
        QCOMPARE(backupBytes.mid(Image::ReadZeroFirst), QByteArray(Image::Size - Image::ReadZeroFirst, '\0'));
        QCOMPARE(backup.sha256,
            QString::fromLatin1(QCryptographicHash::hash(backupBytes, QCryptographicHash::Sha256).toHex()));
    }

    // A copy that cannot be written leaves no file behind, not even a part of one.
    void failedCopies_data()
    {
        QTest::addColumn<bool>("sent");
        QTest::addColumn<bool>("folderIsAFile"); // else the disk takes the name but not the bytes
        QTest::newRow("backup, the folder is a file") << false << true;
        QTest::newRow("backup, the bytes do not fit") << false << false;
        QTest::newRow("sent copy, the bytes do not fit") << true << false;
    }
    void failedCopies()
    {
        QFETCH(bool, sent);
        QFETCH(bool, folderIsAFile);
        QTemporaryDir dir;
        const BoundModule dm;
        const QByteArray memory = bytesAt(dm.Image.Bytes, Image::RadioOffset, Image::RadioBytes);
        QString folder = dir.filePath(QStringLiteral("backups"));
        if (folderIsAFile) {
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
            folder += QStringLiteral("/inner");
        }
        // A file size limit fails the writes past it even for root, as a full disk would.
        struct rlimit before {
        };
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &before), 0);
        const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
        if (!folderIsAFile) {
            struct rlimit small = before;
            small.rlim_cur = 100;
            QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        const Backup::Result r
            = sent ? Backup::SaveSent(dm.Image, memory, folder) : Backup::Save(dm.Image, memory, folder);
        ::setrlimit(RLIMIT_FSIZE, &before);
        ::signal(SIGXFSZ, oldHandler);
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
        QVERIFY(r.sha256.isEmpty());
        if (folderIsAFile) {
            QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("backups"))).size(), 0);
        } else {
            QCOMPARE(r.error, QString::fromLocal8Bit(std::strerror(EFBIG)));
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
        }
    }

    // A write that stops part-way says how far it got, and offers the backup
    // (by its path) only when one was made; one whose radio took no frame
    // (silent or refusing from the first) has nothing to add.
    void partialWrite_data()
    {
        QTest::addColumn<int>("frames"); // frames acknowledged before the radio stops
        QTest::addColumn<QByteArray>("reply"); // its answer to the next frame
        QTest::addColumn<QString>("backup"); // the backup made before the write
        QTest::addColumn<QString>("message");
        const QString com = QStringLiteral("Please check all connections and communication port settings.");
        const QByteArray nak(1, char(0x15));
        const QString kept = QStringLiteral("/data/backups/TL-5960s 2024-03-05 140709.dat");
        auto partial = [&](int block, bool backup) {
            return com
                + QStringLiteral(
                    "\nThe radio stopped answering at block %1 of 46 and now holds part of the new data.\n")
                      .arg(block)
                + (backup ? QStringLiteral("Write again to give it all of the new data, or write its backup back:\n")
                            + kept
                          : QStringLiteral("Write again to give it all of the new data."));
        };
        QTest::newRow("before the first frame") << -1 << QByteArray() << QString() << com;
        QTest::newRow("no answer to frame 1") << 0 << QByteArray() << QString() << com;
        QTest::newRow("frame 1 refused") << 0 << nak << kept << com;
        QTest::newRow("frame 2 refused") << 1 << nak << QString() << partial(2, false);
        QTest::newRow("frame 2 refused, backup made") << 1 << nak << kept << partial(2, true);
        QTest::newRow("no answer to frame 24") << 23 << QByteArray() << QString() << partial(24, false);
        QTest::newRow("no answer to frame 24, backup made") << 23 << QByteArray() << kept << partial(24, true);
        QTest::newRow("frame 46 refused") << 45 << nak << QString() << partial(46, false);
    }
    void partialWrite()
    {
        QFETCH(int, frames);
        QFETCH(QByteArray, reply);
        QFETCH(QString, backup);
        BoundModule dm(0xF4);
        WriteMachine m(dm.Image, dm.Texts);
        m.setBackupPath(backup);
        Wire w;
        handshake(m, w, "5960");
        w.takeSent();
        for (int i = 0; i <= frames; ++i) {
            m.received(ack);
            w.take(m);
        }
        m.received(reply);
        m.timerExpired(TryTime);
        w.take(m);
        QTEST(w.messages.join(QLatin1Char('|')), "message");
        QVERIFY(w.takeSent().endsWith('E'));
    }

    // A transfer stopped from outside (Cancel, Ctrl+C) lets the radio go; a
    // write whose frames are out says where it stood, before the stop.
    void cancelLetsTheRadioGo_data()
    {
        QTest::addColumn<bool>("write");
        QTest::addColumn<int>("acks"); // acknowledgements after the identification; -1: before Ok
        QTest::addColumn<QString>("note");
        QTest::newRow("read, before Ok") << false << -1 << "";
        QTest::newRow("read, after the identification") << false << 0 << "";
        QTest::newRow("read, at block 3") << false << 3 << "";
        QTest::newRow("write, before the first frame") << true << 0 << "";
        QTest::newRow("write, frame 1 out") << true << 1
                                            << "The write was stopped at block 1 of 46: the radio may hold "
                                               "part of the new data.\nWrite again to give it all of the new data.";
        QTest::newRow("write, frame 30 out") << true << 30
                                             << "The write was stopped at block 30 of 46: the radio may "
                                                "hold part of the new data.\nWrite again to give it all of the new "
                                                "data.";
    }
    void cancelLetsTheRadioGo()
    {
        QFETCH(bool, write);
        QFETCH(int, acks);
        BoundModule dm(0xF4);
        Job job(write ? Job::Write : Job::Read, dm.Image, dm.Texts, DiffNames());
        Wire w;
        if (acks >= 0) {
            job.ok();
            job.received(ack);
            job.received(identification("5960"));
            for (int i = 0; i < acks; ++i) {
                job.received(ack);
                if (!write)
                    job.received(QByteArray(12, char(i)));
            }
        }
        w.take(job);
        w.takeSent();
        QTEST(job.interruptionNote(), "note");
        job.cancel();
        w.take(job);
        QCOMPARE(w.takeSent(), acks >= 0 ? QByteArray("E") : QByteArray());
        QVERIFY(w.messages.isEmpty());
        QVERIFY(!job.running());
        QVERIFY(job.interruptionNote().isEmpty());
    }

    // The output wait of the port: the transfer ends only once every byte has
    // left, so closing the port at its end loses none.
    void outputWaitLetsEveryByteLeave()
    {
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        QVERIFY(master >= 0);
        QVERIFY(::grantpt(master) == 0 && ::unlockpt(master) == 0);
        const QString slave = QString::fromLocal8Bit(::ptsname(master));
        Sender sender;
        for (int i = 0; i < 200 * 1024; ++i)
            sender.payload += char(i % 251);
        RecordingPrompter prompt;
        LanguageTexts texts;
        Session session(sender, prompt, texts);
        QVERIFY(session.open(slave));
        QByteArray got;
        auto drain = [&] {
            char buf[4096];
            ssize_t n;
            while ((n = ::read(master, buf, sizeof buf)) > 0) {
                got.append(buf, n);
                if (n == sizeof buf)
                    break; // a slow reader: the rest next time
            }
        };
        QTimer reader;
        QObject::connect(&reader, &QTimer::timeout, drain);
        reader.start(1);
        bool finished = false;
        QObject::connect(&session, &Session::finished, [&] {
            finished = true;
            session.close();
        });
        session.ok();
        QTRY_VERIFY_WITH_TIMEOUT(finished, 20000);
        reader.stop();
        for (int i = 0; i < 200 && got.size() < sender.payload.size(); ++i)
            drain();
        ::close(master);
        QCOMPARE(got.size(), sender.payload.size());
        QCOMPARE(got, sender.payload);
    }

    // Each kind of message has its caption in both languages; no error,
    // warning or note is titled "Confirmation", which belongs to questions.
    void messageCaptions_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("caption");
        const struct {
            int kind;
            const char *english, *chinese;
        } rows[] = { { Prompt::Error, "Error", "错误" }, { Prompt::Warning, "Caution", "警告" },
            { Prompt::Info, "Information", "信息" }, { Prompt::YesNo, "Confirmation", "确认" },
            { Prompt::YesNoDefaultNo, "Confirmation", "确认" }, { Prompt::YesNoCancel, "Confirmation", "确认" } };
        for (const auto &r : rows) {
            QTest::addRow("English, %s", r.english) << "English" << r.kind << QString::fromUtf8(r.english);
            QTest::addRow("Chinese, %s", r.english) << "Chinese" << r.kind << QString::fromUtf8(r.chinese);
        }
    }
    void messageCaptions()
    {
        QFETCH(QString, language);
        QFETCH(int, kind);
        LanguageTexts texts;
        texts.LoadTexts(QStringLiteral(LANG_DIR), language);
        QTEST(PromptCaption(texts, kind), "caption");
        QCOMPARE(PromptCaption(texts, kind) == texts.Confirmation, Prompt::IsQuestion(kind));
        ScriptedPrompter prompter;
        ShowMessage(prompter, texts, QStringLiteral("text"), kind);
        QTEST(prompter.shown.value(0).caption, "caption");
        QCOMPARE(prompter.shown.value(0).kind, kind);
    }

    // A link that fails shows its message through the session as an error,
    // and one that ends well as information.
    void sessionCaptions()
    {
        BoundModule dm;
        ScriptedPrompter prompter;
        Job job(Job::Read, dm.Image, dm.Texts, DiffNames());
        Session session(job, prompter, dm.Texts);
        QVERIFY(!session.open(QStringLiteral("/dev/nonexistent-tl5960s")));
        QTRY_VERIFY(!prompter.shown.isEmpty());
        for (const ScriptedPrompter::Shown &s : prompter.shown) {
            QVERIFY2(s.caption != QLatin1String("Confirmation"), qPrintable(s.text));
            QCOMPARE(s.caption, QStringLiteral("Error"));
            QCOMPARE(s.kind, int(Prompt::Error));
        }
        QVERIFY(prompter.shown.first().text.startsWith(dm.Texts.LPortError));
    }

    void ports()
    {
        const QStringList present { "/dev/ttyS0", "/dev/ttyUSB3", "/dev/ttyACM0", "/dev/ttyUSB0", "/dev/pts/3" };
#ifdef Q_OS_LINUX
        QCOMPARE(ListSerialPorts(present), (QStringList { "COM1", "COM4", "COM9", "COM13" }));
        QCOMPARE(PortDevice(QStringLiteral("COM4")), QStringLiteral("/dev/ttyUSB3"));
        QCOMPARE(PortDevice(QStringLiteral("com20")), QStringLiteral("/dev/ttyS7"));
        QCOMPARE(PortAlias(QStringLiteral("/dev/ttyACM3")), QStringLiteral("COM12"));
        QCOMPARE(PortAlias(QStringLiteral("/dev/ttyS8")), QString());
#endif
        QCOMPARE(PortDevice(QStringLiteral("/tmp/radio")), QStringLiteral("/tmp/radio"));
        QCOMPARE(PortNumber(QStringLiteral("COM12")), 12);
        QCOMPARE(PortNumber(QStringLiteral("COMx")), -1);

#ifdef Q_OS_LINUX
        QCOMPARE(UsbSerialPorts(present), (QStringList { "COM4", "COM9", "COM1" }));
        QCOMPARE(PortDisplayName(QStringLiteral("COM4")), QStringLiteral("COM4 (/dev/ttyUSB3)"));
#endif
        QCOMPARE(PortDisplayName(QStringLiteral("/tmp/radio")), QStringLiteral("/tmp/radio"));
        BoundModule dm;
        QVERIFY(PortOpenFailureDetail(dm.Texts, QStringLiteral("/dev/nonexistent"), 0)
                    .contains(QStringLiteral("not there")));
    }

    void settlePort_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("usb");
        QTest::addColumn<QString>("settled");
        QTest::newRow("stored present") << "Com4" << QStringList { "COM1", "COM4" } << QStringList() << "COM4";
        QTest::newRow("stored gone") << "COM7" << QStringList { "COM2" } << QStringList() << "COM2";
        QTest::newRow("none present") << "COM7" << QStringList() << QStringList() << "COM7";
        QTest::newRow("USB adapter before built-in port")
            << "COM7" << QStringList { "COM1", "COM13" } << QStringList { "COM13" } << "COM13";
        QTest::newRow("USB adapter without a COM name")
            << "COM7" << QStringList { "COM13" } << QStringList { "/dev/ttyUSB9" } << "/dev/ttyUSB9";
        QTest::newRow("stored adapter without a COM name")
            << "/dev/ttyUSB9" << QStringList { "COM13" } << QStringList { "/dev/ttyUSB9" } << "/dev/ttyUSB9";
        QTest::newRow("gone path, no adapter")
            << "/tmp/no-such-radio-tl5960s" << QStringList { "COM2" } << QStringList() << "/tmp/no-such-radio-tl5960s";
        QTest::newRow("gone path, adapter present")
            << "/tmp/no-such-radio-tl5960s" << QStringList { "COM1" } << QStringList { "COM1" } << "COM1";
        QTest::newRow("present path kept")
            << "/dev/null" << QStringList { "COM1" } << QStringList { "COM1" } << "/dev/null";
    }

    void settlePort()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, present);
        QFETCH(QStringList, usb);
        QFETCH(QString, settled);
        BoundModule dm;
        dm.Session.PortName = stored;
        SettlePort(dm.Session.PortName, present, usb);
        QCOMPARE(dm.Session.PortName, settled);
    }
};

QTEST_GUILESS_MAIN(TestLink)
#include "test_link.moc"
