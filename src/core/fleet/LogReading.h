#pragma once
// The programming log read back, for a report of the radios programmed: its
// lines as entries, the ones of a time and of some ports, and its English
// result words and reasons in the user's language.

#include "core/fleet/ProgrammingLog.h"

#include <QList>

namespace ProgrammingLog
{

// A log as it was read. A line that cannot be read (a wrong number of
// fields, a date that is none, the torn end a crash left) is left out and
// named, so a report can say that it is not whole.
struct Reading {
    QList<Entry> entries; // in the log's order
    QList<int> damagedLines; // the lines (from 1) where records that could not be read begin
};

// Reads the log at path whole, under a shared lock, so a line being appended
// by another program is either in or out. A log of the earlier columns is
// read too (its SHA-256 is of the image sent, and it has no reason or kept
// copy). An empty file is a log with no lines. False with the reason
// (English, see core/text/FileReasonText.h) in *error when the file cannot
// be read or does not begin with a log's column line
// (FileReason::NotProgrammingLog).
bool Read(const QString &path, Reading *reading, QString *error);

// The lines of a time span and of some ports.
struct Selection {
    QDateTime since; // the first moment taken; invalid: from the beginning
    QDateTime until; // the first moment no longer taken; invalid: no end
    QStringList ports; // empty: every port; a port matches under either of its names (COM1 or /dev/ttyUSB0)
    bool Contains(const Entry &entry) const;
};
QList<Entry> Select(const QList<Entry> &entries, const Selection &selection);

// A day "2026-12-13" or a minute "2026-12-13T08:30" (a blank in place of the
// T too), in local time: *first its first moment, *next the first moment
// after it. False for any other text.
bool ParseMoment(const QString &text, QDateTime *first, QDateTime *next);

// A Result word, or a reason (reasons joined by "; " each), in the language
// of texts; a text this program did not write comes back as it is.
QString LocalResult(const QString &result, const LanguageTexts &texts);
QString LocalReason(const QString &reason, const LanguageTexts &texts);

} // namespace ProgrammingLog
