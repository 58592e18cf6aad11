#include "core/link/Ports.h"
#include "core/text/FileReasonText.h"
#include "core/text/Language.h"

#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <QSerialPortInfo>

#include <QCoreApplication>
#include <QDir>
#include <QSysInfo>

#include <algorithm>
#include <climits>
#include <cstring>
#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/sysmacros.h>
#endif
#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace
{

struct Range {
    int first, last;
    const char *prefix;
};
// The cables people use come first, so they sit on the port dialog's buttons.
constexpr Range LinuxPorts[] = { { 1, 8, "/dev/ttyUSB" }, { 9, 12, "/dev/ttyACM" }, { 13, 20, "/dev/ttyS" } };

} // namespace

int PortNumber(const QString &portName)
{
    bool ok = false;
    const int n = portName.mid(3).toInt(&ok);
    return ok && portName.left(3).compare(QLatin1String("COM"), Qt::CaseInsensitive) == 0 ? n : -1;
}

QString PortDevice(const QString &portName)
{
    if (portName.startsWith(QLatin1Char('/')))
        return portName;
#ifdef Q_OS_LINUX
    const int n = PortNumber(portName);
    for (const Range &r : LinuxPorts)
        if (n >= r.first && n <= r.last)
            return QLatin1String(r.prefix) + QString::number(n - r.first);
#endif
    return portName;
}

QString PortAlias(const QString &device)
{
#ifdef Q_OS_LINUX
    for (const Range &r : LinuxPorts) {
        const QString prefix = QLatin1String(r.prefix);
        if (!device.startsWith(prefix))
            continue;
        bool ok = false;
        const int i = device.mid(prefix.size()).toInt(&ok);
        if (ok && i >= 0 && i <= r.last - r.first)
            return QStringLiteral("COM%1").arg(r.first + i);
    }
    return QString();
#else
    return PortNumber(device) > 0 ? device.toUpper() : QString();
#endif
}

