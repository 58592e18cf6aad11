#pragma once
// Data files: a 16-byte header and image offsets 16..447, 448 bytes in all.

#include "core/files/SafeFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>

class RadioImage;
class LanguageTexts;

namespace DataFile
{
constexpr int Size = 448;
static_assert(Size == DataFileBytes, "the reader refuses a data file longer than its size");
constexpr int HeaderSize = 16;
constexpr const char *Filter = "Data File(*.dat)";
} // namespace DataFile

using FileHeader = std::array<uint8_t, DataFile::HeaderSize>;

// t in the form yyyy-MM-dd HH:mm.
FileHeader EncodeFileHeader(const QString &modelText, const QString &bandDigits, const QString &t);
QString DecodeFileHeader(const FileHeader &h);
// The save time a header records, yyyy-MM-dd HH:mm.
QString FormatHeaderSaveTime(const FileHeader &h);

struct FileResult {
    enum Status { Ok, IoError, TooShort, UnknownModel, NoModelForBand, Cancelled };
    FileResult() = default;
    FileResult(Status s, QString why = QString())
        : status(s)
        , reason(std::move(why))
    {
    }
    Status status = Ok;
    QString reason; // the system's reason for IoError
    QByteArray bytes; // on success, the file's bytes as read or written
    bool ok() const { return status == Ok; }
};

// The 448 bytes of a data file for the image, header included.
QByteArray EncodeDataFile(const RadioImage &all, const QDateTime &now);

// Checks the bytes of a data file before it touches anything: too few bytes,
// an unknown model code or a band that no model holds leave the working state
// as it was. On success the image, binding and sanitising follow the bytes.
FileResult DecodeDataFile(RadioImage &all, const QByteArray &bytes);

// Writes the image to a temporary file beside path and renames it over path
// only when every byte is written, so a failed save leaves the old file whole.
FileResult WriteDataFile(const RadioImage &all, const QString &path, const QDateTime &now = QDateTime::currentDateTime());

// Reads a data file through DecodeDataFile.
// header, when given, receives the file's 16 header bytes.
FileResult ReadDataFile(RadioImage &all, const QString &path, FileHeader *header = nullptr);

// True when two data files hold the same radio data: the header's save time aside.
bool SameDataFileContent(const QByteArray &a, const QByteArray &b);

// What another program changed in a file since this one read it (base to
// theirs), added to this one's changes (base to ours): 448-byte data files
// of one model and band. Each channel's record, and each other row of 16
// bytes, comes from whichever side changed it; a row both changed keeps
// ours. Empty when the three are not all data files of the same model and band.
struct DataFileMerge {
    QByteArray merged;
    int theirs = 0; // rows taken from the other program
    int both = 0; // rows both changed differently, ours kept
};
DataFileMerge MergeDataFiles(const QByteArray &base, const QByteArray &ours, const QByteArray &theirs);

// One line for the user: what failed with which file and why. Unknown models
// and bands use the ModError text of the current language.
QString DescribeFileResult(const FileResult &result, const QString &path, const LanguageTexts &texts);
