#include "core/link/LinkSession.h"
#include "core/link/Ports.h"
#include "core/link/WaitScale.h"
#include "core/text/Language.h"
#include "core/text/PromptCaption.h"

#include <QThread>

#ifdef Q_OS_LINUX
#include <linux/serial.h>
#include <sys/ioctl.h>
#elif defined(Q_OS_WIN)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace Link
{

Session::Session(Transfer &machine, Prompter &prompter, const LanguageTexts &texts, QObject *parent)
    : QObject(parent)
    , m_machine(machine)
    , m_prompter(prompter)
    , m_texts(texts)
{
    for (int t = 0; t < TimerCount; ++t) {
        m_timers[t].setSingleShot(true);
        // The guards against a silent radio keep their full time; the delays may be shortened.
        const bool guard = t == HeadTime || t == TryTime;
        m_timers[t].setInterval(guard ? TimerInterval[t] : scaledWait(TimerInterval[t]));
        connect(&m_timers[t], &QTimer::timeout, this, [this, t] { deliver(Event { t }); });
    }
    m_pause.setSingleShot(true);
    connect(&m_pause, &QTimer::timeout, this, [this] {
        m_busy = false;
        runActions();
    });
    // The output wait ends when the bytes have left the port, or at its cap.
    // Polled, so the window keeps repainting meanwhile.
    m_drainPoll.setInterval(5);
    connect(&m_drainPoll, &QTimer::timeout, this, &Session::pollDrain);
    connect(&m_port, &QSerialPort::bytesWritten, this, [this] {
        if (m_drainPoll.isActive())
            pollDrain();
    });
    m_settle.setSingleShot(true);
    connect(&m_settle, &QTimer::timeout, this, &Session::finishSettle);
    m_lineErrorPoll.setInterval(100);
    connect(&m_lineErrorPoll, &QTimer::timeout, this, &Session::checkLineErrors);
    connect(&m_port, &QSerialPort::readyRead, this, &Session::onReadyRead);
    connect(&m_port, &QSerialPort::errorOccurred, this, &Session::onError);
}

Session::~Session()
{
    close();
}

bool Session::open(const QString &device)
{
    close();
    m_device = device;
    if (openPort())
        return true;
    m_machine.portOpenFailed(PortOpenFailureDetail(m_texts, m_device, m_openError, m_openErrorText));
    m_queue += m_machine.takeActions();
    runActions();
    return false;
}

bool Session::openPort()
{
    // /dev/null or a file is open in many programs; that makes it no port.
    if (IsNoSerialPort(m_device)) {
        m_openError = QSerialPort::UnsupportedOperationError;
        m_openErrorText.clear();
        return false;
    }
    // Qt's lock handling takes some live programs' lock files for stale, and
    // root shares a device another program has open: look before opening.
    if (FindPortHolder(m_device).found()) {
        m_openError = QSerialPort::PermissionError;
        m_openErrorText.clear();
        return false;
    }
    // A lock left by a killed program would still keep Qt from the port.
    RemoveStalePortLocks(m_device);
    m_port.setPortName(m_device);
    const bool opened = m_port.open(QIODevice::ReadWrite) && LockPortExclusively(m_port.handle())
        && m_port.setBaudRate(Protocol::BaudRate) && m_port.setDataBits(QSerialPort::Data8)
        && m_port.setParity(QSerialPort::NoParity) && m_port.setStopBits(QSerialPort::TwoStop)
        && m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!opened) {
        // Open but locked by another program: held, whatever Qt says.
        m_openError
            = m_port.isOpen() && m_port.error() == QSerialPort::NoError ? QSerialPort::PermissionError : m_port.error();
        m_openErrorText = m_port.errorString();
        m_port.close();
        return false;
    }
    // A pseudo-terminal has no modem lines: refusing them is no error.
    m_port.setDataTerminalReady(true);
    m_port.setRequestToSend(true);
    m_port.clearError();
    m_countsKnown = false;
    checkLineErrors();
    m_lineErrorPoll.start();
    return true;
}

void Session::close()
{
    m_lineErrorPoll.stop();
    if (m_port.isOpen())
        m_port.close();
}

