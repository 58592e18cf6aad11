#include "core/files/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif
#include <algorithm>
#include <cctype>
#include <climits>
#include <ctime>
#include <vector>

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

namespace
{
std::atomic<qint64> g_failAfter { -1 };
std::atomic<int> g_failErrno { 0 };

#ifdef Q_OS_UNIX
// write() until everything is out; a short write on a full disk is an error.
bool writeAll(int fd, const QByteArray &bytes, int *error)
{
    qint64 done = 0;
    const qint64 failAfter = g_failAfter;
    while (done < bytes.size()) {
        qint64 chunk = bytes.size() - done;
        if (failAfter >= 0) {
            if (done >= failAfter) {
                *error = g_failErrno;
                return false;
            }
            chunk = std::min(chunk, failAfter - done);
        }
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(chunk));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *error = errno;
            return false;
        }
        if (n == 0) {
            *error = ENOSPC;
            return false;
        }
        done += n;
    }
    return true;
}

// The names this program gives its temporary files: short, so a target
// name of the system's full length still saves, and its own, so a sweep of
// leftovers never meets a file of the user's.
constexpr char TempPrefix[] = ".tl5960s-save-";
constexpr char KeepPrefix[] = ".tl5960s-keep-";
constexpr char TempSuffix[] = ".tmp";
constexpr int TempRandom = 6; // mkstemps' XXXXXX
// A leftover is only taken for one once no save can still be writing it.
constexpr time_t LeftoverAge = 60;

bool isTempName(const QByteArray &name)
{
    const qsizetype prefix = qsizetype(sizeof TempPrefix) - 1;
    const qsizetype suffix = qsizetype(sizeof TempSuffix) - 1;
    if (name.size() != prefix + TempRandom + suffix || !name.startsWith(TempPrefix) || !name.endsWith(TempSuffix))
        return false;
    for (qsizetype i = prefix; i < prefix + TempRandom; ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

// Removes the temporary files of earlier saves that were killed between
// writing and renaming: this user's regular files of this program's naming,
// over a minute old, that no save holds locked. The safety copies of a save
// in place are never removed: after a cut-off save they hold the old content.
void removeLeftovers(const QByteArray &dir)
{
    DIR *d = ::opendir(dir.constData());
    if (!d)
        return;
    const int dirFd = ::dirfd(d);
    const time_t now = ::time(nullptr);
    while (const dirent *e = ::readdir(d)) {
        const QByteArray name(e->d_name);
        if (!isTempName(name))
            continue;
        const int fd = ::openat(dirFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {
        };
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && now - st.st_mtime > LeftoverAge
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dirFd, name.constData(), 0);
        ::close(fd);
    }
    ::closedir(d);
}

// A new temporary file in dir, locked before anything can see it unlocked
// for long (a sweep also spares files under a minute old). -1 with errno set.
int makeTempFile(const QByteArray &dir, const char *prefix, QByteArray *path)
{
    *path = dir + '/' + prefix + QByteArray(TempRandom, 'X') + TempSuffix;
    const int fd = ::mkstemps(path->data(), int(sizeof TempSuffix) - 1);
    if (fd >= 0)
        ::flock(fd, LOCK_EX | LOCK_NB);
    return fd;
}

bool fsyncFolder(const QByteArray &dir)
{
    const int dirFd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return false;
    const bool ok = ::fsync(dirFd) == 0 || errno == EINVAL;
    ::close(dirFd);
    return ok;
}

// Where a save of path writes: the file a chain of symbolic links ends at,
// also when that file does not exist yet (a dangling link gets its target
// made, not replaced by a file). Empty with errno set on a loop.
QByteArray saveTarget(const QByteArray &path)
{
    QByteArray at = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {
        };
        if (::lstat(at.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            if (char *real = ::realpath(at.constData(), nullptr)) {
                at = real;
                ::free(real);
            }
            return at;
        }
        QByteArray link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(at.constData(), link.data(), size_t(link.size()));
        if (n < 0)
            return QByteArray();
        link.truncate(n);
        if (!link.startsWith('/')) {
            const qsizetype slash = at.lastIndexOf('/');
            link = (slash >= 0 ? at.left(slash + 1) : QByteArray()) + link;
        }
        at = link;
    }
    errno = ELOOP;
    return QByteArray();
}

bool inGroup(gid_t gid)
{
    if (gid == ::getegid())
        return true;
    const int n = ::getgroups(0, nullptr);
    if (n <= 0)
        return false;
    std::vector<gid_t> groups(size_t(n), 0);
    const int got = ::getgroups(n, groups.data());
    return std::find(groups.begin(), groups.begin() + std::max(got, 0), gid) != groups.begin() + std::max(got, 0);
}

// Copies the extended attributes (ACLs among them) of the file at from to fd;
// false when one of them cannot be set there.
bool copyAttributes(const QByteArray &from, int fd)
{
    ssize_t size = ::listxattr(from.constData(), nullptr, 0);
    if (size < 0)
        return errno == ENOTSUP;
    if (size == 0)
        return true;
    QByteArray names(size, '\0');
    size = ::listxattr(from.constData(), names.data(), size_t(names.size()));
    if (size < 0)
        return false;
    names.truncate(size);
    for (const QByteArray &name : names.split('\0')) {
        if (name.isEmpty())
            continue;
        const ssize_t length = ::getxattr(from.constData(), name.constData(), nullptr, 0);
        if (length < 0)
            return false;
        QByteArray attribute(length, '\0');
        const ssize_t got = ::getxattr(from.constData(), name.constData(), attribute.data(), size_t(attribute.size()));
        if (got < 0 || ::fsetxattr(fd, name.constData(), attribute.constData(), size_t(got), 0) != 0)
            return false;
    }
    return true;
}

// Reads a whole small file (the old content kept before a save in place).
bool readAll(int fd, QByteArray *bytes, int *error)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *error = errno;
            return false;
        }
        if (n == 0)
            return true;
        bytes->append(buffer, n);
    }
}

