#pragma once
// The entry rules of the channel grid, free of widgets, so the grid and the
// command-line tool apply exactly the same rules to a typed text.

#include <QString>
#include <cstdint>

class RadioImage;
class LanguageTexts;

// Grid columns 1..11 and the field each one writes.
namespace GridColumn
{
constexpr int Number = 1, Rx = 2, Tx = 3, DecTone = 4, EncTone = 5, Power = 6, Wn = 7, ScanAdd = 8, Compander = 9,
              Scrambler = 10, BusyLock = 11;
constexpr int Count = 11;
// The field kind of EncodeChannelField each column writes (-1 for column 1).
int fieldKind(int column);
} // namespace GridColumn

// A typed frequency as the grid accepts it: no number gives the band's upper
// edge with OutRange; then the range rule, the raster snap, five decimals.
// *warning gets the range rule's warning for the caller to show, or empty.
QString FrequencyEntryText(
    const RadioImage &all, const LanguageTexts &texts, const QString &text, QString *warning = nullptr);

// The None text of the tone columns, and the entry texts of the switch columns.
struct ChannelTexts {
    QString none = QStringLiteral("None");
    QString low = QStringLiteral("Low"), high = QStringLiteral("High");
    QString wide = QStringLiteral("Wide"), narrow = QStringLiteral("Narrow");
    QString yes = QStringLiteral("Yes"), no = QStringLiteral("No");
};

// One channel as the grid shows it: 11 display texts, empty for an empty channel
// except the number.
QStringList ChannelRowTexts(const RadioImage &all, int channel, const ChannelTexts &t = ChannelTexts());
// The same for a 16-byte channel record held anywhere.
QStringList ChannelRecordTexts(const uint8_t *record, int channel, const ChannelTexts &t = ChannelTexts());

// Applies a typed text to one cell of the grid's channel row, with the grid's
// rules: frequency checks, new-channel defaults, deleting, tone normalising.
// Switch columns take an entry text ("High", "Narrow", "Yes") or its index.
// Returns false with a reason when the grid would not accept the entry at all
// (a read-only cell, a switch of an empty channel, an unknown entry).
// *warning gets the frequency rule's warning when the entry was taken with
// one (the caller shows it), else empty.
bool ApplyChannelEntry(RadioImage &all, const LanguageTexts &texts, int channel, int column, const QString &text,
    QString *warning, QString *reason = nullptr, const ChannelTexts &t = ChannelTexts());
