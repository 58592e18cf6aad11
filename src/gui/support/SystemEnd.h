#pragma once
// The end of the program by the system (SIGTERM, SIGINT, SIGHUP, the end of
// the desktop session) while a window holds radios: each such window lets its
// radios go ("E"), records them in the programming log and frees its ports
// before the program ends, as the command-line tool does.

#include <functional>
#include <memory>

class Interruption;

// A window that may hold radios.
class EndsWithSystem
{
public:
    virtual ~EndsWithSystem() = default;
    // Stops at once, without asking: the program is ending.
    virtual void endBySystem() = 0;
};

// Tells every window that holds radios, then calls then (the program quits there).
void EndWindowsBySystem();

// Catches the signals for as long as the result lives; then receives the signal.
std::unique_ptr<Interruption> CatchSystemEnd(std::function<void(int signal)> then);
