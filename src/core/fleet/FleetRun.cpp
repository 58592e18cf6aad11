#include "core/fleet/FleetRun.h"
#include "core/files/SafeFile.h"
#include "core/fleet/SerialNumber.h"
#include "core/fleet/SerialSeries.h"
#include "core/image/Defaults.h"
#include "core/link/Backup.h"
#include "core/link/LinkSession.h"
#include "core/link/Ports.h"
#include "core/link/PresenceProbe.h"
#include "core/link/TransferJob.h"
#include "core/link/WaitScale.h"
#include "core/models/Catalogue.h"
#include "core/text/FileReasonText.h"
#include "core/text/Language.h"
#include "core/text/PromptCaption.h"

#include <QDir>
#include <QFile>
#include <QTimer>

namespace Fleet
{

namespace
{

// Hands a port's events to whichever transfer runs on it now: the probe or
// a radio's job.
class Relay : public Link::Transfer
{
public:
    Link::Transfer *target = nullptr;

    QList<Link::Action> takeActions() override { return target->takeActions(); }
    void portOpenFailed(const QString &detail) override { target->portOpenFailed(detail); }
    void portFailed(const QString &detail) override { target->portFailed(detail); }
    void ok() override { target->ok(); }
    void received(const QByteArray &bytes) override { target->received(bytes); }
    void timerExpired(int timer) override { target->timerExpired(timer); }
    void lineError() override { target->lineError(); }
    void lineLost() override { target->lineLost(); }
    void cancel() override { target->cancel(); }
    void answer(bool yes) override { target->answer(yes); }
};

// A port's messages go on its row (the reason a radio failed) and to the
// outer prompter; the question about another model is answered No unless
// the plan lets the outer prompter answer it.
class RowPrompter : public Prompter
{
public:
    QStringList messages;
    Prompter *outer = nullptr;
    bool askOuter = false;

    int ShowPrompt(const QString &caption, const QString &text, int kind) override
    {
        if (Prompt::IsQuestion(kind))
            return askOuter && outer ? outer->ShowPrompt(caption, text, kind) : int(Prompt::No);
        messages << text;
        if (outer)
            outer->ShowPrompt(caption, text, kind);
        return Prompt::Ok;
    }
};

// Why a job ended unwritten or unchecked, in the log's English words.
QString failureReason(const Link::Job &job, const QString &device, QString (*portReason)(const QString &))
{
    namespace R = ProgrammingLog::Reason;
    const RadioModel *radio = job.radioModel();
    const QString model = radio ? radio->Name : QStringLiteral("?");
    switch (job.outcome()) {
    case Link::Job::BackupFailed: return QString::fromLatin1(R::BackupNotSaved).arg(job.backupError());
    case Link::Job::Refused: return QString::fromLatin1(R::OtherModel).arg(model);
    case Link::Job::Mismatch: return QLatin1String(R::Differs);
    default: break;
    }
    const QString block = QString::number(job.failureBlock());
    const QString blocks = QString::number(Link::BlockCount);
    QString reason;
    using F = Link::Machine::Failure;
    switch (job.failure()) {
    case F::None: return QString();
    case F::PortOpen: return portReason(device);
    case F::OtherModel: return QString::fromLatin1(R::OtherModel).arg(model);
    case F::Port: reason = QLatin1String(R::PortFailed); break;
    case F::NoAnswer: reason = QLatin1String(R::NoAnswer); break;
    case F::NoReply: reason = QString::fromLatin1(R::NoAnswerAtBlock).arg(block, blocks); break;
    case F::LineLost: reason = QLatin1String(R::PortLost); break;
    case F::LineError: reason = QLatin1String(R::LineErrors); break;
    case F::Garbled: reason = QString::fromLatin1(R::Garbled).arg(block, blocks); break;
    }
    const char *step = job.step() == Link::Job::VerifyStep ? "check"
        : job.step() == Link::Job::WriteStep               ? "write"
                                                           : "read";
    return QString::fromLatin1(R::InStep).arg(reason, QLatin1String(step));
}

} // namespace

struct Run::Port {
    int row = 0;
    QString device;
    RadioImage all;
    Relay relay;
    RowPrompter prompter;
    std::unique_ptr<Link::Session> session;
    std::unique_ptr<Link::PresenceProbe> probe;
    std::unique_ptr<Link::Job> job;
    QTimer poll;
    QElapsedTimer probeClock;
    enum Phase { Off, Arrival, Working, Removal } phase = Off;
    unsigned generation = 0; // counts the transfers begun, so a late end of an old one is ignored
    int step = Link::Job::BackupStep;
    int stepIndex = 0;
    int stepCount = 1;
    bool unavailable = false; // the port could not be opened, and that has been logged
    // This radio's job: when it began, whether it has passed the point where
    // it takes its serial number, the number it was given, the time its
    // write stamps and the copy of what it receives.
    QElapsedTimer jobClock;
    bool pastSerial = false;
    QString serialGiven;
    QDateTime writeTime;
    QString keptCopy;
    QString keptSha256;
    QString vetoReason; // why the hook let the radio go unwritten (English, for the log)
    // What tells the last radio from the next one (the blocks PresenceProbe
    // reads), and its model; a new reading must be seen twice to be believed.
    QByteArray lastPrint;
    QString lastModel;
    QByteArray seenPrint;
    StopCause stoppedBy = StopCause::None;

