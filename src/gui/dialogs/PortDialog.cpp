#include "gui/dialogs/PortDialog.h"
#include "core/session/Settings.h"
#include "core/link/Ports.h"
#include "gui/support/TranslateForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

QStringList PortDetails(const QString &portName)
{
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
{
    setObjectName(QStringLiteral("fSetPort"));
    setWindowTitle(QStringLiteral("Communication Port"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);

    cxPort = new QGroupBox(QStringLiteral("Port"), this);
    cxPort->setObjectName(QStringLiteral("cxPort"));
    auto *grid = new QGridLayout(cxPort);
    grid->setHorizontalSpacing(4);
    for (int n = 1; n <= 20; ++n) {
        auto *b = new QRadioButton(QStringLiteral("COM%1").arg(n), cxPort);
        b->setObjectName(QStringLiteral("cxPort%1").arg(n));
        b->setEnabled(false);
        b->setProperty(Tag::Property, Tag::NoEntries); // "COM" + n, whatever the language
        // Four columns of five, top to bottom; the device sits right of its button.
        grid->addWidget(b, (n - 1) % 5, 2 * ((n - 1) / 5), Qt::AlignTop);
        auto *device = new QLabel(cxPort);
        device->setTextInteractionFlags(Qt::TextSelectableByMouse);
        device->setContentsMargins(0, 0, 8, 0);
        grid->addWidget(device, (n - 1) % 5, 2 * ((n - 1) / 5) + 1, Qt::AlignTop);
        cxPorts[n - 1] = b;
        lbDevices[n - 1] = device;
    }
    // A device path: a symbolic link, a port beyond the twenty, the virtual radio.
    cxPortOther = new QRadioButton(QStringLiteral("Other &device:"), cxPort);
    cxPortOther->setObjectName(QStringLiteral("cxPortOther"));
    edDevice = new QLineEdit(cxPort);
    edDevice->setObjectName(QStringLiteral("edDevice"));
    edDevice->setPlaceholderText(QStringLiteral("/dev/serial/by-id/..."));
    connect(edDevice, &QLineEdit::textEdited, cxPortOther, [this] { cxPortOther->setChecked(true); });
    connect(cxPortOther, &QRadioButton::toggled, edDevice, [this](bool on) {
        if (on && !edDevice->hasFocus())
            edDevice->setFocus();
    });
    auto *other = new QHBoxLayout;
    other->addWidget(cxPortOther);
    other->addWidget(edDevice, 1);
    grid->addLayout(other, 5, 0, 1, 8);
    // Only lists and a caption prefix: never shown.
    lbName = new QLabel(QStringLiteral("Port:"), this);
    lbName->setObjectName(QStringLiteral("lbName"));
    lbName->hide();
    cbCom = new QComboBox(this);
    cbCom->setObjectName(QStringLiteral("cbCom"));
    cbCom->setProperty(Tag::Property, Tag::NoEntries);
    cbCom->hide();

    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnOk, &QPushButton::clicked, this, &PortDialog::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(cxPort);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(380);
}

void PortDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void PortDialog::FormShow()
{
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
        if (n < 1 || n > 20)
            continue;
        QRadioButton *b = cxPorts[n - 1];
        b->setEnabled(true);
        // Which device and which cable sit behind the button, in the dialog itself.
        const QStringList lines = PortDetails(cbCom->itemText(i));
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
    for (int n = 1; n <= 20; ++n)
        if (cxPorts[n - 1]->isChecked())
            m_session.PortName = QStringLiteral("COM%1").arg(n);
    const QString other = edDevice->text().trimmed();
    if (cxPortOther->isChecked() && !other.isEmpty())
        m_session.PortName = other.startsWith(QLatin1Char('/')) ? other : other.toUpper();
    accept();
}
