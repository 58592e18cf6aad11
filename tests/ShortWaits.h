#pragma once
// The virtual radio answers at once and needs no time to settle between
// sessions, so the tests that talk to it run the link's idle waits (the
// pauses before a session, the restart and close delays, a line's looks for
// a radio, the gap a virtual line leaves between two radios) at a tenth of
// the radio's time. The programs they start inherit it. Reply guards keep
// their full time, so a loaded machine cannot turn a slow answer into a
// fault. A case that times those waits themselves holds RadioTime. A scale
// already set is kept: the sanitized suite runs at the radio's own time, as
// its programs run several times slower.

#include <QByteArray>
#include <QtGlobal>

inline void shortenLinkWaits()
{
    if (!qEnvironmentVariableIsSet("TL5960S_TEST_WAIT_SCALE"))
        qputenv("TL5960S_TEST_WAIT_SCALE", "0.1");
}

// The radio's own waits while it lives, for this program and what it starts.
class RadioTime
{
public:
    RadioTime()
        : m_saved(qgetenv("TL5960S_TEST_WAIT_SCALE"))
    {
        qunsetenv("TL5960S_TEST_WAIT_SCALE");
    }
    ~RadioTime()
    {
        if (!m_saved.isEmpty())
            qputenv("TL5960S_TEST_WAIT_SCALE", m_saved);
    }
    Q_DISABLE_COPY_MOVE(RadioTime)

private:
    QByteArray m_saved;
};
