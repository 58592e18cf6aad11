/*
 * Turns text typed into a channel grid cell into record fields, and records back into the grid's
 * row of texts. ApplyChannelEntry checks the channel and column and decodes the current record. An
 * RX entry on an empty channel writes a whole new channel; any other column edits one field of an
 * existing channel through EncodeChannelField. Frequency text is parsed, checked against model and
 * band, and snapped to the step; switch columns map entry text to an index that is stored in the
 * column's flag bit.
 */
#include "core/image/ChannelEntry.h"
#include "core/image/ChannelCodec.h"
#include "core/image/RadioImage.h"
#include "core/text/Language.h"

int GridColumn::fieldKind(int column)
{
    // Indexed directly by column number: the first two entries carry no field, and any column
    // outside 1..Count also gives -1.
    static const int kinds[] = { -1, -1, Field::RxFreq, Field::TxFreq, Field::RxTone, Field::TxTone, Field::Power,
        Field::Wide, Field::ScanAdd, Field::Compander, Field::Scrambler, Field::BusyLock };
    return column >= 1 && column <= Count ? kinds[column] : -1;
}

QString FrequencyEntryText(const RadioImage &all, const LanguageTexts &texts, const QString &text, QString *warning)
{
    double v = 0;
    if (ParseDecimal(text, &v)) {
        // CheckFrequency may adjust the value and sets the warning itself, so a parsed entry can
        // still be stored with a note.
        v = CheckFrequency(all, texts, v, warning);
    } else {
        // The band's upper edge lies inside the model's range, so no further warning can follow.
        v = all.BandMaxFreq;
        if (warning)
            *warning = texts.OutRange;
    }
    // Snapping after the check keeps every stored frequency on a step, even the band-edge
    // fallback.
    return FormatFrequency(SnapToStep(v));
}

namespace
{

// The entry texts of a switch column, index 0 first.
QStringList switchEntries(int column, const ChannelTexts &t)
{
    switch (column) {
    // The list position is the value stored in the flag bit: Power 0 is low and 1 is high, W/N 0
    // is wide, and the yes/no switches 0 is yes.
    case GridColumn::Power: return { t.low, t.high };
    case GridColumn::Wn: return { t.wide, t.narrow };
    default: return { t.yes, t.no };
    }
}

// Flag bit of the record each switch column shows.
int switchBit(int column)
{
    return Field::flagBit(GridColumn::fieldKind(column));
}

} // namespace

QStringList ChannelRowTexts(const RadioImage &all, int channel, const ChannelTexts &t)
{
    return ChannelRecordTexts(all.channelRecord(channel), channel, t);
}

QStringList ChannelRecordTexts(const uint8_t *record, int channel, const ChannelTexts &t)
{
    QStringList row { QString::number(channel) };
    const DecodedChannel d = DecodeChannel(record);
    // An empty record still gives a full-width row: the channel number, then one blank cell per
    // editable column.
    if (!d.valid) {
        for (int c = GridColumn::Rx; c <= GridColumn::Count; ++c)
            row.append(QString());
        return row;
    }
    row.append(FormatFrequency(d.rx));
    // A negative tx means the channel has no TX frequency, shown as a blank cell.
    row.append(d.tx < 0 ? QString() : FormatFrequency(d.tx));
    row.append(d.rxTone.isEmpty() ? t.none : d.rxTone);
    row.append(d.txTone.isEmpty() ? t.none : d.txTone);
    for (int c = GridColumn::Power; c <= GridColumn::Count; ++c)
        row.append(switchEntries(c, t).value(d.flags[size_t(switchBit(c))]));
    return row;
}

bool ApplyChannelEntry(RadioImage &all, const LanguageTexts &texts, int channel, int column, const QString &text,
    QString *warning, QString *reason, const ChannelTexts &t)
{
    if (warning)
        warning->clear();
    // A refusal leaves the record unchanged and hands the reason back, when asked for, in the
    // current language.
    auto refuse = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (channel < 1 || channel > Image::ChannelCount)
        return refuse(texts.Text("EntryChannelRange", "channel must be 1 to %1").arg(Image::ChannelCount));
    if (column < GridColumn::Rx || column > GridColumn::Count)
        return refuse(texts.Text("EntryColumn", "that column cannot be edited"));

    const DecodedChannel d = DecodeChannel(all.channelRecord(channel));
    const bool trimmedEmpty = text.trimmed().isEmpty();

    if (column == GridColumn::Rx) {
        if (trimmedEmpty) {
            // Clearing RX is accepted even on an already empty channel.
            EncodeChannelField(all, channel, Field::RxFreq, QString());
        } else {
            const QString rx = FrequencyEntryText(all, texts, text, warning);
            if (!d.valid) {
                // A new channel: TX follows RX, no tones, high power, wide, all switches "No".
                EncodeChannelField(all, channel, Field::RxFreq, rx);
                EncodeChannelField(all, channel, Field::TxFreq, rx);
                EncodeChannelField(all, channel, Field::RxTone, QString());
                EncodeChannelField(all, channel, Field::TxTone, QString());
                // "1" selects high power, and "1" on the four switches selects "No", matching the
                // switchEntries order.
                EncodeChannelField(all, channel, Field::Power, QStringLiteral("1"));
                EncodeChannelField(all, channel, Field::Wide, QStringLiteral("0"));
                for (int kind : { Field::ScanAdd, Field::Compander, Field::Scrambler, Field::BusyLock })
                    EncodeChannelField(all, channel, kind, QStringLiteral("1"));
            } else {
                EncodeChannelField(all, channel, Field::RxFreq, rx);
            }
        }
        return true;
    }

    // Every column other than RX needs a decoded channel to change.
    if (!d.valid)
        return refuse(
            texts.Text("EntryEmptyChannel", "channel %1 is empty: give it an RX frequency first").arg(channel));

    if (column == GridColumn::Tx) {
        EncodeChannelField(
            all, channel, Field::TxFreq, trimmedEmpty ? QString() : FrequencyEntryText(all, texts, text, warning));
    } else if (column == GridColumn::DecTone || column == GridColumn::EncTone) {
        if (column == GridColumn::EncTone && d.tx < 0)
            return refuse(
                texts.Text("EntryNoTx", "channel %1 has no TX frequency, so it has no encode tone").arg(channel));
        // Only an empty text or the exact "none" text clears the tone; anything else, including
        // blanks, goes to NormaliseTone.
        const QString tone = (text.isEmpty() || text == t.none) ? QString() : NormaliseTone(text);
        EncodeChannelField(all, channel, GridColumn::fieldKind(column), tone);
    } else {
        const QStringList entries = switchEntries(column, t);
        int index = -1;
        for (int i = 0; i < entries.size(); ++i)
            if (text.compare(entries[i], Qt::CaseInsensitive) == 0 || text == QString::number(i))
                index = i;
        if (index < 0)
            return refuse(
                texts.Text("EntryNotOneOf", "'%1' is not one of: %2").arg(text, entries.join(QStringLiteral(", "))));
        EncodeChannelField(all, channel, GridColumn::fieldKind(column), QString::number(index));
    }
    return true;
}
