#pragma once
// The port dialog: twenty port buttons, the present ones enabled and showing
// their device, and a field for any other device path.

#include <QDialog>
#include <QStringList>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
struct SessionSettings;

namespace Ui
{
class PortDialog;
}

// What sits behind a port name, one line each: the device when the name is
// not the device itself, and the adapter as the system describes it.
QStringList PortDetails(const QString &portName);

class PortDialog : public QDialog
{
    Q_OBJECT
public:
    // presentDevices: the serial devices to offer; the system's when left out.
    explicit PortDialog(
        SessionSettings &session, QWidget *parent = nullptr, const QStringList *presentDevices = nullptr);
    ~PortDialog() override;

    void FormShow();
    void btnOKClick();

    QGroupBox *cxPort;
    QRadioButton *cxPorts[20];
    QLabel *lbDevices[20]; // device and adapter beside each present port; data, never translated
    QRadioButton *cxPortOther; // "Other device:" with the path in edDevice
    QLineEdit *edDevice;
    QLabel *lbName;
    QComboBox *cbCom;
    QPushButton *btnOk, *btnCancel;

protected:
    void showEvent(QShowEvent *event) override;

private:
    SessionSettings &m_session;
    QStringList m_devices;
    bool m_shown = false;
    std::unique_ptr<Ui::PortDialog> ui;
};
