/*
 * Turns a reason for a file problem, in the English words the file layer or the system gives, into
 * the current language's text. LocalFileReason tries four groups in turn: the program's own fixed
 * reasons, the in-use reason with its holder and process number, the size-limit reason of each
 * file kind, and the system's errno texts. The first exact match gives the translated text from
 * LanguageTexts, with the English as fallback. A reason that matches none comes back unchanged.
 */
#include "core/text/FileReasonText.h"
#include "core/files/SafeFile.h"
#include "core/text/Language.h"

#include <QRegularExpression>
#include <cerrno>

namespace
{

// Why a file is refused for its size, in the given language, naming the limit.
QString tooLargeText(FileKind kind, const LanguageTexts &texts)
{
    // The limit is in bytes; data files show it in bytes, the others in mebibytes via >> 20, so a
    // limit of 8388608 bytes shows as 8.
    const qint64 limit = FileSizeLimit(kind);
    switch (kind) {
    case FileKind::Data: return texts.Text("FileTooLargeData", FileReason::TooLargeData).arg(limit);
    case FileKind::Csv: return texts.Text("FileTooLargeCsv", FileReason::TooLargeCsv).arg(limit >> 20);
    case FileKind::Ini: return texts.Text("FileTooLargeIni", FileReason::TooLargeIni).arg(limit >> 20);
    case FileKind::Log: return texts.Text("FileTooLargeLog", FileReason::TooLargeLog).arg(limit >> 20);
    }
    // Reached only for a kind outside the four handled above.
    return QString();
}

} // namespace

QString LocalFileReason(const QString &reason, const LanguageTexts &texts)
{
    const struct {
        const char *key, *english;
    } own[] = { { "FileIsFolder", FileReason::Folder }, { "FileIsFifo", FileReason::Fifo },
        { "FileIsSpecial", FileReason::Special }, { "FileMissing", FileReason::Missing },
        { "FileNotRegular", FileReason::NotRegular }, { "FileReadOnly", FileReason::ReadOnly },
        { "FileNotProgrammingLog", FileReason::NotProgrammingLog }, { "FileNotSeriesFile", FileReason::NotSeriesFile },
        { "FileReadOnlyFs", FileReason::ReadOnlyFs }, { "FileFolderNotWritable", FileReason::FolderNotWritable },
        { "FileNoKeepCopy", FileReason::NoKeepCopy }, { "FileInUseUnknown", FileReason::InUseUnknown } };
    // Comparison with the English words is exact, so a reason with any extra words falls through
    // to the later groups.
    for (const auto &r : own)
        if (reason == QLatin1String(r.english))
            return texts.Text(r.key, r.english);
    // The one reason that carries words of its own: the holder's name and process.
    static const QRegularExpression inUse(
        QRegularExpression::anchoredPattern(QRegularExpression::escape(QString::fromLatin1(FileReason::InUse))
                                                .replace(QLatin1String("\\%1"), QLatin1String("(.*)"))
                                                .replace(QLatin1String("\\%2"), QLatin1String("(\\d+)"))));
    if (const QRegularExpressionMatch m = inUse.match(reason); m.hasMatch())
        return texts.Text("FileInUse", FileReason::InUse).arg(m.captured(1), m.captured(2));
    // Each kind's exact size reason is compared in turn, and the matching kind is translated with
    // its own limit.
    for (FileKind kind : { FileKind::Data, FileKind::Csv, FileKind::Ini, FileKind::Log })
        if (reason == FileTooLargeReason(kind))
            return tooLargeText(kind, texts);
    // The system words its reasons in its own locale, which need not be the
    // program's language: every one a file, a serial port or a pipe can give
    // has a text of its own (those of a network file system included).
    const struct {
        int error;
        const char *key, *english;
    } system[] = {
        { ENOENT, "FileMissing", FileReason::Missing },
        { EACCES, "ErrnoAccess", "Permission denied" },
        { EPERM, "ErrnoPermission", "Operation not permitted" },
        { ENOSPC, "ErrnoNoSpace", "No space left on device" },
        { EDQUOT, "ErrnoQuota", "Disk quota exceeded" },
        { EROFS, "ErrnoReadOnlyFs", "Read-only file system" },
        { EIO, "ErrnoIo", "Input/output error" },
        { EISDIR, "ErrnoIsFolder", "Is a directory" },
        { ENOTDIR, "ErrnoNotFolder", "Not a directory" },
        { ENAMETOOLONG, "ErrnoNameTooLong", "File name too long" },
        { ELOOP, "ErrnoLoop", "Too many levels of symbolic links" },
        { EBUSY, "ErrnoBusy", "Device or resource busy" },
        { EPIPE, "ErrnoPipe", "Broken pipe" },
        { EFBIG, "ErrnoFileTooLarge", "File too large" },
        { EBADF, "ErrnoBadDescriptor", "Bad file descriptor" },
        { ENODEV, "ErrnoNoDevice", "No such device" },
        { ENXIO, "ErrnoNoDeviceAddress", "No such device or address" },
        { EINTR, "ErrnoInterrupted", "Interrupted system call" },
        { EAGAIN, "ErrnoTryAgain", "Resource temporarily unavailable" },
        { EINVAL, "ErrnoInvalid", "Invalid argument" },
        { EMFILE, "ErrnoTooManyOpen", "Too many open files" },
        { ENFILE, "ErrnoTooManyOpenSystem", "Too many open files in system" },
        { ETXTBSY, "ErrnoTextBusy", "Text file busy" },
        { EEXIST, "ErrnoExists", "File exists" },
        { EXDEV, "ErrnoCrossDevice", "Invalid cross-device link" },
        { ENOTEMPTY, "ErrnoNotEmpty", "Directory not empty" },
        { ENOMEM, "ErrnoNoMemory", "Cannot allocate memory" },
        { ESPIPE, "ErrnoIllegalSeek", "Illegal seek" },
        { ENOTTY, "ErrnoNotTty", "Inappropriate ioctl for device" },
        { EMLINK, "ErrnoTooManyLinks", "Too many links" },
        { ESTALE, "ErrnoStale", "Stale file handle" },
        { ENOLCK, "ErrnoNoLocks", "No locks available" },
        { EDEADLK, "ErrnoDeadlock", "Resource deadlock avoided" },
        { EOPNOTSUPP, "ErrnoNotSupported", "Operation not supported" },
        { EOVERFLOW, "ErrnoOverflow", "Value too large for defined data type" },
        { ETIMEDOUT, "ErrnoTimedOut", "Connection timed out" },
        { ENOSYS, "ErrnoNotImplemented", "Function not implemented" },
        { ENOMEDIUM, "ErrnoNoMedium", "No medium found" },
        { ECANCELED, "ErrnoCanceled", "Operation canceled" },
        { EPROTO, "ErrnoProtocol", "Protocol error" },
        { EREMOTEIO, "ErrnoRemoteIo", "Remote I/O error" },
        { ENOBUFS, "ErrnoNoBuffers", "No buffer space available" },
        { EUCLEAN, "ErrnoNeedsCleaning", "Structure needs cleaning" },
        { EFAULT, "ErrnoBadAddress", "Bad address" },
        { EHOSTDOWN, "ErrnoHostDown", "Host is down" },
        { ENOTCONN, "ErrnoNotConnected", "Transport endpoint is not connected" },
    };
    // Each listed errno's system text is compared; the match gives the key's translation, with the
    // English column as fallback.
    for (const auto &e : system)
        if (reason == SystemReason(e.error))
            return texts.Text(e.key, e.english);
    // Reasons from unlisted errors or other sources are shown as given.
    return reason;
}
