#include "gui/dialogs/FleetDialog.h"
#include "core/files/SafeFile.h"
#include "core/fleet/FleetRun.h"
#include "core/fleet/SerialNumber.h"
#include "core/fleet/SerialSeries.h"
#include "core/link/Ports.h"
#include "core/session/DataModule.h"
#include "core/session/Settings.h"
#include "core/text/PromptCaption.h"
#include "gui/dialogs/PortDialog.h"
#include "gui/dialogs/TransferDialogs.h"
#include "gui/support/PrintPreview.h"
#include "gui/support/TranslateForm.h"
#include "report/DeliveryReport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

// Every present port by the name it is kept under, USB adapters first (a
// programming cable is one far more often than a built-in port).
QStringList portsUsbFirst(const QStringList &devices)
{
    QStringList names = UsbSerialPorts(devices);
    for (const QString &name : ListSerialPorts(devices))
        if (!names.contains(name))
            names << name;
    for (const QString &device : devices)
        if (PortAlias(device).isEmpty() && !names.contains(device))
            names << device;
    return names;
}

// The row's colour at the end of a radio; none while it is programmed or waits.
QColor endColour(const Fleet::Row &row)
{
    if (row.busy)
        return QColor();
    if (row.checkFailed)
        return QColor(0xff, 0xdd, 0x99); // amber: written, not as checked
    switch (row.state) {
    case Fleet::State::Done: return QColor(0xc6, 0xef, 0xc6);
    case Fleet::State::Failed:
    case Fleet::State::Refused: return QColor(0xf6, 0xc0, 0xc0);
    default: return QColor();
    }
}

// The state in words: the colour only repeats it.
QString stateText(const Fleet::Row &row, const TLanguage &t)
{
    QString text = Fleet::StateText(row.state, t);
    if (row.state == Fleet::State::Failed && row.checkFailed)
        text = row.differs ? t.Text("FleetDiffers", "Written, but the radio differs")
                           : t.Text("FleetCheckFailed", "Written, check failed");
    else if (row.state == Fleet::State::Failed && row.partial)
        text = t.Text("FleetPartial", "Failed: the radio holds part of the new data");
    else if (row.state == Fleet::State::Done && row.unchecked)
        text = t.Text("FleetUnchecked", "Written; the check was stopped");
    if (row.awaitingRemoval && !row.note.isEmpty())
        text = t.Text("FleetTakeOffFirst", "%1; take the radio off before you put the next one on").arg(text);
    else if (row.awaitingRemoval)
        text = t.Text("FleetTakeOff", "%1; take the radio off").arg(text);
    return text;
}

QString timeText(const Fleet::Row &row, const TLanguage &t)
{
    const qint64 ms = row.busy && row.clock.isValid() ? row.clock.elapsed() : row.elapsedMs;
    if (ms <= 0)
        return QString();
    return t.Text("FleetSeconds", "%1 s").arg(QString::number(double(ms) / 1000.0, 'f', row.busy ? 0 : 1));
}

QString serialText(const Fleet::Row &row)
{
    if (row.serialAfter.isEmpty())
        return row.serialBefore;
    return row.serialBefore.isEmpty() ? row.serialAfter
                                      : QStringLiteral("%1 \u2192 %2").arg(row.serialBefore, row.serialAfter);
}

