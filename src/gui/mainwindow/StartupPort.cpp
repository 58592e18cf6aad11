/*
 * Refills the hidden port list with the serial ports present, lets SettlePort adjust
 * session.PortName against them and the USB ports, then selects that name.
 */
#include "gui/mainwindow/StartupPort.h"
#include "core/link/Ports.h"
#include "core/session/Settings.h"

#include <QComboBox>

void SettlePortAtStartup(SessionSettings &session, QComboBox &cbCom)
{
    const QStringList devices = PresentSerialDevices();
    const QStringList present = ListSerialPorts(devices);
    cbCom.clear();
    cbCom.addItems(present);
    SettlePort(session.PortName, present, UsbSerialPorts(devices));
    cbCom.setCurrentText(session.PortName);
}
