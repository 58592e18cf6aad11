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
#include "gui/support/EditorContext.h"
#include "gui/support/PrintPreview.h"
#include "gui/support/TranslateForm.h"
#include "report/DeliveryReport.h"
#include "ui_FleetDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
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
#include <QScreen>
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
QString stateText(const Fleet::Row &row, const LanguageTexts &t)
{
    QString text = Fleet::StateText(row.state, t);
    if (row.state == Fleet::State::Refused && !row.model.isEmpty())
        text = t.Text("FleetRefusedModel", "Refused: other model (%1)").arg(row.model);
    else if (row.state == Fleet::State::Failed && row.checkFailed)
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
    else if (row.awaitingNext)
        text = t.Text("FleetNextRadio", "%1; waiting for the next radio").arg(text);
    return text;
}

QString timeText(const Fleet::Row &row, const LanguageTexts &t)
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

// What a start of the numbers must look like, and what the one typed lacks.
QString startRule(const LanguageTexts &t)
{
    return t.Text(
        "FleetStartRule", "Up to 16 letters and digits, ending in the digits that count up: A0001, A0002, ...");
}

QString startProblemText(SerialNumber::StartProblem problem, const QString &start, const LanguageTexts &t)
{
    using P = SerialNumber::StartProblem;
    switch (problem) {
    case P::None: return QString();
    case P::Empty: return t.Text("FleetStartEmpty", "Type the serial number to start from.");
    case P::TooLong: return t.Text("FleetStartTooLong", "\"%1\" is longer than 16 characters.").arg(start);
    case P::NotLettersAndDigits:
        return t.Text("FleetStartNotAlnum", "\"%1\" holds more than letters and digits.").arg(start);
    case P::NoTrailingDigits: return t.Text("FleetStartNoDigits", "\"%1\" does not end in a digit.").arg(start);
    }
    return QString();
}

// A field's frame and its label's text in red, or back as they were.
void markProblem(QLineEdit *field, QLabel *label, bool on)
{
    field->setStyleSheet(on ? QStringLiteral("QLineEdit { border: 2px solid #c00000; }") : QString());
    label->setStyleSheet(on ? QStringLiteral("QLabel { color: #c00000; }") : QString());
}

