// The transfers a user starts, against the virtual radio's own byte machine
// (the one tl5960s-sim runs) with each of its faults, in virtual time: what
// the program says, how the transfer ends and what the radio is left with.
// The faults that need a real line (device loss, the line's pace, ports and
// locks) stay in test_e2e_link, against tl5960s-sim on a pseudo-terminal.

#include "CoreFixture.h"
#include "SimWire.h"
#include "core/image/ChannelCodec.h"
#include "core/image/ImageDiff.h"
#include "core/link/TransferJob.h"

#include <QtTest>

using namespace Link;

namespace
{

// A job as tl5960s-cli runs it for "read --no-backup" (into the working
// state, no copy kept) or "write --no-backup --no-verify --serial file" (the
// write alone, nothing read first).
std::unique_ptr<Job> CliJob(const QString &verb, ImageModule &dm)
{
    if (verb == QLatin1String("read"))
        return std::make_unique<Job>(Job::Read, dm.Image, dm.Texts, DiffNames());
    auto job = std::make_unique<Job>(Job::Write, dm.Image, dm.Texts, DiffNames());
    job->setBackup(false);
    job->setVerify(false);
    return job;
}

SimFault Fault(const QString &text)
{
    SimFault fault;
    QString why;
    if (!text.isEmpty() && !SimFault::Parse(text, fault, why))
        qFatal("%s", qPrintable(why));
    return fault;
}

QByteArray MemoryOf(const RadioSim &radio)
{
    return QByteArray(reinterpret_cast<const char *>(radio.Memory().data()), int(radio.Memory().size()));
}

} // namespace

class TestLinkSim : public QObject
{
    Q_OBJECT

private slots:
    // Failures of the transfers themselves (writes without backup and check,
    // so the fault meets the write): one message, with what it left behind;
    // the job fails (the tool's status 4); a failed read leaves the working
    // state as it was.
    void faults_data()
    {
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        const QString com = QStringLiteral("Please check all connections and communication port settings.");
        const QString mod = QStringLiteral("Model Type Wrong.");
        const QString partial
            = QStringLiteral("\nThe radio stopped answering at block %1 of 46 and now holds part of the new data.");
        QTest::newRow("read silent") << "read"
                                     << "silent" << com;
        QTest::newRow("read unknown model") << "read"
                                            << "unknown-model" << mod;
        QTest::newRow("read no reply at block 5") << "read"
                                                  << "no-reply:5" << com;
        QTest::newRow("read short reply") << "read"
                                          << "short:7" << com;
        QTest::newRow("read garbled block")
            << "read"
            << "garbled:5" << com + "\nThe radio's reply to block 5 of 46 came back garbled 3 times.";
        QTest::newRow("read radio that keeps talking") << "read"
                                                       << "keeps-talking" << mod;
        QTest::newRow("write silent") << "write"
                                      << "silent" << com;
        QTest::newRow("write unknown model") << "write"
                                             << "unknown-model" << mod;
        QTest::newRow("write no reply at block 20") << "write"
                                                    << "no-reply:20" << com + partial.arg(20);
        QTest::newRow("write garbled acknowledgement") << "write"
                                                       << "garbled:12" << com + partial.arg(12);
        // A radio that refuses the first frame took nothing new: no partial write to report.
        QTest::newRow("write refused at block 1") << "write"
                                                  << "refuse:1" << com;
        QTest::newRow("write refused at block 5") << "write"
                                                  << "refuse:5" << com + partial.arg(5);
    }
    void faults()
    {
        QFETCH(QString, verb);
        QFETCH(QString, fault);
        QFETCH(QString, message);
        BoundModule radioState(0xF4);
        const auto radio = MakeRadioSim(radioState, Fault(fault));
        BoundModule dm(0xF4);
        const RadioImageBytes before = dm.Image.Bytes;
        const auto job = CliJob(verb, dm);
        SimWire wire(*radio);
        QVERIFY(wire.run(*job));
        QCOMPARE(int(job->outcome()), int(Job::Failed));
        // One message, the one for this failure.
        const QString said = wire.wire.messages.join(QLatin1Char('\n'));
        QCOMPARE(wire.wire.messages.size(), 1);
        QCOMPARE(said.count(message), 1);
        QCOMPARE(said.contains(QStringLiteral("holds part of the new data")),
            message.contains(QStringLiteral("holds part")));
        if (verb == QLatin1String("read"))
            QCOMPARE(dm.Image.Bytes, before); // a failed read changes nothing, so the tool saves nothing
    }

