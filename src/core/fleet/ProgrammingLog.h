#pragma once
// The programming log: one CSV line for every radio a write was meant for,
// in the user's data folder, so a dealer can tell afterwards which radio got
// what, when, and where its old data went. Lines are appended whole or not
// at all: a program killed in the middle leaves no half line behind for long
// (the next append cuts it off).

#include <QDateTime>
#include <QString>
#include <QStringList>

class TLanguage;

namespace Link
{
class Job;
}

namespace ProgrammingLog
{

// <the user's data folder>/programming-log.csv: ~/.local/share/tl5960s/programming-log.csv on Linux.
QString DefaultPath();

// The first line of a new log. The columns and result words are English, as
// other files meant for spreadsheets and scripts are, in every language.
QStringList Columns();

struct Entry {
    QDateTime time;
    QString port;
    QString model; // the model the radio named, or empty
    QString serialBefore; // what the radio held before, when it was read
    QString serialAfter; // what was sent to it, when anything was
    QString dataFile;
    QString imageSha256; // of the radio memory the write sent (addresses 0..367), when it began
    QString result; // one of the Result words below, "failed at block N" with its number
    QString backupFile;
};

namespace Result
{
constexpr const char *WrittenAndChecked = "written and checked";
constexpr const char *Written = "written"; // no check was asked for
constexpr const char *CheckFailed = "written, check failed"; // read back differently, or not at all
constexpr const char *FailedAtBlock = "failed at block %1"; // the radio holds part of the new data
constexpr const char *NotWritten = "failed, nothing written";
constexpr const char *NoBackup = "not written: no backup";
constexpr const char *Refused = "refused"; // another model: nothing written
} // namespace Result

// The entry of a write job that has ended. port and dataFile as the user named them.
Entry EntryOf(const Link::Job &job, const QString &port, const QString &dataFile, bool checked,
    const QDateTime &time = QDateTime::currentDateTime());

// The entry of a radio refused on its identification alone: nothing read or written.
Entry Refusal(const QString &port, const QString &model, const QString &dataFile,
    const QDateTime &time = QDateTime::currentDateTime());

// The entry's line, CSV, ending in CRLF.
QString Line(const Entry &entry);

// Appends the entry as one line: the folder and the file (with its column
// line) are made when missing, a torn last line is cut off first, and the
// line reaches the disk before true comes back. false with the system's
// reason (English, see core/text/FileReasonText.h) in *error.
bool Append(const QString &path, const Entry &entry, QString *error);
// What a failed append or check means, for the user: lead (what it stops),
// then the log's path and the reason in the user's language.
QString Failure(const QString &lead, const QString &path, const QString &why, const TLanguage &texts);

// Whether a line could be appended now (the log is made when missing, with
// its column line); false with the reason in *error. Asked before a line of
// radios starts, so no radio is written that could not be recorded.
bool Check(const QString &path, QString *error);

} // namespace ProgrammingLog
