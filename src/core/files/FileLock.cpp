#include "core/files/FileLock.h"
#include "core/files/SafeFile.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QThread>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace
{
// Files this process holds, by device and inode: a save inside a held span
// must not wait for its own program (flock locks belong to one open file).
QMutex g_heldMutex;
QHash<QPair<quint64, quint64>, int> g_held;

#ifdef Q_OS_UNIX
// The program and process that hold a lock on the file, from the kernel's list.
QString holderOf(const struct stat &st)
{
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return QString::fromLatin1(FileReason::InUseUnknown);
    const QByteArray wanted = QByteArray::number(major(st.st_dev), 16).rightJustified(2, '0') + ':'
        + QByteArray::number(minor(st.st_dev), 16).rightJustified(2, '0') + ':'
        + QByteArray::number(quint64(st.st_ino));
    // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"; waiting locks have "->" after the number.
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() < 6 || f.value(1) == "->" || f[5] != wanted)
            continue;
        const QByteArray pid = f[4];
        QFile comm(QStringLiteral("/proc/%1/comm").arg(QString::fromLatin1(pid)));
        const QString name
            = comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll().trimmed()) : QStringLiteral("?");
        return QString::fromLatin1(FileReason::InUse).arg(name, QString::fromLatin1(pid));
    }
    return QString::fromLatin1(FileReason::InUseUnknown);
}
#endif
} // namespace

bool FileLock::lock(const QString &path, QString *error, int waitMs)
{
    unlock();
#ifdef Q_OS_UNIX
    const QByteArray name = EncodeFileName(path);
    QDeadlineTimer deadline(waitMs);
    for (;;) {
        // O_NONBLOCK: a FIFO under the name must not hang the lock; the
        // readers refuse it afterwards.
        const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT)
                return true; // a new file: there is nothing another writer could lose
            *error = SystemReason(errno);
            return false;
        }
        struct stat st {
        };
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return true; // not a file to hold: the reader or writer says why
        }
        const QPair<quint64, quint64> key(quint64(st.st_dev), quint64(st.st_ino));
        {
            QMutexLocker guard(&g_heldMutex);
            if (g_held.contains(key)) {
                ::close(fd);
                return true;
            }
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int e = errno;
            if (e != EWOULDBLOCK && e != EINTR) {
                ::close(fd);
                return true; // a file system without locks: as before, unheld
            }
            if (deadline.hasExpired()) {
                *error = holderOf(st);
                ::close(fd);
                return false;
            }
            ::close(fd);
            QThread::msleep(20);
            continue;
        }
        // The holder may have replaced the file while this one waited: the
        // name now leads to its new file, which is the one to hold.
        struct stat now {
        };
        if (::stat(name.constData(), &now) != 0 || now.st_dev != st.st_dev || now.st_ino != st.st_ino) {
            ::close(fd);
            continue;
        }
        m_fd = fd;
        m_device = key.first;
        m_inode = key.second;
        QMutexLocker guard(&g_heldMutex);
        ++g_held[key];
        return true;
    }
#else
    Q_UNUSED(path);
    Q_UNUSED(error);
    Q_UNUSED(waitMs);
    return true;
#endif
}

void FileLock::unlock()
{
#ifdef Q_OS_UNIX
    if (m_fd < 0)
        return;
    {
        QMutexLocker guard(&g_heldMutex);
        const QPair<quint64, quint64> key(m_device, m_inode);
        if (--g_held[key] <= 0)
            g_held.remove(key);
    }
    ::close(m_fd); // closing the last descriptor of the open file ends the lock
    m_fd = -1;
#endif
}
