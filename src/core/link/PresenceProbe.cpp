#include "core/link/PresenceProbe.h"

namespace Link
{

void PresenceProbe::ok()
{
    m_result = Unknown;
    m_active = true;
    m_identified = nullptr;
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
        end(m_identified ? Present : Unidentified);
        break;
    default: break;
    }
}

void PresenceProbe::end(Result result)
{
    m_result = result;
    m_active = false;
    m_state = State::Idle;
    m_expected = 0;
    // Always the end byte: a radio that took "PROGRAM" silently, or whose
    // answer was lost, must not be left in programming mode.
    sendEnd(OutputWaitRead);
    act(Action::Finished, result == Present || result == Unidentified ? 1 : 0);
}

void PresenceProbe::onTimer(int timer)
{
    if (timer != HeadTime || !m_active)
        return;
    // Acknowledged "PROGRAM" but no identification: something is there,
    // yet it told nothing; asked again next time.
    end(m_state == State::AwaitingIdentification ? Unknown : Absent);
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
