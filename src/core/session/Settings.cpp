/*
 * Reads and writes the SysInfo.Ini settings, choosing between the program folder and the user's
 * configuration folder by whether the program folder may be written. Read falls back from an
 * unusable file to the shipped one and then to built-in defaults, and the loaders give every key a
 * default, so a missing key is never an error. SaveSettings and saveValues first take a FileLock
 * on the target through holdSettings. Each then reopens the existing file, or the one Read would
 * use, so that keys it does not set survive. It writes its own keys, creates the folder and saves.
 * Lists in the file are "|"-separated and split by SplitList.
 */
#include "core/session/Settings.h"
#include "core/files/FileLock.h"
#include "core/files/SafeFile.h"
#include "core/image/RadioImage.h"
#include "core/text/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <climits>

namespace
{

QString userSettingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QLatin1Char('/')
        + QLatin1String(Settings::FileName);
}

// Beside the programs in bin/ when installed under a prefix.
constexpr const char *InstalledFolder = "share/tl5960s";

bool programFolderWritable(const QString &appFolder)
{
    // The installed folder counts as unwritable even when the file system would allow writing
    // there.
    if (Settings::IsInstalledFolder(appFolder))
        return false;
    const QFileInfo folder(appFolder);
    const QFileInfo file(appFolder + QLatin1String(Settings::FileName));
    // A read-only settings file in a writable folder still sends writes to the user's folder; a
    // missing file only needs the folder to be writable.
    return folder.isWritable() && (!file.exists() || file.isWritable());
}

// A number of the file, 0 when it is none or lies outside [low, high]: the
// file may hold anything, and no arithmetic on it may overflow.
int toIntOrZero(const QString &text, int low = INT_MIN, int high = INT_MAX)
{
    bool ok = false;
    // Parsed as 64 bits so that an out-of-range value is caught by the bounds check instead of
    // wrapping: "3000000000" parses but exceeds INT_MAX and gives 0; surrounding spaces are
    // accepted.
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok && v >= low && v <= high ? int(v) : 0;
}

} // namespace

QString Settings::DefaultDisplayList(const QString &languageName)
{
    // Case-insensitive, so "chinese" also gets the Chinese display names.
    return languageName.compare(QLatin1String("Chinese"), Qt::CaseInsensitive) == 0 ? QStringLiteral("英文|中文")
                                                                                    : QStringLiteral("English|Chinese");
}

IniFile Settings::Read(const QString &appFolder, Problem *problem)
{
    const QString path = ReadPath(appFolder);
    IniFile ini(path);
    // A usable file is returned at once and *problem is left untouched.
    if (ini.problem().isEmpty())
        return ini;
    if (problem)
        *problem = { path, ini.problem() };
    // The shipped file, unless it is the unusable one; else the built-in defaults.
    const QString shipped = appFolder + QLatin1String(FileName);
    // When the unusable file is the shipped one itself, reading it again would fail the same way,
    // so only a user copy falls back to it.
    if (path != shipped) {
        IniFile fallback(shipped);
        if (fallback.problem().isEmpty())
            return fallback;
    }
    // An empty IniFile makes every readString return its default.
    return IniFile();
}

