#include "core/fleet/ProgrammingLog.h"
#include "core/files/SafeFile.h"
#include "core/fleet/SerialNumber.h"
#include "core/image/CsvText.h"
#include "core/link/TransferJob.h"
#include "core/models/Catalogue.h"
#include "core/text/FileReasonText.h"
#include "core/text/Language.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <functional>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/falloc.h>
#endif
#else
#include <QFile>
#include <QStorageInfo>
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
        QStringLiteral("SHA-256 of the kept copy"), QStringLiteral("Result"), QStringLiteral("Reason"),
        QStringLiteral("Backup file"), QStringLiteral("Kept copy") };
}

QStringList EarlierColumns()
{
    return { QStringLiteral("Date and time"), QStringLiteral("Port"), QStringLiteral("Model"),
        QStringLiteral("Serial before"), QStringLiteral("Serial after"), QStringLiteral("Data file"),
        QStringLiteral("SHA-256 of the image sent"), QStringLiteral("Result"), QStringLiteral("Backup file") };
}

QString DataFileText(const QString &path, bool unsaved)
{
    if (path.isEmpty())
        return QStringLiteral("untitled (unsaved)");
    const QString name = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    return unsaved ? name + QStringLiteral(" (unsaved changes)") : name;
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
    // Stopped while reading the radio back: all of it was written.
    case Link::Job::Unchecked: return QLatin1String(Result::Written);
    default: break;
    }
    if (job.blocksWritten() > 0)
        return QString::fromLatin1(Result::FailedAtBlock).arg(job.blocksWritten());
    return QLatin1String(Result::NotWritten);
}

} // namespace

Entry EntryOf(const Link::Job &job, const QString &port, const QString &dataFile, bool checked, const QDateTime &time)
{
    Entry e;
    e.time = time;
    e.port = port;
    if (const RadioModel *model = job.radioModel())
        e.model = model->Name;
    e.serialBefore = SerialNumber::OfMemory(job.memoryBefore());
    const QByteArray sent = job.imageSent();
    if (!sent.isEmpty())
        e.serialAfter = SerialNumber::OfMemory(sent);
    e.dataFile = DataFileText(dataFile, false);
    e.result = resultOf(job, checked);
    if (job.outcome() == Link::Job::Unchecked)
        e.reason = QLatin1String(Reason::CheckStopped);
    e.backupFile = QDir::toNativeSeparators(job.backupPath());
    return e;
}

Entry Refusal(const QString &port, const QString &model, const QString &dataFile, const QDateTime &time)
{
    Entry e;
    e.time = time;
    e.port = port;
    e.model = model;
    e.dataFile = DataFileText(dataFile, false);
    e.result = QLatin1String(Result::Refused);
    return e;
}

QString Line(const Entry &entry)
{
    return CsvLine({ entry.time.toString(Qt::ISODate), entry.port, entry.model, entry.serialBefore, entry.serialAfter,
        entry.dataFile, entry.imageSha256, entry.result, entry.reason, entry.backupFile, entry.keptCopy });
}

} // namespace ProgrammingLog

