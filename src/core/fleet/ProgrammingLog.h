#pragma once
// The programming log: one CSV line for every radio a write was meant for,
// in the user's data folder, so a dealer can tell afterwards which radio got
// what, when, why it failed, and where its old data went. Lines are appended
// whole or not at all: a program killed in the middle leaves no half line
// behind for long (the next opening cuts it off, and says what it cut).
//
// The log is nothing but a log: a file that does not begin with the log's
// column line is refused and left as it is; a log of this program's earlier
// columns is kept under a dated name beside it and a new log begins.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

class LanguageTexts;

namespace Link
{
class Job;
}

namespace ProgrammingLog
{

// <the user's data folder>/programming-log.csv: ~/.local/share/tl5960s/programming-log.csv on Linux.
QString DefaultPath();

// The first line of a new log: Date and time, Port, Model, Serial before,
// Serial after, Data file, SHA-256 of the kept copy, Result, Reason, Backup
// file, Kept copy. The columns, result words and reasons are English, as
// other files meant for spreadsheets and scripts are, in every language.
QStringList Columns();
// The first line of the logs this program wrote before the Reason and Kept
// copy columns: such a log is kept under a dated name, never appended to.
QStringList EarlierColumns();

struct Entry {
    QDateTime time;
    QString port;
    QString model; // the model the radio named, or empty
    QString serialBefore; // what the radio held before, when it was read
    QString serialAfter; // what was sent to it, when anything was
    QString dataFile; // as DataFileText gives it
    QString imageSha256; // of the kept copy's file bytes; empty when there is no kept copy
    QString result; // one of the Result words below, "failed at block N" with its number
    QString reason; // why the radio failed or what stopped it, or a note; English (see Reason below)
    QString backupFile;
    QString keptCopy; // a data file of what the radio received, when one was saved
};

namespace Result
{
constexpr const char *WrittenAndChecked = "written and checked";
constexpr const char *Written = "written"; // no check was asked for, or it did not finish (the reason says so)
constexpr const char *CheckFailed = "written, check failed"; // read back differently, or not at all
constexpr const char *FailedAtBlock = "failed at block %1"; // the radio holds part of the new data
constexpr const char *NotWritten = "failed, nothing written";
constexpr const char *NoBackup = "not written: no backup";
constexpr const char *Refused = "refused"; // another model: nothing written
} // namespace Result

// The common reasons of the Reason column, English like the column. A
// caller with a reason of its own writes it in English too.
namespace Reason
{
constexpr const char *StoppedByUser = "stopped by the user";
constexpr const char *StoppedBySystem = "stopped by the system"; // a signal, a shutdown
constexpr const char *NoAnswer = "no answer";
constexpr const char *NoAnswerAtBlock = "no answer at block %1 of %2";
constexpr const char *NotThere = "the port is not there";
constexpr const char *HeldBy = "held by another program (%1, process %2)";
constexpr const char *HeldByProcess = "held by another program (process %1)";
constexpr const char *Held = "held by another program";
constexpr const char *PortLost = "the port went away";
constexpr const char *OtherModel = "the radio is another model (%1)";
constexpr const char *NoReadBack = "the radio could not be read back";
constexpr const char *Differs = "the radio does not hold what was written";
constexpr const char *BackupNotSaved = "the backup could not be saved (%1)";
constexpr const char *CheckStopped = "the check was stopped before it finished";
constexpr const char *SerialGivenNotWritten = "serial number %1 given, not written";
constexpr const char *NoSerialPort = "it is not a serial port";
constexpr const char *CannotOpen = "the port could not be opened";
constexpr const char *PortFailed = "the port failed";
constexpr const char *LineErrors = "errors on the line";
constexpr const char *Garbled = "block %1 of %2 came back garbled";
constexpr const char *InStep = "%1 (%2)"; // a reason and the step it struck in: backup, write, check
constexpr const char *CopyNotKept = "the copy of what the radio is to receive could not be kept (%1)";
constexpr const char *LogFailed = "the programming log could not be written";
constexpr const char *SerialsRunOut = "the serial numbers %1-%2 have all been given";
constexpr const char *SerialsNotKept = "the serial numbers could not be kept (%1)";
} // namespace Reason

// A Reason column's text in the user's language, for the screen: each of its
// reasons (joined by "; ") that is one of the above, with the parts it holds
// translated too (the step, a file's reason); a reason of a caller's own
// stays as it is.
QString ReasonText(const QString &reason, const LanguageTexts &texts);

// The Data file column: the file's absolute path; "<path> (unsaved changes)"
// when the data written had changes not saved in it; "untitled (unsaved)"
// when the data has no file.
QString DataFileText(const QString &path, bool unsaved);

// The entry of a write job that has ended. port as the user named it;
// dataFile the data file's path (empty: none), taken as DataFileText(dataFile,
// false): a caller that knows of unsaved changes sets entry.dataFile itself.
// The result says what the job did; the reason only when the job itself knows
// it (a check stopped before it finished: Result::Written with
// Reason::CheckStopped). Otherwise the caller sets the reason, and sets
// keptCopy and imageSha256 (the SHA-256 of the kept copy's file bytes) once
// the copy is saved: EntryOf leaves both empty, as the column is the kept
// copy's hash and nothing else.
Entry EntryOf(const Link::Job &job, const QString &port, const QString &dataFile, bool checked,
    const QDateTime &time = QDateTime::currentDateTime());

// The entry of a radio refused on its identification alone: nothing read or written.
Entry Refusal(const QString &port, const QString &model, const QString &dataFile,
    const QDateTime &time = QDateTime::currentDateTime());

// The entry's line, CSV, ending in CRLF.
QString Line(const Entry &entry);

// What opening the log did to its file besides, for the caller to tell the
// user ("the earlier log was kept as …", "the torn end … was cut off").
struct Upkeep {
    // A log of the earlier columns was renamed to this path, beside it, and a
    // new log begun; empty when not.
    QString earlierLog;
    // The end of the log a crash tore off (no complete record: too few fields
    // or a quote never closed), now cut off; empty when nothing was cut.
    QByteArray cut;
};

// Every opening below, under a lock against other programs using the log at
// the same time: the folder and the file (with its column line) are made
// when missing; a file that is not a log is refused with
// FileReason::NotProgrammingLog and left byte for byte as it was; a log of
// the earlier columns is kept under a dated name (see Upkeep); a torn last
// record is cut off, while a complete last record that lacks its line end
// keeps it and gets the line end. CR, LF and CRLF all end a line, and the
// lines appended end as the log's column line does. On failure false with
// the reason (English, see core/text/FileReasonText.h) in *error. upkeep may
// be null; it is filled also when false comes back.

// Appends the entry as one line, with one write that reaches the disk
// before true comes back (a short write is taken back).
bool Append(const QString &path, const Entry &entry, QString *error, Upkeep *upkeep = nullptr);

// Makes sure the next line can be appended, even if the disk fills
// meanwhile: room beyond the end of the log is allocated for it
// (ReservedBytes, without changing the file's size) or, where the file
// system cannot do that, is seen to be free. Asked before each radio, so no
// radio is written that could not be recorded.
bool Reserve(const QString &path, QString *error, Upkeep *upkeep = nullptr);
constexpr qint64 ReservedBytes = 64 * 1024;

// Whether a line could be appended now: Reserve.
bool Check(const QString &path, QString *error, Upkeep *upkeep = nullptr);

// What a failed append or check means, for the user: lead (what it stops),
// then the log's path and the reason in the user's language.
QString Failure(const QString &lead, const QString &path, const QString &why, const LanguageTexts &texts);
// What the upkeep did, for the user in their language; empty when nothing.
QString UpkeepText(const Upkeep &upkeep, const LanguageTexts &texts);

} // namespace ProgrammingLog

namespace ProgrammingLogTesting
{
// Reserve acts as on a file system that cannot allocate room ahead (it looks
// at the free space instead) while on is true.
void setNoAllocation(bool on);
} // namespace ProgrammingLogTesting
