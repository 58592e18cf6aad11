/*
 * Runs one radio transfer in a modal dialog. TransferDialog builds a Link::Job and a
 * Link::Session, opens the port on the first showing, and starts the job when Ok is pressed. While
 * the job runs, session signals drive the bar, the step text and the Ok button. The prompter
 * collects messages that are not questions so they appear in one box when the job ends or the
 * dialog closes. ReadDialog reads or captures; WriteDialog adds backup and verify checks, lends
 * the radio's serial number to an image that has none, and logs each begun write.
 */
#include "gui/dialogs/TransferDialogs.h"
#include "core/fleet/ProgrammingLog.h"
#include "core/fleet/SerialNumber.h"
#include "core/image/RadioImage.h"
#include "core/link/LinkSession.h"
#include "core/link/Ports.h"
#include "core/link/WaitScale.h"
#include "core/session/DataModule.h"
#include "core/session/Settings.h"
#include "core/text/PromptCaption.h"
#include "gui/support/EditorContext.h"
#include "gui/support/TranslateForm.h"
#include "ui_TransferDialog.h"
#include "ui_WriteChecks.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

TransferDialog::TransferDialog(
    const EditorContext &context, Link::Job::Kind kind, const QString &name, const QString &caption, QWidget *parent)
    : QDialog(parent)
    , m_dm(context.data)
    , m_doc(context.document)
    , ui(std::make_unique<Ui::TransferDialog>())
    , m_prompter(context.prompter)
{
    DataModule &dm = m_dm;
    ui->setupUi(this);
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    // Read from the settings once per dialog; BackupFolder passes it through Backup::FolderOr.
    m_backupFolder = LoadTransferSettings(dm.Session.AppFolder).backupFolder;
    pBar = ui->pBar;
    lbStep = ui->lbStep;
    btnOk = ui->btnOk;
    btnCancel = ui->btnCancel;
    pBar->setRange(0, Link::ProgressMaximum);
    pBar->setValue(0);

    Link::Job::Saver saver;
    // A capture gets no saver. Reads and writes save the memory they receive into BackupFolder.
    if (kind != Link::Job::Capture)
        saver = [this](const QByteArray &memory) { return Backup::Save(m_doc.image(), memory, BackupFolder()); };
    m_job = std::make_unique<Link::Job>(kind, m_doc.image(), dm.Texts, dm.Names(), saver);
    m_session = std::make_unique<Link::Session>(*m_job, m_prompter, dm.Texts);
    connect(m_session.get(), &Link::Session::progressChanged, pBar, &QProgressBar::setValue);
    connect(m_session.get(), &Link::Session::okEnabled, btnOk, &QWidget::setEnabled);
    // When staysOpenAfterFailure is true the close request is ignored, and the user chooses
    // between trying again and closing.
    connect(m_session.get(), &Link::Session::closeRequested, this, [this] {
        if (!staysOpenAfterFailure())
            accept();
    });
    connect(m_session.get(), &Link::Session::stepChanged, this, &TransferDialog::stepChanged);
    connect(m_session.get(), &Link::Session::finished, this, &TransferDialog::jobEnded);
    connect(btnOk, &QPushButton::clicked, this, [this] {
        // prepare must configure the job before ok() starts it. Clearing the gathered texts and
        // the decline flag keeps an earlier attempt's messages out of this one.
        prepare();
        setRunning(true);
        m_prompter.gathered.clear();
        m_prompter.declined = false;
        m_prompter.gathering = true;
        m_session->ok();
    });
    connect(btnCancel, &QPushButton::clicked, this, &TransferDialog::reject);
}

TransferDialog::~TransferDialog() = default;

int TransferDialog::JobPrompter::ShowPrompt(const QString &caption, const QString &text, int kind)
{
    // While gathering, information, warnings and errors are only collected. Questions always go to
    // the user at once.
    if (!Prompt::IsQuestion(kind)) {
        if (!gathering)
            return boxes.ShowPrompt(caption, text, kind);
        gathered << text;
        // One box for them all, under the gravest of their kinds.
        auto weight = [](int k) { return k == Prompt::Error ? 2 : k == Prompt::Warning ? 1 : 0; };
        if (gathered.size() == 1 || weight(kind) > weight(gatheredKind))
            gatheredKind = kind;
        return Prompt::Ok;
    }
    const int answer = boxes.ShowPrompt(caption, text, kind);
    // Any answer other than Yes to a question the job asked marks the job as declined; the
    // dialog's own stop question does not count.
    if (!ownQuestion && answer != Prompt::Yes)
        declined = true;
    return answer;
}