namespace
{

using namespace ProgrammingLog;

bool g_noAllocation = false;

// Reads up to n bytes at an offset; fewer only at the end of the file, -1 on an error.
using ReadAt = std::function<qint64(char *to, qint64 n, qint64 at)>;

bool readBytes(const ReadAt &read, qint64 at, qint64 n, QByteArray *bytes)
{
    bytes->resize(n);
    const qint64 got = n > 0 ? read(bytes->data(), n, at) : 0;
    if (got < 0)
        return false;
    bytes->resize(got);
    return true;
}

// A column line as the file holds it, without its line end.
QByteArray columnLine(const QStringList &columns)
{
    QByteArray line = CsvLine(columns).toUtf8();
    line.chop(2);
    return line;
}

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// A whole record of the log: CSV with its quotes closed and the log's number of fields.
bool completeRecord(const QByteArray &bytes)
{
    const CsvDocument doc = ReadCsv(bytes);
    return doc.ok() && doc.records.size() == 1 && doc.records.first().fields.size() == Columns().size();
}

// What a file is, and what to do to it before the next line.
struct Shape {
    enum Head {
        Empty,
        Log, // begins with the log's column line
        Earlier, // begins with the column line of the earlier logs
        TornColumns, // all of it is the start of a column line, torn off
        Foreign, // anything else: no log
    };
    Head head = Empty;
    QByteArray lineEnd = "\r\n"; // the column line's
    qint64 keep = 0; // the bytes kept; the rest is cut
    QByteArray cut;
    bool needsLineEnd = false; // the kept bytes end in a record without its line end
};

// Where the records of the bytes from start on end: after the last line end
// outside quotes, and after the last line end of all. Quotes are read as
// ReadCsv reads them.
bool recordEnds(const ReadAt &read, qint64 start, qint64 size, qint64 *afterRecord, qint64 *afterLine)
{
    bool inQuotes = false, maybeClosing = false, quoted = false, fieldEmpty = true;
    bool afterCr = false, crEndedRecord = false;
    *afterRecord = *afterLine = start;
    QByteArray chunk;
    for (qint64 at = start; at < size;) {
        if (!readBytes(read, at, std::min<qint64>(size - at, 64 * 1024), &chunk))
            return false;
        if (chunk.isEmpty())
            break; // shorter than it was: read what there is
        for (const char c : std::as_const(chunk)) {
            const qint64 next = ++at;
            if (afterCr) {
                afterCr = false;
                if (c == '\n') { // the LF of a CRLF
                    *afterLine = next;
                    if (crEndedRecord)
                        *afterRecord = next;
                    continue;
                }
            }
            if (maybeClosing) {
                maybeClosing = false;
                if (c == '"')
                    continue; // a doubled quote in the quoted field
                inQuotes = false;
            }
            if (inQuotes) {
                if (c == '"')
                    maybeClosing = true;
                else if (isLineEnd(c)) {
                    *afterLine = next;
                    afterCr = c == '\r';
                    crEndedRecord = false;
                }
                continue;
            }
            if (c == '"' && fieldEmpty && !quoted) {
                inQuotes = quoted = true;
                fieldEmpty = false;
            } else if (c == ',') {
                fieldEmpty = true;
                quoted = false;
            } else if (isLineEnd(c)) {
                *afterLine = *afterRecord = next;
                afterCr = c == '\r';
                crEndedRecord = true;
                fieldEmpty = true;
                quoted = false;
            } else {
                fieldEmpty = false;
            }
        }
    }
    return true;
}

// The lines of bytes, split at CR, LF and CRLF.
QList<QByteArray> physicalLines(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    qint64 from = 0;
    for (qint64 i = 0; i < bytes.size(); ++i) {
        if (!isLineEnd(bytes[i]))
            continue;
        lines << bytes.mid(from, i - from);
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        from = i + 1;
    }
    lines << bytes.mid(from);
    return lines;
}

// How the file of size bytes is made: its head, and its end after the last
// complete record.
bool shapeOf(const ReadAt &read, qint64 size, Shape *s)
{
    *s = Shape();
    if (size == 0)
        return true;
    const QByteArray log = columnLine(Columns()), earlier = columnLine(EarlierColumns());
    QByteArray head;
    if (!readBytes(read, 0, std::min<qint64>(size, std::max(log.size(), earlier.size()) + 6), &head))
        return false;
    const qint64 start = head.startsWith("\xEF\xBB\xBF") ? 3 : 0; // a spreadsheet's byte order mark
    const QByteArray rest = head.mid(start);
    const bool whole = head.size() == size;
    // The line end after a column line, or nothing when it goes on otherwise.
    auto endAfter = [&](const QByteArray &line, QByteArray *lineEnd) {
        if (!rest.startsWith(line))
            return false;
        const QByteArray after = rest.mid(line.size());
        if (after.isEmpty())
            return whole; // the column line alone, without its line end
        if (after[0] == '\n')
            *lineEnd = "\n";
        else if (after[0] == '\r')
            // A CR at the very end may be a CRLF cut short: the program's own CRLF then.
            *lineEnd = after.size() == 1 || after[1] == '\n' ? QByteArray("\r\n") : QByteArray("\r");
        else
            return false;
        return true;
    };
    if (endAfter(earlier, &s->lineEnd)) {
        s->head = Shape::Earlier;
        s->keep = size;
        return true;
    }
    if (!endAfter(log, &s->lineEnd)) {
        // Only a file that holds at least the first two columns of ours is
        // taken for a column line torn by a crash: a note that merely begins
        // with "Date" is no log of ours, and is left alone.
        constexpr qsizetype tornAtLeast = 19; // "Date and time,Port,"
        if (whole && (rest.isEmpty() || rest.size() >= tornAtLeast)
            && (log.startsWith(rest) || earlier.startsWith(rest))) {
            s->head = Shape::TornColumns;
            s->keep = 0;
            s->cut = head;
        } else {
            s->head = Shape::Foreign;
            s->keep = size;
        }
        return true;
    }
    s->head = Shape::Log;
    qint64 afterRecord = 0, afterLine = 0;
    if (!recordEnds(read, start, size, &afterRecord, &afterLine))
        return false;
    s->keep = size;
    QByteArray tail;
    if (!readBytes(read, afterRecord, size - afterRecord, &tail))
        return false;
    if (!tail.isEmpty() && !completeRecord(tail)) {
        // The part of one record a crash left holds no line that is a record
        // of its own. One that does was opened by a quote that never closed,
        // long before the end (damage of another kind): only its last line is
        // looked at, and no record after the quote is cut.
        const QList<QByteArray> lines = physicalLines(tail);
        if (std::any_of(lines.begin() + 1, lines.end(), completeRecord)) {
            tail = tail.mid(afterLine - afterRecord);
            afterRecord = afterLine;
        }
        if (!tail.isEmpty() && !completeRecord(tail)) {
            s->keep = afterRecord;
            s->cut = tail;
        }
    }
    if (s->keep > start) {
        QByteArray last;
        if (!readBytes(read, s->keep - 1, 1, &last))
            return false;
        s->needsLineEnd = last.size() == 1 && !isLineEnd(last[0]);
    }
    return true;
}

// The name the earlier log is kept under: beside it, with the date and time
// it was put aside (programming-log-2026-12-13_081500.csv), _2, _3... after it
// when that name is taken.
QString keptName(const QString &path, const QDateTime &when, int n)
{
    const QString name = QFileInfo(path).fileName();
    const QString folder = path.left(path.size() - name.size());
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString suffix = dot > 0 ? name.mid(dot) : QString();
    QString stamp = when.toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
    if (n > 1)
        stamp += QLatin1Char('_') + QString::number(n);
    return folder + base + QLatin1Char('-') + stamp + suffix;
}

// The bytes to append: the column line for an empty log, a missing line end,
// then the line with the log's line ends.
QByteArray bytesToAppend(const Shape &s, const QString *line)
{
    QByteArray bytes;
    if (s.keep == 0)
        bytes = CsvLine(Columns()).toUtf8();
    else if (s.needsLineEnd)
        bytes = s.lineEnd;
    if (line) {
        QByteArray text = line->toUtf8();
        if (s.keep > 0 && s.lineEnd != "\r\n") {
            text.chop(2);
            text += s.lineEnd;
        }
        bytes += text;
    }
    return bytes;
}

#ifdef Q_OS_UNIX

// Renames without replacing a file of the new name: 0, or the errno.
int renameNoReplace(const QByteArray &from, const QByteArray &to)
{
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
#endif
    // A second name for the file, which fails when the name is taken; then the first goes.
    if (::link(from.constData(), to.constData()) == 0) {
        if (::unlink(from.constData()) == 0)
            return 0;
        const int error = errno;
        ::unlink(to.constData());
        return error;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
        return errno;
    // A file system without second names: the name is looked at first.
    struct stat st {
    };
    if (::lstat(to.constData(), &st) == 0)
        return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

// Puts the earlier log aside under a dated name; the kept name in *kept.
bool keepAside(const QString &path, QString *kept, QString *error)
{
    const QDateTime now = QDateTime::currentDateTime();
    for (int n = 1; n < 1000; ++n) {
        const QString name = keptName(path, now, n);
        const int rc = renameNoReplace(EncodeFileName(path), EncodeFileName(name));
        if (rc == EEXIST)
            continue;
        if (rc != 0) {
            *error = SystemReason(rc);
            return false;
        }
        *kept = name;
        // The folder's new names reach the disk too.
        const int dir = ::open(EncodeFileName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
        return true;
    }
    *error = SystemReason(EEXIST);
    return false;
}

struct Opened {
    int fd = -1;
    Shape shape;
};

// Opens the log for appending, locked against other programs using it at the
// same time, made a log and repaired as ProgrammingLog.h tells. false with
// the reason on failure.
bool openLog(const QString &path, Opened *o, QString *error, Upkeep *upkeep)
{
    if (!MakeFolders(QFileInfo(path).absolutePath(), error))
        return false;
    const QString notFile = NotRegularFileReason(path, true);
    if (!notFile.isEmpty()) {
        *error = notFile;
        return false;
    }
    const QByteArray name = EncodeFileName(path);
    // Another program may put the file aside (or a user replace it) between
    // the opening and the lock: the file locked must be the file of the name.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = ::open(name.constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
        if (fd < 0) {
            *error = SystemReason(errno);
            return false;
        }
        auto failed = [&](const QString &reason) {
            *error = reason;
            ::close(fd);
            return false;
        };
        struct stat st {
        };
        struct stat named {
        };
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
            return failed(QLatin1String(FileReason::NotRegular));
        // The size is taken once the lock is held: another program may have appended meanwhile.
        if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &st) != 0)
            return failed(SystemReason(errno));
        if (::stat(name.constData(), &named) != 0 || named.st_dev != st.st_dev || named.st_ino != st.st_ino) {
            ::close(fd);
            continue;
        }
        const ReadAt read = [fd](char *to, qint64 n, qint64 at) -> qint64 {
            qint64 got = 0;
            while (got < n) {
                const ssize_t r = ::pread(fd, to + got, size_t(n - got), off_t(at + got));
                if (r < 0 && errno == EINTR)
                    continue;
                if (r < 0)
                    return -1;
                if (r == 0)
                    break;
                got += r;
            }
            return got;
        };
        Shape &s = o->shape;
        if (!shapeOf(read, st.st_size, &s))
            return failed(SystemReason(errno));
        if (s.head == Shape::Foreign)
            return failed(QLatin1String(FileReason::NotProgrammingLog));
        if (s.head == Shape::Earlier) {
            QString kept;
            if (!keepAside(path, &kept, error))
                return failed(*error);
            if (upkeep)
                upkeep->earlierLog = kept;
            ::close(fd);
            continue; // a new log begins
        }
        if (s.keep < st.st_size) {
            if (::ftruncate(fd, off_t(s.keep)) != 0)
                return failed(SystemReason(errno));
            if (upkeep)
                upkeep->cut = s.cut;
        }
        o->fd = fd;
        return true;
    }
    *error = SystemReason(EAGAIN);
    return false;
}

// Writes bytes with one call, so a kill leaves all of them or none; a short
// write (a full disk) is taken back.
bool appendWhole(int fd, const QByteArray &bytes, QString *error)
{
    struct stat st {
    };
    if (::fstat(fd, &st) != 0) {
        *error = SystemReason(errno);
        return false;
    }
    ssize_t n = 0;
    do
        n = ::write(fd, bytes.constData(), size_t(bytes.size()));
    while (n < 0 && errno == EINTR);
    if (n != bytes.size()) {
        *error = SystemReason(n < 0 ? errno : ENOSPC);
        [[maybe_unused]] const int rc = ::ftruncate(fd, st.st_size);
        return false;
    }
    if (::fsync(fd) != 0) {
        *error = SystemReason(errno);
        return false;
    }
    return true;
}

// Room for the next line beyond the end of the file: allocated to it without
// changing its size, so that appending within it needs no free block; where
// the file system cannot do that, the free space is looked at instead.
bool reserveRoom(int fd, QString *error)
{
#ifdef __linux__
    if (!g_noAllocation) {
        struct stat st {
        };
        if (::fstat(fd, &st) != 0) {
            *error = SystemReason(errno);
            return false;
        }
        int rc = 0;
        do
            rc = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, st.st_size, off_t(ReservedBytes));
        while (rc != 0 && errno == EINTR);
        if (rc == 0)
            return true;
        if (errno != EOPNOTSUPP && errno != ENOSYS) {
            *error = SystemReason(errno);
            return false;
        }
    }
#endif
    struct statvfs fs {
    };
    if (::fstatvfs(fd, &fs) != 0) {
        *error = SystemReason(errno);
        return false;
    }
    if (qint64(fs.f_bavail) * qint64(fs.f_frsize) < ReservedBytes) {
        *error = SystemReason(ENOSPC);
        return false;
    }
    return true;
}

