/*
 * Copies channels out as tab-separated rows after a title line, pastes such rows back, and inserts
 * or swaps whole channel records. A paste first checks each row's frequencies, tones and switch
 * texts. It then applies the cells one by one through ApplyChannelEntry on a copy of the image,
 * and copies the channel's record back only when every cell was taken. Afterwards it compares the
 * typed texts with the texts now shown, to report what the rules stored differently. Refused rows
 * still use up their channel, so the rows after them land where their position says.
 */
#include "core/image/ChannelRows.h"
#include "core/image/ChannelCodec.h"
#include "core/image/RadioImage.h"
#include "core/text/Language.h"

#include <cmath>
#include <cstring>

// Each row is padded to GridColumn::Count cells, so every line has 11 tab-separated texts even
// when ChannelRowTexts gives fewer. PasteChannelRows then takes the line as one that starts with
// the number column.
QString CopyChannelRows(
    const RadioImage &all, const QList<int> &channels, const QStringList &titles, const ChannelTexts &t)
{
    QStringList lines { titles.join(QLatin1Char('\t')) };
    for (int n : channels) {
        QStringList row = ChannelRowTexts(all, n, t);
        while (row.size() < GridColumn::Count)
            row.append(QString());
        lines << row.join(QLatin1Char('\t'));
    }
    // The final newline adds no row on paste, because PasteChannelRows drops trailing blank lines.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

namespace
{

// A cell passes when it equals an entry text in any letter case, or is the decimal index of an
// entry; with four entries, "0" to "3" pass.
bool oneOf(const QString &text, const QStringList &entries)
{
    for (int i = 0; i < entries.size(); ++i)
        if (text.compare(entries[i], Qt::CaseInsensitive) == 0 || text == QString::number(i))
            return true;
    return false;
}

// Whether a typed frequency or tone was stored as another value: the same
// number written otherwise (446.1 and 446.10000, 88.50 and 88.5, d023n and
// D023N) is no change.
bool storedOtherwise(const QString &typed, const QString &stored, double scale)
{
    // Both numbers are rounded to units of 1/scale: with scale 1e5, 446.1 and 446.10000 both give
    // 44610000, so no change is reported. Text that is no number, like a tone code, falls back to
    // a case-insensitive compare.
    double a = 0, b = 0;
    if (ParseDecimal(typed, &a) && ParseDecimal(stored, &b))
        return std::llround(a * scale) != std::llround(b * scale);
    return typed.compare(stored, Qt::CaseInsensitive) != 0;
}

// What the entry rules made of a pasted row other than what it says: values
// moved (to a band edge, onto the raster, into the tone range) and
// frequencies kept outside the band.
QStringList rowChanges(const RadioImage &all, const LanguageTexts &texts, const QStringList &typed,
    const QStringList &stored, const QStringList &titles, const ChannelTexts &t)
{
    // typed starts at RX (index 0 is column 2) while stored holds all 11 texts with the number at
    // index 0, hence the two offsets.
    QStringList out;
    for (int c = GridColumn::Rx; c <= GridColumn::EncTone; ++c) {
        const QString in = typed.value(c - GridColumn::Rx);
        const QString kept = stored.value(c - 1);
        const bool frequency = c == GridColumn::Rx || c == GridColumn::Tx;
        // An empty cell, an empty stored value or a None tone gives nothing to compare.
        if (in.isEmpty() || kept.isEmpty() || in.compare(QLatin1String("None"), Qt::CaseInsensitive) == 0
            || in == t.none)
            continue;
        const QString title = titles.value(c - 1);
        // Frequencies are compared to five decimals (1e5) and tones to one decimal (10).
        if (storedOtherwise(in, kept, frequency ? 1e5 : 10))
            out << texts.Text("PasteStoredAs", "%1 %2 stored as %3").arg(title, in, kept);
        double f = 0;
        // The stored value is tested, since the range rule may keep a frequency outside the band.
        if (frequency && ParseDecimal(kept, &f) && (f < all.BandMinFreq || f > all.BandMaxFreq))
            out << texts.Text("PasteOutOfBand", "%1 %2 lies outside the band %3")
                       .arg(title, kept, all.BandText.trimmed());
    }
    return out;
}

} // namespace

PasteReport PasteChannelRows(RadioImage &all, const LanguageTexts &texts, const QString &text, int firstChannel,
    const QStringList &titles, const ChannelTexts &t)
{
    PasteReport report;
    QString normal = text;
    // CRLF becomes LF so text from either line-end style splits into the same lines.
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = normal.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.back().trimmed().isEmpty())
        lines.removeLast();
    int channel = firstChannel;
    int row = 0;
    for (const QString &line : lines) {
        // The row count grows before the title check, so row numbers in messages match the pasted
        // text's lines.
        ++row;
        QStringList f = line.split(QLatin1Char('\t'));
        if (!titles.isEmpty() && f.value(0).trimmed() == titles.value(0).trimmed())
            continue; // the titles line
        for (QString &s : f)
            s = s.trimmed();
        // With the number column a row has all 11 texts; without it, RX comes first.
        if (f.size() >= GridColumn::Count)
            f.removeFirst();
        const auto refuse = [&](const QString &why) {
            report.refused << texts.Text("PasteRowRefused", "Row %1 (channel %2): %3").arg(row).arg(channel).arg(why);
        };
        // Once the channels run out, each further row gets its own refusal, and the channel is not
        // advanced.
        if (channel > Image::ChannelCount) {
            report.refused << texts.Text("PasteNoChannel", "Row %1: no channel left to paste into.").arg(row);
            continue;
        }
        const QString rx = f.value(0);
        // Each list holds the grid's texts and then the English ones, so index % 2 gives 0 or 1
        // for either language.
        const QStringList switches[] = { { t.low, t.high, QStringLiteral("Low"), QStringLiteral("High") },
            { t.wide, t.narrow, QStringLiteral("Wide"), QStringLiteral("Narrow") },
            { t.yes, t.no, QStringLiteral("Yes"), QStringLiteral("No") } };
        QString why;
        // Every cell is checked before any cell is applied. ParseDecimal with nullptr only tests
        // the text.
        if (!rx.isEmpty() && !ParseDecimal(rx, nullptr))
            why = texts.Text("PasteNoFrequency", "\"%1\" is no frequency").arg(rx);
        else if (!f.value(1).isEmpty() && !ParseDecimal(f.value(1), nullptr))
            why = texts.Text("PasteNoFrequency", "\"%1\" is no frequency").arg(f.value(1));
        for (int i : { 2, 3 })
            if (why.isEmpty() && !f.value(i).isEmpty() && f.value(i) != t.none
                && f.value(i).compare(QLatin1String("None"), Qt::CaseInsensitive) != 0 && !IsWellFormedTone(f.value(i)))
                why = texts.Text("PasteNoTone", "\"%1\" is no tone").arg(f.value(i));
        // After the number column is gone, indices 4 to 9 are the six switch columns: 4 is power,
        // 5 is width, and the rest take Yes or No.
        for (int i = 4; why.isEmpty() && i < f.size() && i < GridColumn::Count - 1; ++i) {
            const QStringList &entries = switches[i == 4 ? 0 : i == 5 ? 1 : 2];
            if (!f[i].isEmpty() && !oneOf(f[i], entries))
                why = texts.Text("PasteNoEntry", "\"%1\" is not one of %2")
                          .arg(f[i], entries.mid(0, 2).join(QLatin1String(", ")));
        }
        // A refused row leaves its channel as it was but still moves on to the next channel.
        if (!why.isEmpty()) {
            refuse(why);
            ++channel;
            continue;
        }
        // Entries go to a copy; the channel changes only when the whole row is taken.
        RadioImage scratch = all;
        // The entry rules' warnings are gathered, so a paste reports once.
        QStringList warnings;
        QString warning;
        bool ok = true;
        QString reason;
        // RX goes first. When RX is empty, only that entry is applied and the rest of the row is
        // skipped.
        ok = ApplyChannelEntry(scratch, texts, channel, GridColumn::Rx, rx, &warning, &reason, t);
        warnings << warning;
        if (ok && !rx.isEmpty()) {
            for (int c = GridColumn::Tx; ok && c <= GridColumn::Count; ++c) {
                const QString v = f.value(c - GridColumn::Rx);
                // Empty TX and decode-tone cells are still passed to the entry rules. Empty switch
                // cells and an empty encode tone are skipped.
                if (v.isEmpty() && c != GridColumn::Tx && c != GridColumn::DecTone && c != GridColumn::EncTone)
                    continue; // a switch left out keeps the new channel's default
                if (c == GridColumn::EncTone && v.isEmpty())
                    continue;
                const QString entry = (c == GridColumn::DecTone || c == GridColumn::EncTone)
                        && v.compare(QLatin1String("None"), Qt::CaseInsensitive) == 0
                    ? t.none
                    : v;
                // A switch given in English pastes into a grid in another language too.
                QString s = entry;
                // A switch text is turned into its index; e.g. "Narrow" at list index 3 becomes
                // "1". A text that matches nothing, such as an index, goes on as typed.
                if (c >= GridColumn::Power) {
                    const QStringList &entries = switches[c == GridColumn::Power ? 0 : c == GridColumn::Wn ? 1 : 2];
                    for (int i = 0; i < entries.size(); ++i)
                        if (s.compare(entries[i], Qt::CaseInsensitive) == 0)
                            s = QString::number(i % 2);
                }
                ok = ApplyChannelEntry(scratch, texts, channel, c, s, &warning, &reason, t);
                warnings << warning;
            }
        }
        if (!ok) {
            refuse(reason);
        } else {
            // Only after every cell was taken is the channel's record copied back from the scratch
            // copy.
            std::memcpy(all.channelRecord(channel), scratch.channelRecord(channel), Image::ChannelRecordSize);
            ++report.pasted;
            // One line per row, however many cells changed; the entry rules'
            // own messages only when the values tell nothing.
            QStringList changes = rowChanges(all, texts, f, ChannelRowTexts(all, channel, t), titles, t);
            if (changes.isEmpty())
                changes = warnings;
            // Each ApplyChannelEntry call appends its warning, empty or not, so the empty ones go
            // here.
            changes.removeAll(QString());
            changes.removeDuplicates();
            if (!changes.isEmpty())
                report.changed << texts.Text("PasteRowChanged", "Row %1 (channel %2): %3")
                                      .arg(row)
                                      .arg(channel)
                                      .arg(changes.join(QStringLiteral("; ")));
        }
        ++channel;
    }
    return report;
}

// Copies run from the last channel down to n, so each record is read before it is overwritten; the
// last channel's record is lost. Channel n is then filled with 0xFF bytes.
void InsertChannel(RadioImage &all, int n)
{
    for (int k = Image::ChannelCount; k > n; --k)
        std::memcpy(all.channelRecord(k), all.channelRecord(k - 1), Image::ChannelRecordSize);
    std::memset(all.channelRecord(n), 0xFF, Image::ChannelRecordSize);
}

// Both channels must lie in 1..ChannelCount; e.g. n = 1 with delta = -1 gives 0 and returns false
// with nothing changed. The swap goes through a stack copy of one record.
bool MoveChannel(RadioImage &all, int n, int delta)
{
    const int other = n + delta;
    if (n < 1 || n > Image::ChannelCount || other < 1 || other > Image::ChannelCount)
        return false;
    uint8_t held[Image::ChannelRecordSize];
    std::memcpy(held, all.channelRecord(n), sizeof held);
    std::memcpy(all.channelRecord(n), all.channelRecord(other), sizeof held);
    std::memcpy(all.channelRecord(other), held, sizeof held);
    return true;
}
