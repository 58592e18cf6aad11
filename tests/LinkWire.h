#pragma once
// What a link machine asks for, collected the way a port would carry it
// out, and the radio's side of the handshake as bytes.

#include "core/link/LinkMachine.h"

#include <QSet>
#include <QStringList>

// Collects what the machine asks for: bytes sent, messages, questions and timers.
struct Wire {
    using Action = Link::Action;
    using Transfer = Link::Transfer;
    QByteArray sent;
    QStringList messages;
    QList<int> messageKinds; // each message's Prompt kind, which names its caption
    QStringList questions;
    QList<bool> questionDefaultsNo;
    int settles = 0;
    QSet<int> running;
    QList<int> pauses;
    bool closed = false;
    int finished = -1;
    bool okEnabled = true;
    int progress = 0;

    QList<int> steps;
    QList<Action> all; // every action in order

    void take(Transfer &m) { record(m.takeActions()); }
    void record(const QList<Action> &actions)
    {
        all += actions;
        for (const Action &a : actions) {
            switch (a.kind) {
            case Action::Send: sent += a.bytes; break;
            case Action::Pause: pauses << a.value; break;
            case Action::StartTimer: running.insert(a.value); break;
            case Action::StopTimer: running.remove(a.value); break;
            case Action::Message:
                messages << a.text;
                messageKinds << a.value;
                break;
            case Action::Ask:
                questions << a.text;
                questionDefaultsNo << (a.value == 1);
                break;
            case Action::Settle: ++settles; break;
            case Action::Progress: progress = a.value; break;
            case Action::EnableOk: okEnabled = a.value != 0; break;
            case Action::Close: closed = true; break;
            case Action::Finished: finished = a.value; break;
            case Action::Step: steps << a.value; break;
            default: break;
            }
        }
    }
    QByteArray takeSent()
    {
        QByteArray s;
        s.swap(sent);
        return s;
    }
};

inline QByteArray identification(const char *code)
{
    QByteArray id(16, char(0));
    id[0] = 'P';
    id.replace(1, 4, code);
    return id;
}

inline const QByteArray ack(1, char(0x06));