bool append(const QString &path, const QString *line, bool reserve, QString *error, Upkeep *upkeep)
{
    Opened o;
    if (!openLog(path, &o, error, upkeep))
        return false;
    const QByteArray bytes = bytesToAppend(o.shape, line);
    bool ok = bytes.isEmpty() || appendWhole(o.fd, bytes, error);
    if (ok && reserve)
        ok = reserveRoom(o.fd, error);
    if (::close(o.fd) != 0 && ok) {
        *error = SystemReason(errno);
        return false;
    }
    return ok;
}

#else

// Without the system's locks and allocation: the same rules, one program at a time.
bool append(const QString &path, const QString *line, bool reserve, QString *error, Upkeep *upkeep)
{
    if (!MakeFolders(QFileInfo(path).absolutePath(), error))
        return false;
    const QString notFile = NotRegularFileReason(path, true);
    if (!notFile.isEmpty()) {
        *error = notFile;
        return false;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        QFile f(path);
        if (!f.open(QIODevice::ReadWrite)) {
            *error = f.errorString();
            return false;
        }
        const ReadAt read = [&f](char *to, qint64 n, qint64 at) -> qint64 { return f.seek(at) ? f.read(to, n) : -1; };
        Shape s;
        if (!shapeOf(read, f.size(), &s)) {
            *error = f.errorString();
            return false;
        }
        if (s.head == Shape::Foreign) {
            *error = QLatin1String(FileReason::NotProgrammingLog);
            return false;
        }
        if (s.head == Shape::Earlier) {
            f.close();
            const QDateTime now = QDateTime::currentDateTime();
            QString kept;
            for (int n = 1; n < 1000 && kept.isEmpty(); ++n)
                if (!QFileInfo::exists(keptName(path, now, n)) && QFile::rename(path, keptName(path, now, n)))
                    kept = keptName(path, now, n);
            if (kept.isEmpty()) {
                *error = QFile(path).errorString();
                return false;
            }
            if (upkeep)
                upkeep->earlierLog = kept;
            continue;
        }
        if (s.keep < f.size()) {
            if (!f.resize(s.keep)) {
                *error = f.errorString();
                return false;
            }
            if (upkeep)
                upkeep->cut = s.cut;
        }
        const QByteArray bytes = bytesToAppend(s, line);
        if (!f.seek(f.size()) || f.write(bytes) != bytes.size() || !f.flush()) {
            *error = f.errorString();
            return false;
        }
        if (reserve && QStorageInfo(path).bytesAvailable() < ReservedBytes) {
            *error = QStringLiteral("No space left on device");
            return false;
        }
        return true;
    }
    *error = QStringLiteral("The log was replaced while it was opened");
    return false;
}