    // A stray byte before a data block gives the radio's memory or a failure,
    // never a memory that differs from it. (At the line's pace, byte by byte:
    // test_e2e_link.)
    void strayByteBeforeABlock_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("before block 1") << "stray-block:1";
        QTest::newRow("before block 7") << "stray-block:7";
        QTest::newRow("before block 46") << "stray-block:46";
        QTest::newRow("a radio that does not echo its request") << "no-echo";
    }
    void strayByteBeforeABlock()
    {
        QFETCH(QString, fault);
        BoundModule radioState(0xF4);
        EncodeChannelField(radioState.Image, 1, Field::RxFreq, QStringLiteral("451.125"));
        EncodeChannelField(radioState.Image, 9, Field::RxFreq, QStringLiteral("455.5"));
        const auto radio = MakeRadioSim(radioState, Fault(fault));
        BoundModule dm(0xF4);
        const RadioImageBytes before = dm.Image.Bytes;
        const auto job = CliJob(QStringLiteral("read"), dm);
        SimWire wire(*radio);
        QVERIFY(wire.run(*job));
        if (job->outcome() == Job::Done)
            QCOMPARE(job->memory(), MemoryOf(*radio));
        else
            QVERIFY2(job->outcome() == Job::Failed && dm.Image.Bytes == before,
                qPrintable(wire.wire.messages.join(QLatin1Char('\n'))));
        // Asked again, the block comes back whole: this radio's stray byte comes once.
        QVERIFY2(job->outcome() == Job::Done, qPrintable(wire.wire.messages.join(QLatin1Char('\n'))));
        QCOMPARE(job->memory(), MemoryOf(*radio));
    }

    // Wherever a transfer ends with "E", the radio gets it: it leaves
    // programming mode and ends its session.
    void endByteReachesTheRadio_data()
    {
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("outcome"); // the tool's status: Done 0, Failed 4, Refused 3
        QTest::newRow("read") << "read"
                              << "" << int(Job::Done);
        QTest::newRow("write") << "write"
                               << "" << int(Job::Done);
        QTest::newRow("read, unknown model") << "read"
                                             << "unknown-model" << int(Job::Failed);
        QTest::newRow("write, unknown model") << "write"
                                              << "unknown-model" << int(Job::Failed);
        // The tool answers No to the other model's question without --force.
        QTest::newRow("write, other model refused") << "write"
                                                    << "other-model" << int(Job::Refused);
    }
    void endByteReachesTheRadio()
    {
        QFETCH(QString, verb);
        QFETCH(QString, fault);
        BoundModule radioState(0xF4);
        const auto radio = MakeRadioSim(radioState, Fault(fault));
        BoundModule dm(0xF4);
        const auto job = CliJob(verb, dm);
        SimWire wire(*radio);
        wire.answers = { false };
        QVERIFY(wire.run(*job));
        QTEST(int(job->outcome()), "outcome");
        QCOMPARE(wire.wire.questions.size(), fault == QLatin1String("other-model") ? 1 : 0);
        QCOMPARE(wire.sessionEnds, 1); // the radio got the end byte
        QCOMPARE(wire.radioReceived.last(), QByteArray(1, char(Protocol::End)));
    }

    // After a failure the radio is still told to leave programming mode: a
    // radio that leaves it only on "E" takes the next transfer (the advice
    // "Write again" works).
    void failureLetsTheRadioGo_data()
    {
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QString>("fault");
        for (const char *verb : { "read", "write" })
            for (const char *fault : { "silent", "no-reply:5", "garbled:5", "short:5" })
                QTest::addRow("%s, %s", verb, fault) << verb << fault;
        QTest::newRow("write, refused at block 1") << "write"
                                                   << "refuse:1";
        QTest::newRow("write, refused at block 9") << "write"
                                                   << "refuse:9";
        QTest::newRow("read, unknown model") << "read"
                                             << "unknown-model";
    }
    void failureLetsTheRadioGo()
    {
        QFETCH(QString, verb);
        QFETCH(QString, fault);
        BoundModule radioState(0xF4);
        const auto radio = MakeRadioSim(radioState, Fault(fault));
        radio->SetNeedsEnd(true);
        radio->SetFaultSession(1);
        SimWire wire(*radio);
        BoundModule dm(0xF4);
        const auto failing = CliJob(verb, dm);
        QVERIFY(wire.run(*failing));
        QCOMPARE(int(failing->outcome()), int(Job::Failed));
        const auto again = CliJob(QStringLiteral("write"), dm);
        QVERIFY(wire.run(*again));
        QVERIFY2(again->outcome() == Job::Done, qPrintable(wire.wire.messages.join(QLatin1Char('\n'))));
        QCOMPARE(wire.sessionEnds, 2); // the radio got the end byte both times
    }
};

QTEST_MAIN(TestLinkSim)
#include "test_link_sim.moc"