QString Settings::ProgramFolder(const QString &programDir)
{
    // For a program in /usr/bin this is /usr/bin/../share/tl5960s, which canonicalPath turns into
    // /usr/share/tl5960s.
    const QDir installed(programDir + QStringLiteral("/../") + QLatin1String(InstalledFolder));
    const QString folder = installed.exists() ? installed.canonicalPath() : QDir::cleanPath(programDir);
    // Callers append file names directly to this folder, so the trailing "/" is required.
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

bool Settings::IsInstalledFolder(const QString &appFolder)
{
    // cleanPath drops a trailing "/" and resolves "..", so "/usr/bin/../share/tl5960s/" matches as
    // well.
    return QDir::cleanPath(appFolder).endsWith(QLatin1Char('/') + QLatin1String(InstalledFolder));
}

QString Settings::ReadPath(const QString &appFolder)
{
    // The user's copy is read only once it exists; until then the program folder's file is read
    // even when it cannot be written.
    if (!programFolderWritable(appFolder) && QFileInfo::exists(userSettingsPath()))
        return userSettingsPath();
    return appFolder + QLatin1String(FileName);
}

QString Settings::WritePath(const QString &appFolder)
{
    // Read and write paths can differ: with an unwritable folder and no user copy, settings are
    // read from the program folder and saved to the user's folder.
    return programFolderWritable(appFolder) ? appFolder + QLatin1String(FileName) : userSettingsPath();
}

QStringList SplitList(const QString &value)
{
    QStringList out;
    QString rest = value;
    // Trace for "a||b|": "a", then "", then "b", after which rest is empty and the loop ends, so
    // the trailing bar adds nothing; an empty value gives an empty list.
    while (!rest.isEmpty()) {
        const int bar = rest.indexOf(QLatin1Char('|'));
        if (bar < 0) {
            out.append(rest);
            break;
        }
        out.append(rest.left(bar));
        rest = rest.mid(bar + 1);
    }
    return out;
}

Settings::Problem LoadSettings(SessionSettings &session)
{
    Settings::Problem problem;
    const IniFile ini = Settings::Read(session.AppFolder, &problem);
    const QString section = QLatin1String(Settings::Section);
    session.PortName = ini.readString(section, QStringLiteral("Com"), QStringLiteral("Com1"));
    const QString defaultLanguage = ini.readString(section, QStringLiteral("DefaultLanguage"), QStringLiteral("0"));
    session.HelpPrefix = ini.readString(section, QStringLiteral("Help"), QLatin1String(Settings::DefaultHelpPrefix));
    // Text that is not a number gives 0, the built-in language; a negative number passes and
    // leaves LanguageName empty below.
    session.LanguageIndex = toIntOrZero(defaultLanguage);
    // PictureId is PicID + 1, so the largest int counts as no number.
    session.PictureId
        = toIntOrZero(ini.readString(section, QStringLiteral("PicID"), QStringLiteral("0")), INT_MIN, INT_MAX - 1) + 1;
    const QStringList languages
        = SplitList(ini.readString(section, QStringLiteral("Language"), QLatin1String(Settings::DefaultLanguageList)));
    // An index outside the list, such as 5 with two languages, leaves LanguageName empty.
    session.LanguageName = (session.LanguageIndex >= 0 && session.LanguageIndex < languages.size())
        ? languages[session.LanguageIndex]
        : QString();
    session.RecentFiles.clear();
    // Keys File1 to File8 are read in order; empty and repeated paths are dropped, so the list can
    // be shorter than the keys.
    for (int i = 1; i <= MaxRecentFiles; ++i) {
        const QString path = ini.readString(QStringLiteral("Recent"), QStringLiteral("File%1").arg(i), QString());
        if (!path.isEmpty() && !session.RecentFiles.contains(path))
            session.RecentFiles << path;
    }
    return problem;
}

void AddRecentFile(SessionSettings &session, const QString &path)
{
    // Made absolute so that relative and absolute forms of one file count once; removing before
    // prepending moves an existing entry to the top instead of doubling it, and trimming from the
    // end drops the oldest.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    session.RecentFiles.removeAll(absolute);
    session.RecentFiles.prepend(absolute);
    while (session.RecentFiles.size() > MaxRecentFiles)
        session.RecentFiles.removeLast();
}

void RemoveRecentFile(SessionSettings &session, const QString &path)
{
    // Exact match only: the path is not made absolute here, so the caller must pass it as stored.
    session.RecentFiles.removeAll(path);
}

namespace
{

// Held from reading the settings to saving them: a program saving other keys
// at the same moment waits, then keeps them (the keys this one sets win).
// False with the file named when another program holds it too long, or when
// it cannot be opened: then it cannot be read either, and is never saved over.
bool holdSettings(FileLock &hold, const QString &target, QString *error)
{
    QString reason;
    if (hold.lock(target, &reason))
        return true;
    // When the target cannot be read, the lock's own reason is replaced by NotSavedOver.
    if (!QFileInfo(target).isReadable())
        reason = QString::fromLatin1(FileReason::NotSavedOver);
    if (error)
        *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(target), reason);
    return false;
}

} // namespace

