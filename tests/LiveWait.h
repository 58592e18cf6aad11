#pragma once
// Waits that keep the event loop running, for windows talking to the virtual
// radio. QTest's waits sleep 10 ms between rounds of events, so each reply
// of the radio waited up to 10 ms to be read and a transfer of a few hundred
// exchanges took seconds; here the loop sleeps in the poll for the port
// itself and a reply is handled as it arrives.

#include <QEventLoop>
#include <QTimer>
#include <QtTest>

// Runs the event loop until done() holds or timeoutMs have passed; done() is
// asked every few milliseconds. Gives done()'s last answer.
template <typename Done> bool waitLive(Done done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer look;
    look.setInterval(5);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    look.start();
    loop.exec();
    return done();
}

// As QTRY_VERIFY and QTRY_COMPARE, with the loop kept running meanwhile.
#define LIVE_TRY_VERIFY_WITH_TIMEOUT(expr, timeout)                                                                    \
    do {                                                                                                               \
        waitLive([&] { return bool(expr); }, timeout);                                                                 \
        QVERIFY(expr);                                                                                                 \
    } while (false)
#define LIVE_TRY_VERIFY(expr) LIVE_TRY_VERIFY_WITH_TIMEOUT(expr, 5000)
#define LIVE_TRY_VERIFY2_WITH_TIMEOUT(expr, message, timeout)                                                          \
    do {                                                                                                               \
        waitLive([&] { return bool(expr); }, timeout);                                                                 \
        QVERIFY2(expr, message);                                                                                       \
    } while (false)
#define LIVE_TRY_COMPARE_WITH_TIMEOUT(expr, expected, timeout)                                                         \
    do {                                                                                                               \
        waitLive([&] { return (expr) == (expected); }, timeout);                                                       \
        QCOMPARE(expr, expected);                                                                                      \
    } while (false)
#define LIVE_TRY_COMPARE(expr, expected) LIVE_TRY_COMPARE_WITH_TIMEOUT(expr, expected, 5000)
