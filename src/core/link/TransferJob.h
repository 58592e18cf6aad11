#pragma once
// A transfer as the user asks for it: a read that also keeps a copy; a write
// that first backs the radio up and afterwards reads it back to check it; a
// read for a comparison. Each part is one of the transfer machines; the job
// runs them one after the other on the same port and says how it all ended.

#include "core/image/ImageDiff.h"
#include "core/link/Backup.h"
#include "core/link/LinkMachine.h"

#include <functional>

namespace Link
{

class Job : public Transfer
{
public:
    enum Kind {
        Read, // into the working image, with a copy in the backup folder
        Write, // the working image into the radio, with backup and check when asked
        Capture, // a read that leaves the working state alone (comparisons)
    };
    enum Step { ReadStep, BackupStep, WriteStep, VerifyStep };
    enum Outcome {
        NotDone,
        Done,
        Mismatch, // written, but the check found the radio holding something else
        Failed,
        BackupFailed, // the backup could not be saved, so nothing was written
        Refused, // the radio is the other model and the answer was No: nothing written
        CheckFailed, // written, but the radio could not be read back to check it
        Unchecked, // written (every block acknowledged), but the check was stopped before it ended
    };
    // What a write reads of the radio before it writes (a backup reads it all).
    enum class FirstRead {
        Nothing,
        SerialNumber, // only the blocks of the serial number and write time: the radio keeps its own
    };

    // Saves a read memory in the backup folder (radio addresses 0..367).
    using Saver = std::function<Backup::Result(const QByteArray &memory)>;

    // saver empty: no copies and no backup. names: the language the check's
    // differences are told in.
    Job(Kind kind, RadioImage &all, const LanguageTexts &texts, const DiffNames &names, Saver saver = {},
        std::function<QDateTime()> now = &QDateTime::currentDateTime);

    // For a write: back the radio up first; read it back and compare afterwards.
    void setBackup(bool on) { m_backupOn = on; }
    void setVerify(bool on) { m_verifyOn = on; }
    // For a write: read the radio first even when no backup is kept (what it
    // holds decides what is written to it, e.g. its own serial number).
    void setReadFirst(FirstRead what) { m_readFirst = what; }
    // What the radio holds, as a look just before the job read it (radio
    // addresses 0..367, 0xFF where unread): the hook gets it as if read first.
    void setMemoryBefore(const QByteArray &memory) { m_knownBefore = memory; }

    // Asked once the radio is known, just before the write step: may change
    // the image for this radio, or stop the job without writing anything.
    struct Veto {
        Outcome outcome = NotDone; // NotDone: go on and write
        QString message; // shown when the job stops
        // Not yet: the job waits, with the radio let go, until resume()
        // asks the hook again (radios taking numbers in the ports' order).
        bool hold = false;
    };
    // memoryBefore: what the radio held (empty when it was not read first);
    // radioModel: the model the radio named, or none yet.
    using BeforeWrite = std::function<Veto(const QByteArray &memoryBefore, const RadioModel *radioModel)>;
    void setBeforeWrite(BeforeWrite hook) { m_beforeWrite = std::move(hook); }

    QList<Action> takeActions() override;
    void portOpenFailed(const QString &detail) override;
    void portFailed(const QString &detail) override { current().portFailed(detail); }
    void ok() override;
    void received(const QByteArray &bytes) override { current().received(bytes); }
    void timerExpired(int timer) override { current().timerExpired(timer); }
    void lineError() override { current().lineError(); }
    void lineLost() override { current().lineLost(); }
    void cancel() override;
    void answer(bool yes) override { current().answer(yes); }
    // Asks the hook again after it held the job; the actions follow from takeActions().
    void resume();
    bool holding() const { return m_holding; }

    Kind kind() const { return m_kind; }
    Step step() const { return m_step; }
    // Between Ok and the end of the last step.
    bool running() const { return m_running; }
    // The radio is being written: stopping now leaves it half old, half new.
    bool writing() const { return m_running && m_step == WriteStep; }
    Outcome outcome() const { return m_outcome; }
    // The backup (write) or copy (read) the last Ok saved, or empty.
    QString backupPath() const { return m_backupPath; }
    // Why the backup could not be saved (the system's reason, English), or empty.
    QString backupError() const { return m_backupError; }
    // What the radio held when the last read step ended (radio addresses 0..367).
    QByteArray memory() const { return m_memory; }
    // The check after the write: where the radio differs from what was sent.
    const QList<ImageDifference> &differences() const { return m_differences; }
    // The model the radio named, once it has answered.
    const RadioModel *radioModel() const;
    // Write frames the radio took in the last write step.
    int blocksWritten() const { return m_write.blockCount(); }
    // The radio holds part of the new data: the write stopped after frames went out.
    bool partial() const { return m_write.blockCount() > 0 && m_outcome == Failed; }
    // Every block of the write was acknowledged.
    bool writeCompleted() const { return m_writeCompleted; }
    // Why the step that ended the job failed, and at which block (1..46, or 0).
    Machine::Failure failure() const;
    int failureBlock() const;
    // The radio memory the write put (or was putting) into the radio; empty
    // when the write never began.
    QByteArray imageSent() const { return m_write.imageToSend(); }
    // What the radio held before the write, when it was read first; empty otherwise.
    QByteArray memoryBefore() const { return m_memoryBefore; }
    // While a write job runs: what stopping it now leaves in the radio (as it
    // was, part of the new data, or all of it unchecked); otherwise empty.
    // Ask before cancel().
    QString interruptionNote() const;

private:
    Machine &current();
    const Machine &current() const { return const_cast<Job *>(this)->current(); }
    // The step that follows a completed one, with its first actions; false when
    // the job is over.
    void stepDone(QList<Action> &out, QList<Action> &in);
    void startStep(Step step, QList<Action> &in);
    // The write step, unless the hook stops the job first.
    void startWrite(QList<Action> &out, QList<Action> &in);

    Kind m_kind;
    RadioImage &m_all;
    const LanguageTexts &m_texts;
    DiffNames m_names;
    Saver m_saver;
    ReadMachine m_read;
    ReadMachine m_backup;
    WriteMachine m_write;
    ReadMachine m_verify;
    bool m_backupOn = false;
    bool m_verifyOn = false;
    FirstRead m_readFirst = FirstRead::Nothing;
    bool m_holding = false;
    bool m_writeCompleted = false;
    BeforeWrite m_beforeWrite;
    QByteArray m_memoryBefore;
    QByteArray m_knownBefore;
    Step m_step;
    bool m_running = false;
    Outcome m_outcome = NotDone;
    QString m_backupPath;
    QString m_backupError;
    QByteArray m_memory;
    QList<ImageDifference> m_differences;
    QList<Action> m_pending;
};

} // namespace Link
