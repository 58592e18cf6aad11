// Ports another program holds: lock files of every format naming a live
// process, a program that has the device open, an exclusive lock; stale lock
// files taken over; and a device that hangs up in the middle of a transfer.

#include "CoreFixture.h"
#include "core/link/LinkMachine.h"
#include "core/link/LinkSession.h"
#include "core/link/Ports.h"

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace
{

// A pseudo-terminal whose master side the test holds; its slave is the port.
struct Pty {
    int master = -1;
    QString slave;
    Pty()
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0
            && ::fcntl(master, F_SETFL, O_NONBLOCK) == 0)
            slave = QString::fromLocal8Bit(::ptsname(master));
    }
    ~Pty()
    {
        if (master >= 0)
            ::close(master);
    }
};

// Another program that runs until it is ended, with the device as its input when given.
struct OtherProgram {
    QProcess process;
    explicit OtherProgram(const QString &input = QString(), const QString &program = QStringLiteral("sleep"))
    {
        if (!input.isEmpty())
            process.setStandardInputFile(input);
        process.start(program, { QStringLiteral("60") });
        process.waitForStarted(5000);
    }
    ~OtherProgram() { end(); }
    void end()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    qint64 pid() const { return process.processId(); }
};

// A session on a read transfer, as the read dialog has one.
struct Transfer {
    BoundModule dm;
    RecordingPrompter prompter;
    Link::ReadMachine machine { dm.Image, dm.Texts };
    Link::Session session { machine, prompter, dm.Texts };
};

} // namespace

class TestPorts : public QObject
{
    Q_OBJECT

    QTemporaryDir m_locks;
    QTemporaryDir m_programs;

private slots:
    void initTestCase() { PortsTesting::setLockFolders({ m_locks.path() }); }

