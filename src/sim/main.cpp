// tl5960s-sim: a virtual TL-5960s radio on a pseudo-terminal, for trying the
// program and the command-line tool without a radio or a cable.

#include "core/image/DataFile.h"
#include "core/image/Defaults.h"
#include "core/image/ModelBinding.h"
#include "core/link/WaitScale.h"
#include "core/session/DataModule.h"
#include "core/session/Settings.h"
#include "sim/RadioSim.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include "Version.h"
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

const char *Usage = R"(Usage: tl5960s-sim [OPTIONS]

A virtual radio on a pseudo-terminal. Prints the device path on the first
line of its output; point the program or tl5960s-cli at that path.

  --memory FILE.dat   radio memory from a data file
  --band TEXT         new memory for the model owning the band (default "450 - 470MHz")
  --save FILE.dat     write the memory to a data file after each session
  --link PATH         make a symbolic link PATH to the device
  --once              serve one session, then exit
  --sessions N        serve N sessions, then exit
  --pace              keep to the wire time of 2400 baud, 11 bits a byte
  --pace-session N    keep to it in session N of each radio only (counted from 1)
  --log               every frame received and sent on standard error
  --fault NAME[:N]    silent, stray, unknown-model, other-model, no-echo,
                      keeps-talking, no-reply:N, short:N, garbled:N, hangup:N,
                      stray-block:N, altered:N, refuse:N (N = block 1..46)
  --fault-session N   the fault strikes in session N only (counted from 1)
  --needs-end         leave programming mode only on "E": a new "PROGRAM"
                      before it goes unanswered
  --version           the version
  --help              this text

A production line, radio after radio on the one line:
  --radios SPEC,...   the radios in turn; SPEC is FILE.dat (its memory),
                      @SERIAL (a new memory of --band) or FILE.dat@SERIAL;
                      SERIAL (up to 16 printable ASCII characters, padded
                      with blanks) replaces the serial number of the memory
  --gap SECONDS       nothing answers this long between two radios (default 2)
  --leave-after N     a radio leaves after N sessions in a row that wrote
                      nothing and read less than every block (default 3)
  --pull-in-check N   a radio is pulled off the cable when the check after
                      its write asks for block N (1..46), unanswered
  --exit-when-done    exit once the last radio has left
  --save-dir DIR      write each radio's memory to DIR/radio-K.dat after
                      each session (K: its place in the list, from 1)

Faults: stray puts a byte before the program-mode acknowledgement; stray-block:N
one byte before block N's read reply (once); no-echo answers reads with a header
that does not repeat the request; altered:N stores block N with bit 2 of its
fifth byte flipped and acknowledges it all the same; keeps-talking reports an
unknown model and answers the end byte with its identification again; refuse:N
answers block N's write frame with NAK (0x15) and does not store it.

On a line, a radio leaves the cable once a session that read every block ends
after a session that wrote (the program's check), or after --leave-after
sessions that ended before any block (the program probing for it to go).
After the last radio the line stays silent. --fault, --fault-session and
--needs-end apply to each radio; --sessions counts the sessions of them all.

Exit status: 0 done, 2 usage error, 3 memory file unusable, 4 line closed by a fault,
5 pseudo-terminal unavailable.
)";

namespace Exit
{
constexpr int Ok = 0;
constexpr int Usage = 2;
constexpr int File = 3;
constexpr int Hangup = 4;
constexpr int Pty = 5;
} // namespace Exit

// Wire time of one byte: start bit, 8 data bits, 2 stop bits at 2400 baud.
constexpr qint64 ByteNs = Protocol::BitsPerByte * 1000000000LL / Protocol::BaudRate;

volatile std::sig_atomic_t g_stop = 0;

void onSignal(int)
{
    g_stop = 1;
}

