/*
 * Plays the radio's side of the programming link byte by byte: Feed takes each byte with its time,
 * gathers it into a frame and reports what the radio received, sent, dropped or did as SimEvents.
 * The state goes from Idle to ProgramMode on the program request, to Session on an identification
 * request, and back to Idle on the end byte; block reads and writes act on a private copy of radio
 * memory. A SimFault parsed from text makes the radio misbehave for the whole link or for one
 * block. LeaveRule reads received events to decide when to stop, and MakeRadioSim builds a
 * simulator from the working image.
 */
#include "sim/RadioSim.h"

#include "core/image/RadioImage.h"
#include "core/session/DataModule.h"

#include <algorithm>
#include <cstring>

namespace
{

// True when bytes are the start of "PROGRAM".
bool isProgramPrefix(const QByteArray &bytes)
{
    // bytes must be a prefix of the request and no longer than it, so "PRO" passes while
    // "PROGRAMX" does not.
    return QByteArray(Link::ProgramRequest).startsWith(bytes.left(Link::ProgramRequestSize))
        && bytes.size() <= Link::ProgramRequestSize;
}

} // namespace

bool SimFault::Parse(const QString &text, SimFault &fault, QString &why)
{
    // Before the first colon is the name, after it the block: "short:3" gives "short" and "3";
    // "silent" gives no colon, so hasBlock is false.
    const QString name = text.section(QLatin1Char(':'), 0, 0);
    const bool hasBlock = text.contains(QLatin1Char(':'));
    const QString blockText = text.section(QLatin1Char(':'), 1);
    struct Name {
        const char *name;
        Kind kind;
        bool needsBlock;
    };
    static const Name names[] = {
        { "silent", Silent, false },
        { "stray", Stray, false },
        { "unknown-model", UnknownModel, false },
        { "other-model", OtherModel, false },
        { "no-reply", NoReply, true },
        { "short", Short, true },
        { "garbled", Garbled, true },
        { "hangup", Hangup, true },
        { "stray-block", StrayBlock, true },
        { "altered", Altered, true },
        { "no-echo", NoEcho, false },
        { "keeps-talking", KeepsTalking, false },
        { "refuse", Refuse, true },
    };
    for (const Name &n : names) {
        if (name != QLatin1String(n.name))
            continue;
        if (!n.needsBlock) {
            if (hasBlock) {
                why = QStringLiteral("fault %1 takes no block number").arg(name);
                return false;
            }
            fault = { n.kind, 0 };
            return true;
        }
        bool ok = false;
        const int block = blockText.toInt(&ok);
        // Blocks count from 1, as faultAt counts them; a missing colon, a non-number or 0 fails.
        if (!hasBlock || !ok || block < 1 || block > Link::BlockCount) {
            why = QStringLiteral("fault %1 needs a block number from 1 to %2, as in %1:3")
                      .arg(name)
                      .arg(Link::BlockCount);
            return false;
        }
        fault = { n.kind, block };
        return true;
    }
    why = QStringLiteral("unknown fault \"%1\" (silent, stray, unknown-model, other-model, no-echo, keeps-talking, "
                         "no-reply:N, short:N, garbled:N, hangup:N, stray-block:N, altered:N, refuse:N)")
              .arg(name);
    return false;
}

RadioSim::RadioSim(const QString &modelCode, uint8_t bandCode, const RadioMemory &memory, SimFault fault,
    const QString &otherModelCode, uint8_t otherBandCode)
    : m_modelCode(modelCode)
    , m_bandCode(bandCode)
    , m_memory(memory)
    , m_fault(fault)
    , m_otherModelCode(otherModelCode)
    , m_otherBandCode(otherBandCode)
    , m_ownFault(fault)
{
}

QByteArray RadioSim::Identification() const
{
    // Laid out like the identification block of the memory: "P", model code,
    // band code, 0, 0; the remaining eight bytes are unset.
    QString code = m_modelCode;
    uint8_t band = m_bandCode;
    // KeepsTalking answers with the same unknown code as UnknownModel.
    if (m_fault.kind == SimFault::UnknownModel || m_fault.kind == SimFault::KeepsTalking) {
        code = QStringLiteral("0000");
    } else if (m_fault.kind == SimFault::OtherModel) {
        code = m_otherModelCode;
        band = m_otherBandCode;
    }
    // Bytes after the eighth keep 0xFF.
    QByteArray id(Link::IdentificationSize, char(0xFF));
    id[0] = 'P';
    // The code is cut or padded with blanks to exactly four bytes, so "AB" becomes "AB  ".
    const QByteArray latin = code.toLatin1().leftJustified(4, ' ', true);
    for (int i = 0; i < 4; ++i)
        id[1 + i] = latin[i];
    id[5] = char(band);
    id[6] = 0;
    id[7] = 0;
    return id;
}