void TransferDialog::showGathered()
{
    m_prompter.gathering = false;
    // The list is emptied as it is taken, so a later call from done shows none of these texts a
    // second time.
    const QStringList texts = std::exchange(m_prompter.gathered, {});
    if (!texts.isEmpty())
        ShowMessage(m_prompter.boxes, m_dm.Texts, texts.join(QLatin1Char('\n')), m_prompter.gatheredKind);
}

void TransferDialog::jobEnded(bool success)
{
    setRunning(false);
    lbStep->setText(endText());
    int afterKind = Prompt::Info;
    // jobOver may raise afterKind, for example to Error when the log could not be written.
    const QString after = jobOver(afterKind);
    // A job that ends on the user's No says nothing of its own.
    const bool declined = !success && m_prompter.declined && m_prompter.gathered.isEmpty();
    // The decline is decided before showGathered empties the list; a decline that came with
    // messages lets those messages speak instead.
    showGathered();
    // Ok tries again, on this radio or the next one connected.
    if (!success && staysOpenAfterFailure())
        btnOk->setEnabled(true);
    // Only a write gets this notice, and Ok is enabled for it whether or not the dialog stays open
    // after failure.
    if (declined && m_job->kind() == Link::Job::Write) {
        ShowMessage(m_prompter.boxes, m_dm.Texts,
            m_dm.Texts.Text("WriteDeclined",
                "Nothing was written to the radio. Press Ok to try again, or connect "
                "another radio first."),
            Prompt::Info);
        btnOk->setEnabled(true);
    }
    if (!after.isEmpty())
        ShowMessage(m_prompter.boxes, m_dm.Texts, after, afterKind);
    // A read for a comparison has nothing to say: its dialog makes way for the comparison.
    if (success && m_job->kind() == Link::Job::Capture)
        QTimer::singleShot(Link::scaledWait(Link::TimerInterval[Link::CloseTime]), this, [this] {
            if (isVisible())
                accept();
        });
}

bool TransferDialog::Running() const
{
    return m_job->running();
}

QString TransferDialog::BackupFolder() const
{
    return Backup::FolderOr(m_backupFolder);
}

void TransferDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Translation and opening the port happen once, after the base class has shown the window.
    if (m_shown)
        return;
    m_shown = true;
    TranslateToChosen(this, m_dm.Session, false);
    pBar->setMaximum(Link::ProgressMaximum);
    // PortDevice maps the session's port name to the device the session opens.
    m_session->open(PortDevice(m_dm.Session.PortName));
}

void TransferDialog::setRunning(bool running)
{
    // A button with the focus answers Enter and Space: Cancel must not end a
    // transfer by a key meant for something else.
    btnCancel->setFocusPolicy(running ? Qt::NoFocus : Qt::StrongFocus);
    btnCancel->setAutoDefault(!running);
    btnOk->setAutoDefault(!running);
    // Clearing the focus leaves no widget to take a key while the job runs.
    if (running && focusWidget())
        focusWidget()->clearFocus();
}

void TransferDialog::keyPressEvent(QKeyEvent *event)
{
    // While the job runs these keys are swallowed, so Escape cannot reach QDialog's reject. Other
    // keys, and every key once the job stops, go on as usual.
    if (Running()) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
        case Qt::Key_Escape: event->accept(); return;
        default: break;
        }
    }
    QDialog::keyPressEvent(event);
}

void TransferDialog::reject()
{
    // Only a write in progress asks first. ownQuestion keeps a No here from counting as the job's
    // decline, and answering No keeps the dialog and the transfer going.
    if (m_job->writing()) {
        m_prompter.ownQuestion = true;
        const bool stop = m_session->ask(
            m_dm.Texts.Text("StopWriting", "Stop writing?#10#13The radio will hold part of the new data.")
            + QLatin1Char('\n') + Link::WriteAgainText(m_dm.Texts, m_job->backupPath()));
        m_prompter.ownQuestion = false;
        if (!stop)
            return;
    }
    QDialog::reject();
}

