#include "core/fleet/FleetRun.h"
#include "core/fleet/SerialNumber.h"
#include "core/link/Backup.h"
#include "core/link/LinkSession.h"
#include "core/link/Ports.h"
#include "core/link/PresenceProbe.h"
#include "core/link/TransferJob.h"
#include "core/models/Catalogue.h"
#include "core/text/FileReasonText.h"
#include "core/text/Language.h"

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
class RowPrompter : public TPrompter
{
public:
    QStringList messages;
    TPrompter *outer = nullptr;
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

} // namespace

struct Run::Port {
    int row = 0;
    QString device;
    TALL all;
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

    explicit Port(const TALL &file)
        : all(file)
    {
    }
};

Run::Run(const TALL &file, const TLanguage &texts, const DiffNames &names, Plan plan, QObject *parent)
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
        m_nextSerial = m_plan.firstSerial;
    }
    if (!m_plan.logPath.isEmpty()) {
        QString why;
        if (!ProgrammingLog::Check(m_plan.logPath, &why)) {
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
                startProbe(p);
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
            Row &r = m_rows[size_t(p.row)];
            r.reason = p.prompter.messages.join(QLatin1Char('\n'));
            r.state = State::Failed;
            stopPort(p);
            setState(p, State::Failed);
            continue;
        }
        setState(p, State::Waiting);
        startProbe(p);
    }
    checkAllStopped();
    return true;
}

void Run::setState(Port &p, State state)
{
    m_rows[size_t(p.row)].state = state;
    emit rowChanged(p.row);
}

void Run::startProbe(Port &p)
{
    p.relay.target = p.probe.get();
    ++p.generation;
    p.session->reset();
    p.probeClock.start();
    p.session->ok();
}

void Run::schedule(Port &p)
{
    // About once a second from the start of one look to the next: a radio
    // that is put on is seen soon, and the line is not kept busy.
    const qint64 left = PollIntervalMs - p.probeClock.elapsed();
    p.poll.start(int(std::max<qint64>(0, left)));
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
    r.busy = true;
    r.clock.start();
    const bool readFirst = m_plan.mode == Mode::Line || m_plan.serial == SerialChoice::Keep;
    Link::Job::Saver saver;
    if (m_plan.backup) {
        const QString folder = Backup::FolderOr(m_plan.backupFolder);
        saver = [&all = p.all, folder](const QByteArray &memory) { return Backup::Save(all, memory, folder); };
    }
    p.job = std::make_unique<Link::Job>(Link::Job::Write, p.all, m_texts, m_names, saver);
    p.job->setBackup(m_plan.backup);
    p.job->setVerify(m_plan.verify);
    p.job->setReadFirst(readFirst);
    p.job->setBeforeWrite([this, &p](const QByteArray &before, const TMacType *radio) {
        Row &row = m_rows[size_t(p.row)];
        Link::Job::Veto veto;
        if (radio)
            row.model = radio->Name;
        if (!before.isEmpty())
            row.serialBefore = SerialNumber::OfMemory(before);
        const TMacType *bound = p.all.CurrentModel;
        if (radio && bound && radio->Code != bound->Code && !m_plan.askOtherModel) {
            veto.outcome = Link::Job::Refused;
            veto.message = otherModelText(radio);
            return veto;
        }
        switch (m_plan.serial) {
        case SerialChoice::Keep: SerialNumber::CopyFromMemory(p.all, before); break;
        case SerialChoice::File: break;
        case SerialChoice::Numbered: {
            QString why;
            const QString number = takeSerial(&why);
            if (number.isEmpty()) {
                veto.outcome = Link::Job::Failed;
                veto.message = why;
                fail(why);
                return veto;
            }
            SerialNumber::SetInImage(p.all, number);
            break;
        }
        }
        row.serialAfter = SerialNumber::OfImage(p.all);
        emit rowChanged(p.row);
        return veto;
    });
    p.step = readFirst || m_plan.backup ? Link::Job::BackupStep : Link::Job::WriteStep;
    p.stepIndex = 0;
    p.stepCount = (readFirst || m_plan.backup ? 1 : 0) + 1 + (m_plan.verify ? 1 : 0);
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
    Row &r = m_rows[size_t(p.row)];
    const Link::PresenceProbe::Result result = p.probe->result();
    if (p.phase == Port::Removal) {
        if (!mayStartRadio()) {
            stopPort(p);
            return;
        }
        if (result == Link::PresenceProbe::Absent) {
            // Taken off: the port waits for the next radio.
            p.phase = Port::Arrival;
            r.awaitingRemoval = false;
            setState(p, State::Waiting);
        }
        schedule(p);
        return;
    }
    if (!mayStartRadio()) {
        stopPort(p);
        return;
    }
    switch (result) {
    case Link::PresenceProbe::Present: {
        const TMacType *radio = p.probe->identifiedModel();
        const TMacType *bound = p.all.CurrentModel;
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
        return;
    }
    case Link::PresenceProbe::Unidentified: refuseOnProbe(p); return;
    case Link::PresenceProbe::Absent:
    case Link::PresenceProbe::Unknown: schedule(p); return;
    }
}