void Session::ok()
{
    // A port that went away between transfers (cable pulled after a write)
    // is tried once more, so plugging the cable back in is enough.
    if (!m_port.isOpen() && !m_device.isEmpty())
        openPort();
    m_machine.ok();
    m_queue += m_machine.takeActions();
    runActions();
}

void Session::pump()
{
    m_queue += m_machine.takeActions();
    runActions();
}

void Session::cancel()
{
    m_machine.cancel();
    // Only the end byte for the radio still goes out, and the port closes
    // only once it has left (the window or the tool is about to end).
    for (const Action &a : m_machine.takeActions()) {
        if (a.kind == Action::Send && m_port.isOpen())
            m_port.write(a.bytes);
        else if (a.kind == Action::Drain)
            drainNow(a.value);
    }
    reset();
    close();
}

void Session::reset()
{
    m_queue.clear();
    m_deferred.clear();
    m_pause.stop();
    m_drainPoll.stop();
    m_settle.stop();
    m_settling = false;
    for (QTimer &t : m_timers)
        t.stop();
    m_busy = false;
}

bool Session::ask(const QString &text)
{
    ++m_holds;
    const bool yes = ShowMessage(m_prompter, m_texts, text, Prompt::YesNoDefaultNo) == Prompt::Yes;
    --m_holds;
    // Whatever came in meanwhile is handled now, unless the answer ends it all.
    if (!yes)
        runActions();
    return yes;
}

void Session::deliver(const Event &e)
{
    if (busy()) {
        m_deferred.append(e);
        return;
    }
    if (const auto *bytes = std::get_if<QByteArray>(&e))
        m_machine.received(*bytes);
    else if (const auto *timer = std::get_if<int>(&e))
        m_machine.timerExpired(*timer);
    else if (std::get<bool>(e))
        m_machine.lineError();
    else
        m_machine.lineLost();
    m_queue += m_machine.takeActions();
    runActions();
}

void Session::runActions()
{
    if (busy())
        return;
    m_running = true;
    while (!m_queue.isEmpty() && !m_busy) {
        const Action a = m_queue.takeFirst();
        switch (a.kind) {
        case Action::Send:
            if (!m_port.isOpen() || m_port.write(a.bytes) != a.bytes.size()) {
                // The port went away between transfers (or cannot take bytes):
                // this attempt fails with the port message; nothing more is sent.
                const bool open = m_port.isOpen();
                const int error = open ? int(m_port.error()) : m_openError;
                const QString text = open ? m_port.errorString() : m_openErrorText;
                close();
                m_queue.clear();
                for (QTimer &t : m_timers)
                    t.stop();
                m_machine.portFailed(PortOpenFailureDetail(m_texts, m_device, error, text));
                m_queue += m_machine.takeActions();
            }
            break;
        case Action::Pause:
            m_busy = true;
            m_pause.start(scaledWait(a.value));
            break;
        case Action::Drain:
            if (!outputSent()) {
                m_busy = true;
                m_drainLimit = a.value;
                m_drainClock.start();
                m_drainPoll.start();
            }
            break;
        case Action::Settle:
            m_busy = true;
            m_settling = true;
            m_settleClock.start();
            m_settle.start(a.value);
            break;
        case Action::Flush:
            if (m_port.isOpen()) {
                m_port.clear();
                m_port.readAll();
            }
            m_deferred.removeIf([](const Event &e) { return std::holds_alternative<QByteArray>(e); });
            break;
        case Action::StartTimer: m_timers[a.value].start(); break;
        case Action::StopTimer:
            m_timers[a.value].stop();
            // A stopped timer's expiry that waits behind a pause is void as well.
            m_deferred.removeIf([t = a.value](const Event &e) {
                const int *timer = std::get_if<int>(&e);
                return timer && *timer == t;
            });
            break;
        case Action::Message:
            m_busy = true; // the box is modal: nothing is handled meanwhile
            ShowMessage(m_prompter, m_texts, a.text, a.value);
            m_busy = false;
            break;
        case Action::Ask: {
            m_busy = true;
            const int kind = a.value == 1 ? Prompt::YesNoDefaultNo : Prompt::YesNo;
            const bool yes = ShowMessage(m_prompter, m_texts, a.text, kind) == Prompt::Yes;
            m_busy = false;
            m_machine.answer(yes);
            m_queue += m_machine.takeActions();
            break;
        }
        case Action::Progress: emit progressChanged(a.value); break;
        case Action::EnableOk: emit okEnabled(a.value != 0); break;
        case Action::Close: emit closeRequested(); break;
        case Action::Finished: emit finished(a.value != 0); break;
        case Action::Step: emit stepChanged(a.value); break;
        }
    }
    m_running = false;
    if (!busy() && m_queue.isEmpty() && !m_deferred.isEmpty())
        deliver(m_deferred.takeFirst());
}

