#include "core/link/PresenceProbe.h"
#include "core/text/Language.h"

namespace Link
{

void PresenceProbe::ok()
{
    m_result = Unknown;
    m_active = true;
    m_identified = nullptr;
    m_print.clear();
    // The same start as every transfer: a radio just put on the cable needs it.
    beginHandshake();
}

void PresenceProbe::handleReply()
{
    switch (m_state) {
    case State::AwaitingProgramAck: handleProgramAck(OutputWaitRead); break;
    case State::AwaitingIdentification:
        act(Action::StopTimer, HeadTime);
        m_identified = radioModel();
        if (!m_identified || !m_readPrint) {
            end(m_identified ? Present : Unidentified);
            break;
        }
        // The blocks as a read asks for them; anything unexpected leaves the
        // question open (Unknown), and the line asks again at its next look.
        m_state = State::Blocks;
        m_print.clear();
        m_nextAddress = PrintFirst - BlockSize;
        m_awaitingAck = true;
        sendAcknowledgement(OutputWaitRead);
        break;
    case State::Blocks:
        act(Action::StopTimer, TryTime);
        if (m_awaitingAck) {
            if (m_buffer[0] != Ack) {
                end(Unknown);
                return;
            }
            m_nextAddress += BlockSize;
            if (m_nextAddress == PrintEnd) {
                end(Present);
                return;
            }
            m_awaitingAck = false;
            requestBlock(m_nextAddress);
            return;
        }
        {
            // The data are the last eight bytes of the reply, whether the
            // radio repeats the request before them or not. A garbled block
            // only makes the line look twice before it believes a new radio.
            m_print.append(reinterpret_cast<const char *>(m_buffer.data()) + 4, BlockSize);
            m_awaitingAck = true;
            sendAcknowledgement(OutputWaitRead);
        }
        break;
    default: break;
    }
}

void PresenceProbe::end(Result result)
{
    m_result = result;
    m_active = false;
    m_state = State::Idle;
    for (int t : { HeadTime, TryTime })
        act(Action::StopTimer, t);
    m_expected = 0;
    // Always the end byte: a radio that took "PROGRAM" silently, or whose
    // answer was lost, must not be left in programming mode.
    sendEnd(OutputWaitRead);
    act(Action::Finished, result == Present || result == Unidentified ? 1 : 0);
}

void PresenceProbe::onTimer(int timer)
{
    if (!m_active)
        return;
    if (timer == TryTime) {
        end(Unknown);
        return;
    }
    if (timer != HeadTime)
        return;
    // Acknowledged "PROGRAM" but no identification: something is there,
    // yet it told nothing; asked again next time.
    end(m_state == State::AwaitingIdentification ? Unknown : Absent);
}

void PresenceProbe::portOpenFailed(const QString &detail)
{
    m_openFailure = detail.isEmpty() ? m_texts.LPortError : m_texts.LPortError + QLatin1Char('\n') + detail;
}

void PresenceProbe::lineError()
{
    if (!m_active)
        return;
    act(Action::Flush);
    act(Action::StopTimer, HeadTime);
    end(Unknown);
}

void PresenceProbe::lineLost()
{
    portFailed(QString());
}

void PresenceProbe::portFailed(const QString &detail)
{
    // The port itself is gone: no byte can reach a radio now. Whoever runs
    // the probe looks at the port.
    (void)detail;
    if (!m_active)
        return;
    m_active = false;
    m_state = State::Idle;
    m_inProgramMode = false;
    for (int t : { HeadTime, TryTime, ReTime })
        act(Action::StopTimer, t);
    m_result = Absent;
    act(Action::Finished, 0);
}

void PresenceProbe::cancel()
{
    m_result = Unknown;
    m_active = false;
    Machine::cancel();
}

} // namespace Link
