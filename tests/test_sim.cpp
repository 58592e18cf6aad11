// The virtual radio driven over its pseudo-terminal by a scripted program side.

#include "CoreFixture.h"
#include "ShortWaits.h"
#include "core/image/DataFile.h"
#include "core/link/LinkSession.h"
#include "core/link/TransferJob.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace
{

// One virtual radio and the program's end of its line.
class Radio
{
public:
    explicit Radio(const QStringList &args)
    {
        m_process.start(QStringLiteral(SIM_PATH), args);
        if (!m_process.waitForStarted(5000) || !m_process.waitForReadyRead(5000))
            return;
        while (!m_process.canReadLine() && m_process.waitForReadyRead(2000)) { }
        path = QString::fromLocal8Bit(m_process.readLine()).trimmed();
        fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd < 0)
            return;
        termios t {};
        tcgetattr(fd, &t);
        cfmakeraw(&t);
        tcsetattr(fd, TCSANOW, &t);
    }
    ~Radio()
    {
        if (fd >= 0)
            ::close(fd);
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }

    bool ok() const { return fd >= 0; }

    void send(const QByteArray &bytes) const
    {
        QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
    }

    // Whatever arrives until count bytes are held or the time is up.
    QByteArray receive(int count, int timeoutMs = 1000) const
    {
        QByteArray got;
        QElapsedTimer t;
        t.start();
        while (got.size() < count && t.elapsed() < timeoutMs) {
            pollfd p { fd, POLLIN, 0 };
            if (::poll(&p, 1, 20) <= 0)
                continue;
            char buf[64];
            const ssize_t n = ::read(fd, buf, size_t(std::min<int>(count - int(got.size()), int(sizeof buf))));
            if (n <= 0)
                break; // the radio closed the line
            got.append(buf, int(n));
        }
        return got;
    }

    QByteArray exchange(const QByteArray &frame, int replySize) const
    {
        send(frame);
        return receive(replySize);
    }

    // Program mode and identification; gives the 16 identification bytes.
    QByteArray handshake() const
    {
        if (exchange("PROGRAM", 1) != hex("06"))
            return {};
        return exchange(hex("02"), 16);
    }

    // Waits for the radio to end; its exit status, or -1 while it still runs.
    int finished(int timeoutMs = 3000)
    {
        if (!m_process.waitForFinished(timeoutMs))
            return -1;
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }
    void terminate() { ::kill(pid_t(m_process.processId()), SIGTERM); }
    QString log()
    {
        m_log += QString::fromLatin1(m_process.readAllStandardError());
        return m_log;
    }
    // Waits until the log (--log) holds text; false when the time is up.
    bool waitForLog(const QString &text, int timeoutMs = 5000)
    {
        QElapsedTimer t;
        t.start();
        m_process.setReadChannel(QProcess::StandardError);
        while (!log().contains(text)) {
            if (t.elapsed() > timeoutMs)
                return false;
            m_process.waitForReadyRead(50);
        }
        return true;
    }
    // What the radio printed after the device path.
    QByteArray moreOutput() { return m_process.readAllStandardOutput(); }

    QString path;
    int fd = -1;

private:
    QProcess m_process;
    QString m_log;
};

QByteArray readFrame(int address)
{
    return QByteArray("R") + char(address >> 8) + char(address & 0xFF) + char(8);
}

QByteArray writeFrame(int address, const QByteArray &data)
{
    return QByteArray("W") + char(address >> 8) + char(address & 0xFF) + char(8) + data;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sessions as a program holds them, each ended with "E"; each gives what the
// radio answered (the identification, the memory read), empty when it failed.
// A probe: the handshake and the identification, nothing more.
QByteArray probe(const Radio &radio)
{
    const QByteArray id = radio.handshake();
    radio.send("E");
    return id;
}

// Reads blocks from address 0 on, each after the acknowledgement, as a read does.
QByteArray readBlocks(const Radio &radio, int blocks = Protocol::BlockCount)
{
    QByteArray memory;
    if (radio.handshake().size() != 16)
        return {};
    for (int address = 0; address < blocks * 8; address += 8) {
        if (radio.exchange(hex("06"), 1) != hex("06"))
            return {};
        const QByteArray reply = radio.exchange(readFrame(address), 12);
        if (reply.size() != 12)
            return {};
        memory += reply.mid(4);
    }
    radio.send("E");
    return memory;
}

// Writes one block, as a write does after the handshake.
QByteArray writeBlock(const Radio &radio, int address, const QByteArray &data)
{
    const QByteArray id = radio.handshake();
    if (id.size() != 16 || radio.exchange(hex("06"), 1) != hex("06")
        || radio.exchange(writeFrame(address, data), 1) != hex("06"))
        return {};
    radio.send("E");
    return id;
}

// The 16 bytes of the serial number, radio addresses 336..351.
QByteArray serialOf(const Radio &radio)
{
    if (radio.handshake().size() != 16)
        return {};
    QByteArray serial;
    for (const int address : { 336, 344 }) {
        if (radio.exchange(hex("06"), 1) != hex("06"))
            return {};
        serial += radio.exchange(readFrame(address), 12).mid(4);
    }
    radio.send("E");
    return serial;
}

QByteArray paddedSerial(const char *serial)
{
    return QByteArray(serial).leftJustified(16, ' ');
}

} // namespace

