#include "core/link/Backup.h"
#include "core/files/SafeFile.h"
#include "core/image/ChannelCodec.h"
#include "core/image/DataFile.h"
#include "core/image/ModelBinding.h"
#include "core/image/RadioImage.h"
#include "core/models/Catalogue.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <libgen.h>
#include <unistd.h>
#endif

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

QString SentFolder(const QString &folder)
{
    const QString base = FolderOr(folder);
    return base + (base.endsWith(QLatin1Char('/')) ? QStringLiteral("sent") : QStringLiteral("/sent"));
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

namespace
{

// Makes path with the bytes, only when nothing has that name yet: *taken
// tells that the name was in use. A file that could not be written whole
// is removed again.
bool createNew(const QString &path, const QByteArray &bytes, bool *taken, QString *error)
{
    *taken = false;
#ifdef Q_OS_UNIX
    const QByteArray name = EncodeFileName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        *taken = errno == EEXIST;
        *error = SystemReason(errno);
        return false;
    }
    int failure = 0;
    for (qsizetype done = 0; !failure && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (n == 0)
            failure = ENOSPC;
        else if (errno != EINTR)
            failure = errno;
    }
    if (!failure && ::fsync(fd) != 0)
        failure = errno;
    if (::close(fd) != 0 && !failure)
        failure = errno;
    if (failure) {
        ::unlink(name.constData());
        *error = SystemReason(failure);
        return false;
    }
    // The new name reaches the disk with its folder.
    QByteArray folder = name;
    const int dirFd = ::open(::dirname(folder.data()), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
#else
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        *taken = f.exists();
        *error = f.errorString();
        return false;
    }
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        *error = f.errorString();
        f.close();
        f.remove();
        return false;
    }
    f.close();
    return true;
#endif
}

// Writes bytes under name in folder (made when missing), or under name with
// "_2", "_3", ... before ".dat" when another file has it.
Result saveUnique(const QByteArray &bytes, const QString &folder, const QString &name)
{
    Result r;
    // Exactly the folder named: Qt would turn a name that is no UTF-8 into another.
    if (!MakeFolders(folder, &r.error)) {
        r.path = folder;
        return r;
    }
    const QString base = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    for (int n = 1;; ++n) {
        r.path = base + (n == 1 ? name : name.chopped(4) + QStringLiteral("_%1.dat").arg(n));
        bool taken = false;
        if (createNew(r.path, bytes, &taken, &r.error))
            break;
        if (!taken)
            return r;
    }
    r.ok = true;
    r.error.clear();
    r.sha256 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    return r;
}

// like with memory (radio addresses 0..367) in place of its radio memory,
// its header naming the model of the band the memory holds (a band no model
// holds, or a code the band list lacks, leaves the header as like's).
RadioImage withMemory(const RadioImage &like, const QByteArray &memory)
{
    RadioImage copy = like;
    auto &img = copy.Bytes;
    std::copy(memory.begin(), memory.begin() + Image::RadioBytes, img.begin() + Image::RadioOffset);
    BindModel(copy, img[Image::BandCode], true);
    return copy;
}

Result incomplete()
{
    Result r;
    r.error = QStringLiteral("incomplete memory");
    return r;
}

} // namespace

Result Save(const RadioImage &like, const QByteArray &memory, const QString &folder, const QDateTime &time)
{
    if (memory.size() < Image::RadioBytes)
        return incomplete();
    RadioImage copy = withMemory(like, memory);
    std::fill(copy.Bytes.begin() + Image::ReadZeroFirst, copy.Bytes.end(), uint8_t(0));
    return saveUnique(EncodeDataFile(copy, time), folder, FileName(time, memory, copy.ModelCode));
}

Result SaveSent(const RadioImage &like, const QByteArray &memorySent, const QString &folder, const QDateTime &time)
{
    if (memorySent.size() < Image::RadioBytes)
        return incomplete();
    // The rest of the image stays as sent from: the file is the one the radio was written from.
    const RadioImage copy = withMemory(like, memorySent);
    return saveUnique(EncodeDataFile(copy, time), folder,
        FileName(time, memorySent, copy.ModelCode).chopped(4) + QStringLiteral("_sent.dat"));
}

} // namespace Backup