bool SaveSettings(const SessionSettings &session, QString *error)
{
    const QString target = Settings::WritePath(session.AppFolder);
    // The lock is held until this function returns, covering the read, the changes and the save.
    FileLock hold;
    if (!holdSettings(hold, target, error))
        return false;
    // A first save to the user's folder starts from the program folder's file,
    // so the language list and help prefix shipped with the program are kept.
    IniFile ini(QFileInfo::exists(target) ? target : Settings::ReadPath(session.AppFolder));
    const QString section = QLatin1String(Settings::Section);
    ini.writeString(section, QStringLiteral("Com"), session.PortName);
    ini.writeString(section, QStringLiteral("DefaultLanguage"), QString::number(session.LanguageIndex));
    // The inverse of LoadSettings' +1, so a PictureId of 1 is saved as 0.
    ini.writeString(section, QStringLiteral("PicID"), QString::number(session.PictureId - 1));
    // Keys of entries that went are emptied; a file without recent files gets none.
    for (int i = 1; i <= MaxRecentFiles; ++i) {
        const QString key = QStringLiteral("File%1").arg(i);
        // Example: with three recent files and File1 to File5 in the file, File1 to File3 get the
        // paths, File4 and File5 are blanked by value() returning an empty string, and File6 to
        // File8 are not created.
        if (i <= session.RecentFiles.size() || ini.value(QStringLiteral("Recent"), key))
            ini.writeString(QStringLiteral("Recent"), key, session.RecentFiles.value(i - 1));
    }
    // The user's configuration folder may not exist yet at the first save.
    QDir().mkpath(QFileInfo(target).absolutePath());
    QString reason;
    if (ini.save(target, &reason))
        return true;
    // The message names the file: the reason alone ("No space left on device") says not which.
    if (error)
        *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(target), reason);
    return false;
}

void ReadLanguageList(const SessionSettings &session, QStringList &displayList, QStringList &fileList)
{
    // No problem is asked for here: an unusable file silently falls back as Read describes.
    const IniFile ini = Settings::Read(session.AppFolder);
    const QString section = QLatin1String(Settings::Section);
    // Appends, so entries the caller put in the lists beforehand stay in front.
    fileList
        += SplitList(ini.readString(section, QStringLiteral("Language"), QLatin1String(Settings::DefaultLanguageList)));
    // The display names are looked up under a key named after the current language, with
    // DefaultDisplayList as the default.
    displayList
        += SplitList(ini.readString(section, session.LanguageName, Settings::DefaultDisplayList(session.LanguageName)));
}

TransferSettings LoadTransferSettings(const QString &appFolder)
{
    const IniFile ini = Settings::Read(appFolder);
    const QString section = QLatin1String(Settings::Section);
    TransferSettings t;
    // Anything other than "0" counts as on, so "no" or a missing key leave the check on.
    t.backupBeforeWrite = ini.readString(section, QStringLiteral("BackupBeforeWrite"), QStringLiteral("1")).trimmed()
        != QLatin1String("0");
    t.verifyAfterWrite = ini.readString(section, QStringLiteral("VerifyAfterWrite"), QStringLiteral("1")).trimmed()
        != QLatin1String("0");
    t.backupFolder = ini.readString(section, QStringLiteral("BackupFolder"), QString());
    return t;
}

namespace
{

// Writes values into a section of the settings file at once, the others kept as they are.
bool saveValues(const QString &appFolder, const QList<std::pair<QString, QString>> &values, QString *error,
    const QString &section = QLatin1String(Settings::Section))
{
    const QString target = Settings::WritePath(appFolder);
    FileLock hold;
    if (!holdSettings(hold, target, error))
        return false;
    // The existing target is read first, so that keys not in values keep their contents.
    IniFile ini(QFileInfo::exists(target) ? target : Settings::ReadPath(appFolder));
    for (const auto &[key, value] : values)
        ini.writeString(section, key, value);
    QDir().mkpath(QFileInfo(target).absolutePath());
    // Unlike SaveSettings, save's reason reaches *error as save writes it, without the file name
    // added here.
    return ini.save(target, error);
}

} // namespace