std::vector<SimEvent> RadioSim::Feed(uint8_t byte, qint64 ms)
{
    std::vector<SimEvent> events;
    // A pause longer than the frame gap throws away a partly received frame before the new byte is
    // added.
    if (!m_frame.isEmpty() && ms - m_lastByteMs > Link::FrameGapMs)
        drop(events, int(m_frame.size()));
    m_lastByteMs = ms;
    m_frame.append(char(byte));
    parse(events);
    return events;
}

void RadioSim::parse(std::vector<SimEvent> &events)
{
    while (!m_frame.isEmpty()) {
        const uint8_t first = uint8_t(m_frame[0]);
        // 'P' is checked in every state, so a program request restarts even mid-session; a 'P'
        // that cannot begin the request is dropped alone.
        if (first == 'P') {
            if (!isProgramPrefix(m_frame)) {
                drop(events, 1);
                continue;
            }
            // An incomplete request stays in m_frame until more bytes arrive.
            if (m_frame.size() < Link::ProgramRequestSize)
                return;
            programMode(events);
            continue;
        }
        if (m_state == Idle) {
            // Outside program mode the radio listens only for "PROGRAM".
            drop(events, 1);
            continue;
        }
        if (first == Protocol::End) {
            // The end byte ends programming mode wherever the exchange stands.
            events.push_back({ SimEvent::Received, m_frame.left(1), QString() });
            m_frame.remove(0, 1);
            if (m_fault.kind == SimFault::KeepsTalking) {
                // It takes no notice of the end byte and goes on answering.
                send(events, Identification());
                continue;
            }
            m_state = Idle;
            events.push_back({ SimEvent::SessionEnd, QByteArray(), QString() });
            continue;
        }
        // An identification request is taken in ProgramMode or Session and moves to Session.
        if (first == Link::IdentRequest) {
            events.push_back({ SimEvent::Received, m_frame.left(1), QString() });
            m_frame.remove(0, 1);
            m_state = Session;
            send(events, Identification());
            continue;
        }
        // In ProgramMode only the program request, identification and the end byte count;
        // everything else is dropped.
        if (m_state == ProgramMode) {
            drop(events, 1);
            continue;
        }
        if (first == Link::Ack) {
            events.push_back({ SimEvent::Received, m_frame.left(1), QString() });
            m_frame.remove(0, 1);
            // An ack from the program is answered with an ack.
            send(events, QByteArray(1, char(Link::Ack)));
            continue;
        }
        if (first == Protocol::ReadCommand) {
            // An incomplete read frame stays buffered until the rest arrives.
            if (m_frame.size() < Link::ReadFrameSize)
                return;
            readBlock(events);
            // After a Hangup the rest of the buffer is left unparsed in this call.
            if (!events.empty() && events.back().kind == SimEvent::Hangup)
                return;
            continue;
        }
        if (first == Protocol::WriteCommand) {
            if (m_frame.size() < Link::WriteFrameSize)
                return;
            writeBlock(events);
            if (!events.empty() && events.back().kind == SimEvent::Hangup)
                return;
            continue;
        }
        drop(events, 1);
    }
}

void RadioSim::programMode(std::vector<SimEvent> &events)
{
    // When m_needsEnd is set, a repeated request is dropped unless the state is Idle, so only the
    // end byte lets a new session start.
    if (m_needsEnd && m_state != Idle) {
        drop(events, Link::ProgramRequestSize);
        return;
    }
    events.push_back({ SimEvent::Received, m_frame.left(Link::ProgramRequestSize), QString() });
    m_frame.remove(0, Link::ProgramRequestSize);
    // m_sessions counts accepted requests from 1; with m_faultSession set, only that session
    // carries the fault and the others run with a default SimFault.
    ++m_sessions;
    if (m_faultSession > 0)
        m_fault = m_sessions == m_faultSession ? m_ownFault : SimFault {};
    m_state = ProgramMode;
    QByteArray reply(1, char(Link::Ack));
    // Stray puts one extra byte before the ack.
    if (m_fault.kind == SimFault::Stray)
        reply.prepend(char(0x00));
    send(events, reply);
}

