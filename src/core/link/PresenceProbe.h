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
    PresenceProbe(TALL &all, const TLanguage &texts)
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

    void ok() override;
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
};

} // namespace Link