bool SaveTransferChecks(const QString &appFolder, bool backup, bool verify, QString *error)
{
    return saveValues(appFolder,
        { { QStringLiteral("BackupBeforeWrite"), backup ? QStringLiteral("1") : QStringLiteral("0") },
            { QStringLiteral("VerifyAfterWrite"), verify ? QStringLiteral("1") : QStringLiteral("0") } },
        error);
}

QString LoadNextSerial(const QString &appFolder)
{
    // Empty when the key is missing; surrounding spaces are dropped.
    return Settings::Read(appFolder)
        .readString(QLatin1String(Settings::Section), QStringLiteral("NextSerialNumber"), QString())
        .trimmed();
}

bool SaveNextSerial(const QString &appFolder, const QString &next, QString *error)
{
    // Saved under the lock straight away, each time a number is handed out.
    return saveValues(appFolder, { { QStringLiteral("NextSerialNumber"), next } }, error);
}

namespace
{

constexpr const char *FleetSection = "Fleet";

// The Serial key's words, as the settings file holds them.
const QList<std::pair<FleetSerial, QString>> &fleetSerialWords()
{
    // Built once on first use; each of the three choices has exactly one word.
    static const QList<std::pair<FleetSerial, QString>> words { { FleetSerial::Keep, QStringLiteral("keep") },
        { FleetSerial::File, QStringLiteral("file") }, { FleetSerial::Numbered, QStringLiteral("numbered") } };
    return words;
}

} // namespace

FleetSettings LoadFleetSettings(const QString &appFolder)
{
    const IniFile ini = Settings::Read(appFolder);
    const QString section = QLatin1String(FleetSection);
    FleetSettings f;
    // Entries are trimmed, and blank or repeated ones are dropped, the first occurrence kept.
    for (const QString &port : SplitList(ini.readString(section, QStringLiteral("Ports"), QString())))
        if (!port.trimmed().isEmpty() && !f.typedPorts.contains(port.trimmed()))
            f.typedPorts << port.trimmed();
    // The latest are kept.
    f.typedPorts = f.typedPorts.mid(std::max<qsizetype>(0, f.typedPorts.size() - MaxTypedPorts));
    const QString serial = ini.readString(section, QStringLiteral("Serial"), QString()).trimmed();
    // An unknown or missing word leaves the default Keep.
    for (const auto &[choice, word] : fleetSerialWords())
        if (serial.compare(word, Qt::CaseInsensitive) == 0)
            f.serial = choice;
    f.start = ini.readString(section, QStringLiteral("Start"), QString()).trimmed();
    f.backup = ini.readString(section, QStringLiteral("Backup"), QStringLiteral("1")).trimmed() != QLatin1String("0");
    f.verify = ini.readString(section, QStringLiteral("Verify"), QStringLiteral("1")).trimmed() != QLatin1String("0");
    return f;
}

bool SaveFleetSettings(const QString &appFolder, const FleetSettings &fleet, QString *error)
{
    QString serial;
    // Each enum value has a word, so serial is never left empty for a valid choice.
    for (const auto &[choice, word] : fleetSerialWords())
        if (choice == fleet.serial)
            serial = word;
    // The port list is cut to the last MaxTypedPorts on saving too, and FleetSection sends every
    // key to [Fleet] instead of [SysInfo].
    return saveValues(appFolder,
        { { QStringLiteral("Ports"),
              fleet.typedPorts.mid(std::max<qsizetype>(0, fleet.typedPorts.size() - MaxTypedPorts))
                  .join(QLatin1Char('|')) },
            { QStringLiteral("Serial"), serial }, { QStringLiteral("Start"), fleet.start },
            { QStringLiteral("Backup"), fleet.backup ? QStringLiteral("1") : QStringLiteral("0") },
            { QStringLiteral("Verify"), fleet.verify ? QStringLiteral("1") : QStringLiteral("0") } },
        error, QLatin1String(FleetSection));
}
