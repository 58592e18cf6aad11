#pragma once
// The radio's side of the programming link as a byte-driven state machine.

#include "core/link/Protocol.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <vector>

class DataModule;
class RadioImage;

namespace Link
{
// The radio's names for the protocol's values.
constexpr int MemorySize = Protocol::RadioBytes;
using Protocol::Ack;
using Protocol::BlockCount;
using Protocol::BlockSize;
using Protocol::IdentificationSize;
using Protocol::IdentRequest;
using Protocol::Nak;
using Protocol::PasswordBlockAddress;
using Protocol::ProgramRequest;
using Protocol::ProgramRequestSize;
using Protocol::WriteFrameSize;
constexpr int ReadReplySize = Protocol::ReplySize;
constexpr int ReadFrameSize = Protocol::ReadRequestSize;
// A frame left unfinished this long is dropped, so a program that gives up
// mid-frame and starts again with "PROGRAM" is understood.
constexpr qint64 FrameGapMs = 200;
} // namespace Link

using RadioMemory = std::array<uint8_t, Link::MemorySize>;

// A fault the virtual radio plays on purpose; block numbers count from 1.
struct SimFault {
    enum Kind {
        None,
        Silent,
        Stray,
        UnknownModel,
        OtherModel,
        NoReply,
        Short,
        Garbled,
        Hangup,
        StrayBlock, // one stray byte before block N's read reply, once
        Altered, // block N written is stored with one bit changed, yet acknowledged
        NoEcho, // read replies whose header does not repeat the request
        KeepsTalking, // an unknown model that answers "E" with its identification again
        Refuse, // block N's write frame is answered with NAK (0x15) and not stored
    };
    Kind kind = None;
    int block = 0;

    // Parses NAME or NAME:N; on failure returns false and says why.
    static bool Parse(const QString &text, SimFault &fault, QString &why);
};

// What the radio does in answer to one byte: frames it took in, replies it
// sends, bytes it could not use, and the end of a session or of the line.
struct SimEvent {
    enum Kind { Received, Sent, Dropped, SessionEnd, Hangup, PasswordSet };
    Kind kind;
    QByteArray bytes;
    QString note;
};

// The radio: answers the program-mode request, the identification request,
// acknowledgements and read/write frames from its 368-byte memory.
class RadioSim
{
public:
    // modelCode and bandCode are the radio's own identity, fixed at the
    // factory; otherModelCode/otherBandCode are reported under the other-model fault.
    RadioSim(const QString &modelCode, uint8_t bandCode, const RadioMemory &memory, SimFault fault = {},
        const QString &otherModelCode = QString(), uint8_t otherBandCode = 0xFF);

    // Takes one byte that arrived at time ms (a monotonic clock).
    std::vector<SimEvent> Feed(uint8_t byte, qint64 ms);

    // The 16 bytes sent for an identification request.
    QByteArray Identification() const;

    // A radio that leaves programming mode only on "E": until then it takes
    // no new "PROGRAM" (the radio of a program that forgets the end byte
    // then seems dead).
    void SetNeedsEnd(bool on) { m_needsEnd = on; }
    // The fault strikes in that session only (counted from 1 by the
    // "PROGRAM" requests taken), so one step of a job can fail alone or a
    // second try can show what the first left behind; 0: in every session.
    void SetFaultSession(int session) { m_faultSession = session; }
    // "PROGRAM" requests taken so far: the session under way, counted from 1.
    int Sessions() const { return m_sessions; }

    const RadioMemory &Memory() const { return m_memory; }
    // True when a write changed the memory since the last call of MarkSaved.
    bool Dirty() const { return m_dirty; }
    void MarkSaved() { m_dirty = false; }

private:
    enum State { Idle, ProgramMode, Session };

    void parse(std::vector<SimEvent> &events);
    void programMode(std::vector<SimEvent> &events);
    // Takes a read or write frame of size bytes; its address, or -1 when the
    // frame names no block of the memory or the line is to be closed.
    int takeFrame(std::vector<SimEvent> &events, int size, QByteArray &frame);
    void readBlock(std::vector<SimEvent> &events);
    void writeBlock(std::vector<SimEvent> &events);
    void send(std::vector<SimEvent> &events, const QByteArray &bytes);
    void drop(std::vector<SimEvent> &events, int count);
    // The fault that strikes the block at this address, or None.
    SimFault::Kind faultAt(int address) const;

    QString m_modelCode;
    uint8_t m_bandCode;
    RadioMemory m_memory;
    SimFault m_fault;
    QString m_otherModelCode;
    uint8_t m_otherBandCode;
    State m_state = Idle;
    QByteArray m_frame;
    qint64 m_lastByteMs = 0;
    bool m_dirty = false;
    bool m_strayDone = false;
    bool m_needsEnd = false;
    int m_faultSession = 0;
    int m_sessions = 0; // "PROGRAM" requests taken
    SimFault m_ownFault; // the fault as given, for the session it strikes in
};

// When the operator takes a radio off the cable of a production line, judged
// from the frames the radio took in: after the program's check of what it
// wrote (a session reading every block, after a session that wrote), or once
// the program has probed it leaveAfter times in a row (sessions ended by "E"
// that wrote nothing and read less than every block, as a program does while
// it waits for the radio to go: it may read the serial number and write time
// to tell the radio from the next).
class LeaveRule
{
public:
    // pullInCheck: the operator pulls the radio off when the program's check
    // asks for this block (1..46), before the radio answers; 0: never.
    explicit LeaveRule(int leaveAfter, int pullInCheck = 0)
        : m_leaveAfter(leaveAfter)
        , m_pullInCheck(pullInCheck)
    {
    }

    // Takes one event of the radio; true when it ended a session after which
    // the radio leaves, or when the radio is pulled off at once (pulled()).
    bool Take(const SimEvent &event);
    // The radio left in the middle of a session: it answers nothing more.
    bool pulled() const { return m_pulled; }

private:
    int m_leaveAfter;
    int m_pullInCheck;
    bool m_pulled = false;
    bool m_open = false; // "PROGRAM" taken, no "E" since
    bool m_exchanged = false; // an acknowledgement or a frame after the identification
    bool m_wrote = false;
    std::bitset<Link::BlockCount> m_read;
    bool m_lastWrote = false; // the session before this one wrote
    int m_probes = 0; // sessions in a row that wrote nothing and read less than every block
};

// The new password carried by a scrambled password block (undoes ScramblePassword).
QByteArray UnscramblePassword(const uint8_t *block);

// The virtual radio of an image bound to its model: that model's identity and
// band, the image's radio memory (its serial number replaced when one is
// given), the fault; for the other-model fault the catalogue's first model of
// another code.
std::unique_ptr<RadioSim> MakeRadioSim(
    const DataModule &data, const RadioImage &image, SimFault fault = {}, const QByteArray &serial = {});