void printError(const QString &line)
{
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

QString hexText(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

// One radio of a line: the memory of a file or of --band, and its serial number.
struct RadioSpec {
    QString file; // empty: a new memory of --band
    QByteArray serial; // empty: the memory's own
};

struct Options {
    QString memory;
    QString band;
    QString save;
    QString link;
    int sessions = 0; // 0: until stopped
    bool pace = false;
    int paceSession = 0; // 0: every session
    bool log = false;
    bool needsEnd = false;
    int faultSession = 0; // 0: every session
    SimFault fault;
    QList<RadioSpec> radios; // empty: one radio, never taken off
    qint64 gapMs = 2000;
    int leaveAfter = 3;
    int pullInCheck = 0;
    bool exitWhenDone = false;
    QString saveDir;
    QString lineOption; // the first option given that only a line takes
};

int usageError(const QString &why)
{
    printError(QStringLiteral("tl5960s-sim: %1 (see tl5960s-sim --help)").arg(why));
    return Exit::Usage;
}

// FILE.dat, @SERIAL or FILE.dat@SERIAL; a file name may hold "@" itself,
// so the serial number is what follows the last one.
bool parseRadioSpec(const QString &text, RadioSpec &spec, QString &why)
{
    if (text.isEmpty()) {
        why = QStringLiteral("--radios holds an empty radio (radios are FILE.dat, @SERIAL or FILE.dat@SERIAL, "
                             "separated by commas)");
        return false;
    }
    const qsizetype at = text.lastIndexOf(QLatin1Char('@'));
    spec.file = at < 0 ? text : text.left(at);
    spec.serial.clear();
    if (at < 0)
        return true;
    const QString serial = text.mid(at + 1);
    bool printable = !serial.isEmpty() && serial.size() <= Image::SerialSize;
    for (const QChar c : serial)
        printable = printable && c.unicode() >= 0x20 && c.unicode() <= 0x7E;
    if (!printable) {
        why = QStringLiteral("radio \"%1\": a serial number is 1 to %2 printable ASCII characters")
                  .arg(text)
                  .arg(Image::SerialSize);
        return false;
    }
    spec.serial = serial.toLatin1();
    return true;
}

// Returns -1 when the options are fine, otherwise the exit status.
int parseOptions(const QStringList &args, Options &o)
{
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        auto value = [&](QString &into) {
            if (i + 1 >= args.size())
                return false;
            into = args[++i];
            return true;
        };
        // Options that only a line takes; the first one given is named if there is no line.
        auto lineOnly = [&] {
            if (o.lineOption.isEmpty())
                o.lineOption = a;
        };
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::fputs(Usage, stdout);
            return Exit::Ok;
        } else if (a == QLatin1String("--version")) {
            std::printf("tl5960s-sim %s\n%s", TL5960S_VERSION, TL5960S_LICENCE_NOTICE);
            return Exit::Ok;
        } else if (a == QLatin1String("--memory")) {
            if (!value(o.memory))
                return usageError(QStringLiteral("--memory needs a data file"));
        } else if (a == QLatin1String("--band")) {
            if (!value(o.band))
                return usageError(QStringLiteral("--band needs a band text such as \"450 - 470MHz\""));
        } else if (a == QLatin1String("--save")) {
            if (!value(o.save))
                return usageError(QStringLiteral("--save needs a data file"));
        } else if (a == QLatin1String("--link")) {
            if (!value(o.link))
                return usageError(QStringLiteral("--link needs a path"));
        } else if (a == QLatin1String("--fault")) {
            QString text, why;
            if (!value(text))
                return usageError(QStringLiteral("--fault needs a fault name"));
            if (!SimFault::Parse(text, o.fault, why))
                return usageError(why);
        } else if (a == QLatin1String("--once")) {
            o.sessions = 1;
        } else if (a == QLatin1String("--sessions")) {
            QString text;
            bool ok = false;
            if (!value(text) || (o.sessions = text.toInt(&ok), !ok) || o.sessions < 1)
                return usageError(QStringLiteral("--sessions needs a number of sessions from 1"));
        } else if (a == QLatin1String("--pace")) {
            o.pace = true;
        } else if (a == QLatin1String("--pace-session")) {
            QString text;
            bool ok = false;
            if (!value(text) || (o.paceSession = text.toInt(&ok), !ok) || o.paceSession < 1)
                return usageError(QStringLiteral("--pace-session needs a session number from 1"));
        } else if (a == QLatin1String("--needs-end")) {
            o.needsEnd = true;
        } else if (a == QLatin1String("--fault-session")) {
            QString text;
            bool ok = false;
            if (!value(text) || (o.faultSession = text.toInt(&ok), !ok) || o.faultSession < 1)
                return usageError(QStringLiteral("--fault-session needs a session number from 1"));
        } else if (a == QLatin1String("--log")) {
            o.log = true;
        } else if (a == QLatin1String("--radios")) {
            QString text, why;
            if (!value(text))
                return usageError(QStringLiteral("--radios needs radios such as a.dat,@A0002,b.dat@A0003"));
            o.radios.clear();
            for (const QString &spec : text.split(QLatin1Char(','))) {
                RadioSpec r;
                if (!parseRadioSpec(spec, r, why))
                    return usageError(why);
                o.radios.append(r);
            }
        } else if (a == QLatin1String("--gap")) {
            QString text;
            bool ok = false;
            double seconds = 0;
            // Up to an hour: no line waits longer for the next radio.
            if (!value(text) || (seconds = text.toDouble(&ok), !ok) || !(seconds >= 0 && seconds <= 3600))
                return usageError(QStringLiteral("--gap needs a time in seconds from 0 to 3600, such as 2 or 0.5"));
            o.gapMs = qRound64(seconds * 1000);
            lineOnly();
        } else if (a == QLatin1String("--leave-after")) {
            QString text;
            bool ok = false;
            if (!value(text) || (o.leaveAfter = text.toInt(&ok), !ok) || o.leaveAfter < 1)
                return usageError(QStringLiteral("--leave-after needs a number of sessions from 1"));
            lineOnly();
        } else if (a == QLatin1String("--pull-in-check")) {
            QString text;
            bool ok = false;
            if (!value(text) || (o.pullInCheck = text.toInt(&ok), !ok) || o.pullInCheck < 1
                || o.pullInCheck > Link::BlockCount)
                return usageError(QStringLiteral("--pull-in-check needs a block number from 1 to 46"));
            lineOnly();
        } else if (a == QLatin1String("--exit-when-done")) {
            o.exitWhenDone = true;
            lineOnly();
        } else if (a == QLatin1String("--save-dir")) {
            if (!value(o.saveDir))
                return usageError(QStringLiteral("--save-dir needs a folder"));
            lineOnly();
        } else {
            return usageError(QStringLiteral("unknown option \"%1\"").arg(a));
        }
    }
    if (!o.memory.isEmpty() && !o.band.isEmpty())
        return usageError(QStringLiteral("--memory and --band exclude each other"));
    if (o.radios.isEmpty() && !o.lineOption.isEmpty())
        return usageError(QStringLiteral("%1 needs --radios").arg(o.lineOption));
    if (!o.radios.isEmpty() && !o.memory.isEmpty())
        return usageError(
            QStringLiteral("--memory and --radios exclude each other: name each radio's file in --radios"));
    if (!o.radios.isEmpty() && !o.save.isEmpty())
        return usageError(QStringLiteral("--save and --radios exclude each other: --save-dir saves each radio"));
    return -1;
}