QStringList PresentSerialDevices()
{
    QStringList devices;
#ifdef Q_OS_WIN
    // Every port that can be opened now: a port another program holds is left out.
    for (int n = 1; n <= 256; ++n) {
        const QString name = n <= 9 ? QStringLiteral("COM%1").arg(n) : QStringLiteral("\\\\.\\COM%1").arg(n);
        const HANDLE h = ::CreateFileW(reinterpret_cast<const wchar_t *>(name.utf16()), GENERIC_READ | GENERIC_WRITE, 0,
            nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            continue;
        ::CloseHandle(h);
        devices.append(QStringLiteral("COM%1").arg(n));
    }
#else
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        devices.append(info.systemLocation());
#endif
    return devices;
}

QStringList ListSerialPorts(const QStringList &presentDevices)
{
    QList<int> numbers;
    for (const QString &d : presentDevices) {
        const int n = PortNumber(PortAlias(d));
        if (n > 0 && !numbers.contains(n))
            numbers.append(n);
    }
    std::sort(numbers.begin(), numbers.end());
    QStringList out;
    for (int n : numbers)
        out.append(QStringLiteral("COM%1").arg(n));
    return out;
}

bool IsUsbSerialDevice(const QString &device)
{
    const QString real = QFileInfo(device).canonicalFilePath();
    const QString name = QFileInfo(real.isEmpty() ? device : real).fileName();
    if (name.startsWith(QLatin1String("ttyUSB")) || name.startsWith(QLatin1String("ttyACM")))
        return true;
    return QSerialPortInfo(real.isEmpty() ? device : real).hasVendorIdentifier();
}

QString SerialDeviceDescription(const QString &device)
{
    // A symbolic link (/dev/serial/by-id/...) is described by the device it names.
    const QString real = QFileInfo(device).canonicalFilePath();
    const QSerialPortInfo info(real.isEmpty() ? device : real);
    if (info.isNull())
        return QString();
    const QString product = QStringList { info.manufacturer(), info.description() }.join(QLatin1Char(' ')).trimmed();
    if (!info.hasVendorIdentifier())
        return product;
    const QString ids = QStringLiteral("%1:%2")
                            .arg(info.vendorIdentifier(), 4, 16, QLatin1Char('0'))
                            .arg(info.productIdentifier(), 4, 16, QLatin1Char('0'));
    return product.isEmpty() ? ids : QStringLiteral("%1 (%2)").arg(product, ids);
}

QStringList UsbSerialPorts(const QStringList &presentDevices)
{
    QStringList out;
    for (const QString &d : presentDevices)
        if (IsUsbSerialDevice(d)) {
            const QString alias = PortAlias(d);
            out.append(alias.isEmpty() ? d : alias);
        }
    return out;
}

void SettlePort(QString &portName, const QStringList &presentPorts, const QStringList &usbPorts)
{
    if (portName.startsWith(QLatin1Char('/'))) {
        // The virtual radio's terminal of an earlier run is gone; a cable is not.
        if (!QFileInfo::exists(portName) && !usbPorts.isEmpty())
            portName = usbPorts.first();
        return;
    }
    portName = portName.toUpper();
    if (presentPorts.contains(portName) || usbPorts.contains(portName))
        return;
    // A programming cable is a USB adapter far more often than a built-in port.
    if (!usbPorts.isEmpty())
        portName = usbPorts.first();
    else if (!presentPorts.isEmpty())
        portName = presentPorts.first();
}

QString PortDisplayName(const QString &portName)
{
    const QString device = PortDevice(portName);
    return device == portName ? portName : QStringLiteral("%1 (%2)").arg(portName, device);
}

namespace
{

QStringList g_lockFolders;

#ifdef Q_OS_UNIX
QStringList lockFolders()
{
    if (!g_lockFolders.isEmpty())
        return g_lockFolders;
    return { QStringLiteral("/var/lock"), QStringLiteral("/run/lock"), QStringLiteral("/var/spool/locks"),
        QStringLiteral("/var/spool/uucp"), QStringLiteral("/tmp") };
}

bool processLives(qint64 pid)
{
    return pid > 0 && pid <= INT_MAX && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

QString programOf(qint64 pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    return comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll().trimmed()) : QString();
}

// What a lock file says of the program that wrote it.
struct LockInfo {
    qint64 pid = 0;
    QString program; // may be empty
    // Qt's lock files (QSerialPort writes them) hold a line each: the pid,
    // the program's file name, the host name and, since Qt 5.10, the
    // machine and boot ids. Only these name the program exactly.
    bool qtLines = false;
    QByteArray name, host, machineId, bootId; // name: the program as the lock has it
};

// What a lock file's bytes say; no pid when they name none.
LockInfo parseLock(const QByteArray &bytes)
{
    LockInfo info;
    // The binary pid of old uucp programs: four bytes, the highest of them 0
    // for any pid a system hands out, while a text lock holds no NUL. Its
    // first byte may look like a digit, so it is told apart first.
    if (bytes.size() == qsizetype(sizeof(qint32)) && bytes.contains('\0')) {
        qint32 pid = 0;
        std::memcpy(&pid, bytes.constData(), sizeof pid);
        info.pid = pid > 0 ? pid : 0;
        return info;
    }
    qsizetype i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t'))
        ++i;
    if (i >= bytes.size() || bytes[i] < '0' || bytes[i] > '9')
        return info;
    qint64 pid = 0;
    for (; i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9'; ++i) {
        pid = pid * 10 + (bytes[i] - '0');
        if (pid > INT_MAX)
            return info;
    }
    info.pid = pid;
    const QList<QByteArray> lines = bytes.mid(i).split('\n');
    if (lines.size() >= 3 && lines[0].isEmpty() && !lines[1].isEmpty()) {
        info.qtLines = true;
        info.name = lines[1];
        info.program = QString::fromUtf8(info.name);
        info.host = lines.value(2);
        info.machineId = lines.value(3);
        info.bootId = lines.value(4);
        return info;
    }
    // "pid program user" (minicom) and the like: the first word after the pid.
    info.program = QString::fromLocal8Bit(bytes.mid(i).simplified().split(' ').value(0));
    return info;
}

// False when the live process pid is certainly not program: neither the file
// it runs nor its name (the file's name cut to 15 bytes) is that. A process
// whose name this user may not read counts as the program.
bool runsProgram(qint64 pid, const QByteArray &program)
{
    char target[4096];
    const ssize_t n
        = ::readlink(QByteArray("/proc/" + QByteArray::number(pid) + "/exe").constData(), target, sizeof target);
    QByteArray exe = n > 0 ? QByteArray(target, n) : QByteArray();
    if (exe.endsWith(" (deleted)"))
        exe.chop(10); // the program was replaced while it ran
    if (!exe.isEmpty() && exe.mid(exe.lastIndexOf('/') + 1) == program)
        return true;
    QFile commFile(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!commFile.open(QIODevice::ReadOnly))
        return exe.isEmpty();
    QByteArray comm = commFile.readAll();
    if (comm.endsWith('\n'))
        comm.chop(1);
    // The kernel keeps 15 bytes of the name.
    return comm == program.left(15);
}

enum class LockVerdict { Ours, Stale, Held };

// Whether a lock file's program still holds the device. A lock is stale when
// its process is gone, when it was written before the system last started,
// or when its pid now belongs to another program than the one it names (a
// program killed without removing its lock, its pid given to another since).
// A lock that names no program exactly is held while its pid lives: we cannot tell.
LockVerdict judgeLock(const LockInfo &info)
{
    if (info.pid == QCoreApplication::applicationPid())
        return LockVerdict::Ours;
    if (!processLives(info.pid))
        return LockVerdict::Stale;
    if (!info.qtLines)
        return LockVerdict::Held;
    // Pids and boots of another machine (a shared lock folder) say nothing here.
    const QByteArray ourMachine = QSysInfo::machineUniqueId();
    const bool sameMachine = !info.machineId.isEmpty() && !ourMachine.isEmpty()
        ? info.machineId == ourMachine
        : info.host.isEmpty() || info.host == QSysInfo::machineHostName().toUtf8();
    if (!sameMachine)
        return LockVerdict::Held;
    if (!info.bootId.isEmpty() && info.bootId != QSysInfo::bootUniqueId())
        return LockVerdict::Stale;
    return runsProgram(info.pid, info.name) ? LockVerdict::Held : LockVerdict::Stale;
}

// The lock files that may name the device: as it was given and as the device
// it leads to, in each lock folder.
QStringList lockFiles(const QString &device)
{
    QStringList names;
    for (QString name : { device, QFileInfo(device).canonicalFilePath() }) {
        if (name.startsWith(QLatin1String("/dev/")))
            name = name.mid(5);
        name.replace(QLatin1Char('/'), QLatin1Char('_'));
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    QStringList files;
    for (const QString &dir : lockFolders())
        for (const QString &name : names)
            files.append(dir + QLatin1String("/LCK..") + name);
    return files;
}

PortHolder lockFileHolder(const QString &device)
{
    for (const QString &path : lockFiles(device)) {
        QFile lock(path);
        if (!lock.open(QIODevice::ReadOnly))
            continue;
        const LockInfo info = parseLock(lock.read(256));
        if (judgeLock(info) != LockVerdict::Held)
            continue;
        const QString live = programOf(info.pid);
        return { info.pid, live.isEmpty() ? info.program : live };
    }
    return {};
}

#ifdef Q_OS_LINUX
// The index of a pseudo-terminal's slave device (/dev/pts/N), or -1.
int ptyIndex(const QString &device)
{
    const QString real = QFileInfo(device).canonicalFilePath();
    if (!real.startsWith(QLatin1String("/dev/pts/")))
        return -1;
    bool ok = false;
    const int n = real.mid(9).toInt(&ok);
    return ok ? n : -1;
}

// Whether the process holds the master side of pseudo-terminal index.
bool holdsMaster(const QString &procDir, const QStringList &fds, int index)
{
    for (const QString &fd : fds) {
        const QString target = QFile::symLinkTarget(procDir + QLatin1String("/fd/") + fd);
        if (!target.endsWith(QLatin1String("ptmx")))
            continue;
        QFile info(procDir + QLatin1String("/fdinfo/") + fd);
        if (!info.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : info.readAll().split('\n'))
            if (line.startsWith("tty-index:") && line.mid(10).trimmed().toInt() == index)
                return true;
    }
    return false;
}

PortHolder openHolder(const QString &device)
{
    struct stat dev {
    };
    if (::stat(QFile::encodeName(device).constData(), &dev) != 0 || !S_ISCHR(dev.st_mode))
        return {};
    const int pty = ptyIndex(device);
    const qint64 self = QCoreApplication::applicationPid();
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric || pid == self)
            continue;
        const QString dir = proc.filePath(entry);
        const QStringList fds = QDir(dir + QLatin1String("/fd")).entryList(QDir::System | QDir::NoDotAndDotDot);
        for (const QString &fd : fds) {
            struct stat st {
            };
            const QByteArray link = QFile::encodeName(dir + QLatin1String("/fd/") + fd);
            if (::stat(link.constData(), &st) != 0 || !S_ISCHR(st.st_mode) || st.st_rdev != dev.st_rdev)
                continue;
            if (pty >= 0 && holdsMaster(dir, fds, pty))
                break;
            return { pid, programOf(pid) };
        }
    }
    return {};
}
#endif
#endif

} // namespace

