#pragma once
// The read and write transfers as state machines: bytes, timer expiries, line
// events and the user's answers go in; what to send, which timers to run,
// pauses, messages and progress come out as a list of actions. The dialogs
// and the command-line tool carry the actions out on a real port.

#include "core/link/Protocol.h"
#include "core/text/Language.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <algorithm>
#include <array>
#include <functional>

class RadioImage;
class LanguageTexts;
class RadioModel;

namespace Link
{

enum Timer { HeadTime, TryTime, ReTime, CloseTime, TimerCount };
// Intervals of the four guard timers, in milliseconds.
constexpr int TimerInterval[TimerCount]
    = { Protocol::HandshakeTimeout, Protocol::ReplyTimeout, Protocol::RestartDelay, Protocol::CloseDelay };

using Protocol::Ack;
using Protocol::BlockCount;
using Protocol::BlockSize;
using Protocol::End;
using Protocol::IdentRequest;
using Protocol::QuietGap;
using Protocol::RadioBytes;
using Protocol::ReplySize;
constexpr int ProgressMaximum = 44;
constexpr int HeldMaximum = 49; // bytes the receive buffer keeps
constexpr int HandledMaximum = 48; // a reply is handled only while at most this many are held
constexpr int OutputWaitRead = 50 * 20; // longest wait for the output of the reader, ms
constexpr int OutputWaitWrite = 100 * 50; // and of the writer
constexpr int AskAgainMaximum = 2; // a garbled block is asked for again at most this often

struct Action {
    enum Kind {
        Send, // bytes
        Pause, // value: milliseconds; nothing else happens meanwhile
        Drain, // value: longest wait for the output to leave, ms
        Flush, // drop what the port holds in both directions
        Settle, // value: ms; drop what arrives until the line has been quiet that long
        StartTimer, // value: timer
        StopTimer, // value: timer
        Message, // text, a message box; value: its Prompt kind (Info, Warning or Error), which names its caption
        Ask, // text, a Yes/No question (value 1: No is the default); the answer goes to answer()
        Progress, // value
        EnableOk, // value: 0 or 1
        Close, // the dialog closes
        Finished, // value: 1 the transfer completed, 0 it ended without success
        Step, // value: the step of a job that begins (Job::Step)
    };
    Kind kind;
    int value = 0;
    QByteArray bytes;
    QString text;

    bool operator==(const Action &o) const
    {
        return kind == o.kind && value == o.value && bytes == o.bytes && text == o.text;
    }
};

// What to do about a radio left with part of the new data: write again, or
// (when the write kept one) put the backup at backupPath back into it.
QString WriteAgainText(const LanguageTexts &texts, const QString &backupPath);

// What a port carries out: a transfer takes the events of the line, the
// timers and the user, and answers with actions.
class Transfer
{
public:
    virtual ~Transfer() = default;
    virtual QList<Action> takeActions() = 0;
    // The port could not be opened when the dialog was shown; detail says why.
    virtual void portOpenFailed(const QString &detail) = 0;
    // A port operation failed after Ok.
    virtual void portFailed(const QString &detail) = 0;
    virtual void ok() = 0;
    virtual void received(const QByteArray &bytes) = 0;
    virtual void timerExpired(int timer) = 0;
    virtual void lineError() = 0;
    // The port vanished (cable pulled, adapter removed): the transfer has failed.
    virtual void lineLost() = 0;
    // Cancel, the close box or an interrupted tool: everything stops; a radio
    // in programming mode is told to leave it ("E"), nothing else is sent.
    virtual void cancel() = 0;
    virtual void answer(bool yes) = 0;
};

// Receive handling and the steps both transfers share.
class Machine : public Transfer
{
public:
    Machine(RadioImage &all, const LanguageTexts &texts)
        : m_all(all)
        , m_texts(texts)
    {
    }

    QList<Action> takeActions() override;
    void portOpenFailed(const QString &detail) override;
    void portFailed(const QString &detail) override;
    void received(const QByteArray &bytes) override;
    void timerExpired(int timer) override;
    void lineLost() override;
    void cancel() override;
    void answer(bool yes) override { (void)yes; }

