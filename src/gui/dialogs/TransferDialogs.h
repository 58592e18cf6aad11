#pragma once
// The read and write dialogs: a progress bar, Ok and Cancel around a transfer.

#include "core/link/TransferJob.h"
#include "core/text/Language.h"
#include "gui/support/SystemEnd.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QKeyEvent;
class QVBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class DataModule;
class Document;
struct EditorContext;
class Prompter;

namespace Link
{
class Session;
}

namespace Ui
{
class TransferDialog;
class WriteChecks;
} // namespace Ui

// Field names and values as the windows show them, in the user's language.

// Shared by both dialogs: opens the port when shown, runs the job on Ok,
// closes the port when it closes. While a transfer runs no key ends it: Enter,
// Space and Escape do nothing, Cancel takes no focus, and stopping a write
// part-way is asked first. What the steps of a job have to say comes as one
// message when the job ends (a write and its check: one result, one Ok).
class TransferDialog : public QDialog, public EndsWithSystem
{
    Q_OBJECT
public:
    QProgressBar *pBar;
    QLabel *lbStep;
    QPushButton *btnOk, *btnCancel;

    // Between Ok and the end of the transfer.
    bool Running() const;
    const Link::Job &Job() const { return *m_job; }
    // Where backups and read copies go; the settings' folder (or the user's
    // data folder) unless set.
    void SetBackupFolder(const QString &folder) { m_backupFolder = folder; }
    QString BackupFolder() const;
    // The program ends: the radio is let go and recorded, nothing is asked or shown.
    void endBySystem() override;

protected:
    TransferDialog(const EditorContext &context, Link::Job::Kind kind, const QString &name, const QString &caption,
        QWidget *parent);
    ~TransferDialog() override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int r) override;
    void reject() override;
    // Before the job starts on Ok.
    virtual void prepare() { }
    // A failed job leaves the dialog open with Ok enabled, instead of closing
    // it once its message is read.
    virtual bool staysOpenAfterFailure() const { return false; }
    virtual void setRunning(bool running);
    // The last line under the bar once the job has ended.
    virtual QString endText() const;
    // Once a job begun with Ok is over (ended, or stopped with the dialog):
    // what to say after its result, or empty; kind: its Prompt kind (Info
    // unless changed).
    virtual QString jobOver(int & /*kind*/) { return QString(); }
    // Where a dialog puts controls of its own, between the step and the buttons.
    QVBoxLayout *body() const;

    DataModule &m_dm;
    Document &m_doc;
    std::unique_ptr<Ui::TransferDialog> ui;
    std::unique_ptr<Link::Job> m_job;
    std::unique_ptr<Link::Session> m_session;
    QString m_backupFolder;
    bool m_shown = false;
    bool m_endingBySystem = false;
    bool m_stoppedMidway = false; // the dialog was closed while the job ran

private:
    // Passes questions on at once and keeps the messages of a running job
    // for its end; notes a question the user answered No.
    class JobPrompter : public Prompter
    {
    public:
        explicit JobPrompter(Prompter &shown)
            : boxes(shown)
        {
        }
        int ShowPrompt(const QString &caption, const QString &text, int kind) override;
        Prompter &boxes; // the message boxes the user sees
        bool gathering = false;
        bool declined = false;
        bool ownQuestion = false; // the dialog's own question, not the job's
        QStringList gathered;
        int gatheredKind = Prompt::Info; // the gravest kind among them
    };

    void stepChanged(int step);
    void jobEnded(bool success);
    // Shows what the job gathered, as one message.
    void showGathered();
    JobPrompter m_prompter;
};

// "Read data From radio"; Succeeded() tells the main window whether a read
// completed. As a capture it reads the radio for a comparison and leaves the
// working state alone; Memory() then holds what was read.
class ReadDialog : public TransferDialog
{
    Q_OBJECT
public:
    enum Purpose { Load, Capture };
    explicit ReadDialog(const EditorContext &context, QWidget *parent = nullptr, Purpose purpose = Load);
    bool Succeeded() const;
    QByteArray Memory() const { return m_job->memory(); }
};

// "Write data to radio": backs the radio up first and reads it back
// afterwards when the boxes say so; stays open after a write, failed or not,
// so the user can write again or the next radio can follow. Every write leaves a line in the programming log.
class WriteDialog : public TransferDialog
{
    Q_OBJECT
public:
    explicit WriteDialog(const EditorContext &context, QWidget *parent = nullptr);
    ~WriteDialog() override;
    QCheckBox *chBackup, *chVerify;

protected:
    void prepare() override;
    bool staysOpenAfterFailure() const override;
    void setRunning(bool running) override;
    QString endText() const override;
    // Each write goes into the programming log, whatever its end.
    QString jobOver(int &kind) override;

private:
    std::unique_ptr<Ui::WriteChecks> checks;
    bool m_attempted = false; // Ok was pressed once: a failure from then on is the user's to close
    bool m_begun = false; // Ok was pressed and the write's line is not logged yet
    bool m_verify = false; // as the box was at Ok
    // The file's blank serial number, put back once the radio was given its own.
    QByteArray m_fileSerial;
};