void PortsTesting::setLockFolders(const QStringList &folders)
{
    g_lockFolders = folders;
}

void RemoveStalePortLocks(const QString &device)
{
#ifdef Q_OS_UNIX
    for (const QString &path : lockFiles(device)) {
        const QByteArray name = QFile::encodeName(path);
        const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            continue;
        // Qt holds an flock on the lock files it writes while their port is
        // open, and takes one before it removes a stale lock itself: holding
        // it, the lock is judged and removed while nobody else touches it.
        struct stat opened {
        }, named {};
        char bytes[256];
        ssize_t n = -1;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)
            && (n = ::read(fd, bytes, sizeof bytes)) >= 0
            && judgeLock(parseLock(QByteArray(bytes, n))) == LockVerdict::Stale
            && ::lstat(name.constData(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            ::unlink(name.constData());
        ::close(fd);
    }
#else
    Q_UNUSED(device);
#endif
}

PortHolder FindPortHolder(const QString &device)
{
#ifdef Q_OS_UNIX
    if (const PortHolder h = lockFileHolder(device); h.found())
        return h;
#ifdef Q_OS_LINUX
    return openHolder(device);
#endif
#endif
    Q_UNUSED(device);
    return {};
}

bool IsNoSerialPort(const QString &device)
{
#ifdef Q_OS_UNIX
    struct stat st {
    };
    if (::stat(QFile::encodeName(device).constData(), &st) != 0)
        return false; // missing: the port message says so
    if (!S_ISCHR(st.st_mode))
        return true;
#ifdef Q_OS_LINUX
    // The system's class of the device tells without opening it (opening a
    // real port would wiggle its modem lines); pseudo-terminals have none.
    const QString subsystem
        = QFileInfo(QStringLiteral("/sys/dev/char/%1:%2/subsystem").arg(major(st.st_rdev)).arg(minor(st.st_rdev)))
              .canonicalFilePath();
    if (!subsystem.isEmpty())
        return !subsystem.endsWith(QLatin1String("/tty"));
#endif
    // Opened without becoming its controlling terminal and without waiting
    // for a carrier; a device that cannot be opened is left to the real open.
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool terminal = ::isatty(fd);
    ::close(fd);
    return !terminal;
#else
    Q_UNUSED(device);
    return false;
#endif
}

bool LockPortExclusively(qintptr handle)
{
#ifdef Q_OS_UNIX
    if (::flock(int(handle), LOCK_EX | LOCK_NB) == 0)
        return true;
    // A device or file system without flock cannot be shared through it either.
    return errno != EWOULDBLOCK;
#else
    Q_UNUSED(handle);
    return true;
#endif
}

QString PortOpenFailureDetail(
    const LanguageTexts &texts, const QString &device, int serialPortError, const QString &systemText)
{
    if (!QFileInfo::exists(device) || serialPortError == QSerialPort::DeviceNotFoundError)
        return texts.Text("PortMissing", "%1 is not there: is the programming cable plugged in?").arg(device);
#ifdef Q_OS_UNIX
    // Qt reports a device another program holds as a permission error too:
    // ask the system whether this user may use the device at all.
    if (::access(QFile::encodeName(device).constData(), R_OK | W_OK) != 0 && errno == EACCES) {
        struct stat st {
        };
        QString groupName;
        if (::stat(QFile::encodeName(device).constData(), &st) == 0 && (st.st_mode & S_IRGRP) && (st.st_mode & S_IWGRP))
            if (const struct group *g = ::getgrgid(st.st_gid))
                groupName = QString::fromLocal8Bit(g->gr_name);
        // The usual case: the device belongs to a group such as "dialout".
        if (!groupName.isEmpty() && groupName != QLatin1String("root"))
            return texts
                .Text("PortGroupDenied",
                    "%1: permission denied. Members of the group \"%2\" may use it: "
                    "sudo usermod -aG %2 $USER, then log in again.")
                .arg(device, groupName);
        return texts
            .Text("PortOwnerDenied",
                "%1: permission denied. Only its owner may use it; a udev rule can give it to the group \"dialout\".")
            .arg(device);
    }
#endif
    if (serialPortError == QSerialPort::PermissionError || serialPortError == QSerialPort::OpenError) {
        const PortHolder h = FindPortHolder(device);
        if (h.found()) {
            const QString holder = h.program.isEmpty()
                ? texts.Text("PortLockPid", "process %1").arg(h.pid)
                : texts.Text("PortLockProgram", "%1, process %2").arg(h.program).arg(h.pid);
            return texts.Text("PortHeldBy", "%1 is held by another program (%2): close it and try again.")
                .arg(device, holder);
        }
        return texts.Text("PortHeld", "%1 is held by another program: close it and try again.").arg(device);
    }
    if (systemText.isEmpty())
        return texts.Text("PortNotSerial", "%1 cannot be used as a serial port.").arg(device);
    return texts.Text("PortNotSerialWhy", "%1 cannot be used as a serial port (%2).")
        .arg(device, LocalFileReason(systemText, texts));
}