    explicit Port(const RadioImage &file)
        : all(file)
    {
    }
};

Run::Run(const RadioImage &file, const LanguageTexts &texts, const DiffNames &names, Plan plan, QObject *parent)
    : QObject(parent)
    , m_file(file)
    , m_texts(texts)
    , m_names(names)
    , m_plan(std::move(plan))
{
}

Run::~Run()
{
    // Whatever still runs lets its radio go ("E") and closes its port.
    for (auto &p : m_ports)
        if (p->session && p->phase != Port::Off)
            p->session->cancel();
}

bool Run::start(const QStringList &ports, QString *error)
{
    if (m_plan.serial == SerialChoice::Numbered) {
        if (SerialNumber::CheckStart(m_plan.firstSerial) != SerialNumber::StartProblem::None) {
            *error
                = m_texts
                      .Text("FleetSerialStart",
                          "\"%1\" cannot start the serial numbers: use up to 16 letters and digits ending in a digit, "
                          "such as A0001.")
                      .arg(m_plan.firstSerial);
            return false;
        }
        // A series that has run out is refused before any radio is touched.
        QString next, why;
        SerialSeries::Problem problem = SerialSeries::Problem::None;
        if (!SerialSeries::Peek(m_plan.seriesPath, m_plan.firstSerial, &next, &problem, &why, m_plan.seriesOldNext)) {
            *error = seriesProblemText(problem, why);
            return false;
        }
    }
    if (!m_plan.logPath.isEmpty()) {
        QString why;
        ProgrammingLog::Upkeep upkeep;
        const bool usable = ProgrammingLog::Check(m_plan.logPath, &why, &upkeep);
        tellUpkeep(upkeep);
        if (!usable) {
            *error = ProgrammingLog::Failure(
                m_texts.Text("FleetLogUnusable", "The programming log cannot be written, so no radio is written:"),
                m_plan.logPath, why, m_texts);
            return false;
        }
    }
    m_running = true;
    m_stopping = false;
    m_started = 0;
    m_problem.clear();
    m_rows.assign(size_t(ports.size()), Row {});
    m_ports.clear();
    for (int i = 0; i < ports.size(); ++i) {
        auto port = std::make_unique<Port>(m_file);
        Port &p = *port;
        p.row = i;
        p.device = PortDevice(ports[i]);
        m_rows[size_t(i)].port = ports[i];
        p.prompter.outer = m_prompterFor ? m_prompterFor(ports[i]) : nullptr;
        p.prompter.askOuter = m_plan.askOtherModel;
        p.probe = std::make_unique<Link::PresenceProbe>(p.all, m_texts);
        p.session = std::make_unique<Link::Session>(p.relay, p.prompter, m_texts);
        p.poll.setSingleShot(true);
        connect(&p.poll, &QTimer::timeout, this, [this, &p] {
            if (p.phase == Port::Arrival || p.phase == Port::Removal)
                startProbe(p, wantsPrint(p));
        });
        // Handled from the event loop: the session is still carrying out the
        // actions that ended the transfer.
        connect(p.session.get(), &Link::Session::finished, this,
            [this, &p](bool) { QTimer::singleShot(0, this, [this, &p, g = p.generation] { onFinished(p, g); }); });
        connect(p.session.get(), &Link::Session::stepChanged, this, [this, &p](int step) {
            if (p.phase != Port::Working)
                return;
            if (step != p.step)
                ++p.stepIndex;
            p.step = step;
            setState(p,
                step == Link::Job::BackupStep       ? State::BackingUp
                    : step == Link::Job::VerifyStep ? State::Checking
                                                    : State::Writing);
        });
        connect(p.session.get(), &Link::Session::progressChanged, this, [this, &p](int value) {
            if (p.phase != Port::Working)
                return;
            Row &r = m_rows[size_t(p.row)];
            r.progress = std::min(100,
                (p.stepIndex * Link::ProgressMaximum + value) * 100 / std::max(1, p.stepCount * Link::ProgressMaximum));
            emit rowChanged(p.row);
        });
        m_ports.push_back(std::move(port));
    }
    for (auto &port : m_ports) {
        Port &p = *port;
        if (m_plan.mode == Mode::OneRound) {
            startJob(p);
            continue;
        }
        p.phase = Port::Arrival;
        p.relay.target = p.probe.get();
        ++p.generation;
        if (!p.session->open(p.device)) {
            portUnavailable(p);
            continue;
        }
        setState(p, State::Waiting);
        startProbe(p, wantsPrint(p));
    }
    checkAllStopped();
    return true;
}

void Run::portUnavailable(Port &p)
{
    Row &r = m_rows[size_t(p.row)];
    if (!p.unavailable) {
        // Logged once for each time the port goes away, not at every try.
        // Not a radio begun: a line's count is of radios.
        p.unavailable = true;
        beginRadio(p);
        --m_started;
        r.reason = p.probe->openFailure();
        r.awaitingRemoval = p.phase == Port::Removal;
        ++r.failed;
        setState(p, State::Failed);
        ProgrammingLog::Entry e;
        e.time = QDateTime::currentDateTime();
        e.port = r.port;
        e.dataFile = ProgrammingLog::DataFileText(m_plan.dataFile, m_plan.dataUnsaved);
        e.result = QLatin1String(ProgrammingLog::Result::NotWritten);
        e.reason = portReason(p.device);
        record(p, e);
    }
    p.prompter.messages.clear();
    if (!mayStartRadio()) {
        stopPort(p);
        return;
    }
    // Tried again now and then, as a cable that is plugged in again is. A
    // port that waited for its radio to be taken off still does: the cable
    // may come back with the same radio on it.
    if (p.phase != Port::Removal)
        p.phase = Port::Arrival;
    schedule(p, ReopenIntervalMs);
}

QString Run::portReason(const QString &device)
{
    if (const PortHolder holder = FindPortHolder(device); holder.found())
        return QString::fromLatin1(ProgrammingLog::Reason::HeldBy)
            .arg(holder.program.isEmpty() ? QStringLiteral("?") : holder.program)
            .arg(holder.pid);
    if (!PathExists(device))
        return QLatin1String(ProgrammingLog::Reason::NotThere);
    if (IsNoSerialPort(device))
        return QLatin1String(ProgrammingLog::Reason::NoSerialPort);
    return QLatin1String(ProgrammingLog::Reason::CannotOpen);
}

void Run::setState(Port &p, State state)
{
    m_rows[size_t(p.row)].state = state;
    emit rowChanged(p.row);
}

void Run::startProbe(Port &p, bool readPrint)
{
    p.relay.target = p.probe.get();
    p.probe->setReadPrint(readPrint);
    ++p.generation;
    p.session->reset();
    p.probeClock.start();
    if (!p.session->isOpen() && !p.session->open(p.device)) {
        // Still gone: the next try comes later; the failure has been logged.
        portUnavailable(p);
        return;
    }
    if (p.unavailable) {
        p.unavailable = false;
        m_rows[size_t(p.row)].reason.clear();
        m_rows[size_t(p.row)].logReason.clear();
        if (p.phase == Port::Arrival)
            setState(p, State::Waiting);
    }
    p.session->ok();
}

void Run::schedule(Port &p, int intervalMs)
{
    // About once a second from the start of one look to the next: a radio
    // that is put on is seen soon, and the line is not kept busy.
    const qint64 left = Link::scaledWait(intervalMs) - (p.probeClock.isValid() ? p.probeClock.elapsed() : 0);
    p.poll.start(int(std::max<qint64>(0, left)));
}

bool Run::readsIdentityFirst() const
{
    // What the radio holds decides its serial number when it keeps its own,
    // and a line needs it to tell this radio from the next; a backup reads
    // it anyway.
    const bool ownSerial = m_plan.serial == SerialChoice::Keep
        || (m_plan.serial == SerialChoice::FileOrOwn && SerialNumber::OfImage(m_file).isEmpty());
    return !m_plan.backup && (ownSerial || m_plan.mode == Mode::Line);
}

bool Run::wantsPrint(const Port &p) const
{
    // Waiting for a radio to go: what it holds tells it from the next one.
    // Waiting for one to come: the look reads what the job would read first.
    return p.phase == Port::Removal ? !p.lastPrint.isEmpty() : readsIdentityFirst();
}

bool Run::mayStartRadio() const
{
    return m_running && !m_stopping && (m_plan.count <= 0 || m_started < m_plan.count);
}

void Run::startJob(Port &p)
{
    Row &r = beginRadio(p);
    p.all = m_file;
    p.prompter.messages.clear();
    p.pastSerial = false;
    p.serialGiven.clear();
    p.keptCopy.clear();
    p.keptSha256.clear();
    p.vetoReason.clear();
    p.lastPrint.clear();
    p.lastModel.clear();
    p.seenPrint.clear();
    p.stoppedBy = StopCause::None;
    p.writeTime = QDateTime::currentDateTime();
    p.jobClock.start();
    r.busy = true;
    r.clock.start();
    // The look that found the radio has just read the blocks the job would
    // read first: they are not read again.
    const QByteArray looked = p.phase == Port::Arrival || p.phase == Port::Removal ? p.probe->print() : QByteArray();
    const Link::Job::FirstRead first = !readsIdentityFirst() || !looked.isEmpty() ? Link::Job::FirstRead::Nothing
                                                                                  : Link::Job::FirstRead::SerialNumber;
    Link::Job::Saver saver;
    if (m_plan.backup) {
        const QString folder = Backup::FolderOr(m_plan.backupFolder);
        saver = [&all = p.all, folder](const QByteArray &memory) { return Backup::Save(all, memory, folder); };
    }
    p.job = std::make_unique<Link::Job>(Link::Job::Write, p.all, m_texts, m_names, saver, [&p] { return p.writeTime; });
    p.job->setBackup(m_plan.backup);
    p.job->setVerify(m_plan.verify);
    p.job->setReadFirst(first);
    if (readsIdentityFirst() && !looked.isEmpty()) {
        QByteArray before(Link::RadioBytes, char(0xFF));
        before.replace(Link::PresenceProbe::PrintFirst, looked.size(), looked);
        p.job->setMemoryBefore(before);
    }
    p.job->setBeforeWrite(
        [this, &p](const QByteArray &before, const RadioModel *radio) { return beforeWrite(p, before, radio); });
    const bool readsFirst = m_plan.backup || first != Link::Job::FirstRead::Nothing;
    p.step = readsFirst ? Link::Job::BackupStep : Link::Job::WriteStep;
    p.stepIndex = 0;
    p.stepCount = (readsFirst ? 1 : 0) + 1 + (m_plan.verify ? 1 : 0);
    p.phase = Port::Working;
    p.relay.target = p.job.get();
    ++p.generation;
    setState(p, p.step == Link::Job::BackupStep ? State::BackingUp : State::Writing);
    if (!p.session->isOpen() && m_plan.mode == Mode::OneRound) {
        if (!p.session->open(p.device))
            return; // the job has been told; its end comes as any other
    }
    p.session->reset();
    p.session->ok();
}

Link::Job::Veto Run::beforeWrite(Port &p, const QByteArray &before, const RadioModel *radio)
{
    Row &row = m_rows[size_t(p.row)];
    Link::Job::Veto veto;
    if (radio)
        row.model = radio->Name;
    if (!before.isEmpty())
        row.serialBefore = SerialNumber::OfMemory(before);
    const RadioModel *bound = p.all.CurrentModel;
    if (radio && bound && radio->Code != bound->Code && !m_plan.askOtherModel) {
        p.pastSerial = true;
        QTimer::singleShot(0, this, &Run::resumeHeld);
        veto.outcome = Link::Job::Refused;
        veto.message = otherModelText(radio);
        return veto;
    }
    if (m_plan.serial == SerialChoice::Numbered && mustWaitForTurn(p)) {
        veto.hold = true;
        return veto;
    }
    p.pastSerial = true;
    QTimer::singleShot(0, this, &Run::resumeHeld);
    // The run was stopped (the numbers ran out, the log failed) while this
    // radio was being read: it is let go unwritten.
    if (!m_problem.isEmpty()) {
        veto.outcome = Link::Job::Failed;
        row.reason = m_problem;
        row.fileProblem = true;
        p.vetoReason = m_problemReason;
        return veto;
    }
    const bool fileBlank = SerialNumber::OfImage(m_file).isEmpty();
    switch (m_plan.serial) {
    case SerialChoice::Keep: SerialNumber::CopyFromMemory(p.all, before); break;
    case SerialChoice::File: break;
    case SerialChoice::FileOrOwn:
        // A file without a number does not take the radio's own away.
        if (fileBlank)
            SerialNumber::CopyFromMemory(p.all, before);
        break;
    case SerialChoice::Numbered: {
        QString why, reason;
        const QString number = takeSerial(&why, &reason);
        if (number.isEmpty()) {
            // Said once, by the run; the row keeps it.
            veto.outcome = Link::Job::Failed;
            row.reason = why;
            row.fileProblem = true;
            p.vetoReason = reason;
            fail(why, reason);
            return veto;
        }
        p.serialGiven = number;
        SerialNumber::SetInImage(p.all, number);
        break;
    }
    }
    row.serialAfter = SerialNumber::OfImage(p.all);
    QString message;
    if (!m_plan.logPath.isEmpty() && !keepCopy(p, &message)) {
        row.fileProblem = true;
        veto.outcome = Link::Job::Failed;
        veto.message = message;
        return veto;
    }
    emit rowChanged(p.row);
    return veto;
}

bool Run::mustWaitForTurn(const Port &p) const
{
    // Radios whose jobs began within a look of each other count as started
    // together; an earlier port among them that has not taken its number yet
    // goes first. The look's full time, even where the looks come quicker: a
    // loaded machine starts radios put on together further apart.
    for (const auto &q : m_ports) {
        if (q->row >= p.row || q->phase != Port::Working || q->pastSerial || !q->job)
            continue;
        if (q->jobClock.isValid() && q->jobClock.elapsed() - p.jobClock.elapsed() <= PollIntervalMs)
            return true;
    }
    return false;
}

void Run::resumeHeld()
{
    for (auto &port : m_ports) {
        Port &p = *port;
        if (p.phase == Port::Working && p.job && p.job->holding() && !mustWaitForTurn(p)) {
            p.job->resume();
            p.session->pump();
        }
    }
}

bool Run::keepCopy(Port &p, QString *message)
{
    // What the write will put into the radio, with the time it will stamp,
    // kept before a byte goes out: the log's checksum is of this file.
    p.writeTime = QDateTime::currentDateTime();
    RadioImage sent = p.all;
    const QByteArray memory = Link::WriteMachine::stampAndCollect(sent, p.writeTime);
    const Backup::Result kept = Backup::SaveSent(p.all, memory, Backup::SentFolder(m_plan.backupFolder), p.writeTime);
    if (!kept.ok) {
        p.vetoReason = QString::fromLatin1(ProgrammingLog::Reason::CopyNotKept).arg(kept.error);
        *message = m_texts.Text("FleetCopyFailed",
                       "The copy of what the radio is to receive could not be kept, so nothing was written to it:")
            + QLatin1Char('\n')
            + (kept.path.isEmpty()
                    ? LocalFileReason(kept.error, m_texts)
                    : m_texts.Text("FileError", "%1: %2")
                          .arg(QDir::toNativeSeparators(kept.path), LocalFileReason(kept.error, m_texts)));
        return false;
    }
    p.keptCopy = kept.path;
    p.keptSha256 = kept.sha256;
    return true;
}

void Run::onFinished(Port &p, unsigned generation)
{
    if (generation != p.generation)
        return;
    switch (p.phase) {
    case Port::Working: radioJobEnded(p); break;
    case Port::Arrival:
    case Port::Removal: probeEnded(p); break;
    case Port::Off: break;
    }
}

void Run::probeEnded(Port &p)
{
    if (p.phase == Port::Removal) {
        removalProbeEnded(p);
        return;
    }
    if (!mayStartRadio()) {
        stopPort(p);
        return;
    }
    switch (p.probe->result()) {
    case Link::PresenceProbe::Present: radioFound(p); return;
    case Link::PresenceProbe::Unidentified: refuseOnProbe(p); return;
    case Link::PresenceProbe::Absent:
    case Link::PresenceProbe::Unknown: schedule(p); return;
    }
}

void Run::removalProbeEnded(Port &p)
{
    Row &r = m_rows[size_t(p.row)];
    if (!mayStartRadio()) {
        stopPort(p);
        return;
    }
    const Link::PresenceProbe::Result result = p.probe->result();
    if (result == Link::PresenceProbe::Absent) {
        // Taken off: the port waits for the next radio. A radio that was
        // refused or failed keeps its row until then, so what became of it
        // can still be read; one that was written needs no more words.
        p.phase = Port::Arrival;
        p.seenPrint.clear();
        r.awaitingRemoval = false;
        r.note.clear();
        if (r.state == State::Refused || r.state == State::Failed) {
            r.awaitingNext = true;
            emit rowChanged(p.row);
        } else {
            setState(p, State::Waiting);
        }
        schedule(p);
        return;
    }
    if (result != Link::PresenceProbe::Present) {
        schedule(p);
        return;
    }
    // A radio answers: the one just ended, or the next one put on so quickly
    // that no look saw the cable empty. What it holds tells them apart.
    const RadioModel *radio = p.probe->identifiedModel();
    const QString model = radio ? radio->Code : QString();
    const QByteArray print = p.probe->print();
    const bool otherModel = !p.lastModel.isEmpty() && !model.isEmpty() && model != p.lastModel;
    const bool otherPrint = !p.lastPrint.isEmpty() && !print.isEmpty() && print != p.lastPrint;
    if (!otherModel && !otherPrint) {
        p.seenPrint.clear();
        schedule(p);
        return;
    }
    // Believed when two looks agree: one garbled block must not make the
    // same radio look new and be written twice.
    const QByteArray seen = model.toLatin1() + '/' + print;
    if (p.seenPrint != seen) {
        p.seenPrint = seen;
        startProbe(p, wantsPrint(p));
        return;
    }
    p.seenPrint.clear();
    p.phase = Port::Arrival;
    r.awaitingRemoval = false;
    r.note.clear();
    radioFound(p);
}

void Run::radioFound(Port &p)
{
    const RadioModel *radio = p.probe->identifiedModel();
    const RadioModel *bound = p.all.CurrentModel;
    if (radio && bound && radio->Code != bound->Code && !m_plan.askOtherModel) {
        refuseOnProbe(p);
        return;
    }
    // No radio is written that the log could not record.
    if (!logUsable()) {
        stopPort(p);
        return;
    }
    startJob(p);
}

Row &Run::beginRadio(Port &p)
{
    ++m_started;
    Row &r = m_rows[size_t(p.row)];
    r.model.clear();
    r.serialBefore.clear();
    r.serialAfter.clear();
    r.reason.clear();
    r.logReason.clear();
    r.note.clear();
    r.awaitingNext = false;
    r.partial = false;
    r.unchecked = false;
    r.fileProblem = false;
    r.checkFailed = false;
    r.differs = false;
    r.backupPath.clear();
    r.progress = 0;
    r.elapsedMs = 0;
    r.awaitingRemoval = false;
    return r;
}

QString Run::otherModelText(const RadioModel *radio) const
{
    if (!radio || !m_file.CurrentModel)
        return m_texts.ModError;
    return m_texts.ModError + QLatin1Char('\n')
        + m_texts.Text("ModforceModels", "The radio is a %1; the data is for a %2.")
              .arg(radio->Name, m_file.CurrentModel->Name);
}

void Run::refuseOnProbe(Port &p)
{
    // Known from the identification alone: not a byte of the radio is read or written.
    Row &r = beginRadio(p);
    const RadioModel *radio = p.probe->identifiedModel();
    r.model = radio ? radio->Name : QString();
    r.reason = otherModelText(radio);
    ++r.refused;
    ShowMessage(p.prompter, m_texts, r.reason, Prompt::Error);
    setState(p, State::Refused);
    ProgrammingLog::Entry e = ProgrammingLog::Refusal(r.port, r.model, m_plan.dataFile);
    e.dataFile = ProgrammingLog::DataFileText(m_plan.dataFile, m_plan.dataUnsaved);
    e.reason = QString::fromLatin1(ProgrammingLog::Reason::OtherModel)
                   .arg(r.model.isEmpty() ? QStringLiteral("?") : r.model);
    record(p, e);
    if (!mayStartRadio()) {
        stopPort(p);
        return;
    }
    // Only its model tells it from the next radio: nothing else was read.
    p.lastPrint.clear();
    p.lastModel = radio ? radio->Code : QString();
    p.phase = Port::Removal;
    r.awaitingRemoval = true;
    emit rowChanged(p.row);
    schedule(p);
}

QByteArray Run::printOf(const Port &p) const
{
    // Block by block, what the radio holds now: the new bytes where the write
    // got them acknowledged, else the old ones if they were read.
    const Link::Job &job = *p.job;
    const QByteArray sent = job.imageSent();
    const QByteArray before = job.memoryBefore();
    constexpr int first = Link::PresenceProbe::PrintFirst, end = Link::PresenceProbe::PrintEnd;
    QByteArray print;
    for (int address = first; address < end; address += Link::BlockSize) {
        const int block = address / Link::BlockSize + 1;
        // Frame k is acknowledged once frame k + 1 has gone out, or the write ended.
        const bool written = !sent.isEmpty() && (job.writeCompleted() || job.blocksWritten() > block);
        const bool untouched = job.blocksWritten() < block;
        if (written)
            print += sent.mid(address, Link::BlockSize);
        else if (untouched && before.size() >= end)
            print += before.mid(address, Link::BlockSize);
        else
            return QByteArray(); // unknown: half sent, or never read
    }
    return print;
}

ProgrammingLog::Entry Run::entryOf(const Port &p) const
{
    const Link::Job &job = *p.job;
    const Row &r = m_rows[size_t(p.row)];
    ProgrammingLog::Entry e = ProgrammingLog::EntryOf(job, r.port, m_plan.dataFile, m_plan.verify);
    e.dataFile = ProgrammingLog::DataFileText(m_plan.dataFile, m_plan.dataUnsaved);
    // The serial number the radio holds now: the new one once its blocks are
    // acknowledged (43 and 44), else the one it had.
    const bool serialWritten = job.writeCompleted() || job.blocksWritten() > 44;
    const QString sentSerial = SerialNumber::OfMemory(job.imageSent());
    e.serialAfter = serialWritten ? sentSerial : job.blocksWritten() < 43 ? e.serialBefore : QString();
    QStringList reasons;
    switch (p.stoppedBy) {
    case StopCause::User: reasons << QLatin1String(ProgrammingLog::Reason::StoppedByUser); break;
    case StopCause::System: reasons << QLatin1String(ProgrammingLog::Reason::StoppedBySystem); break;
    case StopCause::None: break;
    }
    // EntryOf's own reason (a check stopped before it finished), else why it failed.
    if (!e.reason.isEmpty())
        reasons << e.reason;
    else if (p.stoppedBy == StopCause::None && job.outcome() != Link::Job::Done)
        reasons << (p.vetoReason.isEmpty() ? failureReason(job, p.device, &Run::portReason) : p.vetoReason);
    if (!p.serialGiven.isEmpty() && !serialWritten)
        reasons << QString::fromLatin1(ProgrammingLog::Reason::SerialGivenNotWritten).arg(p.serialGiven);
    reasons.removeAll(QString());
    e.reason = reasons.join(QStringLiteral("; "));
    // The copy is of what the radio received: none when nothing went out.
    if (!p.keptCopy.isEmpty() && job.blocksWritten() > 0) {
        e.keptCopy = QDir::toNativeSeparators(p.keptCopy);
        e.imageSha256 = p.keptSha256;
    }
    return e;
}

void Run::radioJobEnded(Port &p)
{
    Row &r = m_rows[size_t(p.row)];
    const Link::Job &job = *p.job;
    if (job.blocksWritten() == 0 && !p.keptCopy.isEmpty())
        QFile::remove(p.keptCopy); // the radio received nothing
    const ProgrammingLog::Entry entry = entryOf(p);
    const bool written = job.outcome() == Link::Job::Done || job.outcome() == Link::Job::Unchecked;
    r.busy = false;
    r.elapsedMs = r.clock.elapsed();
    r.backupPath = job.backupPath();
    r.partial = job.partial();
    r.unchecked = job.outcome() == Link::Job::Unchecked;
    r.checkFailed = job.outcome() == Link::Job::Mismatch || job.outcome() == Link::Job::CheckFailed;
    r.differs = job.outcome() == Link::Job::Mismatch;
    if (!entry.model.isEmpty())
        r.model = entry.model;
    r.serialBefore = entry.serialBefore;
    r.serialAfter = entry.serialAfter;
    if (!written && r.reason.isEmpty())
        r.reason = p.prompter.messages.join(QLatin1Char('\n'));
    if (written) {
        r.progress = 100;
        ++r.written;
    } else if (job.outcome() == Link::Job::Refused) {
        ++r.refused;
    } else {
        ++r.failed;
    }
    setState(p, written ? State::Done : job.outcome() == Link::Job::Refused ? State::Refused : State::Failed);
    // A radio that ended before it took its number lets the ports after it go on.
    p.pastSerial = true;
    QTimer::singleShot(0, this, &Run::resumeHeld);
    p.lastPrint = printOf(p);
    const RadioModel *model = job.radioModel();
    p.lastModel = model ? model->Code : QString();
    // Logged before anything else: a log that fails stops the run.
    record(p, entry);
    if (m_plan.mode == Mode::Line && p.phase == Port::Working && p.session->isOpen() && mayStartRadio()) {
        p.phase = Port::Removal;
        r.awaitingRemoval = true;
        if (p.lastPrint.isEmpty())
            r.note = m_texts.Text("FleetCannotTell",
                "Nothing was read from this radio, so the next one cannot be told from it: take it off before you "
                "put the next one on.");
        emit rowChanged(p.row);
        // Looked at again at once: a radio taken off right away must not be
        // missed when the next one comes within the second.
        startProbe(p, wantsPrint(p));
    } else {
        stopPort(p); // the row keeps how the radio ended
    }
}

void Run::record(Port &p, const ProgrammingLog::Entry &entry)
{
    // The row says what the log says, even when the log cannot take it.
    m_rows[size_t(p.row)].logReason = entry.reason;
    QString why;
    if (!m_plan.logPath.isEmpty() && !ProgrammingLog::Append(m_plan.logPath, entry, &why)) {
        // The radio is named where the user looks, since the log cannot name it.
        fail(ProgrammingLog::Failure(
                 m_texts
                     .Text("FleetLogLineLost",
                         "The programming log could not take the line of the radio on %1 (serial number %2: %3), so no "
                         "further radio is written:")
                     .arg(entry.port, entry.serialAfter.isEmpty() ? QStringLiteral("-") : entry.serialAfter,
                         entry.result),
                 m_plan.logPath, why, m_texts),
            QLatin1String(ProgrammingLog::Reason::LogFailed));
    }
    emit radioEnded(p.row, entry);
}

bool Run::logUsable()
{
    QString why;
    ProgrammingLog::Upkeep upkeep;
    if (m_plan.logPath.isEmpty())
        return true;
    const bool usable = ProgrammingLog::Reserve(m_plan.logPath, &why, &upkeep);
    tellUpkeep(upkeep);
    if (!usable)
        logFailed(why);
    return usable;
}

void Run::tellUpkeep(const ProgrammingLog::Upkeep &upkeep)
{
    const QString text = ProgrammingLog::UpkeepText(upkeep, m_texts);
    if (!text.isEmpty())
        emit noticed(text);
}

void Run::logFailed(const QString &why)
{
    fail(ProgrammingLog::Failure(m_texts.Text("FleetLogFailed",
                                     "The programming log could not be written, so no further radio is written:"),
             m_plan.logPath, why, m_texts),
        QLatin1String(ProgrammingLog::Reason::LogFailed));
}

QString Run::takeSerial(QString *error, QString *reason)
{
    QString number, why;
    SerialSeries::Problem problem = SerialSeries::Problem::None;
    if (SerialSeries::Take(m_plan.seriesPath, m_plan.firstSerial, &number, &problem, &why, m_plan.seriesOldNext))
        return number;
    *error = seriesProblemText(problem, why);
    const SerialSeries::Bounds range = SerialSeries::Range(m_plan.firstSerial);
    *reason = problem == SerialSeries::Problem::RunOut
        ? QString::fromLatin1(ProgrammingLog::Reason::SerialsRunOut).arg(range.first, range.last)
        : QString::fromLatin1(ProgrammingLog::Reason::SerialsNotKept).arg(why);
    return QString();
}

QString Run::seriesProblemText(SerialSeries::Problem problem, const QString &why) const
{
    if (problem == SerialSeries::Problem::RunOut) {
        const SerialSeries::Bounds range = SerialSeries::Range(m_plan.firstSerial);
        return m_texts.Text("FleetSerialsAllGiven", "The serial numbers %1–%2 have all been given.")
            .arg(range.first, range.last);
    }
    return ProgrammingLog::Failure(
        m_texts.Text("FleetSerialNotKept", "The serial numbers cannot be kept, so no further radio is written:"),
        m_plan.seriesPath, why, m_texts);
}

void Run::fail(const QString &text, const QString &reason)
{
    if (m_problem.isEmpty()) {
        m_problem = text;
        m_problemReason = reason;
        emit problemFound(text);
    }
    stop();
}

void Run::stopPort(Port &p)
{
    if (p.phase == Port::Off)
        return;
    p.phase = Port::Off;
    p.poll.stop();
    ++p.generation;
    // The probe or job lets the radio go ("E") if it holds it, and the port closes.
    p.session->cancel();
    Row &r = m_rows[size_t(p.row)];
    r.busy = false;
    r.awaitingRemoval = false;
    r.awaitingNext = false;
    r.note.clear();
    if (r.state == State::Waiting || r.state == State::Idle)
        r.state = State::Stopped;
    emit rowChanged(p.row);
    QTimer::singleShot(0, this, &Run::checkAllStopped);
}

void Run::checkAllStopped()
{
    if (!m_running)
        return;
    for (const auto &p : m_ports)
        if (p->phase != Port::Off)
            return;
    m_running = false;
    emit finished();
}

void Run::stop()
{
    if (!m_running)
        return;
    m_stopping = true;
    for (auto &p : m_ports)
        if (p->phase == Port::Arrival || p->phase == Port::Removal)
            stopPort(*p);
    // A radio held for its turn has been read, not written: it is let go now.
    QTimer::singleShot(0, this, &Run::resumeHeld);
}

void Run::stopNow(StopCause cause)
{
    stop();
    for (auto &port : m_ports) {
        Port &p = *port;
        if (p.phase != Port::Working)
            continue;
        ++p.generation;
        p.stoppedBy = cause;
        p.session->cancel();
        p.phase = Port::Off;
        radioJobEnded(p);
    }
    checkAllStopped();
}

int Run::busyCount() const
{
    int n = 0;
    for (const auto &p : m_ports)
        n += p->phase == Port::Working;
    return n;
}

QStringList Run::interruptionNotes() const
{
    QStringList notes;
    for (const auto &p : m_ports)
        if (p->phase == Port::Working && p->job) {
            const QString note = p->job->interruptionNote();
            if (!note.isEmpty())
                notes << m_rows[size_t(p->row)].port + QStringLiteral(": ") + note;
        }
    return notes;
}

namespace
{

// "COM1", "COM1 and COM2", "COM1, COM2 and COM3" in the user's language.
QString listOf(const QStringList &names, const LanguageTexts &texts)
{
    if (names.size() < 2)
        return names.value(0);
    QString head = names.first();
    for (int i = 1; i + 1 < names.size(); ++i)
        head = texts.Text("FleetListComma", "%1, %2").arg(head, names[i]);
    return texts.Text("FleetListAnd", "%1 and %2").arg(head, names.last());
}

} // namespace

QStringList Run::stopNowText() const
{
    // Grouped by what stopping would leave: nothing new (a backup being
    // read, a radio waiting for its number), part of the new data (with or
    // without a backup to restore), or the new data without its check.
    QStringList untouched, partBackedUp, partNoBackup, checking;
    for (const auto &p : m_ports) {
        if (p->phase != Port::Working || !p->job || !p->job->running())
            continue;
        const Link::Job &job = *p->job;
        const QString port = m_rows[size_t(p->row)].port;
        if (job.step() == Link::Job::VerifyStep && job.writeCompleted())
            checking << port;
        else if (job.step() != Link::Job::WriteStep || job.holding() || job.blocksWritten() == 0)
            untouched << port;
        else if (!job.backupPath().isEmpty())
            partBackedUp << port;
        else
            partNoBackup << port;
    }
    // Each group said once, in the singular for one radio (listOf joins the rest).
    struct Group {
        const QStringList &ports;
        const char *oneKey, *one, *manyKey, *many;
    };
    const Group groups[] = {
        { partBackedUp, "FleetStopWritingOneBackup",
            "%1 is being written: stopping now leaves it with part of the new data; write it again or restore its "
            "backup.",
            "FleetStopWritingBackups",
            "%1 are being written: stopping now leaves them with part of the new data; write them again or restore "
            "their backups." },
        { partNoBackup, "FleetStopWritingOne",
            "%1 is being written: stopping now leaves it with part of the new data; write it again.",
            "FleetStopWritingMany",
            "%1 are being written: stopping now leaves them with part of the new data; write them again." },
        { checking, "FleetStopCheckingOne",
            "%1 has been written and is being checked: stopping now only leaves its check undone.",
            "FleetStopCheckingMany",
            "%1 have been written and are being checked: stopping now only leaves their checks undone." },
        { untouched, "FleetStopUntouchedOne", "Nothing has been written to %1 yet: stopping now leaves it as it was.",
            "FleetStopUntouchedMany", "Nothing has been written to %1 yet: stopping now leaves them as they were." },
    };
    QStringList lines;
    for (const Group &g : groups) {
        if (g.ports.isEmpty())
            continue;
        const bool one = g.ports.size() == 1;
        lines << m_texts.Text(one ? g.oneKey : g.manyKey, one ? g.one : g.many).arg(listOf(g.ports, m_texts));
    }
    return lines;
}

int Run::written() const
{
    int n = 0;
    for (const Row &r : m_rows)
        n += r.written;
    return n;
}

int Run::failed() const
{
    int n = 0;
    for (const Row &r : m_rows)
        n += r.failed;
    return n;
}

int Run::refused() const
{
    int n = 0;
    for (const Row &r : m_rows)
        n += r.refused;
    return n;
}

QString StateText(State state, const LanguageTexts &texts)
{
    switch (state) {
    case State::Idle: return texts.Text("FleetIdle", "Not started");
    case State::Waiting: return texts.Text("FleetWaiting", "Waiting for a radio");
    case State::BackingUp: return texts.Text("FleetBackingUp", "Backing up");
    case State::Writing: return texts.Text("FleetWriting", "Writing");
    case State::Checking: return texts.Text("FleetChecking", "Checking");
    case State::Done: return texts.Text("FleetDone", "Done");
    case State::Failed: return texts.Text("FleetFailed", "Failed");
    case State::Refused: return texts.Text("FleetRefused", "Refused: other model");
    case State::Stopped: return texts.Text("FleetStopped", "Stopped");
    }
    return QString();
}

} // namespace Fleet
