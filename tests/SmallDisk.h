#pragma once
// A small tmpfs of a test's own (mounting needs root; tests skip without it),
// unmounted again at the end, and filled on demand to see a full disk.

#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

// A small file system of its own, unmounted again at the end.
struct SmallDisk {
    QTemporaryDir dir;
    bool mounted = false;
    QString why;
    explicit SmallDisk(const char *size)
    {
        const QByteArray options = QByteArray("size=") + size;
        if (::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", 0, options.constData()) == 0)
            mounted = true;
        else
            why = QStringLiteral("a tmpfs cannot be mounted here: %1").arg(QString::fromLocal8Bit(strerror(errno)));
    }
    ~SmallDisk()
    {
        if (mounted)
            ::umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH);
    }
    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }
    // Fills the disk with a file of its own until no byte more fits.
    bool fill() const
    {
        const int fd = ::open(QFile::encodeName(path("filler")).constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd < 0)
            return false;
        const QByteArray block(4096, 'f');
        while (::write(fd, block.constData(), size_t(block.size())) > 0) { }
        const bool full = errno == ENOSPC;
        const char one = 'f';
        while (::write(fd, &one, 1) == 1) { }
        ::close(fd);
        return full;
    }
};
