#pragma once
// Copies of a radio's memory kept as data files before anything overwrites
// it, and after every read, in the user's backup folder.

#include <QByteArray>
#include <QDateTime>
#include <QString>

class TALL;

namespace Backup
{

// <the user's data folder>/backups: ~/.local/share/tl5960s/backups on Linux.
QString DefaultFolder();
// folder, or the default one when folder is empty.
QString FolderOr(const QString &folder);

// <yyyy-MM-dd_HHmmss>_<model>_<serial or "radio">.dat for a radio memory
// (radio addresses 0..367): the model code the identification block names
// (modelCode when it names none), the serial number's letters and digits.
QString FileName(const QDateTime &time, const QByteArray &memory, const QString &modelCode);

struct Result {
    bool ok = false;
    QString path; // the file written; after a failure the file or folder that failed, if known
    QString error; // why it was not: the system's reason (or a whole line when path is empty)
};

// Saves the memory as a data file in folder (made when missing), bound to
// the model of its band as a read binds it, bytes kept as the radio holds
// them. A name already taken gets "_2", "_3", ... before ".dat".
Result Save(const TALL &like, const QByteArray &memory, const QString &folder,
    const QDateTime &time = QDateTime::currentDateTime());

} // namespace Backup