class TestSim : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

private slots:
    void initTestCase() { shortenLinkWaits(); }

    void readSession_data()
    {
        QTest::addColumn<QString>("band");
        QTest::addColumn<QByteArray>("identification");
        QTest::newRow("UHF") << "450 - 470MHz" << hex("50 35 39 36 30 F4 00 00 FF FF FF FF FF FF FF FF");
        QTest::newRow("VHF") << "150 - 174MHz" << hex("50 34 39 36 30 F0 00 00 FF FF FF FF FF FF FF FF");
    }
    void readSession()
    {
        QFETCH(QString, band);
        QFETCH(QByteArray, identification);
        Radio radio({ "--band", band, "--log" });
        QVERIFY(radio.ok());
        QCOMPARE(radio.handshake(), identification);
        QCOMPARE(radio.exchange(hex("06"), 1), hex("06"));
        // An empty channel area, the option defaults and the identification block.
        QCOMPARE(radio.exchange(readFrame(0), 12), hex("57 00 00 08 FF FF FF FF FF FF FF FF"));
        QCOMPARE(radio.exchange(hex("06"), 1), hex("06"));
        QCOMPARE(radio.exchange(readFrame(288), 12), hex("57 01 20 08 01 01 00 00 04 01 01 01"));
        QCOMPARE(radio.exchange(hex("06"), 1), hex("06"));
        QCOMPARE(radio.exchange(readFrame(320), 12), QByteArray(hex("57 01 40 08") + identification.left(8)));
        QCOMPARE(radio.exchange(hex("06"), 1), hex("06"));
        // The last block: the write time of the new memory lies in 352..358.
        const QByteArray last = radio.exchange(readFrame(360), 12);
        QCOMPARE(last.size(), 12);
        QCOMPARE(last.left(4), hex("57 01 68 08"));
        radio.send("E");
        radio.terminate();
        QCOMPARE(radio.finished(), 0);
        const QString log = radio.log();
        QVERIFY2(log.contains(QStringLiteral("<- 50 52 4F 47 52 41 4D\n")), qPrintable(log));
        QVERIFY(log.contains(QStringLiteral("-> ") + QString::fromLatin1(identification.toHex(' ').toUpper())));
        QVERIFY(log.contains(QStringLiteral("<- 52 01 68 08\n")));
    }

    void memoryIsServedAndSaved()
    {
        // A data file with odd bytes: the radio serves them as they are, unsanitised.
        BoundModule dm(0xF4);
        dm.Image.Bytes[316] = 0x3F; // out of range for the program, not for the radio
        const QByteArray record = hex("00 25 46 45 00 25 46 45 FF FF FF FF 01 FF FF FF");
        std::copy(record.begin(), record.end(), dm.Image.channelRecord(1));
        const QString in = path("in.dat"), out = path("out.dat");
        QVERIFY(WriteDataFile(dm.Image, in).ok());

        Radio radio({ "--memory", in, "--save", out, "--once" });
        QVERIFY(radio.ok());
        QCOMPARE(radio.handshake().left(6), hex("50 35 39 36 30 F4"));
        QCOMPARE(radio.exchange(hex("06"), 1), hex("06"));
        QCOMPARE(radio.exchange(readFrame(16), 12), QByteArray(hex("57 00 10 08") + record.left(8)));
        QCOMPARE(radio.exchange(hex("06"), 1), hex("06"));
        QCOMPARE(radio.exchange(readFrame(296), 12), hex("57 01 28 08 00 01 FF FF 3F 01 04 FF"));
        QCOMPARE(radio.exchange(hex("06"), 1), hex("06"));
        // The write of a channel and of a scrambled password block.
        const QByteArray channel = hex("00 50 46 45 FF FF FF FF");
        QCOMPARE(radio.exchange(writeFrame(32, channel), 1), hex("06"));
        const QByteArray password = hex("11 22 33 44 55 66 77 88");
        QCOMPARE(radio.exchange(writeFrame(328, password), 1), hex("06"));
        radio.send("E");
        QCOMPARE(radio.finished(), 0);

        const QByteArray before = fileBytes(in), after = fileBytes(out);
        QCOMPARE(after.size(), DataFile::Size);
        QCOMPARE(after.left(5), QByteArray("P5960"));
        QCOMPARE(after.mid(48, 8), channel);
        QCOMPARE(after.mid(344, 8), password);
        // Everything else is the memory as it was, header apart.
        QByteArray expected = before;
        expected.replace(48, 8, channel);
        expected.replace(344, 8, password);
        QCOMPARE(after.mid(16).toHex(' '), expected.mid(16).toHex(' '));
    }

    void sessionsFollowEachOther()
    {
        // A session given up without "E", then two full ones: the memory lives on.
        Radio radio({ "--band", "400 - 470MHz" });
        QVERIFY(radio.ok());
        QCOMPARE(radio.handshake().mid(1, 5), hex("35 39 36 30 F7"));
        QCOMPARE(radio.exchange(hex("06"), 1), hex("06"));
        radio.send(hex("52 00")); // a frame cut off by a program that gave up
        QTest::qWait(300);
        QCOMPARE(radio.handshake().size(), 16);
        QCOMPARE(radio.exchange(hex("06"), 1), hex("06"));
        QCOMPARE(radio.exchange(writeFrame(360, hex("01 02 03 04 05 06 07 08")), 1), hex("06"));
        radio.send("E");
        QCOMPARE(radio.handshake().size(), 16);
        QCOMPARE(radio.exchange(hex("06"), 1), hex("06"));
        QCOMPARE(radio.exchange(readFrame(360), 12), hex("57 01 68 08 01 02 03 04 05 06 07 08"));
        // Frames this radio cannot serve get no answer.
        QCOMPARE(radio.exchange(readFrame(364), 12), QByteArray());
        QCOMPARE(radio.exchange(hex("52 00 00 10"), 12), QByteArray());
        QCOMPARE(radio.exchange(hex("06"), 1), hex("06"));
        radio.send("E");
    }

    void savedWhenStopped()
    {
        // Blocks written in a session cut short are kept when the radio is stopped.
        const QString out = path("stopped.dat");
        Radio radio({ "--save", out });
        QVERIFY(radio.ok());
        QCOMPARE(radio.handshake().size(), 16);
        QCOMPARE(radio.exchange(hex("06"), 1), hex("06"));
        QCOMPARE(radio.exchange(writeFrame(8, hex("A1 A2 A3 A4 A5 A6 A7 A8")), 1), hex("06"));
        QVERIFY(!QFile::exists(out));
        radio.terminate();
        QCOMPARE(radio.finished(), 0);
        QCOMPARE(fileBytes(out).mid(24, 8), hex("A1 A2 A3 A4 A5 A6 A7 A8"));
    }

    void handshakeFaults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QByteArray>("programReply");
        QTest::addColumn<QByteArray>("identification");
        QTest::newRow("none") << "" << hex("06") << hex("50 35 39 36 30 F4 00 00");
        QTest::newRow("silent") << "silent" << QByteArray() << QByteArray();
        QTest::newRow("stray") << "stray" << hex("00 06") << hex("50 35 39 36 30 F4 00 00");
        QTest::newRow("unknown-model") << "unknown-model" << hex("06") << hex("50 30 30 30 30 F4 00 00");
        QTest::newRow("other-model") << "other-model" << hex("06") << hex("50 34 39 36 30 F0 00 00");
    }
    void handshakeFaults()
    {
        QFETCH(QString, fault);
        QFETCH(QByteArray, programReply);
        QFETCH(QByteArray, identification);
        Radio radio(fault.isEmpty() ? QStringList() : QStringList { "--fault", fault });
        QVERIFY(radio.ok());
        radio.send("PROGRAM");
        QCOMPARE(radio.receive(programReply.size() + 1, 300), programReply);
        radio.send(hex("02"));
        QCOMPARE(radio.receive(16, 300).left(8), identification);
    }

    void blockFaults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QByteArray>("reply");
        const QByteArray data = hex("10 20 30 40 50 60 70 80");
        // Block 3 is radio address 16: the record of channel 1, empty in a new memory.
        QTest::newRow("read no-reply") << "no-reply:3" << readFrame(16) << QByteArray();
        QTest::newRow("read short") << "short:3" << readFrame(16) << hex("57 00 10 08 FF FF FF FF");
        QTest::newRow("read garbled") << "garbled:3" << readFrame(16) << hex("A8 FF EF F7 00 00 00 00 00 00 00 00");
        QTest::newRow("read other block") << "garbled:3" << readFrame(24) << hex("57 00 18 08 FF FF FF FF FF FF FF FF");
        QTest::newRow("write no-reply") << "no-reply:3" << writeFrame(16, data) << QByteArray();
        QTest::newRow("write short") << "short:3" << writeFrame(16, data) << QByteArray();
        QTest::newRow("write garbled") << "garbled:3" << writeFrame(16, data) << hex("F9");
        QTest::newRow("write other block") << "no-reply:3" << writeFrame(8, data) << hex("06");
        QTest::newRow("write refused") << "refuse:3" << writeFrame(16, data) << hex("15");
    }
    void blockFaults()
    {
        QFETCH(QString, fault);
        QFETCH(QByteArray, frame);
        QFETCH(QByteArray, reply);
        Radio radio({ "--fault", fault });
        QVERIFY(radio.ok());
        QCOMPARE(radio.handshake().size(), 16);
        QCOMPARE(radio.exchange(hex("06"), 1), hex("06"));
        radio.send(frame);
        QCOMPARE(radio.receive(13, 300), reply);
        // The fault spoils that one reply; the line goes on.
        QCOMPARE(radio.exchange(hex("06"), 1), hex("06"));
        QCOMPARE(radio.exchange(readFrame(0), 12).left(4), hex("57 00 00 08"));
        // A refused block is not stored.
        if (fault.startsWith(QLatin1String("refuse")))
            QCOMPARE(radio.exchange(readFrame(16), 12).mid(4), QByteArray(8, char(0xFF)));
    }

    // A radio that leaves programming mode only on "E" answers no new
    // "PROGRAM" before it; a fault can strike in one session alone.
    void needsEndAndFaultSession_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("end"); // "E" between the two sessions
        QTest::addColumn<QByteArray>("second"); // the reply to the second "PROGRAM"
        QTest::addColumn<QByteArray>("block3"); // and to a read of block 3 in that session
        const QByteArray block3 = hex("57 00 10 08 FF FF FF FF FF FF FF FF");
        QTest::newRow("plain radio, no end byte") << QStringList() << false << hex("06") << block3;
        QTest::newRow("needs the end byte, has it") << QStringList { "--needs-end" } << true << hex("06") << block3;
        QTest::newRow("needs the end byte, lacks it")
            << QStringList { "--needs-end" } << false << QByteArray() << QByteArray();
        QTest::newRow("fault in session 1 only")
            << QStringList { "--fault", "no-reply:3", "--fault-session", "1" } << true << hex("06") << block3;
        QTest::newRow("fault in session 2 only")
            << QStringList { "--fault", "no-reply:3", "--fault-session", "2" } << true << hex("06") << QByteArray();
    }
    void needsEndAndFaultSession()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, end);
        QFETCH(QByteArray, second);
        QFETCH(QByteArray, block3);
        Radio radio(args);
        QVERIFY(radio.ok());
        QCOMPARE(radio.handshake().size(), 16);
        if (end)
            radio.send("E");
        QTest::qWait(250); // a new frame, not the rest of the last one
        radio.send("PROGRAM");
        // The unpaced radio answers at once: a short look shows nothing more comes.
        QCOMPARE(radio.receive(1, second.isEmpty() ? 500 : 1000), second);
        QCOMPARE(radio.receive(1, 200), QByteArray());
        if (second.isEmpty())
            return;
        QCOMPARE(radio.exchange(hex("02"), 16).size(), 16);
        QCOMPARE(radio.exchange(hex("06"), 1), hex("06"));
        radio.send(readFrame(16));
        QCOMPARE(radio.receive(12, block3.isEmpty() ? 500 : 1000), block3);
    }

    void hangup_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("read") << readFrame(16);
        QTest::newRow("write") << writeFrame(16, hex("00 00 00 00 00 00 00 00"));
    }
    void hangup()
    {
        QFETCH(QByteArray, frame);
        const QString link = path("hangup-link");
        Radio radio({ "--fault", "hangup:3", "--link", link });
        QVERIFY(radio.ok());
        QCOMPARE(QFileInfo(link).symLinkTarget(), radio.path);
        QCOMPARE(radio.handshake().size(), 16);
        QCOMPARE(radio.exchange(hex("06"), 1), hex("06"));
        QCOMPARE(radio.exchange(readFrame(8), 12).size(), 12);
        QCOMPARE(radio.exchange(hex("06"), 1), hex("06"));
        radio.send(frame);
        QCOMPARE(radio.finished(), 4);
        QCOMPARE(radio.receive(1, 200), QByteArray());
        QVERIFY(!QFileInfo::exists(link) && !QFileInfo(link).isSymLink());
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::newRow("unknown fault") << QStringList { "--fault", "noisy" } << 2;
        QTest::newRow("block missing") << QStringList { "--fault", "no-reply" } << 2;
        QTest::newRow("block too high") << QStringList { "--fault", "short:47" } << 2;
        QTest::newRow("block not wanted") << QStringList { "--fault", "silent:2" } << 2;
        QTest::newRow("unknown band") << QStringList { "--band", "1 - 2MHz" } << 2;
        QTest::newRow("band without model") << QStringList { "--band", " 27 -  72MHz" } << 2;
        QTest::newRow("memory and band") << QStringList { "--memory", "a.dat", "--band", "450 - 470MHz" } << 2;
        QTest::newRow("memory missing") << QStringList { "--memory", "/nonexistent/a.dat" } << 3;
        QTest::newRow("fault session 0") << QStringList { "--fault-session", "0" } << 2;
        QTest::newRow("fault session missing") << QStringList { "--fault-session" } << 2;
        QTest::newRow("line: empty radio") << QStringList { "--radios", "@S1,,@S3" } << 2;
        QTest::newRow("line: serial too long") << QStringList { "--radios", "@ABCDEFGHIJKLMNOPQ" } << 2;
        QTest::newRow("line: serial not ASCII") << QStringList { "--radios", "@S\u00E41" } << 2;
        QTest::newRow("line: serial with a tab") << QStringList { "--radios", "@S\t1" } << 2;
        QTest::newRow("line: nothing after @") << QStringList { "--radios", "a.dat@" } << 2;
        QTest::newRow("line: --save") << QStringList { "--radios", "@S1", "--save", "a.dat" } << 2;
        QTest::newRow("line: --memory") << QStringList { "--memory", "a.dat", "--radios", "@S1" } << 2;
        QTest::newRow("--gap without a line") << QStringList { "--gap", "1" } << 2;
        QTest::newRow("--save-dir without a line") << QStringList { "--save-dir", "d" } << 2;
        QTest::newRow("line: negative gap") << QStringList { "--radios", "@S1", "--gap", "-1" } << 2;
        QTest::newRow("line: gap not a number") << QStringList { "--radios", "@S1", "--gap", "2s" } << 2;
        QTest::newRow("line: leave after 0") << QStringList { "--radios", "@S1", "--leave-after", "0" } << 2;
        QTest::newRow("line: pull at block 47") << QStringList { "--radios", "@S1", "--pull-in-check", "47" } << 2;
        QTest::newRow("pull without a line") << QStringList { "--pull-in-check", "5" } << 2;
        QTest::newRow("line: a radio's file missing") << QStringList { "--radios", "@S1,/nonexistent/b.dat" } << 3;
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QProcess p;
        p.start(QStringLiteral(SIM_PATH), args);
        QVERIFY(p.waitForFinished(5000));
        QCOMPARE(p.exitCode(), code);
        QVERIFY(p.readAllStandardOutput().isEmpty());
        QVERIFY(!p.readAllStandardError().isEmpty());
    }

    void shortMemoryFileRefused()
    {
        const QString f = path("short.dat");
        QFile file(f);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("P5960") + QByteArray(100, char(0xFF)));
        file.close();
        QProcess p;
        p.start(QStringLiteral(SIM_PATH), { "--memory", f });
        QVERIFY(p.waitForFinished(5000));
        QCOMPARE(p.exitCode(), 3);
    }

    // When a radio of a line leaves the cable: after the program's check of
    // what it wrote, or after --leave-after probes in a row. The sessions are
    // what the program does with radio 1 (S1); radio 2 (S2) comes after the gap.
    void leaveRules_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("sessions");
        QTest::addColumn<bool>("leaves");
        const QStringList none;
        QTest::newRow("written, then checked") << none << QStringList { "write", "read" } << true;
        QTest::newRow("backup, write, check") << none << QStringList { "read", "write", "read" } << true;
        QTest::newRow("read twice, nothing written") << none << QStringList { "read", "read" } << false;
        QTest::newRow("written, check cut short") << none << QStringList { "write", "read-part" } << false;
        QTest::newRow("written, probed, read") << none << QStringList { "write", "probe", "read" } << false;
        QTest::newRow("three probes") << none << QStringList { "probe", "probe", "probe" } << true;
        QTest::newRow("two probes") << none << QStringList { "probe", "probe" } << false;
        QTest::newRow("probes broken by a write")
            << none << QStringList { "probe", "probe", "write", "probe", "probe" } << false;
        // A line may read the serial number and write time to tell the radio from the next.
        QTest::newRow("three looks that read a few blocks")
            << none << QStringList { "read-part", "read-part", "read-part" } << true;
        QTest::newRow("a failed write, then probes")
            << none << QStringList { "write", "probe", "probe", "probe" } << true;
        QTest::newRow("leave after one probe")
            << QStringList { "--leave-after", "1" } << QStringList { "probe" } << true;
        QTest::newRow("leave after four probes, three given")
            << QStringList { "--leave-after", "4" } << QStringList { "probe", "probe", "probe" } << false;
    }
    void leaveRules()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, sessions);
        QFETCH(bool, leaves);
        const RadioTime radioTime; // the gap between the radios is timed
        Radio radio(QStringList { "--radios", "@S1,@S2", "--gap", "0.3", "--log" } + args);
        QVERIFY(radio.ok());
        QVERIFY(radio.waitForLog(QStringLiteral("radio 1 attached")));
        for (const QString &session : sessions) {
            QByteArray answer;
            if (session == QLatin1String("probe"))
                answer = probe(radio);
            else if (session == QLatin1String("write"))
                answer = writeBlock(radio, 16, hex("00 50 46 45 FF FF FF FF"));
            else if (session == QLatin1String("read"))
                answer = readBlocks(radio);
            else
                answer = readBlocks(radio, 10);
            QVERIFY2(!answer.isEmpty(), qPrintable(session));
        }
        QElapsedTimer gap;
        gap.start();
        if (!leaves) {
            // Still radio 1: it answers at once, with its own serial number.
            QCOMPARE(serialOf(radio), paddedSerial("S1"));
            QVERIFY2(!radio.log().contains(QStringLiteral("left")), qPrintable(radio.log()));
            return;
        }
        // Gone: the program's next request goes unanswered, the bytes are read and lost.
        radio.send("PROGRAM");
        QVERIFY(radio.waitForLog(QStringLiteral("radio 2 attached")));
        QVERIFY2(gap.elapsed() >= 250, qPrintable(QString::number(gap.elapsed())));
        QCOMPARE(radio.receive(1, 50), QByteArray());
        QVERIFY2(radio.log().contains(QStringLiteral("<- 50 52 4F 47 52 41 4D (no radio)")), qPrintable(radio.log()));
        QVERIFY(
            radio.log().indexOf(QStringLiteral("radio 1 left")) < radio.log().indexOf(QStringLiteral("(no radio)")));
        QCOMPARE(serialOf(radio), paddedSerial("S2"));
    }

    // Three radios, each with its own identity, memory and save file: a UHF
    // radio written and checked, one probed off the line, a VHF radio from a
    // data file written and checked; then the line falls silent and, with
    // --exit-when-done, the radio program ends.
    void lineOfThree()
    {
        BoundModule vhf(0xF0);
        const QByteArray record = hex("00 25 46 45 00 25 46 45 FF FF FF FF 01 FF FF FF");
        std::copy(record.begin(), record.end(), vhf.Image.channelRecord(1));
        const QString vhfFile = path("line-vhf.dat");
        QVERIFY(WriteDataFile(vhf.Image, vhfFile).ok());
        const QString saves = path("line-saves");
        Radio radio({ "--radios", "@S1,@ABCDEFGHIJKLMNOP," + vhfFile + "@V3", "--gap", "0.3", "--log", "--save-dir",
            saves, "--exit-when-done" });
        QVERIFY(radio.ok());

        // Radio 1: a new UHF memory with serial S1, written and checked.
        const QByteArray written = hex("00 50 46 45 FF FF FF FF");
        QCOMPARE(writeBlock(radio, 32, written).left(8), hex("50 35 39 36 30 F4 00 00"));
        const QByteArray one = readBlocks(radio);
        QCOMPARE(one.mid(32, 8), written);
        QCOMPARE(one.mid(336, 16), paddedSerial("S1"));
        QVERIFY(radio.waitForLog(QStringLiteral("radio 2 attached")));

        // Radio 2: its own new memory (nothing written into it), a serial of
        // the full 16 characters; a read, then three probes take it off.
        const QByteArray two = readBlocks(radio);
        QCOMPARE(two.mid(32, 8), QByteArray(8, char(0xFF)));
        QCOMPARE(two.mid(336, 16), QByteArray("ABCDEFGHIJKLMNOP"));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(probe(radio).left(6), hex("50 35 39 36 30 F4"));
        QVERIFY(radio.waitForLog(QStringLiteral("radio 3 attached")));

        // Radio 3: the VHF model and memory of the file, serial V3.
        QCOMPARE(writeBlock(radio, 48, written).left(8), hex("50 34 39 36 30 F0 00 00"));
        const QByteArray three = readBlocks(radio);
        QCOMPARE(three.mid(16, 16), record); // channel 1 of the file
        QCOMPARE(three.mid(48, 8), written);
        QCOMPARE(three.mid(336, 16), paddedSerial("V3"));
        QCOMPARE(radio.finished(), 0);
        QVERIFY(radio.log().contains(QStringLiteral("radio 3 left")));
        QCOMPARE(radio.moreOutput(), QByteArray());

        // Each save holds that radio's memory as it was last served.
        const QByteArray files[] = { fileBytes(saves + "/radio-1.dat"), fileBytes(saves + "/radio-2.dat"),
            fileBytes(saves + "/radio-3.dat") };
        const QByteArray memories[] = { one, two, three };
        for (int k = 0; k < 3; ++k) {
            QCOMPARE(files[k].size(), DataFile::Size);
            QCOMPARE(files[k].mid(16, 368).toHex(' '), memories[k].toHex(' '));
        }
        QCOMPARE(files[0].left(5), QByteArray("P5960"));
        QCOMPARE(files[2].left(5), QByteArray("P4960"));
    }

    // A program lets a radio just put on the cable settle before "PROGRAM"
    // (450 ms, then 50 ms after flushing the line). Only a factor a test gives
    // in range shortens that; anything else keeps the radio's time.
    void settleBeforeProgram_data()
    {
        QTest::addColumn<QByteArray>("scale"); // empty: not set
        QTest::addColumn<int>("atLeastMs");
        QTest::addColumn<int>("belowMs"); // far above, yet below a lengthened wait
        QTest::newRow("not set") << QByteArray() << 500 << 2000;
        QTest::newRow("a fifth") << QByteArray("0.2") << 100 << 450;
        QTest::newRow("above 1") << QByteArray("7") << 500 << 2000;
        QTest::newRow("below 0.05") << QByteArray("0.01") << 500 << 2000;
        QTest::newRow("not a number") << QByteArray("fast") << 500 << 2000;
    }
    void settleBeforeProgram()
    {
        QFETCH(QByteArray, scale);
        QFETCH(int, atLeastMs);
        QFETCH(int, belowMs);
        const RadioTime radioTime;
        if (!scale.isEmpty())
            qputenv("TL5960S_TEST_WAIT_SCALE", scale);
        Radio radio({ "--log" });
        QVERIFY(radio.ok());
        BoundModule dm(0xF4);
        RecordingPrompter prompter;
        Link::Job job(Link::Job::Capture, dm.Image, dm.Texts, DiffNames {});
        Link::Session session(job, prompter, dm.Texts);
        QVERIFY(session.open(radio.path));
        QElapsedTimer clock;
        clock.start();
        session.ok();
        QTRY_VERIFY_WITH_TIMEOUT(radio.log().contains(QStringLiteral("<- 50 52 4F 47 52 41 4D")), 5000);
        const qint64 waited = clock.elapsed();
        QVERIFY2(waited >= atLeastMs, qPrintable(QString::number(waited)));
        QVERIFY2(waited < belowMs, qPrintable(QString::number(waited)));
    }

    // The program's own write with its check takes the radio off, whether
    // the radio keeps to the wire's pace in the check or not (paced, the end
    // byte is taken in after the program has already closed the port).
    void programsCheckTakesTheRadioOff_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("unpaced") << QStringList();
        QTest::newRow("paced check") << QStringList { "--pace-session", "2" };
    }
    void programsCheckTakesTheRadioOff()
    {
        QFETCH(QStringList, args);
        Radio radio(QStringList { "--radios", "@S1,@S2", "--gap", "0.3", "--log" } + args);
        QVERIFY(radio.ok());
        {
            BoundModule dm(0xF4);
            RecordingPrompter prompter;
            Link::Job job(Link::Job::Write, dm.Image, dm.Texts, DiffNames {});
            job.setVerify(true);
            Link::Session session(job, prompter, dm.Texts);
            QSignalSpy finished(&session, &Link::Session::finished);
            QVERIFY(session.open(radio.path));
            session.ok();
            QVERIFY(finished.wait(60000));
            QCOMPARE(job.outcome(), Link::Job::Done);
            session.close();
        }
        QVERIFY2(radio.waitForLog(QStringLiteral("radio 1 left")), qPrintable(radio.log()));
        QVERIFY(radio.waitForLog(QStringLiteral("radio 2 attached")));
        QCOMPARE(serialOf(radio), paddedSerial("S2"));
    }

    // The fault and its session are each radio's own: sessions count per radio.
    void faultsCountPerRadio()
    {
        Radio radio({ "--radios", "@S1,@S2", "--gap", "0", "--leave-after", "1", "--fault", "no-reply:3",
            "--fault-session", "2", "--log" });
        QVERIFY(radio.ok());
        QCOMPARE(probe(radio).size(), 16); // radio 1's first session: it leaves
        QVERIFY(radio.waitForLog(QStringLiteral("radio 2 attached")));
        QCOMPARE(readBlocks(radio, 3).size(), 24); // radio 2's first session
        QCOMPARE(readBlocks(radio, 3), QByteArray()); // its second: block 3 unanswered
    }

    // Paced, a byte takes 11 bits at 2400 baud each way: in every session,
    // or in one session of each radio only.
    void pace_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QList<bool>>("paced"); // sessions 1, 2 and 3
        QTest::newRow("every session") << QStringList { "--pace" } << QList<bool> { true, true, true };
        QTest::newRow("session 2 only") << QStringList { "--pace-session", "2" } << QList<bool> { false, true, false };
        QTest::newRow("session 1 only") << QStringList { "--pace-session", "1" } << QList<bool> { true, false, false };
    }
    void pace()
    {
        QFETCH(QStringList, args);
        QFETCH(QList<bool>, paced);
        Radio radio(args);
        QVERIFY(radio.ok());
        // The handshake after "PROGRAM" and four blocks: at least 88 bytes on the line.
        const qint64 pacedMs = 88 * 11 * 1000 / 2400;
        for (int session = 0; session < paced.size(); ++session) {
            QCOMPARE(radio.exchange("PROGRAM", 1), hex("06"));
            QElapsedTimer t;
            t.start();
            QCOMPARE(radio.exchange(hex("02"), 16).size(), 16);
            for (int address = 0; address < 32; address += 8) {
                QCOMPARE(radio.exchange(hex("06"), 1), hex("06"));
                QCOMPARE(radio.exchange(readFrame(address), 12).size(), 12);
            }
            const qint64 took = t.elapsed();
            const QString what = QStringLiteral("session %1: %2 ms").arg(session + 1).arg(took);
            if (paced[session])
                QVERIFY2(took >= pacedMs, qPrintable(what));
            else
                QVERIFY2(took < pacedMs / 2, qPrintable(what));
            radio.send("E");
        }
    }
};

QTEST_GUILESS_MAIN(TestSim)
#include "test_sim.moc"
