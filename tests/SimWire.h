#pragma once
// A link transfer against the virtual radio's byte machine (RadioSim), in
// virtual time: what the transfer sends goes to the radio byte by byte, what
// the radio sends comes back to the transfer, pauses move the clock on and a
// guard timer expires when its time comes and nothing else happened first.
// The same transfers and faults as against tl5960s-sim on a pseudo-terminal,
// without waiting out the link's timings. Order and intervals are the
// session's: a pause holds back what arrives meanwhile, a stopped timer never
// expires, bytes that arrive during a settle or before a flush are dropped.

#include "LinkWire.h"
#include "core/session/DataModule.h"
#include "sim/RadioSim.h"

#include <QList>
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

// The virtual radio of a data module bound to a model, as tl5960s-sim makes it.
inline std::unique_ptr<RadioSim> MakeRadioSim(ImageModule &radio, SimFault fault = {})
{
    return MakeRadioSim(radio, radio.Image, fault);
}

class SimWire
{
public:
    explicit SimWire(RadioSim &radio)
        : m_radio(radio)
    {
    }

    // Everything the transfer asked for, as a port would carry it out.
    Wire wire;
    // What the radio took in (frames and single bytes), in order.
    QList<QByteArray> radioReceived;
    int sessionEnds = 0; // sessions the radio ended (on "E")
    bool hungUp = false; // the radio closed the line (the cable was pulled)
    QList<bool> answers; // for the transfer's questions, in turn; No when none is left

    // Ok, then every event until the transfer has nothing more to wait for:
    // true when it finished (an Action::Finished, or a Close), false when it
    // stalled (only a close timer or nothing left) or ran past limitMs.
    bool run(Link::Transfer &t, qint64 limitMs = 600000)
    {
        t.ok();
        return runOn(t, limitMs);
    }
    // The same after something other than Ok started the transfer.
    bool runOn(Link::Transfer &t, qint64 limitMs = 600000)
    {
        const qsizetype finishedBefore = finishedCount();
        carry(t);
        while (m_now < limitMs) {
            if (finishedCount() > finishedBefore)
                return true;
            if (!next(t))
                return false;
        }
        return false;
    }

    // The virtual clock, in milliseconds since the wire was made.
    qint64 now() const { return m_now; }

private:
    qsizetype finishedCount() const
    {
        return std::count_if(
            wire.all.begin(), wire.all.end(), [](const Link::Action &a) { return a.kind == Link::Action::Finished; });
    }

    // Hands the transfer the earliest event that is due: bytes from the
    // radio (when they came before the next expiry) or the guard timer that
    // runs out first.
    bool next(Link::Transfer &t)
    {
        if (m_lost) {
            m_lost = false;
            t.lineLost();
            carry(t);
            return true;
        }
        auto timer = std::min_element(
            m_deadlines.begin(), m_deadlines.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
        const bool timerDue = timer != m_deadlines.end();
        if (!m_fromRadio.isEmpty() && (!timerDue || m_fromRadioAt <= timer->second)) {
            const QByteArray bytes = m_fromRadio;
            m_fromRadio.clear();
            t.received(bytes);
            carry(t);
            return true;
        }
        if (!timerDue)
            return false;
        const int expired = timer->first;
        m_now = std::max(m_now, timer->second);
        m_deadlines.erase(timer);
        t.timerExpired(expired);
        carry(t);
        return true;
    }

    // Carries out the transfer's actions, and those its answers bring.
    void carry(Link::Transfer &t)
    {
        QList<Link::Action> queue = t.takeActions();
        while (!queue.isEmpty()) {
            const Link::Action a = queue.takeFirst();
            wire.record({ a });
            switch (a.kind) {
            case Link::Action::Send: toRadio(a.bytes); break;
            case Link::Action::Pause: m_now += a.value; break;
            case Link::Action::Settle: // quiet line: what the radio still sends is dropped
                m_now += a.value;
                m_fromRadio.clear();
                break;
            case Link::Action::Flush: m_fromRadio.clear(); break;
            case Link::Action::StartTimer:
                // The close timer only closes a window once all is over: as
                // the tool does, the wire ends at Finished and lets it be.
                if (a.value != Link::CloseTime)
                    m_deadlines[a.value] = m_now + Link::TimerInterval[a.value];
                break;
            case Link::Action::StopTimer: m_deadlines.erase(a.value); break;
            case Link::Action::Ask:
                t.answer(answers.isEmpty() ? false : answers.takeFirst());
                queue += t.takeActions();
                break;
            default: break;
            }
        }
    }

    void toRadio(const QByteArray &bytes)
    {
        if (hungUp)
            return;
        for (const char c : bytes) {
            for (const SimEvent &e : m_radio.Feed(uint8_t(c), m_now)) {
                switch (e.kind) {
                case SimEvent::Received:
                case SimEvent::Dropped: radioReceived << e.bytes; break;
                case SimEvent::Sent:
                    if (m_fromRadio.isEmpty())
                        m_fromRadioAt = m_now;
                    m_fromRadio += e.bytes;
                    break;
                case SimEvent::SessionEnd: ++sessionEnds; break;
                case SimEvent::Hangup:
                    hungUp = true;
                    m_lost = true;
                    m_fromRadio.clear();
                    return;
                case SimEvent::PasswordSet: break;
                }
            }
        }
    }

    RadioSim &m_radio;
    qint64 m_now = 0;
    QByteArray m_fromRadio;
    qint64 m_fromRadioAt = 0;
    std::map<int, qint64> m_deadlines;
    bool m_lost = false;
};