SimFault::Kind RadioSim::faultAt(int address) const
{
    // Address 0 falls in block 1, address BlockSize in block 2.
    if (m_fault.block > 0 && address / Link::BlockSize + 1 == m_fault.block)
        return m_fault.kind;
    return SimFault::None;
}

int RadioSim::takeFrame(std::vector<SimEvent> &events, int size, QByteArray &frame)
{
    frame = m_frame.left(size);
    // Bytes 1 and 2 hold the address, high byte first, and byte 3 the length: 0x01, 0x20 gives
    // 288.
    const int address = uint8_t(frame[1]) * 256 + uint8_t(frame[2]);
    const int length = uint8_t(frame[3]);
    if (length != Link::BlockSize || address + length > Link::MemorySize) {
        // Not a request this radio can serve: it keeps quiet and the program times out.
        drop(events, size);
        return -1;
    }
    events.push_back({ SimEvent::Received, frame, QString() });
    m_frame.remove(0, size);
    // Hangup consumes the frame and reports the close instead of any answer.
    if (faultAt(address) == SimFault::Hangup) {
        events.push_back(
            { SimEvent::Hangup, QByteArray(), QStringLiteral("line closed at block %1").arg(m_fault.block) });
        return -1;
    }
    return address;
}

void RadioSim::readBlock(std::vector<SimEvent> &events)
{
    QByteArray frame;
    const int address = takeFrame(events, Link::ReadFrameSize, frame);
    if (address < 0)
        return;
    // The data block comes back in the shape of a write frame for the same block.
    QByteArray reply = frame;
    // Only the command byte changes, so the reply echoes the request's address and length ahead of
    // the data.
    reply[0] = char(Protocol::WriteCommand);
    if (m_fault.kind == SimFault::NoEcho)
        reply = QByteArray("W\xFF\xFF\xFF", 4);
    reply.append(reinterpret_cast<const char *>(m_memory.data()) + address, Link::BlockSize);
    switch (faultAt(address)) {
    // NoReply leaves the request unanswered.
    case SimFault::NoReply: return;
    case SimFault::StrayBlock:
        // m_strayDone limits the extra leading byte to the first reply of that block, even when it
        // is read again.
        if (!m_strayDone)
            reply.prepend(char(0x00));
        m_strayDone = true;
        break;
    // Short cuts the reply to four bytes under ReadReplySize.
    case SimFault::Short: reply.truncate(Link::ReadReplySize - 4); break;
    case SimFault::Garbled:
        // Garbled inverts every byte, header included.
        for (char &c : reply)
            c = char(~uint8_t(c));
        break;
    default: break;
    }
    send(events, reply);
}

void RadioSim::writeBlock(std::vector<SimEvent> &events)
{
    QByteArray frame;
    const int address = takeFrame(events, Link::WriteFrameSize, frame);
    if (address < 0)
        return;
    const SimFault::Kind fault = faultAt(address);
    // Refuse answers Nak and stores nothing.
    if (fault == SimFault::Refuse) {
        send(events, QByteArray(1, char(Link::Nak)));
        return;
    }
    // The faults below spoil only the reply: the radio has taken the block.
    for (int i = 0; i < Link::BlockSize; ++i) {
        uint8_t b = uint8_t(frame[4 + i]);
        // Stored wrong and acknowledged all the same: only reading it back tells.
        if (fault == SimFault::Altered && i == 4)
            b ^= 0x04;
        // m_dirty is set only when a byte differs; rewriting equal bytes leaves it unset.
        if (m_memory[size_t(address + i)] != b)
            m_dirty = true;
        m_memory[size_t(address + i)] = b;
    }
    // A write to the password block reports the password decoded from the stored bytes, after any
    // Altered change.
    if (address == Link::PasswordBlockAddress) {
        const QByteArray password = UnscramblePassword(m_memory.data() + address);
        events.push_back({ SimEvent::PasswordSet, password, QString::fromLatin1(password) });
    }
    switch (fault) {
    case SimFault::NoReply:
    case SimFault::Short: // one byte cut short is no byte at all
        return;
    // Garbled answers with the bitwise inverse of the ack.
    case SimFault::Garbled: send(events, QByteArray(1, char(~Link::Ack))); return;
    default: send(events, QByteArray(1, char(Link::Ack)));
    }
}

