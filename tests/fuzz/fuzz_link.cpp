// The read and write transfers: any sequence of received bytes, expiries of
// running timers, line errors, lost lines, port failures, answers, Ok (when
// enabled) and Cancel. No crash, the receive buffer stays within its size,
// and once only timers are left to expire every run has finished or waits
// for the user (no timer running, nothing in progress).

#include "FuzzCommon.h"

#include "FuzzModule.h"
#include "core/image/Defaults.h"
#include "core/link/LinkMachine.h"

#include <set>

namespace
{

struct Run {
    Link::Machine &machine;
    FuzzInput &in;
    std::set<int> running; // timers started and neither stopped nor expired
    bool okEnabled = true;
    bool closed = false;

    void carryOut()
    {
        for (const Link::Action &a : machine.takeActions()) {
            switch (a.kind) {
            case Link::Action::StartTimer:
                FUZZ_CHECK(a.value >= 0 && a.value < Link::TimerCount);
                running.insert(a.value);
                break;
            case Link::Action::StopTimer: running.erase(a.value); break;
            case Link::Action::EnableOk: okEnabled = a.value != 0; break;
            case Link::Action::Close: closed = true; break;
            case Link::Action::Progress:
                // One step a block: past the bar's maximum of 44 in the last two, which the bar shows full.
                FUZZ_CHECK(a.value >= 0 && a.value <= Link::RadioBytes / Link::BlockSize);
                break;
            case Link::Action::Send: FUZZ_CHECK(a.bytes.size() >= 1 && a.bytes.size() <= 12); break;
            case Link::Action::Ask:
                // The question is modal: its answer comes before anything else.
                machine.answer(in.byte() & 1);
                carryOut();
                break;
            default: break;
            }
        }
        FUZZ_CHECK(machine.held() >= 0 && machine.held() <= Link::HeldMaximum);
    }

    void expire(int timer)
    {
        running.erase(timer);
        machine.timerExpired(timer);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ImageModule &dm = FuzzModule();
    static const RadioImageBytes pristine = dm.Image.Bytes;
    RadioImage all = dm.Image;
    all.Bytes = pristine;

    FuzzInput in(data, size);
    const bool writing = in.byte() & 1;
    Link::ReadMachine reader(all, dm.Texts);
    Link::WriteMachine writer(all, dm.Texts, [] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); });
    Link::Machine &machine = writing ? static_cast<Link::Machine &>(writer) : reader;
    Run run { machine, in, {}, true, false };

    for (int step = 0; step < 4096 && !in.atEnd() && !run.closed; ++step) {
        switch (in.byte() % 8) {
        case 0:
            if (run.okEnabled)
                machine.ok();
            break;
        case 1: machine.received(in.take(in.byte())); break;
        case 2:
            if (!run.running.empty())
                run.expire(*std::next(run.running.begin(), in.byte() % run.running.size()));
            break;
        case 3: machine.lineError(); break;
        case 4: machine.lineLost(); break;
        case 5: machine.portFailed(QStringLiteral("gone")); break;
        case 6:
            // Cancel closes the dialog: nothing more reaches the machine.
            machine.cancel();
            run.carryOut();
            FUZZ_CHECK(run.running.empty() && machine.state() == Link::Machine::State::Idle);
            return 0;
        default: machine.received(QByteArray(1, char(Link::Ack))); break;
        }
        run.carryOut();
    }

    // Nothing but time passes now: the run must settle.
    for (int step = 0; !run.closed && !run.running.empty(); ++step) {
        FUZZ_CHECK(step < 64);
        run.expire(*run.running.begin());
        run.carryOut();
    }
    FUZZ_CHECK(run.closed || machine.state() == Link::Machine::State::Idle);
    return 0;
}
