#pragma once
// SIGINT, SIGTERM and SIGHUP (Ctrl+C, a kill, a closed terminal, the end of
// a desktop session) while radios are programmed: noticed in the event loop,
// so each transfer can let its radio go, record it and close its port (and
// lock file) before the program ends.

#include <QSocketNotifier>
#include <csignal>
#include <functional>
#include <iterator>
#include <memory>

class Interruption
{
public:
    explicit Interruption(std::function<void(int)> handler);
    ~Interruption();
    Interruption(const Interruption &) = delete;
    Interruption &operator=(const Interruption &) = delete;

    // Hands a signal that came to the handler; also one that came while no
    // event loop ran to notice it.
    void deliverPending();

private:
    static void onSignal(int signal);
    static constexpr int Signals[] = { SIGINT, SIGTERM, SIGHUP };
    static inline int s_pipe[2] = { -1, -1 };
    std::function<void(int)> m_handler;
    std::unique_ptr<QSocketNotifier> m_notifier;
    struct sigaction m_old[std::size(Signals)] {};
};
