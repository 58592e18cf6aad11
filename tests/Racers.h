#pragma once
// Runs several copies of race_helper (RACE_HELPER_PATH) at once: each is
// started and says it is ready, then all are let go together, so their work
// overlaps for real. Gives the lines each printed.

#include <QProcess>
#include <QStringList>
#include <memory>
#include <vector>

// The lines of each helper in the order of argsEach; false with why when one failed.
inline bool RunAtOnce(const QList<QStringList> &argsEach, QList<QStringList> *lines, QString *why)
{
    std::vector<std::unique_ptr<QProcess>> racers;
    for (const QStringList &args : argsEach) {
        racers.push_back(std::make_unique<QProcess>());
        racers.back()->start(QStringLiteral(RACE_HELPER_PATH), args);
    }
    for (auto &p : racers) {
        while (!p->canReadLine())
            if (!p->waitForReadyRead(10000)) {
                *why = QStringLiteral("a helper did not start: ") + p->errorString();
                return false;
            }
        if (p->readLine() != "ready\n") {
            *why = QStringLiteral("a helper did not say ready");
            return false;
        }
    }
    // Written out to every helper before any is waited for: QProcess keeps
    // what is written until it is waited on, which would let them go one by one.
    for (auto &p : racers)
        p->write("go\n");
    for (auto &p : racers) {
        if (!p->waitForBytesWritten(10000)) {
            *why = QStringLiteral("a helper could not be let go");
            return false;
        }
        p->closeWriteChannel();
    }
    lines->clear();
    for (auto &p : racers) {
        if (!p->waitForFinished(120000) || p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0) {
            *why = QStringLiteral("a helper failed: ") + QString::fromLocal8Bit(p->readAllStandardError());
            return false;
        }
        lines->append(QString::fromLocal8Bit(p->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    }
    return true;
}