// A device path as a button text: "&" is a character, not an accelerator.
QString plainCaption(const QString &text)
{
    return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

FleetDialog::FleetDialog(const EditorContext &context, QWidget *parent, const QStringList *presentDevices)
    : QDialog(parent)
    , m_dm(context.data)
    , m_doc(context.document)
    , m_prompter(context.prompter)
    , m_dataFile(context.document.fileName())
    , m_dataUnsaved(context.document.isModified())
    , ui(std::make_unique<Ui::FleetDialog>())
{
    const DataModule &dm = m_dm;
    const LanguageTexts &t = dm.Texts;
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
        | Qt::WindowCloseButtonHint);
    lbFile = ui->lbFile;
    lbFileName = ui->lbFileName;
    gbPorts = ui->gbPorts;
    lbNoPorts = ui->lbNoPorts;
    lbOther = ui->lbOther;
    edDevice = ui->edDevice;
    btnAdd = ui->btnAdd;
    gbSerial = ui->gbSerial;
    rbKeep = ui->rbKeep;
    rbFile = ui->rbFile;
    rbNumbered = ui->rbNumbered;
    lbFileSerial = ui->lbFileSerial;
    edStart = ui->edStart;
    lbStartRule = ui->lbStartRule;
    gbRun = ui->gbRun;
    chLine = ui->chLine;
    chBackup = ui->chBackup;
    chVerify = ui->chVerify;
    btnStart = ui->btnStart;
    btnStop = ui->btnStop;
    btnStopNow = ui->btnStopNow;
    btnCopy = ui->btnCopy;
    btnReport = ui->btnReport;
    btnClose = ui->btnClose;
    gvRadios = ui->gvRadios;
    lbCounters = ui->lbCounters;
    lbDetail = ui->lbDetail;
    lbStatus = ui->lbStatus;
    // Data, and lines with data or a message in them: no language file holds their texts.
    for (QWidget *data : std::initializer_list<QWidget *> {
             lbFileName, lbFileSerial, edStart, lbStartRule, lbCounters, lbDetail, lbStatus })
        data->setProperty(Tag::Property, Tag::NoEntries);

    lbFileName->setText(m_dataFile.isEmpty() ? t.Text("FleetUnsaved", "(unsaved image)")
                                             : QDir::toNativeSeparators(QFileInfo(m_dataFile).fileName()));
    lbFileName->setToolTip(QDir::toNativeSeparators(m_dataFile));
    connect(btnAdd, &QPushButton::clicked, this, &FleetDialog::addTypedDevice);

    // What each radio gets as its serial number.
    const QString fileSerial = SerialNumber::OfImage(m_doc.image());
    lbFileSerial->setText(fileSerial.isEmpty() ? QString() : QStringLiteral("(%1)").arg(fileSerial));
    // One more character than a number holds, so a start too long is seen and said, not cut.
    edStart->setMaxLength(SerialNumber::Size + 1);
    const FleetSettings fleet = LoadFleetSettings(dm.Session.AppFolder);
    m_typedPorts = fleet.typedPorts;
    // The start as last typed, else the one earlier versions kept, else an
    // example to keep or type over; where its series has gone on to, so no
    // number is given twice.
    {
        QString start = fleet.start.isEmpty() ? LoadNextSerial(dm.Session.AppFolder) : fleet.start;
        if (start.isEmpty())
            start = QStringLiteral("A0001");
        QString next, why;
        SerialSeries::Problem problem = SerialSeries::Problem::None;
        if (SerialNumber::CheckStart(start) == SerialNumber::StartProblem::None
            && SerialSeries::Peek(SerialSeries::DefaultPath(dm.Session.AppFolder), start, &next, &problem, &why,
                LoadNextSerial(dm.Session.AppFolder)))
            start = next;
        edStart->setText(start);
    }
    connect(edStart, &QLineEdit::textEdited, this, [this] {
        rbNumbered->setChecked(true);
        showStartRule();
    });
    switch (fleet.serial) {
    case FleetSerial::Keep: rbKeep->setChecked(true); break;
    case FleetSerial::File: rbFile->setChecked(true); break;
    case FleetSerial::Numbered: rbNumbered->setChecked(true); break;
    }
    for (QRadioButton *choice : { rbKeep, rbFile, rbNumbered })
        connect(choice, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                saveChoices();
        });

    chBackup->setChecked(fleet.backup);
    chVerify->setChecked(fleet.verify);
    // The window's own: a backup left out for one radio is not left out for a fleet.
    for (QCheckBox *box : { chBackup, chVerify })
        connect(box, &QCheckBox::toggled, this, &FleetDialog::saveChoices);

    connect(btnCopy, &QPushButton::clicked, this, &FleetDialog::copyResults);
    connect(btnStart, &QPushButton::clicked, this, &FleetDialog::startRadios);
    connect(btnStop, &QPushButton::clicked, this, &FleetDialog::stopTakingRadios);
    connect(btnStopNow, &QPushButton::clicked, this, &FleetDialog::askStopNow);
    connect(btnReport, &QPushButton::clicked, this, &FleetDialog::printReport);
    connect(btnClose, &QPushButton::clicked, this, &FleetDialog::reject);

    // The form lets Tab reach the table and the arrow keys choose the row the
    // details line reads; Ctrl+C in it copies the whole table.
    gvRadios->installEventFilter(this);
    QHeaderView *header = gvRadios->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The state and the reason share the width left, their words wrapped
    // (the row grows), so neither is cut off or pushed out of view.
    header->setSectionResizeMode(ColState, QHeaderView::Stretch);
    header->setSectionResizeMode(ColReason, QHeaderView::Stretch);
    gvRadios->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(ColProgress, QHeaderView::Fixed);
    header->resizeSection(ColProgress, 110);
    connect(gvRadios, &QTableWidget::currentCellChanged, this, [this] { showDetail(); });

    const QStringList present = portsUsbFirst(presentDevices ? *presentDevices : PresentSerialDevices());
    for (const QString &name : present)
        addPort(name, false);
    // The devices typed in earlier, unticked: each is ticked as it is meant.
    for (const QString &name : std::as_const(m_typedPorts))
        if (!present.contains(name))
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
    showStartRule();
    // The form's ports box grows with the window only until each port is in
    // view; the table takes the rest. A window too short for both shrinks
    // both, and the ports scroll.
    fitPortList();
    // Tall enough for the ports listed, as far as the screen allows.
    const QRect room = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    resize(
        std::max(820, sizeHint().width()), std::min(std::max(sizeHint().height() + 120, 680), room.height() * 9 / 10));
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
    TranslateToChosen(this, m_dm.Session, false);
    showCounters();
    if (!chPorts.isEmpty())
        chPorts.first()->setFocus();
}

