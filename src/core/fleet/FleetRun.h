#pragma once
// Several radios written with one data file: a write job per port, all in one
// event loop, each port with its own copy of the file, its own backup, check
// and serial number. As a production line, a port that is done waits until
// its radio is taken off the cable, then for the next one to answer, and
// programs that. Every radio ends as one line of the programming log.

#include "core/fleet/ProgrammingLog.h"
#include "core/fleet/SerialSeries.h"
#include "core/image/ImageDiff.h"
#include "core/image/RadioImage.h"
#include "core/link/TransferJob.h"

#include <QElapsedTimer>
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

class LanguageTexts;
class RadioModel;
class Prompter;

namespace Fleet
{

enum class Mode {
    OneRound, // each port writes the radio on it now, once
    Line, // radio after radio on every port, until stopped or counted out
};

enum class SerialChoice {
    Keep, // each radio keeps its own (read before the write)
    File, // the data file's, in every radio (a blank one too)
    FileOrOwn, // the data file's; a file without one leaves each radio its own
    Numbered, // one number each, counting up from a start value
};

struct Plan {
    Mode mode = Mode::OneRound;
    SerialChoice serial = SerialChoice::FileOrOwn;
    QString firstSerial; // Numbered: the number as the user typed it; its series goes on where it stopped
    QString seriesPath; // Numbered: the file every process takes its numbers from
    QString seriesOldNext; // Numbered: the one next number earlier versions kept in the settings
    bool backup = true;
    bool verify = true;
    QString backupFolder; // empty: the user's data folder; the kept copies go there too
    QString dataFile; // the file written, as the log names it; empty: untitled data
    bool dataUnsaved = false; // the data written has changes the file does not hold
    QString logPath; // empty: nothing is logged (and no copy of what was sent is kept)
    int count = 0; // Line: radios to program in all; 0 until stopped
    // A radio of the other model: false refuses it unwritten; true lets the
    // port's prompter answer the question the write asks.
    bool askOtherModel = false;
};

// Where a port stands; the last radio's end stays shown until the next begins.
enum class State {
    Idle, // not started
    Waiting, // no radio answers yet (a line waits for the next one)
    BackingUp,
    Writing,
    Checking,
    Done, // written (and checked)
    Failed, // see reason and partial
    Refused, // another model: nothing written
    Stopped, // the port takes no more radios
};

// Who stopped radios in the middle: the log says which.
enum class StopCause { None, User, System };

struct Row {
    QString port; // as given
    State state = State::Idle;
    int progress = 0; // 0..100 over this radio's steps
    QString model; // the model the radio named
    QString serialBefore; // what the radio held, once read
    QString serialAfter; // what it is given, once known
    QString reason; // why the radio failed or was refused (the messages shown)
    QString logReason; // the Reason column of the radio's line in the programming log (English)
    QString note; // what the port waits for, when it is not plain (a radio it cannot tell from the next)
    bool partial = false; // the radio holds part of the new data
    bool unchecked = false; // written, but the check was stopped before it ended
    bool fileProblem = false; // not written for a file's sake (log, serial numbers, kept copy), not the link's
    bool checkFailed = false; // written, but the check failed or found differences
    bool differs = false; // the check found the radio holding something else
    bool awaitingRemoval = false; // a line waits for this radio to be taken off
    bool awaitingNext = false; // taken off: the row keeps how it ended until the next radio begins
    bool busy = false; // a radio's job is under way (stopping now interrupts it)
    QString backupPath;
    qint64 elapsedMs = 0; // the radio's time, once ended
    QElapsedTimer clock; // runs while the radio's job does
    int written = 0; // radios written on this port
    int failed = 0; // and not
    int refused = 0; // radios of the other model
};

class Run : public QObject
{
    Q_OBJECT

public:
    // file: the working state with the data file's image; copied for each radio.
    Run(const RadioImage &file, const LanguageTexts &texts, const DiffNames &names, Plan plan,
        QObject *parent = nullptr);
    ~Run() override;

    // The prompter a port's messages and questions also go to (the tool
    // prints them); none by default. Set before start.
    void setPrompterFor(std::function<Prompter *(const QString &port)> prompterFor)
    {
        m_prompterFor = std::move(prompterFor);
    }

    // Starts every port (names as the user gives them). false, with the
    // reason in the user's language, when the run cannot begin: the log or
    // the serial numbers are unusable. Nothing is sent then.
    bool start(const QStringList &ports, QString *error);
    // No new radio begins; ports that wait stop now, radios being written finish.
    void stop();
    // Stops everything now: a radio being written is left as the write
    // stopped (ask the user first: see interruptionNotes); the log names cause.
    void stopNow(StopCause cause = StopCause::User);