enum class Failure { None, System, NoKeepCopy };

// Writes bytes over the file itself, for a file whose other names, owner or
// group a new file could not keep. Its old content goes first to a safety
// copy beside it, on the disk before the file is touched, and is removed
// once the new content is on the disk.
Failure writeInPlace(const QByteArray &target, const QByteArray &dir, const QByteArray &bytes, int *error)
{
    const int fd = ::open(target.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return Failure::System;
    }
    QByteArray old;
    if (!readAll(fd, &old, error)) {
        ::close(fd);
        return Failure::System;
    }
    QByteArray keep;
    const int keepFd = makeTempFile(dir, KeepPrefix, &keep);
    if (keepFd < 0) {
        *error = errno;
        ::close(fd);
        return errno == EACCES || errno == EPERM ? Failure::NoKeepCopy : Failure::System;
    }
    Failure failure = Failure::None;
    if (!writeAll(keepFd, old, error) || ::fsync(keepFd) != 0 || !fsyncFolder(dir)) {
        if (!*error)
            *error = errno;
        failure = Failure::System;
    }
    ::close(keepFd);
    if (failure == Failure::None) {
        // The old content is safe: now the file itself, from its first byte.
        if (::lseek(fd, 0, SEEK_SET) != 0 || !writeAll(fd, bytes, error) || ::ftruncate(fd, bytes.size()) != 0
            || ::fsync(fd) != 0) {
            if (!*error)
                *error = errno;
            failure = Failure::System;
            // Put the old content back; the safety copy stays if even that fails.
            int ignored = 0;
            if (::lseek(fd, 0, SEEK_SET) == 0 && writeAll(fd, old, &ignored) && ::ftruncate(fd, old.size()) == 0
                && ::fsync(fd) == 0)
                ::unlink(keep.constData());
            ::close(fd);
            return failure;
        }
    }
    ::close(fd);
    ::unlink(keep.constData());
    fsyncFolder(dir);
    return failure;
}
#endif
} // namespace

