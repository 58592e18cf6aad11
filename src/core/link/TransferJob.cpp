/*
 * Runs a transfer as a chain of read, backup, write and verify machines on one port, passing each
 * port event to the machine of the current step. takeActions drains the job's pending actions and
 * the current machine's, passing everything through except Finished: a failing Finished settles
 * the outcome and ends the job, and a succeeding one goes to stepDone. stepDone keeps the memory
 * read, saves copies, and may start the next step, whose first actions join the queue still being
 * drained. Actions made outside takeActions (ok, resume, cancel, portOpenFailed) wait in
 * m_pending. The before-write hook may hold the job until resume() or stop it with an outcome.
 */
#include "core/link/TransferJob.h"
#include "core/files/SafeFile.h"
#include "core/image/RadioImage.h"
#include "core/link/PresenceProbe.h"
#include "core/text/FileReasonText.h"
#include "core/text/Language.h"

#include <QDir>

namespace Link
{

namespace
{

// The differences a message lists; the compare window shows them all.
constexpr int ShownDifferences = 12;

// A message box of the given Prompt kind.
Action messageAction(const QString &text, int kind)
{
    // The Prompt kind rides in the action's value slot, the way Progress and EnableOk carry their
    // numbers there.
    return { Action::Message, kind, {}, text };
}

// Why a copy could not be saved, in the user's language: the file or folder and the reason.
QString saveError(const Backup::Result &r, const LanguageTexts &texts)
{
    const QString reason = LocalFileReason(r.error, texts);
    // Without a path only the reason is shown; with one, the path in the platform's separators
    // comes first, then the reason.
    return r.path.isEmpty() ? reason : texts.Text("FileError", "%1: %2").arg(QDir::toNativeSeparators(r.path), reason);
}

} // namespace

// Only a Read job's read machine loads into the working image; Capture jobs and the backup and
// verify reads only capture, so the image being written is not touched by them. m_step starts at
// the write for a Write job, but ok() picks the first step again.
Job::Job(Kind kind, RadioImage &all, const LanguageTexts &texts, const DiffNames &names, Saver saver,
    std::function<QDateTime()> now)
    : m_kind(kind)
    , m_all(all)
    , m_texts(texts)
    , m_names(names)
    , m_saver(std::move(saver))
    , m_read(all, texts, kind == Read ? ReadMachine::Load : ReadMachine::Capture)
    , m_backup(all, texts, ReadMachine::Capture)
    , m_write(all, texts, std::move(now))
    , m_verify(all, texts, ReadMachine::Capture)
    , m_step(kind == Write ? WriteStep : ReadStep)
{
    m_backup.setFailureNote(
        texts.Text("BackupReadFailed", "The radio could not be backed up, so nothing was written to it."));
    m_verify.setFailureNote(texts.Text(
        "VerifyReadFailed", "The write completed, but the radio could not be read back to check what it holds."));
}

// The return after the switch covers a step value outside the enum.
Machine &Job::current()
{
    switch (m_step) {
    case ReadStep: return m_read;
    case BackupStep: return m_backup;
    case WriteStep: return m_write;
    case VerifyStep: return m_verify;
    }
    return m_read;
}

// The machines are asked in the order write, backup, verify, read, and the first model any of them
// identified is returned.
const RadioModel *Job::radioModel() const
{
    for (const Machine *m : { static_cast<const Machine *>(&m_write), static_cast<const Machine *>(&m_backup),
             static_cast<const Machine *>(&m_verify), static_cast<const Machine *>(&m_read) })
        if (m->identifiedModel())
            return m->identifiedModel();
    return nullptr;
}

// A Write job reports through the write machine and every other kind through the read machine; the
// message waits in m_pending for takeActions.
void Job::portOpenFailed(const QString &detail)
{
    // No step has begun: the message is the plain port message.
    m_outcome = Failed;
    Machine &plain = m_kind == Write ? static_cast<Machine &>(m_write) : m_read;
    plain.portOpenFailed(detail);
    m_pending += plain.takeActions();
}

// Clears what the last run left, then picks the first step. A non-write reads. A write reads first
// when a backup with a saver or a FirstRead is asked for, and otherwise goes straight to
// startWrite, which asks the hook. m_knownBefore seeds memoryBefore so the hook sees it even when
// nothing is read first.
void Job::ok()
{
    m_running = true;
    m_outcome = NotDone;
    m_backupPath.clear();
    m_backupError.clear();
    m_memory.clear();
    m_differences.clear();
    m_memoryBefore = m_knownBefore;
    m_holding = false;
    m_writeCompleted = false;
    if (m_kind != Write) {
        startStep(ReadStep, m_pending);
    } else if ((m_backupOn && m_saver) || m_readFirst != FirstRead::Nothing) {
        // Only a backup needs it all; the serial number and the write time
        // (what tells one radio from the next) are three blocks.
        if (m_backupOn && m_saver)
            m_backup.setRange(0, RadioBytes);
        else
            m_backup.setRange(PresenceProbe::PrintFirst, PresenceProbe::PrintEnd);
        // With a backup and a saver the whole memory is read; otherwise only the print blocks are.
        startStep(BackupStep, m_pending);
    } else {
        startWrite(m_pending, m_pending);
    }
}

void Job::resume()
{
    // Does nothing unless the hook held the job.
    if (!m_holding)
        return;
    m_holding = false;
    startWrite(m_pending, m_pending);
}

Machine::Failure Job::failure() const
{
    return current().failure();
}

int Job::failureBlock() const
{
    return current().failureBlock();
}

// The backup path reaches the write machine before it starts. A hold returns with no actions at
// all, so the radio is let go until resume(). A veto outcome ends the job without a write step.
// Its actions go to out, which the caller receives as they are; the write step's actions go to in,
// where takeActions still judges them. Called from ok() or resume(), both lists are m_pending, and
// the veto's Finished 0 then keeps its outcome because m_running is already false and the outcome
// is set.
void Job::startWrite(QList<Action> &out, QList<Action> &in)
{
    m_write.setBackupPath(m_backupPath);
    if (m_beforeWrite) {
        const Veto veto = m_beforeWrite(m_memoryBefore, radioModel());
        if (veto.hold) {
            m_holding = true;
            return;
        }
        if (veto.outcome != NotDone) {
            m_step = WriteStep;
            if (!veto.message.isEmpty())
                out.append(messageAction(veto.message, Prompt::Error));
            out.append({ Action::Progress, 0, {}, {} });
            out.append({ Action::EnableOk, 1, {}, {} });
            out.append({ Action::Finished, 0, {}, {} });
            m_outcome = veto.outcome;
            m_running = false;
            return;
        }
    }
    startStep(WriteStep, in);
}

void Job::startStep(Step step, QList<Action> &in)
{
    // The Step action goes ahead of the machine's own first actions.
    m_step = step;
    in.append({ Action::Step, int(step), {}, {} });
    current().ok();
    in += current().takeActions();
}

void Job::cancel()
{
    current().cancel();
    // What went before is void; the end byte for the radio is not.
    m_pending = current().takeActions();
    // A cancel during the check, once every block was acknowledged, counts as Unchecked; any other
    // cancel of a running job counts as Failed. A job that had already ended keeps its outcome.
    if (m_running)
        m_outcome = m_step == VerifyStep && m_writeCompleted ? Unchecked : Failed;
    m_running = false;
    m_holding = false;
}

QString Job::interruptionNote() const
{
    if (m_kind != Write || !m_running)
        return QString();
    // Still in the backup, or held by the hook: no write frame has gone out yet.
    if (m_step == BackupStep || m_holding)
        return m_texts.Text("StopInBackup", "Nothing has been written to it yet: stopping now leaves it as it was.");
    if (m_step == VerifyStep && m_writeCompleted)
        return m_texts.Text(
            "StopInCheck", "Every block has been written to it; stopping now only leaves the check undone.");
    // During the write itself, the write machine tells how far it got.
    return m_write.interruptionNote();
}

QList<Action> Job::takeActions()
{
    QList<Action> in;
    in.swap(m_pending);
    in += current().takeActions();
    QList<Action> out;
    while (!in.isEmpty()) {
        const Action a = in.takeFirst();
        if (a.kind != Action::Finished) {
            out.append(a);
            continue;
        }
        // The outcome is chosen only while running or still undecided, so a BackupFailed or veto
        // outcome set earlier stays. A radio that declined the write is Refused, a failed check is
        // CheckFailed, and anything else is Failed.
        if (a.value == 0) {
            if (m_running || m_outcome == NotDone)
                m_outcome = m_step == WriteStep && m_write.declined() ? Refused
                    : m_step == VerifyStep                            ? CheckFailed
                                                                      : Failed;
            m_running = false;
            out.append(a);
            continue;
        }
        // A succeeding Finished is not passed on. stepDone either ends the job with its own
        // Finished in out, or appends the next step's actions to in, which this loop goes on to
        // drain.
        stepDone(out, in);
    }
    return out;
}

void Job::stepDone(QList<Action> &out, QList<Action> &in)
{
    switch (m_step) {
    case ReadStep: {
        // A read job's memory is saved as a copy when there is a saver; a failed save only warns,
        // and the read still ends Done.
        m_memory = m_read.memory();
        if (m_saver) {
            const Backup::Result saved = m_saver(m_memory);
            if (saved.ok)
                m_backupPath = saved.path;
            else
                out.append(messageAction(
                    m_texts
                        .Text("BackupCopyFailed",
                            "The read completed, but its copy could not be saved in the backup folder:#10#13%1")
                        .arg(saveError(saved, m_texts)),
                    Prompt::Warning));
        }
        m_outcome = Done;
        m_running = false;
        out.append({ Action::Finished, 1, {}, {} });
        return;
    }
    case BackupStep: {
        m_memory = m_backup.memory();
        // What was just read replaces m_knownBefore as the memory the hook and memoryBefore()
        // report.
        m_memoryBefore = m_memory;
        // Without a backup the saver is not called, and an empty ok result lets a first read of
        // the serial number go on to the write with no backup path.
        const Backup::Result saved = m_backupOn && m_saver ? m_saver(m_memory) : Backup::Result { true, {}, {} };
        if (!saved.ok) {
            m_backupError = saved.error;
            // Nothing has been written yet, and nothing will be without a backup.
            out.append(messageAction(
                m_texts
                    .Text("BackupFailed",
                        "The radio's data could not be saved in the backup folder, so nothing was written to "
                        "it.#10#13%1")
                    .arg(saveError(saved, m_texts)),
                Prompt::Error));
            out.append({ Action::Progress, 0, {}, {} });
            out.append({ Action::EnableOk, 1, {}, {} });
            out.append({ Action::Finished, 0, {}, {} });
            m_outcome = BackupFailed;
            m_running = false;
            return;
        }
        m_backupPath = saved.path;
        startWrite(out, in);
        return;
    }
    case WriteStep:
        m_writeCompleted = true;
        // Only the latest EnableOk with value 1 is removed, searched from the end of out.
        if (m_verifyOn) {
            // Ok stays disabled until the check is done.
            for (qsizetype i = out.size() - 1; i >= 0; --i)
                if (out[i].kind == Action::EnableOk && out[i].value == 1) {
                    out.removeAt(i);
                    break;
                }
            startStep(VerifyStep, in);
            return;
        }
        m_outcome = Done;
        m_running = false;
        out.append({ Action::Finished, 1, {}, {} });
        return;
    case VerifyStep: {
        m_memory = m_verify.memory();
        // Compares what the write sent with what was read back, using the image's band list and
        // the names' language; the message lists at most ShownDifferences of them.
        m_differences = DiffMemories(m_write.sentMemory(), m_memory, *m_all.Bands, m_names);
        if (m_differences.isEmpty()) {
            out.append(messageAction(m_texts.Text("VerifyOk", "The radio holds what was written."), Prompt::Info));
            m_outcome = Done;
        } else {
            out.append(messageAction(m_texts.Text("VerifyMismatch", "The radio does not hold what was written:")
                    + QLatin1Char('\n') + DiffReport(m_differences, m_names, ShownDifferences),
                Prompt::Error));
            m_outcome = Mismatch;
        }
        m_running = false;
        out.append({ Action::Progress, 0, {}, {} });
        out.append({ Action::EnableOk, 1, {}, {} });
        // A mismatch ends with Finished 0, and Done with Finished 1; both go to out, so
        // takeActions does not judge them again.
        out.append({ Action::Finished, m_outcome == Done ? 1 : 0, {}, {} });
        return;
    }
    }
}

} // namespace Link