// Fills the working state with the radio's memory (a data file's, or a new
// one of the band) and identity; -1 when done.
int loadMemory(ImageModule &dm, const QString &file, const QString &bandText)
{
    if (!file.isEmpty()) {
        const FileResult r = ReadDataFile(dm.Image, file);
        if (!r.ok()) {
            printError(QStringLiteral("tl5960s-sim: cannot use %1").arg(DescribeFileResult(r, file, dm.Texts)));
            return Exit::File;
        }
        // A radio holds its bytes as they are: take them unsanitised from the file.
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            printError(QStringLiteral("tl5960s-sim: cannot use %1: %2").arg(file, f.errorString()));
            return Exit::File;
        }
        const QByteArray bytes = f.read(DataFile::Size);
        if (bytes.size() < DataFile::Size) {
            printError(QStringLiteral("tl5960s-sim: cannot use %1: file too short").arg(file));
            return Exit::File;
        }
        std::memcpy(dm.Image.Bytes.data() + Image::RadioOffset, bytes.constData() + Image::RadioOffset,
            Image::Size - Image::RadioOffset);
        return -1;
    }
    const QString band = bandText.isEmpty() ? QStringLiteral("450 - 470MHz") : bandText;
    switch (BindBandText(dm.Image, band)) {
    case BandTextBinding::UnknownBand: return usageError(QStringLiteral("unknown band \"%1\"").arg(band));
    case BandTextBinding::NoModel: return usageError(QStringLiteral("no model is made for the band \"%1\"").arg(band));
    case BandTextBinding::Bound: break;
    }
    LoadDefaults(dm.Image);
    return -1;
}

