#pragma once
// Carries a transfer's actions out on a serial port: sends, pauses, output
// waits and guard timers as Qt timers (the window keeps repainting), messages
// through the prompter. Events that arrive during a pause wait for its end,
// as the radio expects of a program that sleeps between frames.

#include "core/link/LinkMachine.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSerialPort>
#include <QTimer>
#include <memory>
#include <variant>

class Prompter;

namespace Link
{

class Session : public QObject
{
    Q_OBJECT

public:
    Session(Transfer &machine, Prompter &prompter, const LanguageTexts &texts, QObject *parent = nullptr);
    ~Session() override;

    // Opens the device with the radio's line settings; on failure the machine
    // reports it (LPortError and why) and false is returned.
    bool open(const QString &device);
    void close();
    bool isOpen() const { return m_port.isOpen(); }

    // Ok, Cancel and the answers from the window or the tool. Cancel stops
    // everything and closes the port, after the end byte a radio in
    // programming mode still needs has left it.
    void ok();
    void cancel();
    // Carries out what the transfer has to do after it was told something
    // outside the line's events (a job resumed after it held).
    void pump();
    // Forgets what the last transfer left behind (its timers, pauses and
    // events not yet handled), so the next Ok on the open port starts clean.
    void reset();
    // Asks a Yes/No question (No the default) while the transfer holds still:
    // nothing is handled and no guard runs out meanwhile. True for Yes.
    bool ask(const QString &text);

    // True when the driver has no byte left to put on the line (where the
    // system tells; elsewhere true once the port has taken the bytes).
    bool outputSent();

signals:
    void progressChanged(int value);
    void okEnabled(bool enabled);
    void closeRequested();
    void finished(bool success);
    void stepChanged(int step);

private:
    using Event = std::variant<QByteArray, int /*timer*/, bool /*line error*/>;

    // Opens m_device with the radio's line settings; false with m_openError set.
    bool openPort();
    void runActions();
    void deliver(const Event &e);
    void onReadyRead();
    void onError(QSerialPort::SerialPortError error);
    void checkLineErrors();
    void pollDrain();
    // The output wait at once, without the event loop: for the last bytes before closing.
    void drainNow(int limitMs);
    void finishDrain();
    void finishSettle();
    bool busy() const { return m_busy || m_running || m_holds > 0; }

    Transfer &m_machine;
    Prompter &m_prompter;
    const LanguageTexts &m_texts;
    QSerialPort m_port;
    QString m_device;
    int m_openError = QSerialPort::NoError; // why the last open failed
    QString m_openErrorText;
    QTimer m_timers[TimerCount];
    QTimer m_pause;
    QTimer m_drainPoll;
    QElapsedTimer m_drainClock;
    int m_drainLimit = 0;
    QTimer m_settle;
    QElapsedTimer m_settleClock;
    bool m_settling = false;
    QTimer m_lineErrorPoll;
    QList<Action> m_queue;
    QList<Event> m_deferred;
    bool m_busy = false; // inside a pause, a drain, a settle or a message
    bool m_running = false;
    int m_holds = 0; // questions asked from outside the transfer
    std::array<int, 4> m_errorCounts {};
    bool m_countsKnown = false;
};

} // namespace Link