    // A line added under every failure message of this machine (what the
    // failure means for the job the machine is part of).
    void setFailureNote(const QString &note) { m_failureNote = note; }
    // The catalogue model the radio named in its identification, once known.
    const RadioModel *identifiedModel() const { return m_identified; }

    // What ended the last attempt without success, for records that must
    // say why (the programming log); the first failure of the attempt counts.
    enum class Failure {
        None,
        PortOpen, // the port could not be opened
        Port, // a port operation failed after Ok
        NoAnswer, // nothing answered the handshake or the identification
        NoReply, // the radio stopped answering during the blocks
        LineLost, // the port vanished
        LineError, // framing or parity errors on the line
        Garbled, // a block came back garbled too often
        OtherModel, // the radio is another model
    };
    Failure failure() const { return m_failure; }
    // The block (1..46) the exchange had reached when it failed, or 0.
    int failureBlock() const { return m_failureBlock; }

    // Where the exchange with the radio stands.
    enum class State {
        Idle, // no exchange: bytes that come in are no answer
        AwaitingProgramAck, // "PROGRAM" sent
        AwaitingIdentification, // the identification request sent
        Blocks, // the block exchange
    };
    State state() const { return m_state; }
    int held() const { return m_held; }
    int progress() const { return m_progress; }
    bool errorShown() const { return m_errorShown; }

protected:
    virtual void handleReply() = 0;
    virtual void onTimer(int timer) = 0;

    void act(Action::Kind kind, int value = 0) { m_actions.append({ kind, value, {}, {} }); }
    void send(const QByteArray &bytes) { m_actions.append({ Action::Send, 0, bytes, {} }); }
    void message(const QString &text, int kind = Prompt::Info)
    {
        m_actions.append({ Action::Message, kind, {}, text });
    }
    void setProgress(int value)
    {
        m_progress = value;
        act(Action::Progress, value);
    }
    // Shows a failure message unless one was shown in this attempt; true when shown.
    // The failure note follows the text on a line of its own.
    bool failOnce(const QString &text);
    // ComError with what the failure left behind, as the state before it tells.
    QString comError() const;
    // A line saying where the block exchange stopped, or empty.
    virtual QString whereStopped() const { return QString(); }
    // The block (1..46) under way in the block exchange, or 0 before it.
    virtual int blockUnderWay() const { return 0; }
    void noteFailure(Failure kind)
    {
        if (m_failure != Failure::None)
            return;
        m_failure = kind;
        m_failureBlock = m_state == State::Blocks ? blockUnderWay() : 0;
    }
    void sendProgramRequest();
    // The start of every exchange: the radio's settling time, a clean line,
    // then "PROGRAM" under the handshake guard.
    void beginHandshake();
    // The catalogue model of the code in the identification held, or none.
    const RadioModel *radioModel() const;
    // Ends the transfer with "E" and ModError.
    void refuseModel(int outputWait);
    // Sends "E" and waits until it has left the port.
    void sendEnd(int outputWait);
    // After a failure: a radio that may still be in programming mode is told
    // to leave it, so that the next transfer finds it listening.
    void releaseRadio();
    // The longest wait for the output of this transfer.
    virtual int outputWait() const = 0;
    // Sends 0x06 and waits, guarded, for the radio's 0x06.
    void sendAcknowledgement(int outputWait);
    // Asks for the block at address and waits, guarded, for its reply.
    void requestBlock(int address);
    void handleProgramAck(int outputWait);
    void headTimeExpired();

    RadioImage &m_all;
    const LanguageTexts &m_texts;
    QList<Action> m_actions;
    State m_state = State::Idle;
    int m_expected = 0;
    std::array<uint8_t, HeldMaximum> m_buffer {};
    int m_held = 0;
    int m_nextAddress = -8;
    int m_progress = 0;
    bool m_errorShown = false;
    bool m_inProgramMode = false; // "PROGRAM" went out and no "E" since
    QString m_failureNote;
    const RadioModel *m_identified = nullptr;
    Failure m_failure = Failure::None;
    int m_failureBlock = 0;
};

// The read. Load puts what was read into the working image (the read
// command); Capture only keeps it (a backup, a check after a write, a
// comparison), leaving the working state and the user's messages alone.
class ReadMachine : public Machine
{
public:
    enum Purpose { Load, Capture };
    // Whether the radio repeats its request in bytes 1 to 3 of each data
    // block, as learnt from the first blocks of a read.
    enum Echo { EchoUnknown, EchoTentativelyNot, Echoes, EchoesNot };

