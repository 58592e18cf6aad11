#pragma once
// Whole-file writes that either land complete or leave the old file as it was,
// and the check that keeps the program from opening what is not a plain file.

#include <QByteArray>
#include <QString>
#include <QStringList>

// Writes bytes to a temporary file in path's folder, checks every write,
// flushes them to the disk and renames the file over path. On any failure
// (a full disk included) the old file is untouched, the temporary file is
// gone and false comes back with the reason in *error. A file the user may
// not write is refused, not replaced. A replaced file keeps its mode, owner,
// group, ACLs and extended attributes; a file whose owner or group the saver
// may not give, or that has other names (hard links), is written in place
// instead, after a safety copy of its old content beside it is on the disk.
// A symbolic link keeps pointing where it did (a dangling one gets its target
// made). Temporary files that killed saves left in the folder are removed.
bool WriteFileAtomically(const QString &path, const QByteArray &bytes, QString *error);

// Makes a folder and the folders above it, exactly as named (a name that is
// no UTF-8 too); false with the system's reason in *error.
bool MakeFolders(const QString &path, QString *error);
// True when something (a file, a folder, a dangling link) has that name.
bool PathExists(const QString &path);

// Empty when path names a regular file (or nothing yet, when mayBeMissing),
// otherwise why it cannot be used: a FIFO, device or folder would block or
// make no sense as a data or settings file.
QString NotRegularFileReason(const QString &path, bool mayBeMissing);

// True when both names lead to one file (the same device and inode: also
// through a symbolic or hard link). A name that leads nowhere yet is no file.
bool SameFile(const QString &a, const QString &b);

// The kinds of file the program reads whole. Each has one size limit for the
// window and the command-line tool alike: a larger file is refused, never cut.
enum class FileKind {
    Data, // a data file: no valid one is longer than its fixed size
    Csv, // a channel plan: generous, a plan of the other tools is far smaller
    Ini, // a settings or language file
    Log, // the programming log: a line a radio, so years of a busy line stay far below it
};
qint64 FileSizeLimit(FileKind kind);
// A data file is the radio image and nothing more (core/image/DataFile.h checks it).
constexpr qint64 DataFileBytes = 448;
// Why a file of that kind is refused for its size, naming the limit; English,
// as the reasons below (LocalFileReason in core/text/FileReasonText.h gives the user's language).
QString FileTooLargeReason(FileKind kind);

// Reads a whole regular file without blocking on FIFOs or devices; false with
// the reason in *error, also when the file is larger than its kind's limit.
// ReadLock::Shared reads under a shared lock on the file, so what a writer
// appends under its exclusive lock is read whole or not at all.
enum class ReadLock { None, Shared };
bool ReadRegularFile(
    const QString &path, FileKind kind, QByteArray *bytes, QString *error, ReadLock lock = ReadLock::None);
// The same for standard input (a pipe or a redirected file).
bool ReadStandardInput(FileKind kind, QByteArray *bytes, QString *error);

// File names as the system holds them, both ways. Names in UTF-8 come out
// as QFile::encodeName and decodeName give them; a byte that is no UTF-8
// becomes the lone surrogate U+DC00 + byte and back, so every name survives
// the way through a text (Qt alone turns such bytes into U+FFFD for good).
QByteArray EncodeFileName(const QString &name);
QString DecodeFileName(const QByteArray &bytes);
// The program's arguments after its name, decoded so.
QStringList DecodeArguments(int argc, char *argv[]);

// The system's reason for errno error, as the file layer returns it.
QString SystemReason(int error);

// The reasons of this program's own (the system gives the others); callers
// word them, and the common ones of the system, in the user's language
// (core/text/FileReasonText.h).
namespace FileReason
{
constexpr const char *Folder = "it is a folder, not a file";
constexpr const char *Fifo = "it is a pipe (FIFO), not a file";
constexpr const char *Special = "it is a device or other special file, not a file";
constexpr const char *Missing = "No such file or directory";
constexpr const char *NotRegular = "it is not a regular file";
constexpr const char *ReadOnly = "the file is write-protected: you may not change it";
constexpr const char *ReadOnlyFs = "the file system that holds it is mounted read-only: nothing on it can be changed";
constexpr const char *FolderNotWritable
    = "you may not create files in its folder, and a save writes the new content there first";
constexpr const char *NoKeepCopy = "it has another owner or group, or more names, so it is written in place, and you "
                                   "may not create the safety copy of its old content in its folder";
// Another program holds the file while it saves it: %1 its name, %2 its process number.
constexpr const char *InUse = "it is in use by another program (%1, process %2): try again when that program is done";
// A settings or language file that is no text (bytes of a binary file).
constexpr const char *NotText = "it holds bytes that are no text, so it is damaged or no file of this kind";
// A file that could not be read when the program started is kept as it is.
constexpr const char *NotSavedOver = "it could not be read, so it is not saved over: what it holds would be lost";
constexpr const char *InUseUnknown = "it is in use by another program: try again when that program is done";
// Refused for its size: %1 is the limit (bytes for a data file, MiB for the others).
constexpr const char *TooLargeData = "it is longer than %1 bytes, so it is no data file of this radio";
constexpr const char *TooLargeCsv = "it is larger than %1 MiB, the most this program imports from a CSV file";
// A programming log or serial-number file is only ever what this program
// wrote: anything else there is refused, never changed.
constexpr const char *NotProgrammingLog
    = "it is not a programming log of this program (its first line is not the log's header)";
constexpr const char *NotSeriesFile = "it does not list serial-number series the way this program writes them";
constexpr const char *TooLargeIni
    = "it is larger than %1 MiB, the most this program reads from a settings or language file";
constexpr const char *TooLargeLog = "it is larger than %1 MiB, the most this program reads from a programming log";
} // namespace FileReason

namespace SafeFileTesting
{
// The next writes fail with errno error once afterBytes bytes are written;
// error 0 ends it. Lets tests see a failing disk without a full one.
void injectWriteFailure(qint64 afterBytes, int error);
} // namespace SafeFileTesting