Row &Run::beginRadio(Port &p)
{
    ++m_started;
    Row &r = m_rows[size_t(p.row)];
    r.model.clear();
    r.serialBefore.clear();
    r.serialAfter.clear();
    r.reason.clear();
    r.partial = false;
    r.checkFailed = false;
    r.differs = false;
    r.backupPath.clear();
    r.progress = 0;
    r.elapsedMs = 0;
    r.awaitingRemoval = false;
    return r;
}

QString Run::otherModelText(const TMacType *radio) const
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
    const TMacType *radio = p.probe->identifiedModel();
    r.model = radio ? radio->Name : QString();
    r.reason = otherModelText(radio);
    ++r.failed;
    p.prompter.ShowPrompt(m_texts.Confirmation, r.reason, Prompt::Info);
    setState(p, State::Refused);
    record(p, ProgrammingLog::Refusal(r.port, r.model, m_plan.dataFile));
    if (!mayStartRadio()) {
        stopPort(p);
        return;
    }
    p.phase = Port::Removal;
    r.awaitingRemoval = true;
    emit rowChanged(p.row);
    schedule(p);
}

void Run::radioJobEnded(Port &p)
{
    Row &r = m_rows[size_t(p.row)];
    const Link::Job &job = *p.job;
    const ProgrammingLog::Entry entry = ProgrammingLog::EntryOf(job, r.port, m_plan.dataFile, m_plan.verify);
    const bool written = job.outcome() == Link::Job::Done;
    r.busy = false;
    r.elapsedMs = r.clock.elapsed();
    r.backupPath = job.backupPath();
    r.partial = job.partial();
    r.checkFailed = job.outcome() == Link::Job::Mismatch || job.outcome() == Link::Job::CheckFailed;
    r.differs = job.outcome() == Link::Job::Mismatch;
    if (!entry.model.isEmpty())
        r.model = entry.model;
    r.serialBefore = entry.serialBefore;
    if (!entry.serialAfter.isEmpty())
        r.serialAfter = entry.serialAfter;
    r.reason = written ? QString() : p.prompter.messages.join(QLatin1Char('\n'));
    if (written) {
        r.progress = 100;
        ++r.written;
    } else {
        ++r.failed;
    }
    setState(p, written ? State::Done : job.outcome() == Link::Job::Refused ? State::Refused : State::Failed);
    // Logged before anything else: a log that fails stops the run.
    record(p, entry);
    if (m_plan.mode == Mode::Line && p.phase == Port::Working && p.session->isOpen() && mayStartRadio()) {
        p.phase = Port::Removal;
        r.awaitingRemoval = true;
        emit rowChanged(p.row);
        // Looked at again at once: a radio taken off right away must not be
        // missed when the next one comes within the second.
        startProbe(p);
    } else {
        stopPort(p); // the row keeps how the radio ended
    }
}

void Run::record(Port &p, const ProgrammingLog::Entry &entry)
{
    QString why;
    if (!m_plan.logPath.isEmpty() && !ProgrammingLog::Append(m_plan.logPath, entry, &why))
        logFailed(why);
    emit radioEnded(p.row, entry);
}

bool Run::logUsable()
{
    QString why;
    if (m_plan.logPath.isEmpty() || ProgrammingLog::Check(m_plan.logPath, &why))
        return true;
    logFailed(why);
    return false;
}

void Run::logFailed(const QString &why)
{
    fail(ProgrammingLog::Failure(
        m_texts.Text("FleetLogFailed", "The programming log could not be written, so no further radio is written:"),
        m_plan.logPath, why, m_texts));
}

QString Run::takeSerial(QString *error)
{
    const QString number = m_nextSerial;
    if (number.isEmpty()) {
        *error = m_texts.Text("FleetSerialsOut", "The serial numbers have run out: the last one had all nines.");
        return QString();
    }
    const QString next = SerialNumber::Next(number);
    // Remembered before the radio gets it, so no restart gives it twice.
    QString why;
    if (m_plan.rememberNext && !m_plan.rememberNext(next, &why)) {
        *error = m_texts.Text("FleetSerialNotKept",
                     "The next serial number could not be kept in the settings file, so no further radio is "
                     "written:")
            + QLatin1Char('\n') + LocalFileReason(why, m_texts);
        return QString();
    }
    m_nextSerial = next;
    return number;
}

void Run::fail(const QString &text)
{
    if (m_problem.isEmpty()) {
        m_problem = text;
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
}

void Run::stopNow()
{
    stop();
    for (auto &port : m_ports) {
        Port &p = *port;
        if (p.phase != Port::Working)
            continue;
        ++p.generation;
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

QString StateText(State state, const TLanguage &texts)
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
