#pragma once
// Port names: the "COM" + n names the settings keep, and the devices behind them.

#include <QString>
#include <QStringList>
#include <QtGlobal>

class LanguageTexts;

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

// True for a USB serial adapter: a ttyUSB or ttyACM device, or one the system
// reports with a USB vendor number.
bool IsUsbSerialDevice(const QString &device);
// What the system knows of a device: for a USB adapter maker, product and
// "VID:PID" ("FTDI FT232R USB UART (0403:6001)"), else its description or
// an empty text.
QString SerialDeviceDescription(const QString &device);
// The name to keep for each present USB adapter, in the order of the list:
// its "COM" + n name when it has one, else its device path.
QStringList UsbSerialPorts(const QStringList &presentDevices);

// The start-up port step: upper case, and when the stored port is not present
// the first present USB adapter (usbPorts), else the first present port. A
// stored device path is kept unless it is gone and a USB adapter is present.
void SettlePort(QString &portName, const QStringList &presentPorts, const QStringList &usbPorts = {});
// The port as the status bar shows it: the name, and the device behind it
// when that differs ("COM1 (/dev/ttyUSB0)").
QString PortDisplayName(const QString &portName);

// Another live program that holds a device: a lock file naming it, in any of
// the formats programs write (an ASCII pid, padded or not, with or without a
// newline and a name after it, or a binary int), or an open descriptor of the
// device found in /proc. The program at the far end of a pseudo-terminal
// (holding its master side) is the line, not a holder; this process is none.
// A stale lock names none: its process is gone, or it is a Qt lock file
// written before the system last started or naming another program than the
// one that has its pid now (a killed program's lock, its pid reused).
struct PortHolder {
    qint64 pid = 0;
    QString program; // from /proc, else from the lock file; may be empty
    bool found() const { return pid > 0; }
};
PortHolder FindPortHolder(const QString &device);

// Removes the device's lock files that FindPortHolder judges stale, so the
// port's own locking does not refuse the device for them; a lock file its
// writer still holds (an flock on it, as Qt keeps) stays.
void RemoveStalePortLocks(const QString &device);

// True when path names something that can be opened but is no terminal
// (/dev/null, a plain file): no serial port, whoever else has it open.
bool IsNoSerialPort(const QString &device);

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
// missing, held by another program (which one, from its lock file or /proc), or not
// permitted (with the group that grants access); systemText is the port's own
// error text for anything else. Texts from the language file.
QString PortOpenFailureDetail(
    const LanguageTexts &texts, const QString &device, int serialPortError, const QString &systemText = QString());
