#pragma once
// The settings file SysInfo.Ini and the language list.

#include "core/text/IniFile.h"

#include <QString>
#include <QStringList>

// What the program keeps between runs, apart from any radio image: the
// folder of its files, the language, the port, the help prefix and the
// recent files.
struct SessionSettings {
    QString AppFolder; // ends with a path delimiter
    QString LanguageName;
    int LanguageIndex = 0;
    QString PortName;
    QString HelpPrefix;
    QStringList RecentFiles; // data files last opened or saved, newest first
    int PictureId = 0;
    bool TestOnlineVisible = false;
};

namespace Settings
{
constexpr const char *FileName = "SysInfo.Ini";
constexpr const char *Section = "SysInfo";
constexpr const char *DefaultHelpPrefix = "TL";
// As the shipped settings file lists them: English first.
constexpr const char *DefaultLanguageList = "English|Chinese";
// The languages' names as the list shows them in the language named (the
// shipped file's lines): "English|Chinese", or "英文|中文" in Chinese.
QString DefaultDisplayList(const QString &languageName);

// The folder of the language, help and default settings files for programs
// in programDir: ../share/tl5960s beside an installed program, else
// programDir itself (the build folder). The result ends with a "/".
QString ProgramFolder(const QString &programDir);
// True for the installed folder of ProgramFolder: the package owns its files,
// so settings are never written there, not even by an administrator.
bool IsInstalledFolder(const QString &appFolder);

// Where the settings are read from: the user's copy when the program folder
// is not writable and the user has one, else the program folder's file.
QString ReadPath(const QString &appFolder);
// Where the settings are written: the program folder when it is writable,
// else the user's configuration folder.
QString WritePath(const QString &appFolder);

// A settings file that is there but cannot be used: which and why (a
// FileReason or the system's). Empty path: none.
struct Problem {
    QString path;
    QString reason;
};
// The settings as they are read: ReadPath's file, or, when that file is
// there but unusable, the program folder's shipped file, or nothing (the
// built-in defaults). *problem, when given, gets the unusable file.
IniFile Read(const QString &appFolder, Problem *problem = nullptr);
} // namespace Settings

// The write dialog's check boxes and the backup folder, kept in the settings
// file (BackupBeforeWrite, VerifyAfterWrite: 1 or 0, both on when missing;
// BackupFolder: empty for the user's data folder).
struct TransferSettings {
    bool backupBeforeWrite = true;
    bool verifyAfterWrite = true;
    QString backupFolder;
};
TransferSettings LoadTransferSettings(const QString &appFolder);
// Writes the two check boxes at once, so they are remembered even if the
// program does not end normally. Returns false with a reason on failure.
bool SaveTransferChecks(const QString &appFolder, bool backup, bool verify, QString *error = nullptr);

// The fleet window's own choices, apart from the write dialog's, in the
// settings file's [Fleet] section: Ports, the devices typed in ("|" between
// them, in the order they were added, at most MaxTypedPorts); Serial, keep, file or
// numbered; Start, the start of the numbers as last typed; Backup and
// Verify, 1 or 0 (both on when missing).
enum class FleetSerial { Keep, File, Numbered };
struct FleetSettings {
    QStringList typedPorts;
    FleetSerial serial = FleetSerial::Keep;
    QString start;
    bool backup = true;
    bool verify = true;
};
constexpr int MaxTypedPorts = 16;
FleetSettings LoadFleetSettings(const QString &appFolder);
// Writes them all at once; false with a reason on failure.
bool SaveFleetSettings(const QString &appFolder, const FleetSettings &fleet, QString *error = nullptr);

// The serial number the next numbered radio gets (NextSerialNumber), kept
// at once whenever a number is given, so none is given twice.
QString LoadNextSerial(const QString &appFolder);
bool SaveNextSerial(const QString &appFolder, const QString &next, QString *error = nullptr);

// Splits a "|" list: entries untrimmed, empty entries kept, a final "|" adds none.
QStringList SplitList(const QString &value);

// The settings into session; the unusable settings file, if one was met.
Settings::Problem LoadSettings(SessionSettings &session);
// The recent-files list: a path goes to the top, at most MaxRecentFiles kept.
constexpr int MaxRecentFiles = 8;
void AddRecentFile(SessionSettings &session, const QString &path);
void RemoveRecentFile(SessionSettings &session, const QString &path);
// Writes Com, DefaultLanguage, PicID and the recent files. Returns false on failure, with the file and
// the reason in *error.
bool SaveSettings(const SessionSettings &session, QString *error = nullptr);
void ReadLanguageList(const SessionSettings &session, QStringList &displayList, QStringList &fileList);