void FleetDialog::addPort(const QString &name, bool checked)
{
    auto *box = new QCheckBox(plainCaption(name), ui->pnPorts);
    box->setObjectName(QStringLiteral("chPort%1").arg(chPorts.size() + 1));
    box->setProperty(Tag::Property, Tag::NoEntries); // a port's name is data
    box->setProperty("port", name);
    box->setChecked(checked);
    auto *details = new QLabel(PortDetails(name).join(QStringLiteral("  \u2014  ")), ui->pnPorts);
    details->setTextInteractionFlags(Qt::TextSelectableByMouse);
    const int row = int(chPorts.size()) + 1;
    ui->portGrid->addWidget(box, row, 0);
    ui->portGrid->addWidget(details, row, 1);
    // A port typed in takes the focus and Space at once.
    box->show();
    details->show();
    // The typed device's field comes after the last port in the Tab order.
    QWidget::setTabOrder(box, edDevice);
    if (!chPorts.isEmpty())
        QWidget::setTabOrder(chPorts.last(), box);
    chPorts << box;
    lbNoPorts->hide();
    fitPortList();
}

void FleetDialog::fitPortList()
{
    // No taller than the ports: what the window grows by beyond them goes to
    // the table. A window too short for them all scrolls the list.
    ui->pnPorts->adjustSize();
    const int full = ui->pnPorts->sizeHint().height() + 2 * ui->saPorts->frameWidth();
    const int row = chPorts.isEmpty() ? full : chPorts.first()->sizeHint().height() + ui->portGrid->verticalSpacing();
    ui->saPorts->setMaximumHeight(full);
    ui->saPorts->setMinimumHeight(std::min(full, 2 * row));
    ui->saPorts->updateGeometry();
}

void FleetDialog::saveChoices()
{
    FleetSettings fleet;
    fleet.typedPorts = m_typedPorts;
    fleet.serial = rbNumbered->isChecked() ? FleetSerial::Numbered
        : rbFile->isChecked()              ? FleetSerial::File
                                           : FleetSerial::Keep;
    fleet.start = edStart->text().trimmed();
    fleet.backup = chBackup->isChecked();
    fleet.verify = chVerify->isChecked();
    // Not being able to remember them stops nothing: the window works on as it is set.
    SaveFleetSettings(m_dm.Session.AppFolder, fleet);
}

void FleetDialog::showStartRule()
{
    markProblem(edStart, lbStartRule, false);
    lbStartRule->setText(startRule(m_dm.Texts));
    edStart->setAccessibleDescription(lbStartRule->text());
}

bool FleetDialog::checkStart()
{
    const QString start = edStart->text().trimmed();
    const SerialNumber::StartProblem problem = SerialNumber::CheckStart(start);
    if (problem == SerialNumber::StartProblem::None)
        return true;
    // Said at the field, which takes the focus: the user mends it there.
    const LanguageTexts &t = m_dm.Texts;
    lbStartRule->setText(startProblemText(problem, start, t) + QLatin1Char(' ') + startRule(t));
    markProblem(edStart, lbStartRule, true);
    edStart->setAccessibleDescription(lbStartRule->text());
    say(t.Text("FleetStartMarked", "The serial number to start from needs mending: see beside it."));
    edStart->setFocus(Qt::OtherFocusReason);
    edStart->selectAll();
    return false;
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
    // Offered again the next time the window opens, in the order they were added; the oldest go first.
    m_typedPorts.removeAll(name);
    m_typedPorts.append(name);
    while (m_typedPorts.size() > MaxTypedPorts)
        m_typedPorts.removeFirst();
    saveChoices();
}

void FleetDialog::say(const QString &text)
{
    lbStatus->setText(text);
}

void FleetDialog::startRadios()
{
    if (Running())
        return;
    const LanguageTexts &t = m_dm.Texts;
    const QStringList ports = CheckedPorts();
    if (ports.isEmpty()) {
        const QString why = t.Text("FleetNoPort", "Tick the ports of the radios to write first.");
        say(why);
        ShowMessage(m_prompter, t, why, Prompt::Warning);
        return;
    }
    if (rbNumbered->isChecked() && !checkStart())
        return;
    saveChoices();
    const QString appFolder = m_dm.Session.AppFolder;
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

    m_run = std::make_unique<Fleet::Run>(m_doc.image(), t, m_dm.Names(), plan);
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
    const LanguageTexts &t = m_dm.Texts;
    if (m_run->busyCount() > 0) {
        // What each radio is going through now, never a block number that is
        // out of date by the time the question is answered.
        QStringList lines { t.Text("FleetStopNowQuestion", "Stop the radios being programmed now?") };
        lines += m_run->stopNowText();
        if (ShowMessage(m_prompter, t, lines.join(QLatin1Char('\n')), Prompt::YesNoDefaultNo) != Prompt::Yes)
            return false;
    }
    m_run->stopNow();
    return true;
}

