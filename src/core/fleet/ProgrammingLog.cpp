#include "core/fleet/ProgrammingLog.h"
#include "core/files/SafeFile.h"
#include "core/fleet/SerialNumber.h"
#include "core/image/CsvText.h"
#include "core/link/TransferJob.h"
#include "core/models/Catalogue.h"
#include "core/text/FileReasonText.h"
#include "core/text/Language.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QFile>
#endif

namespace ProgrammingLog
{

QString DefaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
        + QStringLiteral("/programming-log.csv");
}

QStringList Columns()
{
    return { QStringLiteral("Date and time"), QStringLiteral("Port"), QStringLiteral("Model"),
        QStringLiteral("Serial before"), QStringLiteral("Serial after"), QStringLiteral("Data file"),
        QStringLiteral("SHA-256 of the image sent"), QStringLiteral("Result"), QStringLiteral("Backup file") };
}

namespace
{

QString resultOf(const Link::Job &job, bool checked)
{
    switch (job.outcome()) {
    case Link::Job::Done: return QLatin1String(checked ? Result::WrittenAndChecked : Result::Written);
    case Link::Job::Mismatch:
    case Link::Job::CheckFailed: return QLatin1String(Result::CheckFailed);
    case Link::Job::BackupFailed: return QLatin1String(Result::NoBackup);
    case Link::Job::Refused: return QLatin1String(Result::Refused);
    default: break;
    }
    if (job.blocksWritten() > 0)
        return QString::fromLatin1(Result::FailedAtBlock).arg(job.blocksWritten());
    return QLatin1String(Result::NotWritten);
}

QString absoluteName(const QString &dataFile)
{
    return dataFile.isEmpty() ? QString() : QDir::toNativeSeparators(QFileInfo(dataFile).absoluteFilePath());
}

} // namespace

Entry EntryOf(const Link::Job &job, const QString &port, const QString &dataFile, bool checked, const QDateTime &time)
{
    Entry e;
    e.time = time;
    e.port = port;
    if (const TMacType *model = job.radioModel())
        e.model = model->Name;
    e.serialBefore = SerialNumber::OfMemory(job.memoryBefore());
    const QByteArray sent = job.imageSent();
    if (!sent.isEmpty()) {
        e.serialAfter = SerialNumber::OfMemory(sent);
        e.imageSha256 = QString::fromLatin1(QCryptographicHash::hash(sent, QCryptographicHash::Sha256).toHex());
    }
    e.dataFile = absoluteName(dataFile);
    e.result = resultOf(job, checked);
    e.backupFile = QDir::toNativeSeparators(job.backupPath());
    return e;
}

Entry Refusal(const QString &port, const QString &model, const QString &dataFile, const QDateTime &time)
{
    Entry e;
    e.time = time;
    e.port = port;
    e.model = model;
    e.dataFile = absoluteName(dataFile);
    e.result = QLatin1String(Result::Refused);
    return e;
}

QString Line(const Entry &entry)
{
    return CsvLine({ entry.time.toString(Qt::ISODate), entry.port, entry.model, entry.serialBefore, entry.serialAfter,
        entry.dataFile, entry.imageSha256, entry.result, entry.backupFile });
}

namespace
{

#ifdef Q_OS_UNIX

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Where the last whole line of the first size bytes ends: a line that does not
// end in a line break was torn by a crash.
off_t endOfLastLine(int fd, off_t size)
{
    char last = 0;
    if (size == 0 || (::pread(fd, &last, 1, size - 1) == 1 && last == '\n'))
        return size;
    char chunk[512];
    for (off_t end = size; end > 0;) {
        const off_t from = std::max<off_t>(0, end - off_t(sizeof chunk));
        const ssize_t n = ::pread(fd, chunk, size_t(end - from), from);
        if (n <= 0)
            return end;
        if (const char *nl = static_cast<const char *>(::memrchr(chunk, '\n', size_t(n))))
            return from + (nl - chunk) + 1;
        end = from;
    }
    return 0;
}

// Opens the log for appending, locked against other programs appending at
// the same time, with a torn last line cut off. -1 with the reason on failure;
// *fresh tells that the file is empty (it needs its column line).
int openForAppend(const QString &path, bool *fresh, QString *error)
{
    if (!MakeFolders(QFileInfo(path).absolutePath(), error))
        return -1;
    const QString notFile = NotRegularFileReason(path, true);
    if (!notFile.isEmpty()) {
        *error = notFile;
        return -1;
    }
    const int fd = ::open(EncodeFileName(path).constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        *error = systemReason(errno);
        return -1;
    }
    auto failed = [&](const QString &reason) {
        *error = reason;
        ::close(fd);
        return -1;
    };
    struct stat st {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return failed(QLatin1String(FileReason::NotRegular));
    // The size is taken once the lock is held: another program may have appended meanwhile.
    if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &st) != 0)
        return failed(systemReason(errno));
    const off_t whole = endOfLastLine(fd, st.st_size);
    if (whole != st.st_size && ::ftruncate(fd, whole) != 0)
        return failed(systemReason(errno));
    *fresh = whole == 0;
    return fd;
}

// Writes bytes with one call, so a kill leaves all of them or none; a short
// write (a full disk) is taken back.
bool appendWhole(int fd, const QByteArray &bytes, QString *error)
{
    struct stat st {
    };
    if (::fstat(fd, &st) != 0) {
        *error = systemReason(errno);
        return false;
    }
    ssize_t n = 0;
    do
        n = ::write(fd, bytes.constData(), size_t(bytes.size()));
    while (n < 0 && errno == EINTR);
    if (n != bytes.size()) {
        *error = systemReason(n < 0 ? errno : ENOSPC);
        [[maybe_unused]] const int rc = ::ftruncate(fd, st.st_size);
        return false;
    }
    if (::fsync(fd) != 0) {
        *error = systemReason(errno);
        return false;
    }
    return true;
}

bool append(const QString &path, const QString *line, QString *error)
{
    bool fresh = false;
    const int fd = openForAppend(path, &fresh, error);
    if (fd < 0)
        return false;
    QByteArray bytes;
    if (fresh)
        bytes = CsvLine(Columns()).toUtf8();
    if (line)
        bytes += line->toUtf8();
    const bool ok = bytes.isEmpty() || appendWhole(fd, bytes, error);
    if (::close(fd) != 0 && ok) {
        *error = systemReason(errno);
        return false;
    }
    return ok;
}

#else

bool append(const QString &path, const QString *line, QString *error)
{
    if (!MakeFolders(QFileInfo(path).absolutePath(), error))
        return false;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        *error = f.errorString();
        return false;
    }
    QByteArray bytes;
    if (f.size() == 0)
        bytes = CsvLine(Columns()).toUtf8();
    if (line)
        bytes += line->toUtf8();
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        *error = f.errorString();
        return false;
    }
    return true;
}

#endif

} // namespace

bool Append(const QString &path, const Entry &entry, QString *error)
{
    const QString line = Line(entry);
    return append(path, &line, error);
}

QString Failure(const QString &lead, const QString &path, const QString &why, const TLanguage &texts)
{
    return lead + QLatin1Char('\n')
        + texts.Text("FileError", "%1: %2").arg(QDir::toNativeSeparators(path), LocalFileReason(why, texts));
}

bool Check(const QString &path, QString *error)
{
    return append(path, nullptr, error);
}

} // namespace ProgrammingLog
