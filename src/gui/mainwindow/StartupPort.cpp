#include "gui/mainwindow/StartupPort.h"
#include "core/image/RadioImage.h"
#include "core/link/Ports.h"

#include <QComboBox>

void SettlePortAtStartup(RadioImage &all, QComboBox &cbCom)
{
    const QStringList devices = PresentSerialDevices();
    const QStringList present = ListSerialPorts(devices);
    cbCom.clear();
    cbCom.addItems(present);
    SettlePort(all, present, UsbSerialPorts(devices));
    cbCom.setCurrentText(all.PortName);
}
