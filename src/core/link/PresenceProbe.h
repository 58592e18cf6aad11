#pragma once
// Is a radio on the cable, and which model is it? The handshake and the
// identification every transfer begins with, then the end byte at once:
// nothing is read or written. A production line asks this about once a
// second, to see a radio arrive and to see it taken off again.

#include "core/link/LinkMachine.h"

namespace Link
{

class PresenceProbe : public Machine
{
public:
    PresenceProbe(RadioImage &all, const LanguageTexts &texts)
        : Machine(all, texts)
    {
    }

    enum Result {
        Unknown, // not asked yet, or asked and not answered in full
        Absent, // nothing answered "PROGRAM"
        Present, // a radio answered and named its model (see identifiedModel)
        Unidentified, // a radio answered but named no model of the catalogue
    };
    Result result() const { return m_result; }

    // Radio addresses of what tells one radio from the next on a line: the
    // serial number and the write time a write stamps (blocks 43 to 45).
    static constexpr int PrintFirst = 336;
    static constexpr int PrintEnd = 360;
    // Also reads those blocks of a radio that answers, before the end byte:
    // a line tells the next radio from the one it has just written by them.
    void setReadPrint(bool on) { m_readPrint = on; }
    // What the radio holds at PrintFirst..PrintEnd, once Present with the
    // print read; else empty.
    QByteArray print() const { return m_result == Present && m_readPrint ? m_print : QByteArray(); }

    void ok() override;
    // Quiet: whoever runs the probe reports a port that cannot be opened, once.
    void portOpenFailed(const QString &detail) override;
    // The port message of the last open that failed.
    QString openFailure() const { return m_openFailure; }
    void lineError() override;
    void lineLost() override;
    void portFailed(const QString &detail) override;
    void cancel() override;

protected:
    void handleReply() override;
    void onTimer(int timer) override;
    int outputWait() const override { return OutputWaitRead; }

private:
    void end(Result result);

    Result m_result = Unknown;
    bool m_active = false; // between Ok and the probe's Finished
    bool m_readPrint = false;
    bool m_awaitingAck = false;
    QByteArray m_print;
    QString m_openFailure;
};

} // namespace Link