bool saveMemory(ImageModule &dm, RadioSim &radio, const QString &path)
{
    std::memcpy(dm.Image.Bytes.data() + Image::RadioOffset, radio.Memory().data(), Link::MemorySize);
    // The file header follows the band the memory now holds; a band no model
    // owns keeps the radio's own model in the header.
    BindModel(dm.Image, dm.Image.Bytes[Image::BandCode], true);
    const FileResult r = WriteDataFile(dm.Image, path);
    if (!r.ok()) {
        printError(QStringLiteral("tl5960s-sim: cannot save %1").arg(DescribeFileResult(r, path, dm.Texts)));
        return false;
    }
    radio.MarkSaved();
    return true;
}

// One radio: its own working state (its identity, and the bytes around its
// memory that a save writes) and its side of the link.
struct Radio {
    std::unique_ptr<ImageModule> dm;
    std::unique_ptr<RadioSim> sim;
    QString save; // where its memory goes after each session; empty: nowhere
};

// Makes a radio from a data file or a new memory of --band, with serial as
// its serial number when given; -1 when done, otherwise the exit status.
int makeRadio(const QString &file, const QByteArray &serial, const Options &o, Radio &radio)
{
    radio.dm = std::make_unique<ImageModule>(Settings::ProgramFolder(QCoreApplication::applicationDirPath()));
    ImageModule &dm = *radio.dm;
    dm.Texts.LoadTexts(dm.Session.AppFolder, QStringLiteral("English"));
    dm.Image = dm.StartImage();
    if (const int rc = loadMemory(dm, file, o.band); rc >= 0)
        return rc;

    // The radio's identity is its own: the model and band it was bound to at start.
    radio.sim = MakeRadioSim(dm, dm.Image, o.fault, serial);
    radio.sim->SetNeedsEnd(o.needsEnd);
    radio.sim->SetFaultSession(o.faultSession);
    return -1;
}

// The radios in the order they come to the cable: the one radio, or a line's.
int makeRadios(const Options &o, std::vector<Radio> &radios)
{
    if (o.radios.isEmpty()) {
        radios.resize(1);
        radios[0].save = o.save;
        return makeRadio(o.memory, QByteArray(), o, radios[0]);
    }
    if (!o.saveDir.isEmpty() && !QDir().mkpath(o.saveDir)) {
        printError(QStringLiteral("tl5960s-sim: cannot make the folder %1").arg(o.saveDir));
        return Exit::File;
    }
    radios.resize(size_t(o.radios.size()));
    for (int k = 0; k < o.radios.size(); ++k) {
        if (const int rc = makeRadio(o.radios[k].file, o.radios[k].serial, o, radios[size_t(k)]); rc >= 0)
            return rc;
        if (!o.saveDir.isEmpty())
            radios[size_t(k)].save = QDir(o.saveDir).filePath(QStringLiteral("radio-%1.dat").arg(k + 1));
    }
    return -1;
}