void TransferDialog::done(int r)
{
    // Cancel and the close box stop everything at once; a radio in programming
    // mode still gets its end byte.
    const bool stopped = m_job->running();
    // Recorded before cancel, so jobOver can mark the log entry as stopped midway.
    m_stoppedMidway = stopped;
    m_session->cancel();
    int afterKind = Prompt::Info;
    // jobOver runs here only if the job was still running; a job that had ended already ran it in
    // jobEnded.
    const QString after = stopped ? jobOver(afterKind) : QString();
    // A close by the system shows no boxes, although jobOver has already logged the stop.
    if (m_endingBySystem) {
        QDialog::done(r);
        return;
    }
    // What a step already said (the write completed, before its check was
    // cancelled) is not lost.
    showGathered();
    if (!after.isEmpty())
        ShowMessage(m_prompter.boxes, m_dm.Texts, after, afterKind);
    QDialog::done(r);
}

void TransferDialog::endBySystem()
{
    m_endingBySystem = true;
    done(QDialog::Rejected);
}

QVBoxLayout *TransferDialog::body() const
{
    return ui->body;
}

void TransferDialog::stepChanged(int step)
{
    const LanguageTexts &t = m_dm.Texts;
    switch (step) {
    case Link::Job::BackupStep: lbStep->setText(t.Text("StepBackup", "Backing up the radio...")); break;
    case Link::Job::WriteStep: lbStep->setText(t.Text("StepWrite", "Writing to the radio...")); break;
    case Link::Job::VerifyStep: lbStep->setText(t.Text("StepVerify", "Reading the radio back to check it...")); break;
    default: lbStep->setText(t.Text("StepRead", "Reading from the radio...")); break;
    }
}

QString TransferDialog::endText() const
{
    if (m_job->backupPath().isEmpty())
        return QString();
    return m_dm.Texts.Text("CopySaved", "Copy: %1").arg(QFileInfo(m_job->backupPath()).fileName());
}

ReadDialog::ReadDialog(const EditorContext &context, QWidget *parent, Purpose purpose)
    : TransferDialog(context, purpose == Capture ? Link::Job::Capture : Link::Job::Read, QStringLiteral("fReadRadio"),
        QStringLiteral("Read data From radio"), parent)
{
    setFixedSize(380, 120);
}

bool ReadDialog::Succeeded() const
{
    return m_job->outcome() == Link::Job::Done;
}

WriteDialog::WriteDialog(const EditorContext &context, QWidget *parent)
    : TransferDialog(
        context, Link::Job::Write, QStringLiteral("fWriteRadio"), QStringLiteral("Write data to radio"), parent)
    , checks(std::make_unique<Ui::WriteChecks>())
{
    auto *panel = new QWidget(this);
    checks->setupUi(panel);
    body()->addWidget(panel);
    chBackup = checks->chBackup;
    chVerify = checks->chVerify;
    const TransferSettings settings = LoadTransferSettings(m_dm.Session.AppFolder);
    chBackup->setChecked(settings.backupBeforeWrite);
    chVerify->setChecked(settings.verifyAfterWrite);
    // Every toggle saves both checks, so the next write dialog starts with the same choice.
    for (QCheckBox *box : { chBackup, chVerify })
        connect(box, &QCheckBox::toggled, this,
            [this] { SaveTransferChecks(m_dm.Session.AppFolder, chBackup->isChecked(), chVerify->isChecked()); });
    // Room for two lines under the bar: the backup, and the serial number the radio holds.
    setFixedSize(420, 190);
}

WriteDialog::~WriteDialog() = default;

bool WriteDialog::staysOpenAfterFailure() const
{
    // The user writes again or closes: a radio left half written must not
    // lose its dialog behind the user's back.
    return m_attempted;
}

void WriteDialog::prepare()
{
    // From the first Ok on, a failed write keeps its dialog open.
    m_attempted = true;
    m_job->setBackup(chBackup->isChecked());
    m_job->setVerify(chVerify->isChecked());
    m_verify = chVerify->isChecked();
    m_begun = true;
    m_fileSerial.clear();
    // A file without a serial number leaves the radio its own: the few
    // blocks that hold it are read first (a backup reads them anyway).
    const bool fileBlank = SerialNumber::OfImage(m_doc.image()).isEmpty();
    // The serial-number blocks are read first only when the file has no serial number.
    m_job->setReadFirst(fileBlank ? Link::Job::FirstRead::SerialNumber : Link::Job::FirstRead::Nothing);
    m_job->setBeforeWrite([this, fileBlank](const QByteArray &before, const RadioModel *) {
        // An empty before means nothing was read, so the image is written without a serial number.
        // Otherwise the file's own bytes at Image::Serial are kept in m_fileSerial and the radio's
        // number is copied into the image.
        if (fileBlank && !before.isEmpty()) {
            const auto *at = reinterpret_cast<const char *>(m_doc.image().Bytes.data()) + Image::Serial;
            m_fileSerial = QByteArray(at, Image::SerialSize);
            SerialNumber::CopyFromMemory(m_doc.image(), before);
        }
        // An empty Veto lets the write go ahead.
        return Link::Job::Veto {};
    });
}