QString DecodeFileName(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    const auto *b = reinterpret_cast<const uint8_t *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const uint8_t lead = b[i];
        int length = 0;
        char32_t code = 0;
        char32_t least = 0;
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
            least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
            least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
            least = 0x10000;
        }
        bool valid = length > 0 && i + length <= n;
        for (int k = 1; valid && k < length; ++k) {
            valid = (b[i + k] & 0xC0) == 0x80;
            code = (code << 6) | (b[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are no UTF-8.
        if (valid && length > 1 && (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)))
            valid = false;
        if (!valid) {
            out.append(QChar(char16_t(0xDC00 + lead)));
            ++i;
            continue;
        }
        const char32_t one[1] = { code };
        out.append(QString::fromUcs4(one, 1));
        i += length;
    }
    return out;
}

QByteArray EncodeFileName(const QString &name)
{
    QByteArray out;
    out.reserve(name.size());
    qsizetype from = 0; // start of the run of ordinary text not yet encoded
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        const bool afterHigh = i > 0 && QChar::isHighSurrogate(name[i - 1].unicode());
        if (c >= 0xDC80 && c <= 0xDCFF && !afterHigh) {
            out += QStringView(name).mid(from, i - from).toUtf8();
            out += char(c - 0xDC00);
            from = i + 1;
        }
    }
    out += QStringView(name).mid(from).toUtf8();
    return out;
}

QStringList DecodeArguments(int argc, char *argv[])
{
    QStringList out;
    for (int i = 1; i < argc; ++i)
        out.append(DecodeFileName(QByteArray(argv[i])));
    return out;
}

void SafeFileTesting::injectWriteFailure(qint64 afterBytes, int error)
{
    g_failErrno = error;
    g_failAfter = error ? afterBytes : -1;
}

