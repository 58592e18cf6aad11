/*
 * Builds and reads data files: a 16-byte header holding the model text, band digits and save time,
 * followed by the image bytes from offset 16 on. Reading checks the size, the model and the band
 * before any byte reaches the image, then binds the model and sanitises the image. Saving encodes
 * the file first, then writes it under a file lock with an atomic replace. Two versions can be
 * compared and three merged row by row while ignoring the save time, and a FileResult becomes one
 * line for the user.
 */
#include "core/image/DataFile.h"
#include "core/files/FileLock.h"
#include "core/files/SafeFile.h"
#include "core/image/ChannelCodec.h"
#include "core/image/Defaults.h"
#include "core/image/ModelBinding.h"
#include "core/image/RadioImage.h"
#include "core/models/Catalogue.h"
#include "core/text/FileReasonText.h"
#include "core/text/Language.h"

#include <QDir>
#include <cmath>

FileHeader EncodeFileHeader(const QString &modelText, const QString &bandDigits, const QString &t)
{
    FileHeader h;
    // Filling with 0xFF first leaves bytes 14 and 15 at 0xFF.
    h.fill(0xFF);
    // Padding with spaces ensures five Latin-1 bytes even for a short model text.
    const QByteArray model = (modelText + QStringLiteral("        ")).toLatin1();
    for (int i = 0; i < 5; ++i)
        h[size_t(i)] = uint8_t(model[i]);
    // Each pair of digits is read as hex; e.g. band digits "400480" give the bytes 0x40, 0x04 and
    // 0x80.
    for (int i = 0; i < 3; ++i)
        h[size_t(5 + i)] = uint8_t(HexToInt(bandDigits.mid(2 * i, 2)));
    const int year = t.mid(0, 4).toInt();
    // The year takes bytes 8 and 9, low byte first. The month, day, hour and minute come from
    // fixed positions of the yyyy-MM-dd HH:mm text.
    h[8] = uint8_t(year & 0xFF);
    h[9] = uint8_t((year >> 8) & 0xFF);
    h[10] = uint8_t(t.mid(5, 2).toInt());
    h[11] = uint8_t(t.mid(8, 2).toInt());
    h[12] = uint8_t(t.mid(11, 2).toInt());
    h[13] = uint8_t(t.mid(14, 2).toInt());
    return h;
}

QString DecodeFileHeader(const FileHeader &h)
{
    // The first five bytes are the model text, read back as text.
    return BytesToText(h.data(), 5);
}

QString FormatHeaderSaveTime(const FileHeader &h)
{
    // Reverses EncodeFileHeader's layout, with the year rebuilt as high byte times 256 plus low
    // byte.
    return QStringLiteral("%1-%2-%3 %4:%5")
        .arg(h[9] * 256 + h[8])
        .arg(h[10], 2, 10, QLatin1Char('0'))
        .arg(h[11], 2, 10, QLatin1Char('0'))
        .arg(h[12], 2, 10, QLatin1Char('0'))
        .arg(h[13], 2, 10, QLatin1Char('0'));
}