    ReadMachine(RadioImage &all, const LanguageTexts &texts, Purpose purpose = Load)
        : Machine(all, texts)
        , m_purpose(purpose)
    {
    }
    void ok() override;
    void lineError() override;
    bool success() const { return m_success; }
    bool awaitingAck() const { return m_awaitingAck; }
    // Reads only the blocks of radio addresses [first, end) (multiples of
    // the block size): what a job needs of a radio it does not back up,
    // such as its serial number. The whole memory by default.
    void setRange(int first, int end)
    {
        m_first = first;
        m_end = end;
    }
    bool wholeMemory() const { return m_first == 0 && m_end == RadioBytes; }
    Echo echo() const { return m_echo; }
    // Radio addresses 0..367 as read; complete once success() is true. A
    // range read leaves the addresses outside its range 0xFF.
    QByteArray memory() const;

protected:
    void handleReply() override;
    void onTimer(int timer) override;
    QString whereStopped() const override;
    int blockUnderWay() const override { return std::min(m_dataCount / BlockSize + 1, BlockCount); }
    int outputWait() const override { return OutputWaitRead; }

private:
    enum Check { Good, Garbled, StartOver };
    void sendAck();
    // Whether the block held answers the request for m_nextAddress.
    Check checkBlock();
    // Drops the garbled reply and asks for the block at address again, or
    // fails once it has come back garbled too often.
    void askAgain(int address);
    void finish();

    Purpose m_purpose;
    Echo m_echo = EchoUnknown;
    int m_askedAgain = 0; // times the current block was asked for again
    bool m_awaitingAck = false;
    bool m_firstLineError = true;
    bool m_success = false;
    int m_dataCount = 0; // the address the next block goes to
    int m_first = 0;
    int m_end = RadioBytes;
    std::array<uint8_t, 416> m_data {};
};

class WriteMachine : public Machine
{
public:
    // now gives the write time; the program passes the clock, tests a fixed time.
    WriteMachine(
        RadioImage &all, const LanguageTexts &texts, std::function<QDateTime()> now = &QDateTime::currentDateTime)
        : Machine(all, texts)
        , m_now(std::move(now))
    {
    }
    void ok() override;
    void lineError() override;
    void answer(bool yes) override;
    // Write frames sent in this attempt.
    int blockCount() const { return m_blockCount; }
    // The data bytes of every write frame sent, at their radio addresses.
    QByteArray sentMemory() const { return m_sent; }
    // All 46 blocks' data as this write puts them into the radio (radio
    // addresses 0..367), fixed once the radio has been accepted; empty before.
    QByteArray imageToSend() const { return m_image; }
    // No was the answer to the other model's question: nothing was written.
    bool declined() const { return m_declined; }
    // For a write stopped from outside while frames have gone out: where it
    // stopped and what that leaves in the radio; otherwise empty.
    QString interruptionNote() const;
    // The backup made of this radio before the write, or empty: what a
    // failure tells the user to put back.
    void setBackupPath(const QString &path) { m_backupPath = path; }

    // The 12-byte write frame of a block, with the scrambled new password in
    // the block at address 328 when a new password is to be written.
    static QByteArray frame(const RadioImage &all, int address);
    // What a write at time puts into the radio (radio addresses 0..367):
    // the identification and the write time stamped into all first. A job
    // that keeps a copy of what it sends computes it ahead with this.
    static QByteArray stampAndCollect(RadioImage &all, const QDateTime &time);

protected:
    void handleReply() override;
    void onTimer(int timer) override;
    QString whereStopped() const override;
    int blockUnderWay() const override { return std::max(1, m_blockCount); }
    int outputWait() const override { return OutputWaitWrite; }

private:
    void go();

    std::function<QDateTime()> m_now;
    int m_blockCount = 0;
    bool m_asking = false;
    bool m_declined = false;
    QByteArray m_sent;
    QByteArray m_image;
    QString m_backupPath;
};

} // namespace Link