// The master side of a pseudo-terminal, its slave held open so the line
// survives programs that open and close the device between sessions.
struct Pty {
    int master = -1;
    int slave = -1;
    QByteArray path;

    bool open()
    {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            return false;
        const char *name = ptsname(master);
        if (!name)
            return false;
        path = name;
        slave = ::open(name, O_RDWR | O_NOCTTY);
        if (slave < 0)
            return false;
        termios t {};
        if (tcgetattr(slave, &t) != 0)
            return false;
        cfmakeraw(&t);
        cfsetispeed(&t, B2400);
        cfsetospeed(&t, B2400);
        t.c_cflag |= CSTOPB | CLOCAL | CREAD;
        if (tcsetattr(slave, TCSANOW, &t) != 0)
            return false;
        return true;
    }

    void close()
    {
        if (slave >= 0)
            ::close(slave);
        if (master >= 0)
            ::close(master);
        slave = master = -1;
    }
};

// Keeps both directions to the wire's pace when asked: a byte is taken in
// only once it could have crossed the line, and sent one byte time apart.
class Wire
{
public:
    Wire(int fd, bool pace)
        : m_fd(fd)
        , m_pace(pace)
    {
        m_clock.start();
    }

    qint64 nowNs() const { return m_clock.nsecsElapsed(); }

    // Waits until the byte just read has crossed the line; gives its arrival in ms.
    qint64 arrive()
    {
        if (m_pace) {
            m_readNs = std::max(nowNs(), m_readNs) + ByteNs;
            sleepUntil(m_readNs);
        }
        return nowNs() / 1000000;
    }

    void setPace(bool on) { m_pace = on; }

    bool send(const QByteArray &bytes)
    {
        if (!m_pace)
            return writeAll(bytes.constData(), bytes.size());
        for (char c : bytes) {
            m_sendNs = std::max(nowNs(), m_sendNs) + ByteNs;
            sleepUntil(m_sendNs);
            if (!writeAll(&c, 1))
                return false;
        }
        return true;
    }

private:
    void sleepUntil(qint64 ns) const
    {
        const qint64 wait = ns - nowNs();
        if (wait > 0)
            std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
    }

    bool writeAll(const char *data, qint64 size)
    {
        while (size > 0) {
            const ssize_t n = ::write(m_fd, data, size_t(size));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            data += n;
            size -= n;
        }
        return true;
    }

    int m_fd;
    bool m_pace;
    QElapsedTimer m_clock;
    qint64 m_readNs = 0;
    qint64 m_sendNs = 0;
};