void FleetDialog::reject()
{
    if (!Running()) {
        saveChoices();
        QDialog::reject();
        return;
    }
    // Closed while radios are programmed: as Stop, then Stop Now. The window
    // stays, so what became of each radio can be read once they are over.
    if (!m_run->stopping())
        stopTakingRadios();
    else
        askStopNow();
    if (Running())
        say(lbStatus->text() + QLatin1Char('\n')
            + m_dm.Texts.Text(
                "FleetResultsStay", "The window stays open with the results once the radios are done; close it then."));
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
    for (QPushButton *b : { btnAdd, btnStart, btnStop, btnStopNow, btnCopy, btnReport, btnClose }) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    btnCopy->setEnabled(gvRadios->rowCount() > 0);
    if (running && (!focusWidget() || !focusWidget()->isEnabled() || !focusWidget()->isVisible()))
        gvRadios->setFocus();
}

void FleetDialog::showRow(int row)
{
    if (!m_run || row < 0 || row >= int(m_run->rows().size()) || row >= gvRadios->rowCount())
        return;
    const Fleet::Row &r = m_run->rows()[size_t(row)];
    const LanguageTexts &t = m_dm.Texts;
    gvRadios->item(row, ColState)->setText(stateText(r, t));
    gvRadios->item(row, ColModel)->setText(r.model);
    gvRadios->item(row, ColSerial)->setText(serialText(r));
    gvRadios->item(row, ColTime)->setText(timeText(r, t));
    gvRadios->item(row, ColReason)->setText(ProgrammingLog::ReasonText(r.logReason, t));
    // The row's whole story for a screen reader, and for the mouse.
    const QString detail = detailText(row);
    for (const int column : { ColPort, ColState, ColReason }) {
        gvRadios->item(row, column)->setToolTip(detail);
        gvRadios->item(row, column)->setData(Qt::AccessibleDescriptionRole, detail);
    }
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
    lbDetail->setText(detailText(gvRadios->currentRow()));
}

QString FleetDialog::detailText(int row) const
{
    if (!m_run || row < 0 || row >= int(m_run->rows().size()))
        return QString();
    const Fleet::Row &r = m_run->rows()[size_t(row)];
    const LanguageTexts &t = m_dm.Texts;
    // The port first: several radios end at once, and a message must say whose it is.
    QStringList lines { t.Text("FleetDetailLine", "%1: %2").arg(PortDisplayName(r.port), stateText(r, t)) };
    const QString reason = ProgrammingLog::ReasonText(r.logReason, t);
    if (!reason.isEmpty())
        lines << reason;
    // The messages the radio's end gave, where they say more than the reason.
    for (const QString &line : r.reason.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!lines.contains(line))
            lines << line;
    if (!r.note.isEmpty())
        lines << r.note;
    // Once is enough where the message already offers the backup by its path.
    const QString backup = QDir::toNativeSeparators(r.backupPath);
    if (!backup.isEmpty() && !lines.join(QLatin1Char('\n')).contains(backup))
        lines << t.Text("BackupSaved", "Backup: %1").arg(backup);
    return lines.join(QLatin1Char('\n'));
}

QString FleetDialog::ResultsText() const
{
    auto cell = [this](int row, int column) -> QString {
        if (column == ColProgress) {
            auto *bar = qobject_cast<QProgressBar *>(gvRadios->cellWidget(row, column));
            return bar ? QStringLiteral("%1 %").arg(bar->value()) : QString();
        }
        const QTableWidgetItem *item = gvRadios->item(row, column);
        return item ? item->text() : QString();
    };
    // A tab or line break inside a text would break the columns apart.
    auto plain = [](QString text) {
        return text.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    };
    QStringList lines;
    QStringList titles;
    for (int column = 0; column < ColumnCount; ++column)
        titles << plain(gvRadios->horizontalHeaderItem(column)->text());
    lines << titles.join(QLatin1Char('\t'));
    for (int row = 0; row < gvRadios->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < ColumnCount; ++column)
            cells << plain(cell(row, column));
        lines << cells.join(QLatin1Char('\t'));
    }
    lines << lbCounters->text();
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void FleetDialog::copyResults()
{
    if (gvRadios->rowCount() == 0)
        return;
    QGuiApplication::clipboard()->setText(ResultsText());
    say(m_dm.Texts.Text("FleetCopied", "The rows and the counters have been copied."));
}

bool FleetDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == gvRadios && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Copy)) {
            if (event->type() == QEvent::KeyPress)
                copyResults();
            event->accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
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
}

void FleetDialog::printReport()
{
    const LanguageTexts &t = m_dm.Texts;
    const QDateTime now = QDateTime::currentDateTime();
    const DeliveryReport report = MakeDeliveryReport(m_delivered, m_opened, QDateTime(), {}, {}, m_dm, now);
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