bool Session::outputSent()
{
    if (!m_port.isOpen())
        return true;
    if (m_port.bytesToWrite() > 0)
        return false; // still in the port's own buffer
#ifdef Q_OS_LINUX
    // Handed to the driver is not yet on the line: at 2400 baud a frame
    // takes tens of milliseconds to leave the driver's queue.
    int queued = 0;
    if (::ioctl(int(m_port.handle()), TIOCOUTQ, &queued) == 0)
        return queued == 0;
#elif defined(Q_OS_WIN)
    COMSTAT status {};
    DWORD errors = 0;
    if (::ClearCommError(HANDLE(m_port.handle()), &errors, &status))
        return status.cbOutQue == 0;
#endif
    return true;
}

void Session::drainNow(int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (m_port.isOpen() && !outputSent() && clock.elapsed() <= limitMs) {
        if (m_port.bytesToWrite() > 0)
            m_port.waitForBytesWritten(5); // Qt's buffer to the driver
        else
            QThread::msleep(2); // the driver's queue to the line
    }
}

void Session::pollDrain()
{
    if (outputSent() || m_drainClock.elapsed() > m_drainLimit)
        finishDrain();
}

void Session::finishDrain()
{
    m_drainPoll.stop();
    m_busy = false;
    runActions();
}

void Session::finishSettle()
{
    // Quiet for the whole gap (or waited long enough): the line is clean again.
    m_settling = false;
    if (m_port.isOpen()) {
        m_port.clear(QSerialPort::Input);
        m_port.readAll();
    }
    m_deferred.removeIf([](const Event &e) { return std::holds_alternative<QByteArray>(e); });
    m_busy = false;
    runActions();
}

void Session::onReadyRead()
{
    if (m_settling) {
        // Bytes still coming belong to what is being dropped; the line is not quiet yet.
        m_port.readAll();
        if (m_settleClock.elapsed() < 20 * m_settle.interval())
            m_settle.start();
        return;
    }
    const QByteArray bytes = m_port.readAll();
    if (!bytes.isEmpty())
        deliver(Event { bytes });
    checkLineErrors();
}

void Session::onError(QSerialPort::SerialPortError error)
{
    // A read of no bytes from a readable device (ReadError) means it hung up,
    // as a pulled cable does: Qt would read nothing again and again.
    if ((error != QSerialPort::ResourceError && error != QSerialPort::ReadError) || !m_port.isOpen())
        return;
    // The device went away: close at once so no flood of errors follows.
    close();
    m_deferred.clear();
    deliver(Event { false });
}

// Qt reports no framing or parity errors; the driver's counters (Linux) or
// the port's error flags (Windows) do.
void Session::checkLineErrors()
{
#ifdef Q_OS_LINUX
    if (!m_port.isOpen())
        return;
    serial_icounter_struct c {};
    if (::ioctl(int(m_port.handle()), TIOCGICOUNT, &c) != 0)
        return; // pseudo-terminals keep no counters
    const std::array<int, 4> now { c.frame, c.parity, c.overrun, c.brk };
    const bool more = m_countsKnown && now != m_errorCounts;
    m_errorCounts = now;
    m_countsKnown = true;
    if (more)
        deliver(Event { true });
#elif defined(Q_OS_WIN)
    if (!m_port.isOpen())
        return;
    DWORD errors = 0;
    if (::ClearCommError(HANDLE(m_port.handle()), &errors, nullptr)
        && (errors & (CE_FRAME | CE_RXPARITY | CE_OVERRUN | CE_RXOVER | CE_BREAK)))
        deliver(Event { true });
#endif
}

} // namespace Link