bool SameFile(const QString &a, const QString &b)
{
    struct stat sa {
    }, sb {};
    if (::stat(EncodeFileName(a).constData(), &sa) != 0 || ::stat(EncodeFileName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

QString NotRegularFileReason(const QString &path, bool mayBeMissing)
{
#ifdef Q_OS_UNIX
    struct stat st {
    };
    if (::stat(EncodeFileName(path).constData(), &st) != 0) {
        if (errno == ENOENT && mayBeMissing)
            return QString();
        return SystemReason(errno);
    }
    if (S_ISREG(st.st_mode))
        return QString();
    if (S_ISDIR(st.st_mode))
        return QString::fromLatin1(FileReason::Folder);
    if (S_ISFIFO(st.st_mode))
        return QString::fromLatin1(FileReason::Fifo);
    return QString::fromLatin1(FileReason::Special);
#else
    const QFileInfo info(path);
    if (!info.exists())
        return mayBeMissing ? QString() : QString::fromLatin1(FileReason::Missing);
    return info.isFile() ? QString() : QString::fromLatin1(FileReason::NotRegular);
#endif
}

qint64 FileSizeLimit(FileKind kind)
{
    switch (kind) {
    case FileKind::Data: return DataFileBytes;
    case FileKind::Csv: return qint64(16) << 20;
    case FileKind::Ini: return qint64(1) << 20;
    case FileKind::Log: return qint64(256) << 20;
    }
    return 0;
}

namespace
{
#ifdef Q_OS_UNIX
// Reads fd to its end, or one byte past the limit: that byte alone tells the
// file is too large, without reading a huge file into memory.
bool readLimited(int fd, FileKind kind, QByteArray *bytes, QString *error)
{
    const qint64 limit = FileSizeLimit(kind);
    char buffer[65536];
    for (;;) {
        const qint64 wanted = std::min<qint64>(qint64(sizeof buffer), limit + 1 - bytes->size());
        const ssize_t n = ::read(fd, buffer, size_t(wanted));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *error = SystemReason(errno);
            bytes->clear();
            return false;
        }
        if (n == 0)
            return true;
        bytes->append(buffer, n);
        if (bytes->size() > limit) {
            *error = FileTooLargeReason(kind);
            bytes->clear();
            return false;
        }
    }
}
#endif
} // namespace

QString FileTooLargeReason(FileKind kind)
{
    switch (kind) {
    case FileKind::Data: return QString::fromLatin1(FileReason::TooLargeData).arg(FileSizeLimit(kind));
    case FileKind::Csv: return QString::fromLatin1(FileReason::TooLargeCsv).arg(FileSizeLimit(kind) >> 20);
    case FileKind::Ini: return QString::fromLatin1(FileReason::TooLargeIni).arg(FileSizeLimit(kind) >> 20);
    case FileKind::Log: return QString::fromLatin1(FileReason::TooLargeLog).arg(FileSizeLimit(kind) >> 20);
    }
    return QString();
}

bool ReadRegularFile(const QString &path, FileKind kind, QByteArray *bytes, QString *error, ReadLock lock)
{
    bytes->clear();
#ifdef Q_OS_UNIX
    // O_NONBLOCK: opening a FIFO must not wait for a writer; fstat then refuses it.
    const int fd = ::open(EncodeFileName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = SystemReason(errno);
        return false;
    }
    struct stat st {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int e = errno;
        ::close(fd);
        *error = S_ISDIR(st.st_mode) ? QString::fromLatin1(FileReason::Folder)
            : S_ISFIFO(st.st_mode)   ? QString::fromLatin1(FileReason::Fifo)
            : st.st_mode             ? QString::fromLatin1(FileReason::Special)
                                     : SystemReason(e);
        return false;
    }
    // Too large by its size alone: refused before a byte is read (a file
    // growing while it is read is still caught by the limit on the reading).
    if (st.st_size > FileSizeLimit(kind)) {
        ::close(fd);
        *error = FileTooLargeReason(kind);
        return false;
    }
    if (lock == ReadLock::Shared) {
        int rc = 0;
        while ((rc = ::flock(fd, LOCK_SH)) != 0 && errno == EINTR) { }
        if (rc != 0) {
            *error = SystemReason(errno);
            ::close(fd);
            return false;
        }
    }
    const bool ok = readLimited(fd, kind, bytes, error);
    ::close(fd);
    return ok;
#else
    const QString reason = NotRegularFileReason(path, false);
    if (!reason.isEmpty()) {
        *error = reason;
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return false;
    }
    *bytes = f.read(FileSizeLimit(kind) + 1);
    if (bytes->size() > FileSizeLimit(kind)) {
        *error = FileTooLargeReason(kind);
        bytes->clear();
        return false;
    }
    return true;
#endif
}

bool ReadStandardInput(FileKind kind, QByteArray *bytes, QString *error)
{
    bytes->clear();
#ifdef Q_OS_UNIX
    return readLimited(STDIN_FILENO, kind, bytes, error);
#else
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) {
        *error = in.errorString();
        return false;
    }
    *bytes = in.read(FileSizeLimit(kind) + 1);
    if (bytes->size() > FileSizeLimit(kind)) {
        *error = FileTooLargeReason(kind);
        bytes->clear();
        return false;
    }
    return true;
#endif
}

bool WriteFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
#ifdef Q_OS_UNIX
    QString reason = NotRegularFileReason(path, true);
    if (!reason.isEmpty()) {
        *error = reason;
        return false;
    }
    // Replace what a symbolic link points at, not the link itself.
    const QByteArray target = saveTarget(EncodeFileName(path));
    if (target.isEmpty()) {
        *error = SystemReason(errno);
        return false;
    }
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray dir = slash > 0 ? target.left(slash) : slash == 0 ? QByteArray("/") : QByteArray(".");

    mode_t mode = 0666;
    struct stat st {
    };
    const bool existed = ::stat(target.constData(), &st) == 0;
    bool inPlace = false;
    if (existed) {
        // The rename would replace a file the user protected: the folder's
        // permission is not the file's. Root may write anything, so a file
        // without any write permission counts as protected for root too.
        if (::access(target.constData(), W_OK) != 0 || (st.st_mode & 0222) == 0) {
            *error = QString::fromLatin1(errno == EROFS ? FileReason::ReadOnlyFs : FileReason::ReadOnly);
            return false;
        }
        mode = st.st_mode & 07777;
        // A new file would split a file of several names in two, and could not
        // carry an owner or group the saver may not give: such a file is
        // written where it is.
        const bool mayKeepOwner
            = ::geteuid() == 0 || (st.st_uid == ::geteuid() && (st.st_gid == ::getegid() || inGroup(st.st_gid)));
        inPlace = st.st_nlink > 1 || !mayKeepOwner;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }

    int failure = 0;
    if (!inPlace) {
        removeLeftovers(dir);
        QByteArray temp;
        const int fd = makeTempFile(dir, TempPrefix, &temp);
        if (fd < 0) {
            *error = errno == EACCES ? QString::fromLatin1(FileReason::FolderNotWritable)
                : errno == EROFS     ? QString::fromLatin1(FileReason::ReadOnlyFs)
                                     : SystemReason(errno);
            return false;
        }
        if (writeAll(fd, bytes, &failure) && ::fchmod(fd, mode) != 0)
            failure = errno;
        // The ACLs and other attributes the user set stay with the file; one
        // this file system cannot set on a new file leaves the save to be made in place.
        if (!failure && existed && !copyAttributes(target, fd))
            inPlace = true;
        if (!failure && !inPlace && existed && (st.st_uid != ::geteuid() || st.st_gid != ::getegid())
            && (::fchown(fd, st.st_uid, st.st_gid) != 0 || ::fchmod(fd, mode) != 0))
            inPlace = true;
        if (!failure && !inPlace && ::fsync(fd) != 0)
            failure = errno;
        // Renamed while still open and locked: fsync has reported any write error.
        if (!failure && !inPlace && ::rename(temp.constData(), target.constData()) != 0)
            failure = errno;
        ::close(fd);
        if (failure || inPlace)
            ::unlink(temp.constData());
        if (failure) {
            *error = SystemReason(failure);
            return false;
        }
        if (!inPlace) {
            // The rename itself reaches the disk with the folder.
            fsyncFolder(dir);
            return true;
        }
    }
    switch (writeInPlace(target, dir, bytes, &failure)) {
    case Failure::None: return true;
    case Failure::NoKeepCopy: *error = QString::fromLatin1(FileReason::NoKeepCopy); return false;
    default: *error = SystemReason(failure); return false;
    }
#else
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush() && f.commit())
        return true;
    *error = f.errorString();
    f.cancelWriting();
    return false;
#endif
}

bool PathExists(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat st {
    };
    return ::lstat(EncodeFileName(path).constData(), &st) == 0;
#else
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
#endif
}

bool MakeFolders(const QString &path, QString *error)
{
#ifdef Q_OS_UNIX
    const QByteArray name = EncodeFileName(path);
    // Each level in turn, from the top: one that is there already is fine,
    // as long as it is a folder.
    for (qsizetype at = 1; at <= name.size(); ++at) {
        if (at < name.size() && name[at] != '/')
            continue;
        const QByteArray level = name.left(at);
        if (level.endsWith('/'))
            continue;
        if (::mkdir(level.constData(), 0777) == 0 || errno == EEXIST) {
            struct stat st {
            };
            if (::stat(level.constData(), &st) == 0 && S_ISDIR(st.st_mode))
                continue;
            *error = SystemReason(ENOTDIR);
            return false;
        }
        *error = SystemReason(errno);
        return false;
    }
    return true;
#else
    if (QDir().mkpath(path))
        return true;
    *error = QString::fromLatin1(FileReason::Missing);
    return false;
#endif
}
