#include "core/link/LinkMachine.h"
#include "core/image/Defaults.h"
#include "core/image/ModelBinding.h"
#include "core/image/RadioImage.h"
#include "core/models/Catalogue.h"
#include "core/text/Language.h"

#include <QDir>
#include <QStringList>
#include <algorithm>

namespace Link
{

QList<Action> Machine::takeActions()
{
    QList<Action> out;
    out.swap(m_actions);
    return out;
}

namespace
{

// Lines of a message, the empty ones left out.
QString lines(std::initializer_list<QString> parts)
{
    QStringList out;
    for (const QString &p : parts)
        if (!p.isEmpty())
            out << p;
    return out.join(QLatin1Char('\n'));
}

} // namespace

QString WriteAgainText(const LanguageTexts &texts, const QString &backupPath)
{
    // Only a backup that was made can be offered, and only by where it is.
    if (backupPath.isEmpty())
        return texts.Text("WriteAgain", "Write again to give it all of the new data.");
    return texts
        .Text("WriteAgainOrBackup", "Write again to give it all of the new data, or write its backup back:#10#13%1")
        .arg(QDir::toNativeSeparators(backupPath));
}

bool Machine::failOnce(const QString &text)
{
    if (m_errorShown)
        return false;
    m_errorShown = true;
    message(lines({ text, m_failureNote }), Prompt::Error);
    return true;
}

QString Machine::comError() const
{
    return lines({ m_texts.ComError, whereStopped() });
}

void Machine::portOpenFailed(const QString &detail)
{
    noteFailure(Failure::PortOpen);
    if (failOnce(lines({ m_texts.LPortError, detail })))
        act(Action::Finished, 0);
    act(Action::StartTimer, CloseTime);
}

void Machine::portFailed(const QString &detail)
{
    const QString where = whereStopped();
    noteFailure(Failure::Port);
    m_state = State::Idle;
    if (failOnce(lines({ m_texts.LPortError, detail, where })))
        act(Action::Finished, 0);
}

void Machine::received(const QByteArray &bytes)
{
    for (char c : bytes) {
        if (m_held <= HandledMaximum)
            m_buffer[size_t(m_held++)] = uint8_t(c);
    }
    if (m_held >= m_expected && m_held <= HandledMaximum)
        handleReply();
}

void Machine::timerExpired(int timer)
{
    act(Action::StopTimer, timer);
    onTimer(timer);
}

void Machine::lineLost()
{
    // Between transfers there is nothing to fail; the next Ok finds no answer.
    if (m_state == State::Idle)
        return;
    const QString text = comError();
    noteFailure(Failure::LineLost);
    m_state = State::Idle;
    for (int t : { HeadTime, TryTime, ReTime })
        act(Action::StopTimer, t);
    if (failOnce(text)) {
        act(Action::Finished, 0);
        act(Action::StartTimer, CloseTime);
    }
}

void Machine::cancel()
{
    m_state = State::Idle;
    for (int t = 0; t < TimerCount; ++t)
        act(Action::StopTimer, t);
    releaseRadio();
}

void Machine::releaseRadio()
{
    if (m_inProgramMode)
        sendEnd(outputWait());
}

void Machine::sendProgramRequest()
{
    m_inProgramMode = true;
    const QByteArray request(Protocol::ProgramRequest, Protocol::ProgramRequestSize);
    for (int i = 0; i < request.size(); ++i) {
        send(request.mid(i, 1));
        if (i < request.size() - 1)
            act(Action::Pause, Protocol::ProgramBytePause);
    }
}

void Machine::handleProgramAck(int outputWait)
{
    if (m_buffer[0] != Ack && !(m_held > 1 && m_buffer[1] == Ack))
        return; // a later byte may still bring the acknowledgement in position 1
    act(Action::StopTimer, HeadTime);
    m_state = State::AwaitingIdentification;
    m_expected = 16;
    m_held = 0;
    act(Action::Pause, Protocol::IdentRequestPause);
    send(QByteArray(1, char(IdentRequest)));
    act(Action::Drain, outputWait);
    act(Action::StartTimer, HeadTime);
}

void Machine::headTimeExpired()
{
    noteFailure(Failure::NoAnswer);
    m_state = State::Idle;
    // The radio may have entered programming mode without a word (or with
    // one that got lost): it leaves it again before anything else.
    releaseRadio();
    if (m_errorShown)
        return;
    act(Action::Pause, Protocol::NoAnswerPause);
    failOnce(m_texts.ComError);
    act(Action::Finished, 0);
    act(Action::StartTimer, CloseTime);
}

// ---- read -------------------------------------------------------------------

void ReadMachine::ok()
{
    m_success = false;
    m_echo = EchoUnknown;
    m_askedAgain = 0;
    m_dataCount = m_first;
    // What a range read leaves out is unset (0xFF); past the memory, zero as a read leaves it.
    m_data.fill(0);
    if (!wholeMemory())
        std::fill(m_data.begin(), m_data.begin() + RadioBytes, uint8_t(0xFF));
    m_identified = nullptr;
    m_failure = Failure::None;
    m_state = State::Idle;
    m_errorShown = false;
    setProgress(0);
    act(Action::EnableOk, 0);
    beginHandshake();
}

void Machine::beginHandshake()
{
    act(Action::Pause, Protocol::SettleBeforeStart);
    m_held = 0;
    act(Action::Flush);
    act(Action::Pause, Protocol::SettleAfterFlush);
    act(Action::StartTimer, HeadTime);
    m_state = State::AwaitingProgramAck;
    m_expected = 1;
    sendProgramRequest();
}

const RadioModel *Machine::radioModel() const
{
    const QString code = QString::fromLatin1(reinterpret_cast<const char *>(m_buffer.data()) + 1, 4);
    return m_all.Models->FindByCode(code);
}

void Machine::sendEnd(int outputWait)
{
    // The radio leaves programming mode only when the byte reaches it, so the
    // port may not be closed before it has left.
    m_inProgramMode = false;
    send(QByteArray(1, End));
    act(Action::Drain, outputWait);
}

void Machine::refuseModel(int outputWait)
{
    m_expected = 0;
    noteFailure(Failure::OtherModel);
    // The transfer is over: whatever the radio still sends is ignored.
    m_state = State::Idle;
    sendEnd(outputWait);
    failOnce(m_texts.ModError);
    act(Action::Finished, 0);
}

void Machine::sendAcknowledgement(int outputWait)
{
    m_expected = 1;
    m_held = 0;
    send(QByteArray(1, char(Ack)));
    act(Action::Drain, outputWait);
    act(Action::StartTimer, TryTime);
}

void Machine::requestBlock(int address)
{
    send(QByteArray(1, char(Protocol::ReadCommand)) + char(address / 256) + char(address % 256) + char(BlockSize));
    m_expected = ReplySize;
    m_held = 0;
    act(Action::Drain, OutputWaitRead);
    act(Action::StartTimer, TryTime);
}

void ReadMachine::sendAck()
{
    m_awaitingAck = true;
    sendAcknowledgement(OutputWaitRead);
}

void ReadMachine::handleReply()
{
    switch (m_state) {
    case State::AwaitingProgramAck: handleProgramAck(OutputWaitRead); break;
    case State::AwaitingIdentification: {
        act(Action::StopTimer, HeadTime);
        m_identified = radioModel();
        if (m_identified) {
            m_state = State::Blocks;
            m_nextAddress = m_first - BlockSize;
            m_dataCount = m_first;
            sendAck();
        } else {
            refuseModel(OutputWaitRead);
        }
        break;
    }
    case State::Blocks:
        if (!m_awaitingAck) {
            act(Action::StopTimer, TryTime);
            switch (checkBlock()) {
            case Garbled: askAgain(m_nextAddress); return;
            case StartOver: askAgain(m_first); return;
            case Good: break;
            }
            m_askedAgain = 0;
            std::copy(m_buffer.begin() + 4, m_buffer.begin() + 12, m_data.begin() + m_dataCount);
            m_dataCount += BlockSize;
            setProgress(m_progress + wholeMemory());
            sendAck();
        } else if (m_buffer[0] != Ack) {
            // Of a radio that echoes, a byte here belongs to no reply: it is
            // left over from the block before, which therefore cannot be trusted.
            if (m_echo == Echoes && m_nextAddress >= 0) {
                act(Action::StopTimer, TryTime);
                askAgain(m_nextAddress);
            }
        } else {
            act(Action::StopTimer, TryTime);
            m_nextAddress += BlockSize;
            if (m_nextAddress == m_end) {
                finish();
                return;
            }
            m_awaitingAck = false;
            requestBlock(m_nextAddress);
        }
        break;
    default: break;
    }
}

ReadMachine::Check ReadMachine::checkBlock()
{
    const uint8_t high = uint8_t(m_nextAddress / 256), low = uint8_t(m_nextAddress % 256);
    auto echoAt = [&](int at) {
        return at + 3 <= m_held && m_buffer[size_t(at)] == high && m_buffer[size_t(at + 1)] == low
            && m_buffer[size_t(at + 2)] == BlockSize;
    };
    // The request one byte early or late: an echoing radio's reply behind a
    // stray byte, or short of a lost one.
    const bool shifted = echoAt(0) || echoAt(2) || echoAt(3);
    const bool clean = echoAt(1) && m_held == ReplySize;
    switch (m_echo) {
    case EchoUnknown:
        if (echoAt(1) || shifted) {
            m_echo = Echoes;
            return clean ? Good : Garbled;
        }
        // Taken as it is for now; the next block tells whether this one was garbled.
        m_echo = EchoTentativelyNot;
        return Good;
    case EchoTentativelyNot:
        if (echoAt(1) || shifted) {
            m_echo = Echoes;
            return StartOver;
        }
        m_echo = EchoesNot;
        return Good;
    case Echoes: return clean ? Good : Garbled;
    case EchoesNot: return Good;
    }
    return Good;
}

void ReadMachine::askAgain(int address)
{
    if (++m_askedAgain > AskAgainMaximum) {
        const QString text = lines({ m_texts.ComError,
            m_texts.Text("ReadGarbled", "The radio's reply to block %1 of %2 came back garbled %3 times.")
                .arg(address / BlockSize + 1)
                .arg(BlockCount)
                .arg(AskAgainMaximum + 1) });
        noteFailure(Failure::Garbled);
        m_state = State::Idle;
        releaseRadio();
        if (failOnce(text)) {
            act(Action::Finished, 0);
            act(Action::StartTimer, CloseTime);
        }
        return;
    }
    // Reads change nothing in the radio, so asking again is safe. What is
    // still on its way belongs to the garbled reply and is dropped first.
    m_dataCount = address;
    if (wholeMemory())
        setProgress(address / BlockSize);
    act(Action::Flush);
    act(Action::Settle, QuietGap);
    m_nextAddress = address - BlockSize; // the acknowledgement steps on to address
    sendAck();
}

QString ReadMachine::whereStopped() const
{
    if (m_state != State::Blocks)
        return QString();
    return m_texts.Text("ReadStopped", "The read stopped at block %1 of %2.")
        .arg(std::min(m_dataCount / BlockSize + 1, BlockCount))
        .arg(BlockCount);
}

QByteArray ReadMachine::memory() const
{
    return QByteArray(reinterpret_cast<const char *>(m_data.data()), RadioBytes);
}

void ReadMachine::finish()
{
    sendEnd(OutputWaitRead);
    m_state = State::Idle;
    setProgress(ProgressMaximum);
    if (m_purpose == Capture) {
        m_success = true;
        act(Action::Finished, 1);
        return;
    }

    // A band that no model holds would leave the program without a model:
    // refuse the image rather than bind nothing.
    const uint8_t band = m_data[Image::BandCode - Image::RadioOffset];
    if (!m_all.Models->FindByBand(m_all.Bands->TextOf(band))) {
        failOnce(m_texts.ModError);
        act(Action::Finished, 0);
        act(Action::StartTimer, CloseTime);
        return;
    }
    message(m_texts.ReadOk);
    std::copy(m_data.begin(), m_data.end(), m_all.Bytes.begin() + Image::RadioOffset);
    BindModel(m_all, m_all.Bytes[Image::BandCode], true);
    SanitiseImage(m_all);
    m_success = true;
    act(Action::Finished, 1);
    act(Action::StartTimer, CloseTime);
}

void ReadMachine::onTimer(int timer)
{
    switch (timer) {
    case HeadTime: headTimeExpired(); break;
    case TryTime: {
        const QString text = comError();
        noteFailure(Failure::NoReply);
        m_state = State::Idle;
        releaseRadio();
        if (failOnce(text)) {
            act(Action::Finished, 0);
            act(Action::StartTimer, CloseTime);
        }
        break;
    }
    case ReTime:
        act(Action::EnableOk, 1);
        ok();
        break;
    case CloseTime: act(Action::Close); break;
    default: break;
    }
}

void ReadMachine::lineError()
{
    if (!m_firstLineError)
        noteFailure(Failure::LineError);
    act(Action::Flush);
    m_state = State::Idle;
    // Also before the restart: a radio still in programming mode would not
    // take the new request.
    releaseRadio();
    if (m_firstLineError) {
        // The first line error of a dialog restarts the transfer without a message.
        m_errorShown = true;
        m_firstLineError = false;
        act(Action::StartTimer, ReTime);
    } else {
        act(Action::StartTimer, TryTime);
    }
}

// ---- write ------------------------------------------------------------------

QByteArray WriteMachine::frame(const RadioImage &all, int address)
{
    QByteArray f(1, char(Protocol::WriteCommand));
    f += char(address / 256);
    f += char(address % 256);
    f += char(BlockSize);
    constexpr int passwordBlock = Image::ScrambledPassword - Image::RadioOffset;
    if (address == passwordBlock && all.NewPasswordEnabled) {
        const auto scrambled = ScramblePassword(all.Bytes.data() + Image::NewPassword);
        f.append(reinterpret_cast<const char *>(scrambled.data()), BlockSize);
    } else {
        f.append(reinterpret_cast<const char *>(all.Bytes.data()) + Image::RadioOffset + address, BlockSize);
    }
    return f;
}

void WriteMachine::ok()
{
    WriteIdentification(m_all);
    act(Action::Pause, Protocol::SettleBeforeStart);
    m_state = State::Idle;
    m_errorShown = false;
    m_asking = false;
    m_declined = false;
    m_identified = nullptr;
    m_failure = Failure::None;
    m_blockCount = 0;
    m_sent = QByteArray(RadioBytes, char(0xFF));
    m_image.clear();
    setProgress(0);
    act(Action::Flush);
    act(Action::EnableOk, 0);
    m_held = 0;
    act(Action::Pause, Protocol::SettleAfterFlush);
    act(Action::StartTimer, HeadTime);
    m_state = State::AwaitingProgramAck;
    m_expected = 1;
    sendProgramRequest();
}

QByteArray WriteMachine::stampAndCollect(RadioImage &all, const QDateTime &time)
{
    WriteIdentification(all);
    WriteTimeStamp(all, time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    QByteArray memory;
    for (int address = 0; address < RadioBytes; address += BlockSize)
        memory += frame(all, address).mid(4);
    return memory;
}

void WriteMachine::go()
{
    m_image = stampAndCollect(m_all, m_now());
    m_state = State::Blocks;
    m_nextAddress = -8;
    m_blockCount = 0;
    sendAcknowledgement(OutputWaitWrite);
}

void WriteMachine::answer(bool yes)
{
    if (!m_asking)
        return;
    m_asking = false;
    if (yes) {
        go();
    } else {
        // No: the transfer stops where it is, nothing written; the radio is
        // told to leave programming mode.
        m_state = State::Idle;
        m_declined = true;
        sendEnd(OutputWaitWrite);
        act(Action::Finished, 0);
    }
}

void WriteMachine::handleReply()
{
    switch (m_state) {
    case State::AwaitingProgramAck: handleProgramAck(OutputWaitWrite); break;
    case State::AwaitingIdentification: {
        act(Action::StopTimer, HeadTime);
        const RadioModel *radio = radioModel();
        const RadioModel *bound = m_all.CurrentModel;
        m_identified = radio;
        if (radio && bound && radio->Code == bound->Code) {
            go();
        } else if (radio && bound && radio->ChannelCount == bound->ChannelCount) {
            m_asking = true;
            m_state = State::Idle; // bytes that still come in are not an answer
            // Both models named, and No the default: one Enter must not write
            // one model's data into the other.
            const QString models = m_texts.Text("ModforceModels", "The radio is a %1; the data is for a %2.")
                                       .arg(radio->Name, bound->Name);
            m_actions.append({ Action::Ask, 1, {}, lines({ m_texts.Modforce, models }) });
        } else {
            refuseModel(OutputWaitWrite);
            act(Action::StartTimer, CloseTime);
        }
        break;
    }
    case State::Blocks:
        if (m_buffer[0] != Ack)
            break;
        act(Action::StopTimer, TryTime);
        m_nextAddress += BlockSize;
        if (m_nextAddress == RadioBytes) {
            sendEnd(OutputWaitWrite);
            m_state = State::Idle;
            setProgress(ProgressMaximum);
            message(m_texts.WriteOk);
            setProgress(0);
            act(Action::EnableOk, 1);
            act(Action::Finished, 1);
            return;
        }
        ++m_blockCount;
        m_expected = 1;
        m_held = 0;
        {
            const QByteArray f = frame(m_all, m_nextAddress);
            m_sent.replace(m_nextAddress, BlockSize, f.mid(4));
            send(f);
        }
        act(Action::Drain, OutputWaitWrite);
        act(Action::StartTimer, TryTime);
        setProgress(m_progress + 1);
        break;
    default: break;
    }
}

void WriteMachine::onTimer(int timer)
{
    switch (timer) {
    case HeadTime: headTimeExpired(); break;
    case TryTime: {
        const QString text = comError();
        noteFailure(Failure::NoReply);
        m_state = State::Idle;
        releaseRadio();
        if (!m_errorShown) {
            act(Action::EnableOk, 1);
            failOnce(text);
            act(Action::Finished, 0);
            act(Action::StartTimer, CloseTime);
        }
        break;
    }
    case CloseTime: act(Action::Close); break;
    default: break;
    }
}

QString WriteMachine::whereStopped() const
{
    // Once the radio has taken a frame it holds a mix of old and new data:
    // the user has to know, and what to do about it. A radio that refused
    // (or never answered) the first frame has acknowledged nothing new.
    if (m_state != State::Blocks || m_blockCount < 2)
        return QString();
    return lines({ m_texts
                       .Text("WritePartial",
                           "The radio stopped answering at block %1 of %2 and now holds part of the new data.")
                       .arg(m_blockCount)
                       .arg(BlockCount),
        WriteAgainText(m_texts, m_backupPath) });
}

QString WriteMachine::interruptionNote() const
{
    if (m_state != State::Blocks || m_blockCount < 1)
        return QString();
    return lines({ m_texts
                       .Text("WriteInterrupted",
                           "The write was stopped at block %1 of %2: the radio may hold part of the new data.")
                       .arg(m_blockCount)
                       .arg(BlockCount),
        WriteAgainText(m_texts, m_backupPath) });
}

void WriteMachine::lineError()
{
    const QString text = comError();
    noteFailure(Failure::LineError);
    m_state = State::Idle;
    releaseRadio();
    if (failOnce(text))
        act(Action::Finished, 0);
}

} // namespace Link