void RadioSim::send(std::vector<SimEvent> &events, const QByteArray &bytes)
{
    // Silent suppresses every reply, while received and dropped bytes are still reported.
    if (m_fault.kind == SimFault::Silent)
        return;
    events.push_back({ SimEvent::Sent, bytes, QString() });
}

void RadioSim::drop(std::vector<SimEvent> &events, int count)
{
    // The dropped bytes are reported before they are removed from the buffer.
    events.push_back({ SimEvent::Dropped, m_frame.left(count), QString() });
    m_frame.remove(0, count);
}

bool LeaveRule::Take(const SimEvent &event)
{
    // Only received bytes count; sent and dropped events are ignored.
    if (event.kind != SimEvent::Received || event.bytes.isEmpty())
        return false;
    const uint8_t first = uint8_t(event.bytes[0]);
    if (first == 'P') {
        // A session given up without "E" still counts as the one before.
        if (m_open)
            m_lastWrote = m_wrote;
        // A new session clears its flags and the set of blocks read.
        m_open = true;
        m_exchanged = m_wrote = false;
        m_read.reset();
        return false;
    }
    if (!m_open)
        return false;
    if (first == Link::Ack) {
        m_exchanged = true;
    } else if (first == Protocol::ReadCommand || first == Protocol::WriteCommand) {
        m_exchanged = true;
        const int address = uint8_t(event.bytes[1]) * 256 + uint8_t(event.bytes[2]);
        if (first == Protocol::WriteCommand) {
            m_wrote = true;
        } else if (address % Link::BlockSize == 0) {
            m_read.set(size_t(address / Link::BlockSize));
            // With m_pullInCheck set, reading that block in a session after a writing session,
            // before this session writes, ends at once.
            if (m_pullInCheck > 0 && m_lastWrote && !m_wrote && address / Link::BlockSize + 1 == m_pullInCheck) {
                m_pulled = true;
                return true;
            }
        }
    } else if (first == Protocol::End) {
        m_open = false;
        // A session counts as a check when the one before wrote and this one only read, covering
        // every block.
        const bool checked = m_lastWrote && !m_wrote && m_read.all();
        // Sessions that neither wrote nor read every block are counted in a row; a write or a full
        // read resets the count, and leaving follows once it reaches m_leaveAfter.
        m_probes = m_wrote || m_read.all() ? 0 : m_probes + 1;
        m_lastWrote = m_wrote;
        return checked || m_probes >= m_leaveAfter;
    }
    return false;
}

QByteArray UnscramblePassword(const uint8_t *block)
{
    QByteArray password(8, 0);
    // The first byte, unscrambled with the key, is both the first password character and the key
    // for the other seven.
    const uint8_t p0 = block[0] ^ PasswordScrambleKey;
    password[0] = char(p0);
    for (int i = 1; i < 8; ++i)
        password[i] = char(block[i] ^ p0);
    return password;
}

std::unique_ptr<RadioSim> MakeRadioSim(
    const DataModule &data, const RadioImage &image, SimFault fault, const QByteArray &serial)
{
    const RadioModel *own = image.CurrentModel;
    const RadioModel *other = nullptr;
    // The first model with a different code becomes the other model; other stays null when every
    // model shares the code.
    for (int i = 0; i < data.Models.Count() && !other; ++i)
        if (data.Models.Item(i)->Code != own->Code)
            other = data.Models.Item(i);
    RadioMemory memory {};
    // Only the radio's part of the image, from RadioOffset, is copied.
    std::memcpy(memory.data(), image.Bytes.data() + Image::RadioOffset, Link::MemorySize);
    if (!serial.isEmpty()) {
        const auto at = memory.begin() + (Image::Serial - Image::RadioOffset);
        // The serial field is blanked and then overwritten from its start, so a shorter serial
        // ends in blanks.
        std::fill(at, at + Image::SerialSize, uint8_t(' '));
        std::copy(serial.begin(), serial.end(), at);
    }
    // A band the list lacks is none the radio could hold: the erased byte.
    constexpr uint8_t NoBand = 0xFF;
    // With no other model the other code is empty and its band is NoBand.
    return std::make_unique<RadioSim>(own->Code, data.Bands.CodeOf(image.BandText).value_or(NoBand), memory, fault,
        other ? other->Code : QString(), other ? data.Bands.CodeOf(other->DefaultBand).value_or(NoBand) : NoBand);
}