    bool running() const { return m_running; }
    bool stopping() const { return m_stopping; }
    // Radios whose job is under way.
    int busyCount() const;
    // What stopping now would leave in each radio being written, one note a radio.
    QStringList interruptionNotes() const;
    // The same for the question a window asks, in words that stay true while
    // it waits for the answer: the ports by what they are doing now (read
    // for a backup, written, checked) and what stopping would leave them
    // holding; empty when no radio is busy.
    QStringList stopNowText() const;
    const std::vector<Row> &rows() const { return m_rows; }
    int written() const;
    int failed() const;
    int refused() const;
    // Why the run stopped of itself (the log could not be written, the
    // serial numbers ran out ...), or empty.
    QString problem() const { return m_problem; }
    // How long a line waits between two looks at a port, from the start of one to the next.
    static constexpr int PollIntervalMs = 1000;
    // How long a line waits before it tries a port again that could not be opened.
    static constexpr int ReopenIntervalMs = 3000;

signals:
    void rowChanged(int row);
    // A radio has ended, its line logged (or not: see problem()).
    void radioEnded(int row, const ProgrammingLog::Entry &entry);
    // The run stopped taking radios of itself: problem() says why.
    void problemFound(const QString &text);
    // Something the user should know that stops nothing (the log's upkeep).
    void noticed(const QString &text);
    void finished();

private:
    struct Port;
    void startProbe(Port &p, bool readPrint = false);
    void schedule(Port &p, int intervalMs = PollIntervalMs);
    // A line's port that cannot be opened: its row, its log line, and another try later.
    void portUnavailable(Port &p);
    Link::Job::Veto beforeWrite(Port &p, const QByteArray &before, const RadioModel *radio);
    // Radios that started together take their numbers in the ports' order.
    bool mustWaitForTurn(const Port &p) const;
    void resumeHeld();
    // Keeps the copy of what the radio is about to receive; false with the message.
    bool keepCopy(Port &p, QString *message);
    // What tells the radio just ended from the next one, or empty.
    QByteArray printOf(const Port &p) const;
    void removalProbeEnded(Port &p);
    // A look found a radio that is to be written: refused, or its job begun.
    void radioFound(Port &p);
    void startJob(Port &p);
    void onFinished(Port &p, unsigned generation);
    void probeEnded(Port &p);
    void radioJobEnded(Port &p);
    void refuseOnProbe(Port &p);
    // The row made ready for the next radio, counted as begun.
    Row &beginRadio(Port &p);
    QString otherModelText(const RadioModel *radio) const;
    void record(Port &p, const ProgrammingLog::Entry &entry);
    // Whether the log has room for a line now; a log that does not stops the run.
    bool logUsable();
    // Tells what opening the log did to it besides (an earlier log kept aside, a torn end cut).
    void tellUpkeep(const ProgrammingLog::Upkeep &upkeep);

public:
    // The English reason of a port that could not be opened, for the log.
    static QString portReason(const QString &device);

private:
    ProgrammingLog::Entry entryOf(const Port &p) const;
    void logFailed(const QString &why);
    void stopPort(Port &p);
    void checkAllStopped();
    bool mayStartRadio() const;
    // Whether a radio's job reads its serial number and write time before it writes.
    bool readsIdentityFirst() const;
    // Whether the next look at the port reads what tells one radio from another.
    bool wantsPrint(const Port &p) const;
    // Stops the run of itself: text for the user, reason for the log.
    void fail(const QString &text, const QString &reason);
    // The number for the next radio, taken from the series file; empty with *error on failure.
    QString takeSerial(QString *error, QString *reason);
    QString seriesProblemText(SerialSeries::Problem problem, const QString &why) const;
    void setState(Port &p, State state);

    RadioImage m_file;
    const LanguageTexts &m_texts;
    DiffNames m_names;
    Plan m_plan;
    std::function<Prompter *(const QString &port)> m_prompterFor;
    std::vector<Row> m_rows;
    std::vector<std::unique_ptr<Port>> m_ports;
    bool m_running = false;
    bool m_stopping = false;
    int m_started = 0; // radios begun, for Plan::count
    QString m_problem;
    QString m_problemReason; // the problem in the log's words
};

// The word for a state, in the user's language.
QString StateText(State state, const LanguageTexts &texts);

} // namespace Fleet