    // A lock file a killed program left names that program: once its pid is
    // another program's, or the system has started again since, it holds nothing.
    void staleLockFiles_data()
    {
        QTest::addColumn<QString>("program"); // runs with the lock's pid: "sleep", or "long" for a longer name
        QTest::addColumn<QByteArray>("layout"); // PID, HOST, MACHINE and BOOT stand for this system's
        QTest::addColumn<bool>("held");
        QTest::newRow("this program's lock, its pid now another program's")
            << "sleep" << QByteArray("PID\ntl5960s\nHOST\nMACHINE\nBOOT\n") << false;
        QTest::newRow("the lock names the program that has the pid")
            << "sleep" << QByteArray("PID\nsleep\nHOST\nMACHINE\nBOOT\n") << true;
        QTest::newRow("written before the system last started")
            << "sleep" << QByteArray("PID\nsleep\nHOST\nMACHINE\n0b7c54c2-5a1e-4f0e-9d3b-7d2f6c1a9e40\n") << false;
        QTest::newRow("an older Qt's lock: pid, program and host")
            << "sleep" << QByteArray("PID\ntl5960s\nHOST\n") << false;
        QTest::newRow("another machine's lock cannot be judged here")
            << "sleep" << QByteArray("PID\ntl5960s\nother-host\n0123456789abcdef0123456789abcdef\nBOOT\n") << true;
        QTest::newRow("a pid alone names no program") << "sleep" << QByteArray("PID\n") << true;
        QTest::newRow("a name longer than the kernel keeps")
            << "long" << QByteArray("PID\na-long-sleeping-program\nHOST\nMACHINE\nBOOT\n") << true;
    }
    void staleLockFiles()
    {
        QFETCH(QString, program);
        QFETCH(QByteArray, layout);
        QFETCH(bool, held);
        QString path = QStandardPaths::findExecutable(QStringLiteral("sleep"));
        QVERIFY(!path.isEmpty());
        if (program == QLatin1String("long")) {
            // A copy, not a link: the kernel names a process after the file it runs.
            const QString copy = m_programs.filePath(QStringLiteral("a-long-sleeping-program"));
            QVERIFY(QFile::exists(copy) || QFile::copy(path, copy));
            path = copy;
        }
        Pty pty;
        QVERIFY(!pty.slave.isEmpty());
        OtherProgram other(QString(), path);
        QVERIFY(other.pid() > 0);
        const QByteArray lock = QByteArray(layout)
                                    .replace("PID", QByteArray::number(other.pid()))
                                    .replace("HOST", QSysInfo::machineHostName().toUtf8())
                                    .replace("MACHINE", QSysInfo::machineUniqueId())
                                    .replace("BOOT", QSysInfo::bootUniqueId());
        const QString lockPath = m_locks.filePath(QStringLiteral("LCK..") + pty.slave.mid(5).replace('/', '_'));
        QFile f(lockPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(lock);
        f.close();

        QCOMPARE(FindPortHolder(pty.slave).found(), held);
        {
            Transfer t;
            QCOMPARE(t.session.open(pty.slave), !held);
        }
        if (held) {
            QFile kept(lockPath);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), lock);
        } else {
            QVERIFY(!QFile::exists(lockPath)); // taken over: the stale lock is gone
        }
        QFile::remove(lockPath);
    }

    // Qt's own lock handling deleted some of these as stale while their program ran.
    void lockFileOfALiveProgram_data()
    {
        QTest::addColumn<QByteArray>("layout"); // PID stands for the pid; "binary" for a native int
        QTest::addColumn<int>("width"); // of the pid, padded on the left with spaces
        QTest::newRow("classic, padded, newline") << QByteArray("PID\n") << 10;
        QTest::newRow("bare") << QByteArray("PID") << 0;
        QTest::newRow("newline") << QByteArray("PID\n") << 0;
        QTest::newRow("with program and host") << QByteArray("PID\nsleep\nhost\n") << 0;
        QTest::newRow("minicom") << QByteArray("PID minicom root\n") << 10;
        QTest::newRow("binary") << QByteArray("binary") << 0;
    }
    void lockFileOfALiveProgram()
    {
        QFETCH(QByteArray, layout);
        QFETCH(int, width);
        Pty pty;
        QVERIFY(!pty.slave.isEmpty());
        OtherProgram other;
        QVERIFY(other.pid() > 0);
        QByteArray lock;
        if (layout == "binary") {
            const qint32 pid = qint32(other.pid());
            lock = QByteArray(reinterpret_cast<const char *>(&pid), sizeof pid);
        } else {
            lock = QByteArray(layout).replace("PID", QByteArray::number(other.pid()).rightJustified(width, ' '));
        }
        const QString lockPath = m_locks.filePath(QStringLiteral("LCK..") + pty.slave.mid(5).replace('/', '_'));
        QFile f(lockPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(lock);
        f.close();

        {
            Transfer t;
            QVERIFY(!t.session.open(pty.slave));
            QCOMPARE(t.prompter.texts.size(), 1);
            const QString expected
                = QStringLiteral("%1 is held by another program (sleep, process %2)").arg(pty.slave).arg(other.pid());
            QVERIFY2(t.prompter.texts[0].contains(expected), qPrintable(t.prompter.texts[0]));
        }
        QFile kept(lockPath);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), lock); // the holder's lock stays as it was

        // Once its program has ended, the lock is stale and the port opens.
        other.end();
        Transfer t;
        QVERIFY(t.session.open(pty.slave));
        QVERIFY(t.prompter.texts.isEmpty());
        QFile::remove(lockPath);
    }

    // Without a lock file: root shares a device another program has open.
    void programWithTheDeviceOpen()
    {
        Pty pty;
        OtherProgram other(pty.slave);
        QVERIFY(other.pid() > 0);
        const PortHolder holder = FindPortHolder(pty.slave);
        QCOMPARE(holder.pid, other.pid());
        QCOMPARE(holder.program, QStringLiteral("sleep"));
        Transfer t;
        QVERIFY(!t.session.open(pty.slave));
        QVERIFY2(
            t.prompter.texts.value(0).contains(
                QStringLiteral("%1 is held by another program (sleep, process %2)").arg(pty.slave).arg(other.pid())),
            qPrintable(t.prompter.texts.value(0)));
        other.end();
        QVERIFY(!FindPortHolder(pty.slave).found());
    }

    // The program at the far end of a pseudo-terminal holds its slave open too: it is the line, not a holder.
    void farEndOfAPseudoTerminal()
    {
        // socat's way: a program with both sides open.
        QProcess far;
        far.start(QStringLiteral("python3"),
            { QStringLiteral("-c"),
                QStringLiteral("import os,pty,sys,time\nm,s=pty.openpty()\nprint(os.ttyname(s),flush=True)\n"
                               "time.sleep(60)") });
        if (!far.waitForStarted(5000))
            QSKIP("no python3 to play the far end");
        QVERIFY(far.waitForReadyRead(5000));
        const QString slave = QString::fromLocal8Bit(far.readLine()).trimmed();
        QVERIFY(slave.startsWith(QStringLiteral("/dev/pts/")));
        QVERIFY(!FindPortHolder(slave).found());
        Transfer t;
        QVERIFY(t.session.open(slave));
        far.kill();
        far.waitForFinished(5000);
    }

    // An exclusive flock keeps a second program (or window) out even where root ignores exclusive mode.
    void exclusiveLock()
    {
        Pty pty;
        const QByteArray device = QFile::encodeName(pty.slave);
        const int other = ::open(device.constData(), O_RDWR | O_NOCTTY);
        QVERIFY(other >= 0);
        QCOMPARE(::flock(other, LOCK_EX | LOCK_NB), 0);
        {
            Transfer t;
            QVERIFY(!t.session.open(pty.slave));
            QVERIFY2(t.prompter.texts.value(0).contains(QStringLiteral("is held by another program")),
                qPrintable(t.prompter.texts.value(0)));
        }
        ::close(other);

        Transfer t;
        QVERIFY(t.session.open(pty.slave));
        // An exclusive terminal does not even open again, except for root,
        // which the lock keeps out all the same.
        const int second = ::open(device.constData(), O_RDWR | O_NOCTTY);
        if (second < 0) {
            QCOMPARE(errno, EBUSY);
            QVERIFY(::geteuid() != 0);
        } else {
            QCOMPARE(::flock(second, LOCK_EX | LOCK_NB), -1);
            QCOMPARE(errno, EWOULDBLOCK);
            ::close(second);
        }
    }

    // A device that hangs up (a pulled cable) reads no bytes: the transfer ends at once.
    void hangUpEndsTheTransfer()
    {
        Pty pty;
        Transfer t;
        QVERIFY(t.session.open(pty.slave));
        QSignalSpy finished(&t.session, &Link::Session::finished);
        t.session.ok();
        // Wait until the request is on the wire: the machine now waits for the radio.
        QByteArray wire;
        QVERIFY(QTest::qWaitFor(
            [&] {
                char buffer[64];
                const ssize_t n = ::read(pty.master, buffer, sizeof buffer);
                if (n > 0)
                    wire.append(buffer, n);
                return wire.contains("PROGRAM");
            },
            5000));
        const int fd = ::open(QFile::encodeName(pty.slave).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd < 0 && errno == EBUSY && ::geteuid() != 0)
            QSKIP("the port is open exclusively: only root opens it a second time to hang it up");
        QVERIFY(fd >= 0);
        const int hungUp = ::ioctl(fd, TIOCVHANGUP);
        ::close(fd);
        if (hungUp != 0)
            QSKIP("hanging up a terminal needs root");
        // What Qt makes of an empty read depends on errno left over from
        // earlier calls (this test's own EAGAIN would pass for a lost device).
        errno = 0;
        // The first empty read ends it: Qt would report the same empty read again
        // and again, until some timer happened to end the transfer.
        for (int i = 0; i < 20 && finished.isEmpty(); ++i)
            QCoreApplication::processEvents();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toBool(), false);
        QCOMPARE(t.prompter.texts, QStringList { t.dm.Texts.ComError });
        QVERIFY(!t.session.isOpen());
    }
};

QTEST_GUILESS_MAIN(TestPorts)
#include "test_ports.moc"