// A device path as a button text: "&" is a character, not an accelerator.
QString plainCaption(const QString &text)
{
    return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

FleetDialog::FleetDialog(
    DataModule &dm, TPrompter &prompter, const QString &dataFile, QWidget *parent, const QStringList *presentDevices)
    : QDialog(parent)
    , m_dm(dm)
    , m_prompter(prompter)
    , m_dataFile(dataFile)
    , m_dataUnsaved(dm.All.Modified)
{
    const TLanguage &t = dm.Texts;
    setObjectName(QStringLiteral("fFleet"));
    setWindowTitle(QStringLiteral("Program Several Radios"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
        | Qt::WindowCloseButtonHint);

    lbFile = new QLabel(QStringLiteral("Data file:"), this);
    lbFile->setObjectName(QStringLiteral("lbFile"));
    lbFileName = new QLabel(this);
    lbFileName->setObjectName(QStringLiteral("lbFileName"));
    lbFileName->setProperty(Tag::Property, Tag::NoEntries);
    lbFileName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lbFileName->setText(dataFile.isEmpty() ? t.Text("FleetUnsaved", "(unsaved image)")
                                           : QDir::toNativeSeparators(QFileInfo(dataFile).fileName()));
    lbFileName->setToolTip(QDir::toNativeSeparators(dataFile));
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(lbFile);
    fileRow->addWidget(lbFileName, 1);

    // The ports: a check box each, the device and adapter beside it.
    gbPorts = new QGroupBox(QStringLiteral("Ports"), this);
    gbPorts->setObjectName(QStringLiteral("gbPorts"));
    auto *portsLayout = new QVBoxLayout(gbPorts);
    auto *scroll = new QScrollArea(gbPorts);
    scroll->setObjectName(QStringLiteral("saPorts"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // the ports take the focus, not their frame
    auto *portList = new QWidget(scroll);
    portList->setObjectName(QStringLiteral("pnPorts"));
    m_portGrid = new QGridLayout(portList);
    m_portGrid->setContentsMargins(0, 0, 0, 0);
    m_portGrid->setColumnStretch(1, 1);
    lbNoPorts = new QLabel(QStringLiteral("No serial port is present: plug the programming cables in, or type a "
                                          "device below."),
        portList);
    lbNoPorts->setObjectName(QStringLiteral("lbNoPorts"));
    lbNoPorts->setWordWrap(true);
    m_portGrid->addWidget(lbNoPorts, 0, 0, 1, 2);
    scroll->setWidget(portList);
    // Four ports or so in view; more scroll.
    scroll->setMinimumHeight(4 * (QCheckBox(QStringLiteral("COM1")).sizeHint().height() + 6));
    portsLayout->addWidget(scroll, 1);
    lbOther = new QLabel(QStringLiteral("Other &device:"), gbPorts);
    lbOther->setObjectName(QStringLiteral("lbOther"));
    edDevice = new QLineEdit(gbPorts);
    edDevice->setObjectName(QStringLiteral("edDevice"));
    edDevice->setPlaceholderText(QStringLiteral("/dev/serial/by-id/..."));
    lbOther->setBuddy(edDevice);
    btnAdd = new QPushButton(QStringLiteral("&Add"), gbPorts);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    auto *otherRow = new QHBoxLayout;
    otherRow->addWidget(lbOther);
    otherRow->addWidget(edDevice, 1);
    otherRow->addWidget(btnAdd);
    portsLayout->addLayout(otherRow);
    connect(btnAdd, &QPushButton::clicked, this, &FleetDialog::addTypedDevice);

    // What each radio gets as its serial number.
    gbSerial = new QGroupBox(QStringLiteral("Serial numbers"), this);
    gbSerial->setObjectName(QStringLiteral("gbSerial"));
    rbKeep = new QRadioButton(QStringLiteral("&Keep each radio's own"), gbSerial);
    rbKeep->setObjectName(QStringLiteral("rbKeep"));
    rbFile = new QRadioButton(QStringLiteral("The data &file's"), gbSerial);
    rbFile->setObjectName(QStringLiteral("rbFile"));
    lbFileSerial = new QLabel(gbSerial);
    lbFileSerial->setObjectName(QStringLiteral("lbFileSerial"));
    lbFileSerial->setProperty(Tag::Property, Tag::NoEntries);
    const QString fileSerial = SerialNumber::OfImage(dm.All);
    lbFileSerial->setText(fileSerial.isEmpty() ? QString() : QStringLiteral("(%1)").arg(fileSerial));
    rbNumbered = new QRadioButton(QStringLiteral("Nu&mbered from"), gbSerial);
    rbNumbered->setObjectName(QStringLiteral("rbNumbered"));
    edStart = new QLineEdit(gbSerial);
    edStart->setObjectName(QStringLiteral("edStart"));
    edStart->setPlaceholderText(QStringLiteral("A0001"));
    edStart->setMaxLength(SerialNumber::Size);
    // Where the numbers went on to: no number is given twice.
    {
        QString next, why;
        SerialSeries::Problem problem = SerialSeries::Problem::None;
        const QString last = LoadNextSerial(dm.All.AppFolder);
        if (!last.isEmpty()
            && SerialSeries::Peek(SerialSeries::DefaultPath(dm.All.AppFolder), last, &next, &problem, &why, last))
            edStart->setText(next);
    }
    connect(edStart, &QLineEdit::textEdited, rbNumbered, [this] { rbNumbered->setChecked(true); });
    // Several radios keep their own numbers unless told otherwise.
    rbKeep->setChecked(true);
    auto *serialGrid = new QGridLayout(gbSerial);
    serialGrid->addWidget(rbKeep, 0, 0, 1, 2);
    serialGrid->addWidget(rbFile, 1, 0);
    serialGrid->addWidget(lbFileSerial, 1, 1);
    serialGrid->addWidget(rbNumbered, 2, 0);
    serialGrid->addWidget(edStart, 2, 1);
    serialGrid->setColumnStretch(1, 1);
    serialGrid->setRowStretch(3, 1);

    gbRun = new QGroupBox(QStringLiteral("Programming"), this);
    gbRun->setObjectName(QStringLiteral("gbRun"));
    chLine = new QCheckBox(QStringLiteral("Production &line: radio after radio until Stop"), gbRun);
    chLine->setObjectName(QStringLiteral("chLine"));
    const TransferSettings settings = LoadTransferSettings(dm.All.AppFolder);
    chBackup = new QCheckBox(QStringLiteral("&Back up each radio first"), gbRun);
    chBackup->setObjectName(QStringLiteral("chBackup"));
    chBackup->setChecked(settings.backupBeforeWrite);
    chVerify = new QCheckBox(QStringLiteral("&Verify after writing"), gbRun);
    chVerify->setObjectName(QStringLiteral("chVerify"));
    chVerify->setChecked(settings.verifyAfterWrite);
    // The same two settings as the write dialog's.
    for (QCheckBox *box : { chBackup, chVerify })
        connect(box, &QCheckBox::toggled, this,
            [this] { SaveTransferChecks(m_dm.All.AppFolder, chBackup->isChecked(), chVerify->isChecked()); });
    auto *runLayout = new QVBoxLayout(gbRun);
    runLayout->addWidget(chLine);
    runLayout->addWidget(chBackup);
    runLayout->addWidget(chVerify);
    runLayout->addStretch();

    auto *settingsRow = new QHBoxLayout;
    settingsRow->addWidget(gbSerial, 1);
    settingsRow->addWidget(gbRun, 1);

    btnStart = new QPushButton(QStringLiteral("&Start"), this);
    btnStart->setObjectName(QStringLiteral("btnStart"));
    btnStop = new QPushButton(QStringLiteral("S&top"), this);
    btnStop->setObjectName(QStringLiteral("btnStop"));
    btnStopNow = new QPushButton(QStringLiteral("Stop &Now"), this);
    btnStopNow->setObjectName(QStringLiteral("btnStopNow"));
    lbCounters = new QLabel(this);
    lbCounters->setObjectName(QStringLiteral("lbCounters"));
    lbCounters->setProperty(Tag::Property, Tag::NoEntries);
    btnReport = new QPushButton(QStringLiteral("&Print Report..."), this);
    btnReport->setObjectName(QStringLiteral("btnReport"));
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnStart);
    buttons->addWidget(btnStop);
    buttons->addWidget(btnStopNow);
    buttons->addSpacing(12);
    buttons->addWidget(lbCounters);
    buttons->addStretch();
    buttons->addWidget(btnReport);
    buttons->addWidget(btnClose);
    connect(btnStart, &QPushButton::clicked, this, &FleetDialog::startRadios);
    connect(btnStop, &QPushButton::clicked, this, &FleetDialog::stopTakingRadios);
    connect(btnStopNow, &QPushButton::clicked, this, &FleetDialog::askStopNow);
    connect(btnReport, &QPushButton::clicked, this, &FleetDialog::printReport);
    connect(btnClose, &QPushButton::clicked, this, &FleetDialog::reject);

    gvRadios = new QTableWidget(0, ColumnCount, this);
    gvRadios->setObjectName(QStringLiteral("gvRadios"));
    gvRadios->setHorizontalHeaderLabels({ QStringLiteral("Port"), QStringLiteral("State"), QStringLiteral("Progress"),
        QStringLiteral("Model"), QStringLiteral("Serial number"), QStringLiteral("Time") });
    gvRadios->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gvRadios->setSelectionBehavior(QAbstractItemView::SelectRows);
    gvRadios->setSelectionMode(QAbstractItemView::SingleSelection);
    gvRadios->verticalHeader()->hide();
    gvRadios->setTabKeyNavigation(false);
    QHeaderView *header = gvRadios->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(ColState, QHeaderView::Stretch);
    header->setSectionResizeMode(ColProgress, QHeaderView::Fixed);
    header->resizeSection(ColProgress, 110);
    connect(gvRadios, &QTableWidget::currentCellChanged, this, [this] { showDetail(); });

    lbDetail = new QLabel(this);
    lbDetail->setObjectName(QStringLiteral("lbDetail"));
    lbDetail->setProperty(Tag::Property, Tag::NoEntries);
    lbDetail->setWordWrap(true);
    lbDetail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lbStatus = new QLabel(this);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    lbStatus->setProperty(Tag::Property, Tag::NoEntries);
    lbStatus->setWordWrap(true);
    lbStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    layout->addWidget(gbPorts, 2);
    layout->addLayout(settingsRow);
    layout->addLayout(buttons);
    layout->addWidget(gvRadios, 3);
    layout->addWidget(lbDetail);
    layout->addWidget(lbStatus);

    for (const QString &name : portsUsbFirst(presentDevices ? *presentDevices : PresentSerialDevices()))
        addPort(name, false);

    m_clock = new QTimer(this);
    m_clock->setInterval(500);
    connect(m_clock, &QTimer::timeout, this, [this] {
        if (!m_run)
            return;
        for (int row = 0; row < int(m_run->rows().size()); ++row)
            if (m_run->rows()[size_t(row)].busy)
                if (QTableWidgetItem *item = gvRadios->item(row, ColTime))
                    item->setText(timeText(m_run->rows()[size_t(row)], m_dm.Texts));
    });

    setRunning(false);
    resize(780, 680);
}

FleetDialog::~FleetDialog() = default;

void FleetDialog::endBySystem()
{
    if (Running())
        m_run->stopNow(Fleet::StopCause::System);
    QDialog::done(QDialog::Rejected);
}

bool FleetDialog::Running() const
{
    return m_run && m_run->running();
}

QStringList FleetDialog::CheckedPorts() const
{
    QStringList ports;
    for (const QCheckBox *box : chPorts)
        if (box->isChecked())
            ports << box->property("port").toString();
    return ports;
}

void FleetDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    if (m_dm.All.LanguageIndex > 0)
        TranslateForm(this, m_dm.All.AppFolder, m_dm.All.LanguageName, false);
    showCounters();
    if (!chPorts.isEmpty())
        chPorts.first()->setFocus();
}

void FleetDialog::addPort(const QString &name, bool checked)
{
    auto *box = new QCheckBox(plainCaption(name), m_portGrid->parentWidget());
    box->setObjectName(QStringLiteral("chPort%1").arg(chPorts.size() + 1));
    box->setProperty(Tag::Property, Tag::NoEntries); // a port's name is data
    box->setProperty("port", name);
    box->setChecked(checked);
    auto *details = new QLabel(PortDetails(name).join(QStringLiteral("  \u2014  ")), m_portGrid->parentWidget());
    details->setTextInteractionFlags(Qt::TextSelectableByMouse);
    const int row = int(chPorts.size()) + 1;
    m_portGrid->addWidget(box, row, 0);
    m_portGrid->addWidget(details, row, 1);
    // A port typed in takes the focus and Space at once.
    box->show();
    details->show();
    // The typed device's field comes after the last port in the Tab order.
    QWidget::setTabOrder(box, edDevice);
    if (!chPorts.isEmpty())
        QWidget::setTabOrder(chPorts.last(), box);
    chPorts << box;
    lbNoPorts->hide();
}

void FleetDialog::addTypedDevice()
{
    const QString typed = edDevice->text().trimmed();
    if (typed.isEmpty() || Running())
        return;
    const QString name = typed.startsWith(QLatin1Char('/')) ? typed : typed.toUpper();
    // A port listed already (by its name, its device or a link to it) is ticked, not listed twice.
    for (QCheckBox *box : chPorts) {
        const QString port = box->property("port").toString();
        if (port == name || PortDevice(port) == PortDevice(name) || SameFile(PortDevice(port), PortDevice(name))) {
            box->setChecked(true);
            edDevice->clear();
            return;
        }
    }
    addPort(name, true);
    edDevice->clear();
}

void FleetDialog::say(const QString &text)
{
    lbStatus->setText(text);
}

void FleetDialog::startRadios()
{
    if (Running())
        return;
    const TLanguage &t = m_dm.Texts;
    const QStringList ports = CheckedPorts();
    if (ports.isEmpty()) {
        const QString why = t.Text("FleetNoPort", "Tick the ports of the radios to write first.");
        say(why);
        ShowMessage(m_prompter, t, why, Prompt::Warning);
        return;
    }
    const QString appFolder = m_dm.All.AppFolder;
    Fleet::Plan plan;
    plan.mode = chLine->isChecked() ? Fleet::Mode::Line : Fleet::Mode::OneRound;
    plan.serial = rbNumbered->isChecked() ? Fleet::SerialChoice::Numbered
        : rbFile->isChecked()             ? Fleet::SerialChoice::File
                                          : Fleet::SerialChoice::Keep;
    const QString typedStart = edStart->text().trimmed();
    if (plan.serial == Fleet::SerialChoice::Numbered) {
        // A series given before goes on where it stopped: no number twice.
        plan.firstSerial = typedStart;
        plan.seriesPath = SerialSeries::DefaultPath(appFolder);
        plan.seriesOldNext = LoadNextSerial(appFolder);
        // The series the field offers next time, at the number it has come to.
        SaveNextSerial(appFolder, typedStart);
    }
    plan.backup = chBackup->isChecked();
    plan.verify = chVerify->isChecked();
    plan.backupFolder = LoadTransferSettings(appFolder).backupFolder;
    plan.dataFile = m_dataFile;
    plan.dataUnsaved = m_dataUnsaved;
    plan.logPath = ProgrammingLog::DefaultPath();
    // Nobody is asked in the middle of a fleet: a radio of the other model is refused on its row.
    plan.askOtherModel = false;

    m_run = std::make_unique<Fleet::Run>(m_dm.All, t, WindowDiffNames(m_dm), plan);
    connect(m_run.get(), &Fleet::Run::rowChanged, this, &FleetDialog::showRow);
    connect(m_run.get(), &Fleet::Run::radioEnded, this, [this](int row) { showRadioEnd(row); });
    connect(m_run.get(), &Fleet::Run::problemFound, this, &FleetDialog::showProblem);
    connect(m_run.get(), &Fleet::Run::noticed, this,
        [this](const QString &text) { ShowMessage(m_prompter, m_dm.Texts, text, Prompt::Info); });
    connect(m_run.get(), &Fleet::Run::finished, this, &FleetDialog::showRunEnd);
    connect(m_run.get(), &Fleet::Run::radioEnded, this,
        [this](int, const ProgrammingLog::Entry &entry) { m_delivered.append(entry); });

    gvRadios->clearContents();
    gvRadios->setRowCount(int(ports.size()));
    for (int row = 0; row < ports.size(); ++row) {
        for (int column = 0; column < ColumnCount; ++column)
            if (column != ColProgress)
                gvRadios->setItem(row, column, new QTableWidgetItem);
        gvRadios->item(row, ColPort)->setText(PortDisplayName(ports[row]));
        auto *bar = new QProgressBar(gvRadios);
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setFocusPolicy(Qt::NoFocus);
        gvRadios->setCellWidget(row, ColProgress, bar);
    }
    m_closeWhenDone = false;
    say(plan.mode == Fleet::Mode::Line ? t.Text("FleetLineRunning",
            "Production line: put a radio on each port; when its row says so, take it off and put the next "
            "one on. Stop ends the line.")
                                       : t.Text("FleetRoundRunning", "The radios are being programmed."));
    if (plan.serial == Fleet::SerialChoice::Numbered && plan.firstSerial != typedStart
        && SerialNumber::CheckStart(typedStart) == SerialNumber::StartProblem::None)
        say(lbStatus->text() + QLatin1Char('\n')
            + t.Text("FleetSerialGoesOn", "The numbers go on at %1: the numbers before it were given already.")
                  .arg(plan.firstSerial));
    // The window shows the run as running before the first row can change:
    // a run whose ports all fail at once ends inside start.
    setRunning(true);
    // Not the Stop button: a second Space must not stop what it has just started.
    gvRadios->setFocus();
    m_clock->start();
    QString why;
    if (!m_run->start(ports, &why)) {
        m_clock->stop();
        m_run.reset();
        gvRadios->setRowCount(0);
        setRunning(false);
        say(why);
        ShowMessage(m_prompter, t, why, Prompt::Error);
        return;
    }
    if (gvRadios->currentRow() < 0)
        gvRadios->setCurrentCell(0, ColPort);
    showCounters();
}

void FleetDialog::stopTakingRadios()
{
    if (!Running() || m_run->stopping())
        return;
    m_run->stop();
    if (!Running())
        return;
    say(m_dm.Texts.Text("FleetStopping",
        "No further radio is started; the radios being programmed finish. Stop Now stops them at once."));
    setRunning(true);
    btnStopNow->setFocus();
}

bool FleetDialog::askStopNow()
{
    if (!Running())
        return true;
    const TLanguage &t = m_dm.Texts;
    if (m_run->busyCount() > 0) {
        QStringList lines { t.Text("FleetStopNowQuestion", "Stop the radios being programmed now?") };
        lines += m_run->interruptionNotes();
        if (ShowMessage(m_prompter, t, lines.join(QLatin1Char('\n')), Prompt::YesNoDefaultNo) != Prompt::Yes)
            return false;
    }
    m_run->stopNow();
    return true;
}

void FleetDialog::reject()
{
    if (!Running()) {
        QDialog::reject();
        return;
    }
    // Closed while radios are programmed: as Stop, then Stop Now; the window
    // goes once the last radio is over.
    m_closeWhenDone = true;
    if (!m_run->stopping())
        stopTakingRadios();
    else
        askStopNow();
    if (Running())
        say(lbStatus->text() + QLatin1Char('\n')
            + m_dm.Texts.Text("FleetClosesWhenDone", "The window closes once the radios being programmed are done."));
}

void FleetDialog::keyPressEvent(QKeyEvent *event)
{
    // Enter presses the button that has the focus and nothing else, so it never
    // starts radios by accident; in the device field it adds the device.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (edDevice->hasFocus())
            addTypedDevice();
        else if (auto *button = qobject_cast<QPushButton *>(focusWidget()); button && button->isEnabled() && !Running())
            button->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FleetDialog::setRunning(bool running)
{
    const bool stopping = running && m_run && m_run->stopping();
    for (QCheckBox *box : chPorts)
        box->setEnabled(!running);
    for (QWidget *w : std::initializer_list<QWidget *> { edDevice, btnAdd, lbOther, gbSerial, gbRun, btnStart })
        w->setEnabled(!running);
    btnStop->setEnabled(running && !stopping);
    // Once Stop is pressed its place offers stopping the radios at once.
    btnStop->setVisible(!stopping);
    btnStopNow->setVisible(stopping);
    // No button answers Enter of itself: Enter never starts or stops a run by accident.
    for (QPushButton *b : { btnAdd, btnStart, btnStop, btnStopNow, btnReport, btnClose }) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    if (running && (!focusWidget() || !focusWidget()->isEnabled() || !focusWidget()->isVisible()))
        gvRadios->setFocus();
}

void FleetDialog::showRow(int row)
{
    if (!m_run || row < 0 || row >= int(m_run->rows().size()) || row >= gvRadios->rowCount())
        return;
    const Fleet::Row &r = m_run->rows()[size_t(row)];
    const TLanguage &t = m_dm.Texts;
    gvRadios->item(row, ColState)->setText(stateText(r, t));
    gvRadios->item(row, ColState)->setToolTip(r.reason);
    gvRadios->item(row, ColModel)->setText(r.model);
    gvRadios->item(row, ColSerial)->setText(serialText(r));
    gvRadios->item(row, ColTime)->setText(timeText(r, t));
    if (auto *bar = qobject_cast<QProgressBar *>(gvRadios->cellWidget(row, ColProgress)))
        bar->setValue(r.progress);
    const QColor colour = endColour(r);
    for (int column = 0; column < ColumnCount; ++column)
        if (QTableWidgetItem *item = gvRadios->item(row, column))
            item->setBackground(colour.isValid() ? QBrush(colour) : QBrush());
    if (row == gvRadios->currentRow())
        showDetail();
}

void FleetDialog::showCounters()
{
    lbCounters->setText(m_dm.Texts.Text("FleetCounters", "Written: %1  Failed: %2  Refused: %3")
                            .arg(m_run ? m_run->written() : 0)
                            .arg(m_run ? m_run->failed() : 0)
                            .arg(m_run ? m_run->refused() : 0));
}

void FleetDialog::showDetail()
{
    const int row = gvRadios->currentRow();
    if (!m_run || row < 0 || row >= int(m_run->rows().size())) {
        lbDetail->clear();
        return;
    }
    const Fleet::Row &r = m_run->rows()[size_t(row)];
    QStringList lines;
    if (!r.reason.isEmpty())
        lines << r.reason;
    if (!r.note.isEmpty())
        lines << r.note;
    if (!r.backupPath.isEmpty())
        lines << m_dm.Texts.Text("BackupSaved", "Backup: %1").arg(QDir::toNativeSeparators(r.backupPath));
    lbDetail->setText(lines.join(QLatin1Char('\n')));
}

void FleetDialog::showRadioEnd(int row)
{
    // Heard across the bench: the dealer need not watch the screen.
    QApplication::beep();
    showRow(row);
    showCounters();
}

void FleetDialog::showProblem(const QString &text)
{
    say(text);
    // The run stopped: the serial numbers ran out or cannot be kept, the log failed.
    ShowMessage(m_prompter, m_dm.Texts, text, Prompt::Error);
}

void FleetDialog::showRunEnd()
{
    m_clock->stop();
    for (int row = 0; m_run && row < int(m_run->rows().size()); ++row)
        showRow(row);
    showCounters();
    setRunning(false);
    if (m_run && m_run->problem().isEmpty())
        say(m_dm.Texts.Text("FleetFinished", "Finished."));
    if (m_closeWhenDone)
        QTimer::singleShot(0, this, [this] {
            if (!Running())
                QDialog::reject();
        });
}

void FleetDialog::printReport()
{
    const TLanguage &t = m_dm.Texts;
    const QDateTime now = QDateTime::currentDateTime();
    const DeliveryReport report = MakeDeliveryReport(m_delivered, m_opened, QDateTime(), {}, {}, m_dm.All, t, now);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    PrintPreviewParts parts;
    parts.print = [&](QPrinter &p) {
        const QPageRanges pages = p.printRange() == QPrinter::PageRange ? p.pageRanges() : QPageRanges();
        if (!RenderDeliveryReport(report, p, now, pages))
            ShowMessage(m_prompter, t,
                t.Text("PrintNotSent", "The printout could not be sent to %1.")
                    .arg(p.outputFileName().isEmpty() ? p.printerName() : QDir::toNativeSeparators(p.outputFileName())),
                Prompt::Error);
    };
    parts.writePdf = [&](const QString &path, QString *error) { return WriteDeliveryPdf(report, path, now, t, error); };
    // Never over the data file the radios are written from.
    parts.refuseOutput = [&](const QString &path) {
        if (m_dataFile.isEmpty() || !SameFile(path, m_dataFile))
            return false;
        ShowMessage(m_prompter, t,
            t.Text("OutputIsDataFile", "%1 is the data file that is open: nothing was written. Choose another name.")
                .arg(QDir::toNativeSeparators(path)),
            Prompt::Error);
        return true;
    };
    ShowPrintPreview(this, "DeliveryPreview", printer, parts, m_prompter, t);
}