void logLine(const char *direction, const QString &text)
{
    printError(QStringLiteral("%1 %2 %3")
                   .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")), QLatin1String(direction), text));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    Options o;
    if (const int rc = parseOptions(app.arguments(), o); rc >= 0)
        return rc;
    std::vector<Radio> radios;
    if (const int rc = makeRadios(o, radios); rc >= 0)
        return rc;

    Pty pty;
    if (!pty.open()) {
        printError(
            QStringLiteral("tl5960s-sim: no pseudo-terminal: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        return Exit::Pty;
    }
    if (!o.link.isEmpty()) {
        const QFileInfo existing(o.link);
        if (existing.isSymLink())
            QFile::remove(o.link);
        if (::symlink(pty.path.constData(), QFile::encodeName(o.link).constData()) != 0) {
            printError(QStringLiteral("tl5960s-sim: cannot link %1: %2")
                           .arg(o.link, QString::fromLocal8Bit(std::strerror(errno))));
            pty.close();
            return Exit::Pty;
        }
    }
    std::printf("%s\n", pty.path.constData());
    std::fflush(stdout);

    struct sigaction sa {
    };
    sa.sa_handler = onSignal;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);

    Wire wire(pty.master, o.pace);
    // A line takes its radios off the cable; the one radio stays.
    const bool line = !o.radios.isEmpty();
    const int count = int(radios.size());
    int current = 0; // the radio on the cable, or -1 between radios and after the last
    int next = 1; // the radio that comes after the gap
    qint64 attachNs = 0; // when it comes
    LeaveRule rule(o.leaveAfter, o.pullInCheck);
    if (line && o.log)
        logLine("  ", QStringLiteral("radio 1 attached"));
    int status = Exit::Ok;
    bool done = false;
    while (!done && !g_stop) {
        int waitMs = 200;
        if (current < 0 && next < count) {
            const qint64 leftNs = attachNs - wire.nowNs();
            if (leftNs <= 0) {
                current = next++;
                rule = LeaveRule(o.leaveAfter, o.pullInCheck);
                if (o.log)
                    logLine("  ", QStringLiteral("radio %1 attached").arg(current + 1));
                continue;
            }
            waitMs = int(std::min<qint64>(waitMs, (leftNs + 999999) / 1000000));
        }
        pollfd p { pty.master, POLLIN, 0 };
        const int ready = ::poll(&p, 1, waitMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0 || !(p.revents & POLLIN))
            continue;
        if (current < 0) {
            // No radio on the cable: what the program sends is lost.
            char lost[64];
            const ssize_t n = ::read(pty.master, lost, sizeof lost);
            if (n > 0 && o.log)
                logLine("<-", hexText(QByteArray(lost, int(n))) + QStringLiteral(" (no radio)"));
            continue;
        }
        // One byte at a time, so pacing and frame timing see each byte arrive.
        uint8_t byte = 0;
        const ssize_t n = ::read(pty.master, &byte, 1);
        if (n <= 0)
            continue;
        Radio &radio = radios[size_t(current)];
        // Paced from just after that session's "PROGRAM" to the next one's.
        if (o.paceSession > 0)
            wire.setPace(radio.sim->Sessions() == o.paceSession);
        bool leaves = false;
        for (const SimEvent &e : radio.sim->Feed(byte, wire.arrive())) {
            leaves = (line && rule.Take(e)) || leaves;
            if (rule.pulled())
                break; // off the cable before it could answer
            switch (e.kind) {
            case SimEvent::Received:
                if (o.log)
                    logLine("<-", hexText(e.bytes));
                break;
            case SimEvent::Dropped:
                if (o.log)
                    logLine("<-", hexText(e.bytes) + QStringLiteral(" (ignored)"));
                break;
            case SimEvent::Sent:
                if (o.log)
                    logLine("->", hexText(e.bytes));
                wire.send(e.bytes);
                break;
            case SimEvent::PasswordSet:
                if (o.log)
                    logLine("  ", QStringLiteral("new password \"%1\"").arg(e.note));
                break;
            case SimEvent::SessionEnd:
                if (o.log)
                    logLine("  ", QStringLiteral("session ended"));
                if (!radio.save.isEmpty() && !saveMemory(*radio.dm, *radio.sim, radio.save))
                    status = Exit::File;
                if (o.sessions > 0 && --o.sessions == 0)
                    done = true;
                break;
            case SimEvent::Hangup:
                if (o.log)
                    logLine("  ", e.note);
                pty.close();
                if (!o.link.isEmpty())
                    QFile::remove(o.link);
                return Exit::Hangup;
            }
        }
        if (leaves) {
            if (o.log)
                logLine("  ", QStringLiteral("radio %1 left").arg(current + 1));
            current = -1;
            attachNs = wire.nowNs() + Link::scaledWait(int(o.gapMs)) * qint64(1000000);
            if (next >= count && o.exitWhenDone)
                done = true;
        }
    }
    // Blocks taken in a session that never ended are kept, as a radio keeps them.
    if (g_stop && current >= 0) {
        Radio &radio = radios[size_t(current)];
        if (radio.sim->Dirty() && !radio.save.isEmpty() && !saveMemory(*radio.dm, *radio.sim, radio.save))
            status = Exit::File;
    }
    pty.close();
    if (!o.link.isEmpty())
        QFile::remove(o.link);
    return status;
}