#endif

} // namespace

namespace ProgrammingLog
{

bool Append(const QString &path, const Entry &entry, QString *error, Upkeep *upkeep)
{
    const QString line = Line(entry);
    return append(path, &line, false, error, upkeep);
}

bool Reserve(const QString &path, QString *error, Upkeep *upkeep)
{
    return append(path, nullptr, true, error, upkeep);
}

bool Check(const QString &path, QString *error, Upkeep *upkeep)
{
    return Reserve(path, error, upkeep);
}

QString UpkeepText(const Upkeep &upkeep, const LanguageTexts &texts)
{
    QStringList lines;
    if (!upkeep.earlierLog.isEmpty())
        lines << texts
                     .Text("LogKeptEarlier",
                         "The programming log had the columns of an earlier version: it was kept as %1, and a new "
                         "log begun.")
                     .arg(QDir::toNativeSeparators(upkeep.earlierLog));
    if (!upkeep.cut.isEmpty()) {
        // Shown as text, control characters escaped: it may be anything a crash left.
        QString shown;
        for (const QChar c : QString::fromUtf8(upkeep.cut.left(200)))
            shown
                += c.unicode() < 0x20 ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0')) : QString(c);
        lines << texts.Text("LogCutTorn", "The programming log ended in a line torn by a crash; it was cut off: %1")
                     .arg(shown);
    }
    return lines.join(QLatin1Char('\n'));
}

namespace
{

// A reason of the Reason namespace, its text in the user's language, and
// what its placeholders hold.
struct LocalReason {
    const char *english;
    QString local;
    enum Holds { Plain, InnerReason, FileReasonText } holds = Plain;
};

QString localReason(const QString &reason, const LanguageTexts &texts)
{
    namespace R = Reason;
    // A reason and its step first: "(write)" would be taken into another's
    // last placeholder; "(...)" that names no step is passed on.
    const LocalReason reasons[] = {
        { R::InStep, texts.Text("ReasonInStep", R::InStep), LocalReason::InnerReason },
        { R::StoppedByUser, texts.Text("ReasonStoppedByUser", R::StoppedByUser) },
        { R::StoppedBySystem, texts.Text("ReasonStoppedBySystem", R::StoppedBySystem) },
        { R::NoAnswer, texts.Text("ReasonNoAnswer", R::NoAnswer) },
        { R::NoAnswerAtBlock, texts.Text("ReasonNoAnswerAtBlock", R::NoAnswerAtBlock) },
        { R::NotThere, texts.Text("ReasonNotThere", R::NotThere) },
        { R::HeldBy, texts.Text("ReasonHeldBy", R::HeldBy) },
        { R::HeldByProcess, texts.Text("ReasonHeldByProcess", R::HeldByProcess) },
        { R::Held, texts.Text("ReasonHeld", R::Held) },
        { R::PortLost, texts.Text("ReasonPortLost", R::PortLost) },
        { R::OtherModel, texts.Text("ReasonOtherModel", R::OtherModel) },
        { R::NoReadBack, texts.Text("ReasonNoReadBack", R::NoReadBack) },
        { R::Differs, texts.Text("ReasonDiffers", R::Differs) },
        { R::BackupNotSaved, texts.Text("ReasonBackupNotSaved", R::BackupNotSaved), LocalReason::FileReasonText },
        { R::CheckStopped, texts.Text("ReasonCheckStopped", R::CheckStopped) },
        { R::SerialGivenNotWritten, texts.Text("ReasonSerialGivenNotWritten", R::SerialGivenNotWritten) },
        { R::NoSerialPort, texts.Text("ReasonNoSerialPort", R::NoSerialPort) },
        { R::CannotOpen, texts.Text("ReasonCannotOpen", R::CannotOpen) },
        { R::PortFailed, texts.Text("ReasonPortFailed", R::PortFailed) },
        { R::LineErrors, texts.Text("ReasonLineErrors", R::LineErrors) },
        { R::Garbled, texts.Text("ReasonGarbled", R::Garbled) },
        { R::CopyNotKept, texts.Text("ReasonCopyNotKept", R::CopyNotKept), LocalReason::FileReasonText },
        { R::LogFailed, texts.Text("ReasonLogFailed", R::LogFailed) },
        { R::SerialsRunOut, texts.Text("ReasonSerialsRunOut", R::SerialsRunOut) },
        { R::SerialsNotKept, texts.Text("ReasonSerialsNotKept", R::SerialsNotKept), LocalReason::FileReasonText },
    };
    for (const LocalReason &r : reasons) {
        // The English text with each placeholder ("%1", escaped "\%1") a group, the whole reason matched.
        QString pattern = QRegularExpression::escape(QLatin1String(r.english));
        pattern.replace(QRegularExpression(QStringLiteral("\\\\%\\d")), QStringLiteral("(.+)"));
        const QRegularExpressionMatch m
            = QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(reason);
        if (!m.hasMatch())
            continue;
        QString text = r.local;
        if (r.holds == LocalReason::InnerReason) {
            // A reason and the step it struck in.
            const QString step = m.captured(2);
            QString localStep;
            if (step == QLatin1String("read"))
                localStep = texts.Text("ReasonStepRead", "read");
            else if (step == QLatin1String("write"))
                localStep = texts.Text("ReasonStepWrite", "write");
            else if (step == QLatin1String("check"))
                localStep = texts.Text("ReasonStepCheck", "check");
            else
                continue; // "(...)" of something else
            return text.arg(localReason(m.captured(1), texts), localStep);
        }
        auto part = [&](int i) {
            return r.holds == LocalReason::FileReasonText ? LocalFileReason(m.captured(i), texts) : m.captured(i);
        };
        if (m.lastCapturedIndex() == 1)
            text = text.arg(part(1));
        else if (m.lastCapturedIndex() == 2)
            text = text.arg(part(1), part(2));
        return text;
    }
    return reason;
}

} // namespace

QString ReasonText(const QString &reason, const LanguageTexts &texts)
{
    if (reason.isEmpty())
        return QString();
    QString text;
    for (const QString &part : reason.split(QStringLiteral("; "))) {
        const QString local = localReason(part, texts);
        text = text.isEmpty() ? local : texts.Text("ReasonAnd", "%1; %2").arg(text, local);
    }
    return text;
}

QString Failure(const QString &lead, const QString &path, const QString &why, const LanguageTexts &texts)
{
    return lead + QLatin1Char('\n')
        + texts.Text("FileError", "%1: %2").arg(QDir::toNativeSeparators(path), LocalFileReason(why, texts));
}

} // namespace ProgrammingLog

void ProgrammingLogTesting::setNoAllocation(bool on)
{
    g_noAllocation = on;
}
