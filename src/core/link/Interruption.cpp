/*
 * Turns SIGINT, SIGTERM and SIGHUP into calls on the event loop's thread. The signal handler only
 * writes the signal number into a non-blocking pipe, and a socket notifier on the pipe's read end
 * calls deliverPending. The destructor restores the earlier handlers before closing the pipe.
 */
#include "core/link/Interruption.h"

#include <fcntl.h>
#include <unistd.h>

Interruption::Interruption(std::function<void(int)> handler)
    : m_handler(std::move(handler))
{
    if (::pipe2(s_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        // On failure no handler is installed, and the destructor returns at once.
        s_pipe[0] = s_pipe[1] = -1;
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(s_pipe[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { deliverPending(); });
    struct sigaction sa {
    };
    sa.sa_handler = &Interruption::onSignal;
    sigemptyset(&sa.sa_mask);
    for (size_t i = 0; i < std::size(Signals); ++i)
        ::sigaction(Signals[i], &sa, &m_old[i]);
}

Interruption::~Interruption()
{
    if (s_pipe[0] < 0)
        return;
    for (size_t i = 0; i < std::size(Signals); ++i)
        ::sigaction(Signals[i], &m_old[i], nullptr);
    m_notifier.reset();
    ::close(s_pipe[0]);
    ::close(s_pipe[1]);
    s_pipe[0] = s_pipe[1] = -1;
}

void Interruption::deliverPending()
{
    char c = 0;
    int signal = 0;
    // Drains every byte waiting in the pipe; only the last signal read reaches the handler.
    while (s_pipe[0] >= 0 && ::read(s_pipe[0], &c, 1) == 1)
        signal = c;
    if (signal)
        m_handler(signal);
}

void Interruption::onSignal(int signal)
{
    const char c = char(signal);
    [[maybe_unused]] const ssize_t n = ::write(s_pipe[1], &c, 1);
}
