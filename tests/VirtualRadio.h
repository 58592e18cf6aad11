#pragma once
// The virtual radio (tl5960s-sim) on a pseudo-terminal, for the tests that
// drive the windows against it; SIM_PATH names the program.

#include <QProcess>
#include <QStringList>

// Its device path is the first line it prints.
struct Sim {
    QProcess process;
    QString path;
    // sessions: how many it serves before it ends (a write with backup and
    // check takes three); 0 serves until it is stopped (a line's radios).
    explicit Sim(const QStringList &args, int sessions = 1)
    {
        process.start(QStringLiteral(SIM_PATH),
            sessions > 0 ? args + QStringList { QStringLiteral("--sessions"), QString::number(sessions) } : args);
        process.waitForStarted(5000);
        while (!process.canReadLine() && process.waitForReadyRead(5000)) { }
        path = QString::fromLocal8Bit(process.readLine()).trimmed();
    }
    ~Sim()
    {
        process.kill();
        process.waitForFinished(2000);
    }
};
