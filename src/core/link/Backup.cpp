#include "core/link/Backup.h"
#include "core/files/SafeFile.h"
#include "core/image/ChannelCodec.h"
#include "core/image/DataFile.h"
#include "core/image/ModelBinding.h"
#include "core/image/WorkingState.h"
#include "core/models/Catalogue.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace Backup
{

QString DefaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/backups");
}

QString FolderOr(const QString &folder)
{
    return folder.isEmpty() ? DefaultFolder() : folder;
}

QString FileName(const QDateTime &time, const QByteArray &memory, const QString &modelCode)
{
    auto plain = [](const QByteArray &bytes) {
        QString s;
        for (char c : bytes) {
            const QString ch = FilterSerialChar(uint8_t(c));
            if (ch != QLatin1String(" "))
                s += ch;
        }
        return s;
    };
    constexpr int identCode = Image::Identification + 1 - Image::RadioOffset;
    constexpr int serial = Image::Serial - Image::RadioOffset;
    QString model = plain(memory.mid(identCode, 4));
    if (model.size() != 4)
        model = modelCode;
    QString number = plain(memory.mid(serial, Image::SerialSize));
    if (number.isEmpty())
        number = QStringLiteral("radio");
    return QStringLiteral("%1_%2_%3.dat").arg(time.toString(QStringLiteral("yyyy-MM-dd_HHmmss")), model, number);
}

Result Save(const TALL &like, const QByteArray &memory, const QString &folder, const QDateTime &time)
{
    Result r;
    if (memory.size() < Image::RadioBytes) {
        r.error = QStringLiteral("incomplete memory");
        return r;
    }
    // Exactly the folder named: Qt would turn a name that is no UTF-8 into another.
    if (!MakeFolders(folder, &r.error)) {
        r.path = folder;
        return r;
    }
    TALL copy = like;
    auto &img = copy.RadioImage;
    std::copy(memory.begin(), memory.begin() + Image::RadioBytes, img.begin() + Image::RadioOffset);
    std::fill(img.begin() + Image::ReadZeroFirst, img.end(), uint8_t(0));
    // The header names the model of the band the radio holds; a band no model
    // holds leaves the header as the working state's.
    BindModel(copy, img[Image::BandCode], true);

    const QString name = FileName(time, memory, copy.ModelCode);
    const QString base = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    QString path = base + name;
    for (int n = 2; PathExists(path); ++n)
        path = base + name.chopped(4) + QStringLiteral("_%1.dat").arg(n);
    const FileResult written = WriteDataFile(copy, path, time);
    if (!written.ok()) {
        r.path = path;
        r.error = written.reason;
        return r;
    }
    r.ok = true;
    r.path = path;
    return r;
}

} // namespace Backup
