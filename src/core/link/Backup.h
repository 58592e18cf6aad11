#pragma once
// Copies of a radio's memory kept as data files before anything overwrites
// it, and after every read, in the user's backup folder.

#include <QByteArray>
#include <QDateTime>
#include <QString>

class RadioImage;

namespace Backup
{

// <the user's data folder>/backups: ~/.local/share/tl5960s/backups on Linux.
QString DefaultFolder();
// folder, or the default one when folder is empty.
QString FolderOr(const QString &folder);
// Where the copies of what radios received are kept: "sent" in the backup
// folder (folder, or the default one when empty), apart from the backups.
QString SentFolder(const QString &folder);

// <yyyy-MM-dd_HHmmss>_<model>_<serial or "radio">.dat for a radio memory
// (radio addresses 0..367): the model code the identification block names
// (modelCode when it names none), the serial number's letters and digits.
QString FileName(const QDateTime &time, const QByteArray &memory, const QString &modelCode);

struct Result {
    // Spelled out, so that { ok, path, error } stays a whole initialiser.
    Result(bool ok = false, const QString &path = {}, const QString &error = {}, const QString &sha256 = {})
        : ok(ok)
        , path(path)
        , error(error)
        , sha256(sha256)
    {
    }
    bool ok = false;
    QString path; // the file written; after a failure the file or folder that failed, if known
    QString error; // why it was not: the system's reason (or a whole line when path is empty)
    QString sha256; // of the file's bytes as written, in lower-case hex (as sha256sum prints it)
};

// Saves the memory as a data file in folder (made when missing), bound to
// the model of its band as a read binds it, bytes kept as the radio holds
// them and the rest of the image zero, as after a read. A name already taken
// gets "_2", "_3", ... before ".dat": the name is claimed when the file is
// made, so programs saving at the same second never replace each other's copy.
// A failed save leaves no file behind.
Result Save(const RadioImage &like, const QByteArray &memory, const QString &folder,
    const QDateTime &time = QDateTime::currentDateTime());

// Keeps what a radio received: the data file of like with memorySent (radio
// addresses 0..367) in place of its radio memory, the rest of like's image
// as it is, named <yyyy-MM-dd_HHmmss>_<model>_<serial>_sent.dat in folder,
// made and named as Save does.
Result SaveSent(const RadioImage &like, const QByteArray &memorySent, const QString &folder,
    const QDateTime &time = QDateTime::currentDateTime());

} // namespace Backup
