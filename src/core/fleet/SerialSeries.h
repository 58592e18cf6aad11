#pragma once
// Numbered series of serial numbers, each number given once: every series
// ever started is remembered with its next number in one small file that all
// of the user's programs share, and a number is taken from it under a lock.
//
// A series is its letters and its width: "a0001" and "A0005" belong to
// "A####", "A001" to "A###". The file reads
//
//     [SerialNumbers]
//     A####=A0006
//     B##=run out
//
// one line for each series: the number it gives next, or "run out" once its
// number of all nines was given (a series never wraps and never grows a digit).

#include "core/files/SafeFile.h"

#include <QString>

namespace SerialSeries
{

// Why no number could be given.
enum class Problem {
    None,
    BadStart, // the start fails SerialNumber::CheckStart
    RunOut, // every number of the series was given (Range names them)
    Unusable, // the file cannot be read, written or understood; *error says why
};

// The reason of a series file this program did not write as it writes them
// (English, as the system's reasons; the caller words it): such a file is
// refused, never replaced, so no series in it is lost.
constexpr const char *NotASeriesFile = FileReason::NotSeriesFile;

// serial-numbers.ini in the folder the settings are written to.
QString DefaultPath(const QString &appFolder);

// The series of a number: its letters upper-cased and one '#' for each of its
// trailing digits ("A####"); empty when it cannot start a series.
QString Key(const QString &number);

// The first and the last number of start's series, in start's letters:
// "A0001" and "A9999" for "A0005", for the message that they were all given.
struct Bounds {
    QString first, last;
};
Bounds Range(const QString &start);

// Gives the next number of start's series: start, or the series' remembered
// next number when that is later, so no number is given twice. One step
// under an exclusive lock shared by every process of the user: read the
// file, take the number, write the one after it to the disk, release.
// The number keeps start's letters. oldNext is the single next number older
// versions kept in the settings (LoadNextSerial): a series the file does not
// know yet goes on from it when it is a later number of the same series.
// False with *problem (and for Unusable the reason in *error) otherwise; on
// any failure the file is as it was.
bool Take(const QString &path, const QString &start, QString *number, Problem *problem, QString *error,
    const QString &oldNext = QString());

// The number Take would give now, without taking it or writing anything.
bool Peek(const QString &path, const QString &start, QString *next, Problem *problem, QString *error,
    const QString &oldNext = QString());

} // namespace SerialSeries
