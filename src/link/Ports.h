#pragma once
// Port names: the "COM" + n names the settings keep, and the devices behind them.

#include <QString>
#include <QStringList>
#include <QtGlobal>

class TALL;

// On Linux COM1-COM8 are /dev/ttyUSB0-7, COM9-COM12 /dev/ttyACM0-3 and
// COM13-COM20 /dev/ttyS0-7; elsewhere the name is the device. A name that
// starts with "/" is a device path and is used as it is.
QString PortDevice(const QString &portName);
// The "COM" + n name of a device, or an empty text when it has none.
QString PortAlias(const QString &device);
// The number after "COM" (characters 4 on), or -1 when it is no number.
int PortNumber(const QString &portName);

// The devices present now (system locations).
QStringList PresentSerialDevices();
// "COM" + n of every present device that has such a name, in ascending number.
QStringList ListSerialPorts(const QStringList &presentDevices);

// The start-up port step: upper case, and the first present port when the
// stored one is not present (a stored device path is kept as it is).
void SettlePort(TALL &all, const QStringList &presentPorts);

// Another live program that holds a device: a lock file naming it, in any of
// the formats programs write (an ASCII pid, padded or not, with or without a
// newline and a name after it, or a binary int), or an open descriptor of the
// device found in /proc. The program at the far end of a pseudo-terminal
// (holding its master side) is the line, not a holder; this process is none.
struct PortHolder {
    qint64 pid = 0;
    QString program; // from /proc, else from the lock file; may be empty
    bool found() const { return pid > 0; }
};
PortHolder FindPortHolder(const QString &device);

// Takes an exclusive flock on an open device, so a second program (or a second
// window) that also asks for one is refused even where lock files are not
// written or root ignores exclusive mode. False when another holds it.
bool LockPortExclusively(qintptr handle);

namespace PortsTesting
{
// The folders searched for lock files; empty gives the system's.
void setLockFolders(const QStringList &folders);
} // namespace PortsTesting

// Why a device could not be opened, for the second line of the port message:
// missing, held by another program (which, when its lock file tells), or not
// permitted (with the group that grants access); systemText is the port's own
// error text for anything else.
QString PortOpenFailureDetail(const QString &device, int serialPortError, const QString &systemText = QString());
