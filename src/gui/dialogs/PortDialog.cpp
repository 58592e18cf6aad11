/*
 * Lets the user choose the serial port for the radio. There are twenty COM buttons, enabled only
 * for ports found among the present devices and labelled with their device and adapter, plus an
 * Other field for any other name or path. The first showing translates the form, builds the button
 * captions from the hidden lbName prefix, lists the ports through the hidden cbCom and checks the
 * session's PortName. Ok writes the checked choice back to PortName, and Cancel leaves it.
 */
#include "gui/dialogs/PortDialog.h"
#include "core/link/Ports.h"
#include "core/session/Settings.h"
#include "gui/support/TranslateForm.h"
#include "ui_PortDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

QStringList PortDetails(const QString &portName)
{
    // A name that is its own device adds no device line, and an empty description adds none
    // either, so the result can be empty.
    const QString device = PortDevice(portName);
    const QString description = SerialDeviceDescription(device);
    QStringList lines;
    if (device != portName)
        lines << device;
    if (!description.isEmpty())
        lines << description;
    return lines;
}

PortDialog::PortDialog(SessionSettings &session, QWidget *parent, const QStringList *presentDevices)
    : QDialog(parent)
    , m_session(session)
    , m_devices(presentDevices ? *presentDevices : PresentSerialDevices())
    , ui(std::make_unique<Ui::PortDialog>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    cxPort = ui->cxPort;
    cxPortOther = ui->cxPortOther;
    edDevice = ui->edDevice;
    lbName = ui->lbName;
    cbCom = ui->cbCom;
    btnOk = ui->btnOk;
    btnCancel = ui->btnCancel;
    // The form must hold children named cxPort1 to cxPort20 and lbDevice1 to lbDevice20, because
    // each one found is used at once.
    for (int n = 1; n <= 20; ++n) {
        cxPorts[n - 1] = findChild<QRadioButton *>(QStringLiteral("cxPort%1").arg(n));
        lbDevices[n - 1] = findChild<QLabel *>(QStringLiteral("lbDevice%1").arg(n));
        cxPorts[n - 1]->setProperty(Tag::Property, Tag::NoEntries); // "COM" + n, whatever the language
        lbDevices[n - 1]->setProperty(Tag::Property, Tag::NoEntries);
        lbDevices[n - 1]->setContentsMargins(0, 0, 8, 0);
    }
    // A device path: a symbolic link, a port beyond the twenty, the virtual radio.
    connect(edDevice, &QLineEdit::textEdited, cxPortOther, [this] { cxPortOther->setChecked(true); });
    connect(cxPortOther, &QRadioButton::toggled, edDevice, [this](bool on) {
        // The focus check keeps the caret where it is when the user is already typing in the
        // field.
        if (on && !edDevice->hasFocus())
            edDevice->setFocus();
    });
    // Only lists and a caption prefix: never shown.
    lbName->hide();
    cbCom->setProperty(Tag::Property, Tag::NoEntries);
    cbCom->hide();

    connect(btnOk, &QPushButton::clicked, this, &PortDialog::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

PortDialog::~PortDialog() = default;

void PortDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The form is filled only on the first showing, so hiding and showing again keeps the user's
    // current choice.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void PortDialog::FormShow()
{
    // Index 0 gets no translation. For the others the captions are rebuilt from the translated
    // prefix in lbName, so the prefix COM gives COM7 for the seventh button.
    if (m_session.LanguageIndex > 0) {
        TranslateForm(this, m_session.AppFolder, m_session.LanguageName, true);
        for (int n = 1; n <= 20; ++n)
            cxPorts[n - 1]->setText(lbName->text() + QString::number(n));
    }
    cxPort->setTitle(windowTitle());

    cbCom->clear();
    cbCom->addItems(ListSerialPorts(m_devices));
    for (int i = 0; i < cbCom->count(); ++i) {
        const int n = PortNumber(cbCom->itemText(i));
        // A port numbered outside 1 to 20 has no button, so it is not shown in the dialog.
        if (n < 1 || n > 20)
            continue;
        QRadioButton *b = cxPorts[n - 1];
        b->setEnabled(true);
        // Which device and which cable sit behind the button, in the dialog itself.
        const QStringList lines = PortDetails(cbCom->itemText(i));
        // The same text serves both as the label beside the button and as the button's tooltip.
        lbDevices[n - 1]->setText(lines.join(QLatin1Char('\n')));
        b->setToolTip(lines.join(QLatin1Char('\n')));
    }
    // A name without a button (a device path, COM21 and up) is the other device.
    const int n = PortNumber(m_session.PortName);
    if (n >= 1 && n <= 20) {
        cxPorts[n - 1]->setChecked(true);
    } else if (!m_session.PortName.isEmpty()) {
        edDevice->setText(m_session.PortName);
        cxPortOther->setChecked(true);
    }
}

void PortDialog::btnOKClick()
{
    // A checked numbered button gives COMn; a filled Other field checked below overrides it.
    for (int n = 1; n <= 20; ++n)
        if (cxPorts[n - 1]->isChecked())
            m_session.PortName = QStringLiteral("COM%1").arg(n);
    const QString other = edDevice->text().trimmed();
    if (cxPortOther->isChecked() && !other.isEmpty())
        m_session.PortName = other.startsWith(QLatin1Char('/')) ? other : other.toUpper();
    accept();
}
