#pragma once
// Whole channel rows as the grid copies and pastes them (tab-separated text
// with the column titles, as spreadsheets exchange them), and the insert and
// move of channels.

#include "core/image/ChannelEntry.h"

#include <QList>
#include <QString>
#include <QStringList>

class RadioImage;
class LanguageTexts;

// The rows of the given channels, after a line of column titles.
QString CopyChannelRows(const RadioImage &all, const QList<int> &channels, const QStringList &titles,
    const ChannelTexts &t = ChannelTexts());

struct PasteReport {
    int pasted = 0;
    QStringList refused; // one line per row not pasted: row, channel and why
    // One line per row pasted with a change: row, channel and each value the
    // entry rules stored otherwise (a frequency moved to the band edge) or warned of.
    QStringList changed;
};

// Pastes tab-separated rows into channels firstChannel, firstChannel + 1, ...
// through the grid's entry rules. A line of titles is skipped; a row may start
// with the channel number column or with RX. A row whose texts the rules
// refuse changes nothing of its channel.
PasteReport PasteChannelRows(RadioImage &all, const LanguageTexts &texts, const QString &text, int firstChannel,
    const QStringList &titles, const ChannelTexts &t = ChannelTexts());

// Makes room at channel n: later channels move down one, the last is dropped.
void InsertChannel(RadioImage &all, int n);
// Swaps channel n with channel n + delta (delta -1 or 1); false at the ends.
bool MoveChannel(RadioImage &all, int n, int delta);