QString WriteDialog::jobOver(int &kind)
{
    // The open data keeps its own serial number: the radio's was only lent to the write.
    if (!m_fileSerial.isEmpty()) {
        // Puts back the file's bytes saved by the before-write hook, so the open image is as it
        // was before the write.
        std::copy(m_fileSerial.begin(), m_fileSerial.end(), m_doc.image().Bytes.begin() + Image::Serial);
        m_fileSerial.clear();
    }
    // m_begun is cleared here, so each begun write is logged once and a later call returns
    // nothing.
    if (!std::exchange(m_begun, false))
        return QString();
    const QString path = ProgrammingLog::DefaultPath();
    ProgrammingLog::Entry entry = ProgrammingLog::EntryOf(*m_job, m_dm.Session.PortName, m_doc.fileName(), m_verify);
    entry.dataFile = ProgrammingLog::DataFileText(m_doc.fileName(), m_doc.isModified());
    if (m_endingBySystem || m_stoppedMidway) {
        const QString by = QLatin1String(
            m_endingBySystem ? ProgrammingLog::Reason::StoppedBySystem : ProgrammingLog::Reason::StoppedByUser);
        // The stop cause comes first; any reason the job gave follows after a semicolon.
        entry.reason = entry.reason.isEmpty() ? by : by + QStringLiteral("; ") + entry.reason;
    }
    // What the radio received, kept as a data file the log's checksum is of.
    if (m_job->blocksWritten() > 0) {
        const QByteArray sent = m_job->imageSent();
        const Backup::Result kept
            = Backup::SaveSent(m_doc.image(), sent, Backup::SentFolder(m_backupFolder), QDateTime::currentDateTime());
        // A failed copy leaves keptCopy and the checksum unset, but the entry is still logged.
        if (kept.ok) {
            entry.keptCopy = QDir::toNativeSeparators(kept.path);
            entry.imageSha256 = kept.sha256;
        }
    }
    QString why;
    ProgrammingLog::Upkeep upkeep;
    const bool logged = ProgrammingLog::Append(path, entry, &why, &upkeep);
    const QString kept = ProgrammingLog::UpkeepText(upkeep, m_dm.Texts);
    // On success only the upkeep text is returned, and it may be empty.
    if (logged)
        return kept;
    // The radio is as the write left it; only its record is missing.
    kind = Prompt::Error;
    const QString failure = ProgrammingLog::Failure(
        m_dm.Texts.Text("WriteNotLogged", "The programming log could not be written, so this write is not recorded:"),
        path, why, m_dm.Texts);
    // The failure text follows the upkeep text on its own line.
    return kept.isEmpty() ? failure : kept + QLatin1Char('\n') + failure;
}

void WriteDialog::setRunning(bool running)
{
    // The checks are locked while the job runs, since prepare read them at its start.
    chBackup->setEnabled(!running);
    chVerify->setEnabled(!running);
    TransferDialog::setRunning(running);
}

QString WriteDialog::endText() const
{
    QStringList parts;
    if (!m_job->backupPath().isEmpty())
        parts << m_dm.Texts.Text("BackupSaved", "Backup: %1").arg(QFileInfo(m_job->backupPath()).fileName());
    // Which number the radio holds now, whoever gave it.
    if (m_job->writeCompleted()) {
        // Taken from the bytes sent rather than from the open image, whose serial number jobOver
        // puts back to the file's own.
        const QString serial = SerialNumber::OfMemory(m_job->imageSent());
        parts << (serial.isEmpty() ? m_dm.Texts.Text("WriteSerialNone", "The radio holds no serial number.")
                                   : m_dm.Texts.Text("WriteSerialNow", "Serial number: %1").arg(serial));
    }
    return parts.join(QLatin1Char('\n'));
}