QByteArray EncodeDataFile(const RadioImage &all, const QDateTime &now)
{
    // Rounds to a whole number padded to three digits; e.g. 87.5 becomes "088".
    auto three = [](double v) { return QStringLiteral("%1").arg(qint64(std::llround(v)), 3, 10, QLatin1Char('0')); };
    const FileHeader h = EncodeFileHeader(QStringLiteral("P") + all.ModelCode,
        three(all.BandMinFreq) + three(all.BandMaxFreq), now.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    // The header replaces the image's own first 16 bytes, and the rest of the image follows as it
    // stands.
    QByteArray bytes(reinterpret_cast<const char *>(h.data()), DataFile::HeaderSize);
    bytes.append(reinterpret_cast<const char *>(all.Bytes.data()) + 16, Image::Size - 16);
    return bytes;
}

FileResult WriteDataFile(const RadioImage &all, const QString &path, const QDateTime &now)
{
    QString reason;
    // Every save holds the file, so it never lands between another program's
    // reading and replacing it (a no-op when the caller holds it already).
    FileLock lock;
    FileResult done;
    done.bytes = EncodeDataFile(all, now);
    // The file is encoded before the lock is taken. On failure the caller gets the reason, without
    // bytes.
    if (!lock.lock(path, &reason) || !WriteFileAtomically(path, done.bytes, &reason))
        return { FileResult::IoError, reason };
    return done;
}

FileResult DecodeDataFile(RadioImage &all, const QByteArray &bytes)
{
    // Only the first DataFile::Size bytes are used.
    if (bytes.size() < DataFile::Size)
        return { FileResult::TooShort, QString() };

    FileHeader h;
    std::copy(bytes.begin(), bytes.begin() + DataFile::HeaderSize, h.begin());
    // mid(1) drops the character EncodeDataFile puts before the model code.
    const QString code = DecodeFileHeader(h).mid(1).trimmed();
    if (!all.Models->FindByCode(code))
        return { FileResult::UnknownModel, QString() };
    // The band code is read at the image's own offset, since the file mirrors the image from
    // offset 16 on.
    const uint8_t bandCode = uint8_t(bytes[Image::BandCode]);
    if (!all.Models->FindByBand(all.Bands->TextOf(bandCode)))
        return { FileResult::NoModelForBand, QString() };

    // Every check comes before this copy. Only the first 8 header bytes (model text and band
    // digits) enter the image, so the save time does not.
    std::copy(bytes.begin() + 16, bytes.begin() + DataFile::Size, all.Bytes.begin() + 16);
    std::copy(h.begin(), h.begin() + 8, all.Bytes.begin());
    BindModel(all, bandCode, true);
    SanitiseImage(all);
    return {};
}

FileResult ReadDataFile(RadioImage &all, const QString &path, FileHeader *header)
{
    QByteArray bytes;
    QString reason;
    if (!ReadRegularFile(path, FileKind::Data, &bytes, &reason))
        return { FileResult::IoError, reason };
    const FileResult result = DecodeDataFile(all, bytes);
    if (!result.ok())
        return result;
    if (header)
        std::copy(bytes.begin(), bytes.begin() + DataFile::HeaderSize, header->begin());
    FileResult done = result;
    done.bytes = bytes;
    return done;
}

namespace
{
// The header's model text and band digits: what must agree before two files' rows mix.
QByteArray headerModel(const QByteArray &file)
{
    // The first 8 bytes hold the model text and band digits; the save time is left out.
    return file.left(8);
}
} // namespace

bool SameDataFileContent(const QByteArray &a, const QByteArray &b)
{
    // Both files must be full size. Header bytes 8 to 15 are ignored.
    return a.size() == DataFile::Size && b.size() == DataFile::Size && headerModel(a) == headerModel(b)
        && a.mid(DataFile::HeaderSize) == b.mid(DataFile::HeaderSize);
}

DataFileMerge MergeDataFiles(const QByteArray &base, const QByteArray &ours, const QByteArray &theirs)
{
    DataFileMerge m;
    // Each file is checked against ours, band code byte included.
    for (const QByteArray *file : { &base, &ours, &theirs })
        if (file->size() != DataFile::Size || headerModel(*file) != headerModel(ours)
            || file->at(Image::BandCode) != ours.at(Image::BandCode))
            return m;
    m.merged = ours;
    constexpr int Row = 16; // a channel's record is one row
    // The loop starts after the header, so the merged file keeps our header.
    for (int at = DataFile::HeaderSize; at < DataFile::Size; at += Row) {
        const QByteArray b = base.mid(at, Row), o = ours.mid(at, Row), t = theirs.mid(at, Row);
        // The rows are compared three ways. If theirs is unchanged or equal to ours, ours stays.
        // If only theirs changed, theirs is taken. If both changed differently, ours is kept and
        // counted in both.
        if (t == b || t == o)
            continue;
        if (o == b) {
            m.merged.replace(at, Row, t);
            ++m.theirs;
        } else {
            ++m.both;
        }
    }
    return m;
}

QString DescribeFileResult(const FileResult &result, const QString &path, const LanguageTexts &texts)
{
    const QString name = QDir::toNativeSeparators(path);
    switch (result.status) {
    case FileResult::Ok:
    // A cancel was the user's choice, so it gets no message.
    case FileResult::Cancelled: return QString(); // the user chose it: nothing to tell
    case FileResult::IoError: return texts.Text("FileError", "%1: %2").arg(name, LocalFileReason(result.reason, texts));
    case FileResult::TooShort:
        return texts.Text("FileTooShort", "%1: the file is shorter than %2 bytes, so it is no data file of this radio.")
            .arg(name)
            .arg(DataFile::Size);
    case FileResult::UnknownModel:
        return texts.Text("FileUnknownModel", "%1: %2 (the file is for a model this program does not know)")
            .arg(name, texts.ModError);
    case FileResult::NoModelForBand:
        return texts.Text("FileNoModelForBand", "%1: %2 (the file's band belongs to no model)")
            .arg(name, texts.ModError);
    }
    return QString();
}
