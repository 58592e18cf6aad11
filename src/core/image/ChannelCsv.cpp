#include "core/image/ChannelCsv.h"
#include "core/image/ChannelCodec.h"
#include "core/image/ChannelEntry.h"
#include "core/image/CsvText.h"
#include "core/text/Language.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace
{

enum Column {
    Location,
    Name,
    Frequency,
    Duplex,
    Offset,
    Tone,
    RToneFreq,
    CToneFreq,
    DtcsCode,
    DtcsPolarity,
    RxDtcsCode,
    CrossMode,
    Mode,
    TStep,
    Skip,
    Power,
    Comment,
    UrCall,
    Rpt1Call,
    Rpt2Call,
    DvCode,
    ColumnCount
};

// Switch words that have no column of their own travel in Comment.
const QString BusyLockWord = QStringLiteral("busylock");
const QString CompanderWord = QStringLiteral("compander");
const QString ScramblerWord = QStringLiteral("scrambler");

// The words of a comment in lower case: the runs of the letters a to z.
class Words
{
public:
    explicit Words(QStringView text)
        : m_text(text)
    {
    }
    bool next(QStringView *word)
    {
        auto letter = [this] { return m_text[m_pos] >= u'a' && m_text[m_pos] <= u'z'; };
        while (m_pos < m_text.size() && !letter())
            ++m_pos;
        const qsizetype from = m_pos;
        while (m_pos < m_text.size() && letter())
            ++m_pos;
        *word = m_text.sliced(from, m_pos - from);
        return m_pos > from;
    }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

// Whether a switch word stands in a comment (in lower case), as one word or
// split into its parts ("busy lock", "Busy-Lock"), and not negated: "no
// scrambler", "without compander", "busylock off" all mean off.
bool switchOn(QStringView comment, const QString &word)
{
    static const QStringList before { QStringLiteral("no"), QStringLiteral("not"), QStringLiteral("non"),
        QStringLiteral("without") };
    static const QStringList after { QStringLiteral("off"), QStringLiteral("no") };
    bool on = false;
    QStringView previous, current;
    for (Words words(comment); words.next(&current); previous = current) {
        Words rest = words; // after the phrase
        if (current != word) {
            if (!word.startsWith(current))
                continue;
            QString joined = current.toString();
            QStringView part;
            for (Words ahead = rest; joined.size() < word.size() && word.startsWith(joined) && ahead.next(&part);
                 rest = ahead)
                joined += part;
            if (joined != word)
                continue;
        }
        QStringView following;
        if ((!previous.isEmpty() && before.contains(previous)) || (rest.next(&following) && after.contains(following)))
            return false;
        on = true;
    }
    return on;
}

// Values the tools write for tone columns a row does not use.
const QString DefaultCtcss = QStringLiteral("88.5");
const QString DefaultDcs = QStringLiteral("023");
const QString DefaultPolarity = QStringLiteral("NN");
const QString DefaultCrossMode = QStringLiteral("Tone->Tone");

// Frequencies travel as whole hertz so that sums and comparisons are exact.
QString mhzText(qint64 hz)
{
    const QString sign = hz < 0 ? QStringLiteral("-") : QString();
    hz = std::llabs(hz);
    return sign + QStringLiteral("%1.%2").arg(hz / 1000000).arg(hz % 1000000, 6, 10, QLatin1Char('0'));
}

bool parseMhz(const QString &text, qint64 *hz)
{
    double v = 0;
    if (!ParseDecimal(text, &v) || !std::isfinite(v) || std::abs(v) >= 1e6)
        return false;
    *hz = std::llround(v * 1e6);
    return true;
}

qint64 hzOf(double mhz)
{
    return std::llround(mhz * 100000) * 10;
}

// One side (encode or decode) of a channel's tones.
struct ToneSide {
    enum Kind { None, Ctcss, Dcs };
    Kind kind = None;
    QString value; // "88.5", or the three octal digits of a DCS code
    QChar polarity = QLatin1Char('N'); // N normal, R inverted, as the tools write it

    static ToneSide fromText(const QString &tone)
    {
        ToneSide s;
        if (tone.isEmpty())
            return s;
        if (tone.startsWith(QLatin1Char('D'))) {
            s.kind = Dcs;
            s.value = tone.mid(1, 3);
            s.polarity = tone.mid(4, 1).compare(QLatin1String("I"), Qt::CaseInsensitive) == 0 ? QLatin1Char('R')
                                                                                              : QLatin1Char('N');
        } else {
            s.kind = Ctcss;
            s.value = tone;
        }
        return s;
    }
    // The text the grid's tone cells take.
    QString text() const
    {
        switch (kind) {
        case Ctcss: return value;
        case Dcs:
            return QLatin1Char('D') + value + (polarity == QLatin1Char('R') ? QLatin1Char('I') : QLatin1Char('N'));
        case None: break;
        }
        return QString();
    }
    QString crossPart() const
    {
        return kind == Ctcss ? QStringLiteral("Tone") : kind == Dcs ? QStringLiteral("DTCS") : QString();
    }
};

QString tStep(qint64 hz)
{
    // The raster SnapToStep keeps: 5 kHz on whole kilohertz, 6.25 kHz otherwise.
    return (hz / 10) % 100 == 0 ? QStringLiteral("5.00") : QStringLiteral("6.25");
}

QStringList exportRow(int channel, const DecodedChannel &d)
{
    QStringList f;
    for (int i = 0; i < ColumnCount; ++i)
        f.append(QString());
    const qint64 rx = hzOf(d.rx);
    f[Location] = QString::number(channel);
    f[Frequency] = mhzText(rx);
    f[Offset] = mhzText(0);
    if (d.tx < 0) {
        f[Duplex] = QStringLiteral("off");
    } else {
        const qint64 tx = hzOf(d.tx);
        if (tx != rx)
            f[Duplex] = tx > rx ? QStringLiteral("+") : QStringLiteral("-");
        f[Offset] = mhzText(std::llabs(tx - rx));
    }

    // A channel that cannot transmit has no encode tone to speak of.
    const ToneSide enc = d.tx < 0 ? ToneSide() : ToneSide::fromText(d.txTone);
    const ToneSide dec = ToneSide::fromText(d.rxTone);
    f[RToneFreq] = f[CToneFreq] = DefaultCtcss;
    f[DtcsCode] = f[RxDtcsCode] = DefaultDcs;
    f[DtcsPolarity] = DefaultPolarity;
    f[CrossMode] = DefaultCrossMode;
    if (enc.kind == ToneSide::None && dec.kind == ToneSide::None) {
        // no tones
    } else if (enc.kind == ToneSide::Ctcss && dec.kind == ToneSide::None) {
        f[Tone] = QStringLiteral("Tone");
        f[RToneFreq] = enc.value;
    } else if (enc.kind == ToneSide::Ctcss && dec.kind == ToneSide::Ctcss && enc.value == dec.value) {
        f[Tone] = QStringLiteral("TSQL");
        f[RToneFreq] = f[CToneFreq] = enc.value;
    } else if (enc.kind == ToneSide::Dcs && dec.kind == ToneSide::Dcs && enc.value == dec.value) {
        f[Tone] = QStringLiteral("DTCS");
        f[DtcsCode] = f[RxDtcsCode] = enc.value;
        f[DtcsPolarity] = QString(enc.polarity) + dec.polarity;
    } else {
        f[Tone] = QStringLiteral("Cross");
        f[CrossMode] = enc.crossPart() + QStringLiteral("->") + dec.crossPart();
        if (enc.kind == ToneSide::Ctcss)
            f[RToneFreq] = enc.value;
        if (enc.kind == ToneSide::Dcs)
            f[DtcsCode] = enc.value;
        if (dec.kind == ToneSide::Ctcss)
            f[CToneFreq] = dec.value;
        if (dec.kind == ToneSide::Dcs)
            f[RxDtcsCode] = dec.value;
        f[DtcsPolarity] = QString(enc.kind == ToneSide::Dcs ? enc.polarity : QLatin1Char('N'))
            + (dec.kind == ToneSide::Dcs ? dec.polarity : QLatin1Char('N'));
    }

    f[Mode] = d.flags[2] ? QStringLiteral("NFM") : QStringLiteral("FM");
    f[TStep] = tStep(rx);
    f[Skip] = d.flags[4] ? QStringLiteral("S") : QString();
    f[Power] = d.flags[3] ? QStringLiteral("High") : QStringLiteral("Low");
    QStringList words;
    if (!d.flags[0])
        words << BusyLockWord;
    if (!d.flags[5])
        words << CompanderWord;
    if (!d.flags[6])
        words << ScramblerWord;
    f[Comment] = words.join(QLatin1Char(' '));
    return f;
}

// A field as the report shows it: control characters (U+0000 to U+001F,
// U+007F to U+009F) escaped, so that none cuts or garbles the line, and no
// more than its first ShownLength characters.
constexpr qsizetype ShownLength = 40;
QString shown(const QString &field)
{
    QString out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char16_t c = field[i].unicode();
        // Cut before the limit, but never between the halves of a surrogate pair.
        if (i >= ShownLength && !(i == ShownLength && field[i].isLowSurrogate())) {
            out += QChar(0x2026);
            break;
        }
        if (c >= 0x20 && !(c >= 0x7F && c <= 0x9F)) {
            out += field[i];
            continue;
        }
        static const char hex[] = "0123456789ABCDEF";
        switch (c) {
        case 0: out += QLatin1String("\\0"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        default:
            out += QLatin1String(c < 0x80 ? "\\x" : "\\u00");
            out += QLatin1Char(hex[c >> 4]);
            out += QLatin1Char(hex[c & 15]);
        }
    }
    return out;
}

// Bytes of a field the way QString::trimmed() treats them, for the bytes below 0x80.
bool isAsciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

QByteArrayView asciiTrimmed(QByteArrayView f)
{
    qsizetype from = 0, to = f.size();
    while (from < to && isAsciiSpace(f[from]))
        ++from;
    while (to > from && isAsciiSpace(f[to - 1]))
        --to;
    return f.sliced(from, to - from);
}

// A field's text without the white space around it.
QString trimmedText(QByteArrayView field)
{
    return CsvReader::decode(asciiTrimmed(field)).trimmed();
}

bool isBlank(QByteArrayView field)
{
    for (const char c : field) {
        if (uchar(c) >= 0x80) // white space beyond ASCII, such as a no-break space
            return trimmedText(field).isEmpty();
        if (!isAsciiSpace(c))
            return false;
    }
    return true;
}

// The column a header field names, or -1: its name in any case, with blanks around it.
int columnNamed(QByteArrayView field)
{
    const QByteArrayView name = asciiTrimmed(field);
    bool ascii = true;
    for (const char c : name)
        ascii = ascii && uchar(c) < 0x80;
    const QString text = ascii ? QString() : trimmedText(field);
    for (int c = 0; c < ColumnCount; ++c) {
        const QString &column = ChannelCsvColumns()[c];
        if (ascii ? name.size() == column.size() && QLatin1StringView(name).compare(column, Qt::CaseInsensitive) == 0
                  : text.compare(column, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

// The first line: which field holds each column.
struct Header {
    std::array<qsizetype, ColumnCount> columns; // field index of each column, -1 when missing
    qsizetype fields = 0;
    bool tabs = false, semicolons = false; // the other separators of spreadsheets
    Header() { columns.fill(-1); }
};

Header readHeader(CsvReader &reader)
{
    Header h;
    QByteArrayView field;
    while (reader.nextField(&field)) {
        // The first of two equal names counts.
        const int c = columnNamed(field);
        if (c >= 0 && h.columns[size_t(c)] < 0)
            h.columns[size_t(c)] = h.fields;
        h.tabs = h.tabs || field.contains('\t');
        h.semicolons = h.semicolons || field.contains(';');
        ++h.fields;
    }
    return h;
}

// One row of the file: the texts of the columns the import reads, trimmed,
// and no more of the row than whether it holds anything and how many fields.
struct Row {
    const Header *header = nullptr;
    int line = 0; // line of the file the row starts on
    qsizetype fields = 0;
    bool blank = true; // every field empty or blanks
    std::array<QString, ColumnCount> values;

    bool has(Column c) const { return header->columns[c] >= 0; }
    const QString &at(Column c) const { return values[c]; }
    // The field, or the tools' value for it when it is missing or empty.
    QString orDefault(Column c, const QString &fallback) const
    {
        const QString &v = at(c);
        return v.isEmpty() ? fallback : v;
    }
};

// The fields a row's columns stand in, in the order of the row.
using ReadList = std::vector<std::pair<qsizetype, Column>>;

ReadList readList(const Header &header, std::initializer_list<Column> columns)
{
    ReadList list;
    for (const Column c : columns)
        if (header.columns[c] >= 0)
            list.emplace_back(header.columns[c], c);
    std::sort(list.begin(), list.end());
    return list;
}

// Reads the current record of the reader as a row, taking the texts of the columns listed.
void readRow(CsvReader &reader, const ReadList &list, Row *row)
{
    row->line = reader.line();
    row->fields = 0;
    row->blank = true;
    for (QString &v : row->values)
        v.clear();
    auto next = list.begin();
    QByteArrayView field;
    while (reader.nextField(&field)) {
        if (next != list.end() && next->first == row->fields) {
            QString &value = row->values[next->second];
            value = trimmedText(field);
            row->blank = row->blank && value.isEmpty();
            ++next;
        } else if (row->blank) {
            row->blank = isBlank(field);
        }
        ++row->fields;
    }
}

// The bits of a channel's flag byte the columns carry: Comment (busy lock,
// compander, scrambler), Mode, Power and Skip. Bit 1 and bit 7 (Whisper) have
// no column, nor have bytes 13 to 15 of the record.
constexpr int FlagByte = 12;
constexpr uint8_t flagOf(int kind)
{
    return uint8_t(1u << Field::flagBit(kind));
}
constexpr uint8_t CarriedFlags = flagOf(Field::BusyLock) | flagOf(Field::Wide) | flagOf(Field::Power)
    | flagOf(Field::ScanAdd) | flagOf(Field::Compander) | flagOf(Field::Scrambler);
static_assert(CarriedFlags == 0x7D);

// Turns one row into one channel record on a scratch copy of the working
// state, through the channel grid's entry rules. What no column carries comes
// from the channel the row replaces, or, when that channel is empty, stays as
// the entry rules make a new channel (bits 1 and 7 set, bytes 13 to 15 0xFF).
class RowImporter
{
public:
    RowImporter(RadioImage &scratch, const RadioImage &original, const LanguageTexts &texts)
        : m_all(scratch)
        , m_original(original)
        , m_texts(texts)
    {
    }

    // Whether the reasons and notes are worded; when not, a refused row has an
    // empty reason and a changed row empty notes, as for a report already full.
    void setWording(bool on) { m_wording = on; }

    // Builds channel n from a row: true with the record and notes, or false
    // with the reason the row cannot be stored.
    bool import(const Row &row, int channel, ChannelRecordBytes *record, QStringList *notes, QString *refusal)
    {
        m_notes.clear();
        m_refusal.clear();
        if (!build(row, channel)) {
            *refusal = m_refusal;
            return false;
        }
        uint8_t *r = m_all.channelRecord(channel);
        const uint8_t *was = m_original.channelRecord(channel);
        if (DecodeChannel(was).valid) {
            r[FlagByte] = uint8_t((r[FlagByte] & CarriedFlags) | (was[FlagByte] & ~CarriedFlags));
            std::copy(was + FlagByte + 1, was + Image::ChannelRecordSize, r + FlagByte + 1);
        }
        std::copy(r, r + Image::ChannelRecordSize, record->begin());
        *notes = m_notes;
        return true;
    }

private:
    RadioImage &m_all;
    const RadioImage &m_original;
    const LanguageTexts &m_texts;
    QStringList m_notes;
    QString m_refusal;
    bool m_wording = true;

    template <typename Reason> bool refuse(Reason reason)
    {
        if (m_wording)
            m_refusal = reason();
        return false;
    }

    template <typename Text> void note(Text text) { m_notes << (m_wording ? text() : QString()); }

    QString what(bool tx) const
    {
        return tx ? m_texts.Text("CsvWhatTx", "TX frequency") : m_texts.Text("CsvWhatRx", "Frequency");
    }

    // The grid's range rule: a frequency the model refuses cannot be stored;
    // one outside the band but inside the model is kept, with a note.
    bool checkRange(qint64 hz, bool tx, bool noted = true)
    {
        const double v = double(hz) / 1e6;
        // What the grid would have shown goes into the report as a note instead.
        QString warning;
        if (CheckFrequency(m_all, m_texts, v, &warning) != v)
            return refuse([&] {
                return m_texts.Text("CsvModelRange", "%1 %2 MHz lies outside the range of the %3 (%4 - %5 MHz)")
                    .arg(what(tx), mhzText(hz), m_all.ModelName, QString::number(m_all.ModelMinFreq),
                        QString::number(m_all.ModelMaxFreq));
            });
        if (!warning.isEmpty() && noted)
            note([&] {
                return m_texts.Text("CsvOutOfBand", "%1 %2 MHz lies outside the band %3; stored as given")
                    .arg(what(tx), mhzText(hz), m_all.BandText.trimmed());
            });
        return true;
    }

    // Any number of hertz: the grid's entry rules then store it as the grid
    // would (any tenth from 30.0 to 290.0), so every tone the grid takes comes back.
    bool ctcss(const QString &text, ToneSide *side)
    {
        if (!ParseDecimal(text, nullptr))
            return refuse(
                [&] { return m_texts.Text("CsvNotCtcss", "\"%1\" is no CTCSS tone in Hz").arg(shown(text)); });
        side->kind = ToneSide::Ctcss;
        side->value = text.startsWith(QLatin1Char('.')) ? QLatin1Char('0') + text : text;
        return true;
    }

    // Any three octal digits, as the grid takes them; spreadsheets drop the
    // leading zeros of a code such as 023.
    bool dcs(const QString &text, QChar polarity, ToneSide *side)
    {
        static const QRegularExpression octal(QStringLiteral("^[0-7]{1,3}$"));
        if (!octal.match(text).hasMatch())
            return refuse([&] {
                return m_texts.Text("CsvNotDcs", "DCS code \"%1\" is not one to three octal digits").arg(shown(text));
            });
        side->kind = ToneSide::Dcs;
        side->value = text.rightJustified(3, QLatin1Char('0'));
        side->polarity = polarity;
        return true;
    }

    bool polarity(const Row &row, QString *p)
    {
        static const QRegularExpression twoLetters(QStringLiteral("^[NR]{2}$"));
        *p = row.orDefault(DtcsPolarity, DefaultPolarity).toUpper();
        if (!twoLetters.match(*p).hasMatch())
            return refuse([&] {
                return m_texts.Text("CsvBadPolarity", "DtcsPolarity \"%1\" is not two of the letters N and R")
                    .arg(shown(row.at(DtcsPolarity)));
            });
        return true;
    }

    // The encode and decode tones a row asks for, as those tools define its tone columns.
    bool tones(const Row &row, ToneSide *enc, ToneSide *dec)
    {
        const QString mode = row.at(Tone);
        auto is = [&mode](const char *name) { return mode.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
        const QString dtcs = row.orDefault(DtcsCode, DefaultDcs);
        QString p;
        if (mode.isEmpty())
            return true;
        if (is("Tone"))
            return ctcss(row.orDefault(RToneFreq, DefaultCtcss), enc);
        if (is("TSQL"))
            return ctcss(row.orDefault(CToneFreq, DefaultCtcss), enc)
                && ctcss(row.orDefault(CToneFreq, DefaultCtcss), dec);
        if (is("DTCS"))
            return polarity(row, &p) && dcs(dtcs, p[0], enc) && dcs(dtcs, p[1], dec);
        if (!is("Cross"))
            return refuse([&] { return m_texts.Text("CsvBadTone", "unknown Tone \"%1\"").arg(shown(mode)); });

        // TX side before "->", RX side after it; either may be empty, not both.
        const QString cross = row.orDefault(CrossMode, DefaultCrossMode);
        static const QStringList parts { QString(), QStringLiteral("tone"), QStringLiteral("dtcs") };
        const QStringList sides = cross.toLower().split(QStringLiteral("->"));
        if (sides.size() != 2 || !parts.contains(sides[0]) || !parts.contains(sides[1])
            || (sides[0].isEmpty() && sides[1].isEmpty()))
            return refuse([&] {
                return m_texts.Text("CsvCrossMode", "CrossMode \"%1\" is not one the radio can do").arg(shown(cross));
            });
        if (sides.contains(QStringLiteral("dtcs")) && !polarity(row, &p))
            return false;
        if (sides[0] == QLatin1String("tone") && !ctcss(row.orDefault(RToneFreq, DefaultCtcss), enc))
            return false;
        if (sides[0] == QLatin1String("dtcs") && !dcs(dtcs, p[0], enc))
            return false;
        if (sides[1] == QLatin1String("tone") && !ctcss(row.orDefault(CToneFreq, DefaultCtcss), dec))
            return false;
        // Files from before RxDtcsCode existed used DtcsCode both ways.
        if (sides[1] == QLatin1String("dtcs") && !dcs(row.orDefault(RxDtcsCode, dtcs), p[1], dec))
            return false;
        return true;
    }

    // Low for a level named Low... or 2 W and less, high for High... or more;
    // nothing when the text names neither.
    static std::optional<bool> lowPower(const QString &power)
    {
        if (power.startsWith(QLatin1Char('L'), Qt::CaseInsensitive))
            return true;
        if (power.isEmpty() || power.startsWith(QLatin1Char('H'), Qt::CaseInsensitive))
            return false;
        static const QRegularExpression watts(
            QStringLiteral("^([0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)\\s*(m?W)?$"), QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = watts.match(power);
        if (!m.hasMatch())
            return std::nullopt;
        double w = m.captured(1).toDouble();
        if (m.captured(2).compare(QLatin1String("mW"), Qt::CaseInsensitive) == 0)
            w /= 1000;
        return w <= 2.0;
    }

    bool apply(int channel, int column, const QString &text)
    {
        QString why;
        return ApplyChannelEntry(m_all, m_texts, channel, column, text, nullptr, &why) || refuse([&] { return why; });
    }

    void noteSnap(qint64 given, double stored, bool tx)
    {
        const qint64 kept = hzOf(stored);
        if (kept != given)
            note([&] {
                return m_texts.Text("CsvSnapped", "%1 %2 MHz moved down to the channel raster: %3 MHz")
                    .arg(what(tx), mhzText(given), mhzText(kept));
            });
    }

    // A tone the entry rules changed (one beyond 30.0 to 290.0 Hz, or with more than one decimal).
    void noteTone(const ToneSide &given, const QString &stored)
    {
        double asked = 0, kept = 0;
        if (given.kind == ToneSide::Ctcss && ParseDecimal(given.value, &asked) && ParseDecimal(stored, &kept)
            && std::llround(asked * 10) != std::llround(kept * 10))
            note([&] {
                return m_texts.Text("CsvToneChanged", "CTCSS tone %1 Hz stored as %2 Hz")
                    .arg(shown(given.value), stored);
            });
    }

    bool build(const Row &row, int channel)
    {
        // More fields than the header has: an unquoted comma has moved the later values.
        if (row.fields > row.header->fields)
            return refuse([&] {
                return m_texts
                    .Text("CsvExtraFields",
                        "the row has %1 fields but the header only %2: a comma inside a field needs quotes")
                    .arg(row.fields)
                    .arg(row.header->fields);
            });
        const QString freq = row.at(Frequency);
        qint64 rx = 0;
        if (freq.isEmpty())
            return refuse([&] { return m_texts.Text("CsvNoFreq", "no frequency"); });
        if (!parseMhz(freq, &rx))
            return refuse(
                [&] { return m_texts.Text("CsvBadFreq", "frequency \"%1\" is not a number").arg(shown(freq)); });

        const QString mode = row.at(Mode);
        const bool narrow = mode.compare(QLatin1String("NFM"), Qt::CaseInsensitive) == 0;
        if (!narrow && !mode.isEmpty() && mode.compare(QLatin1String("FM"), Qt::CaseInsensitive) != 0)
            return refuse([&] {
                return m_texts.Text("CsvMode", "mode %1: the radio has only FM (wide) and NFM (narrow)")
                    .arg(shown(mode));
            });
        if (!checkRange(rx, false))
            return false;

        const QString duplex = row.at(Duplex).toLower();
        const QString offsetText = row.at(Offset);
        qint64 offset = 0;
        const bool usesOffset
            = duplex == QLatin1String("+") || duplex == QLatin1String("-") || duplex == QLatin1String("split");
        if (usesOffset && !offsetText.isEmpty() && !parseMhz(offsetText, &offset))
            return refuse(
                [&] { return m_texts.Text("CsvBadOffset", "Offset \"%1\" is not a number").arg(shown(offsetText)); });
        std::optional<qint64> tx;
        if (duplex.isEmpty())
            tx = rx;
        else if (duplex == QLatin1String("+"))
            tx = rx + offset;
        else if (duplex == QLatin1String("-"))
            tx = rx - offset;
        else if (duplex == QLatin1String("split"))
            tx = offset;
        else if (duplex != QLatin1String("off"))
            return refuse(
                [&] { return m_texts.Text("CsvBadDuplex", "unknown Duplex \"%1\"").arg(shown(row.at(Duplex))); });
        // A simplex channel's TX frequency has already been noted as its frequency.
        if (tx && !checkRange(*tx, true, *tx != rx))
            return false;

        ToneSide enc, dec;
        if (!tones(row, &enc, &dec))
            return false;
        if (!tx && enc.kind != ToneSide::None) {
            note([&] {
                return m_texts
                    .Text("CsvTxToneDropped", "no TX frequency (Duplex off), so the encode tone %1 is left out")
                    .arg(shown(enc.text()));
            });
            enc = ToneSide();
        }

        const QString words = row.at(Comment).toLower();
        auto onOff = [](bool on) { return on ? QStringLiteral("0") : QStringLiteral("1"); }; // a cleared bit is on
        const bool scan = row.at(Skip).compare(QLatin1String("S"), Qt::CaseInsensitive) != 0;
        const std::optional<bool> low = lowPower(row.at(Power));

        // A new channel the way the grid makes one, then every field as the grid stores it.
        EncodeChannelField(m_all, channel, Field::RxFreq, QString());
        if (!apply(channel, GridColumn::Rx, mhzText(rx))
            || !apply(channel, GridColumn::Tx, tx ? mhzText(*tx) : QString())
            || !apply(channel, GridColumn::DecTone, dec.text())
            || (tx && !apply(channel, GridColumn::EncTone, enc.text()))
            || !apply(channel, GridColumn::Power, low.value_or(false) ? QStringLiteral("0") : QStringLiteral("1"))
            || !apply(channel, GridColumn::Wn, narrow ? QStringLiteral("1") : QStringLiteral("0"))
            || !apply(channel, GridColumn::ScanAdd, onOff(scan))
            || !apply(channel, GridColumn::Compander, onOff(switchOn(words, CompanderWord)))
            || !apply(channel, GridColumn::Scrambler, onOff(switchOn(words, ScramblerWord)))
            || !apply(channel, GridColumn::BusyLock, onOff(switchOn(words, BusyLockWord))))
            return false;

        const DecodedChannel d = DecodeChannel(m_all.channelRecord(channel));
        noteSnap(rx, d.rx, false);
        if (tx && *tx != rx)
            noteSnap(*tx, d.tx, true);
        noteTone(dec, d.rxTone);
        if (tx && !(enc.kind == dec.kind && enc.value == dec.value))
            noteTone(enc, d.txTone);
        if (!low)
            note([&] {
                return m_texts
                    .Text("CsvBadPower", "Power \"%1\" is neither Low, High nor a number of watts: stored as High")
                    .arg(shown(row.at(Power)));
            });
        return true;
    }
};

} // namespace

const QStringList &ChannelCsvColumns()
{
    static const QStringList columns { QStringLiteral("Location"), QStringLiteral("Name"), QStringLiteral("Frequency"),
        QStringLiteral("Duplex"), QStringLiteral("Offset"), QStringLiteral("Tone"), QStringLiteral("rToneFreq"),
        QStringLiteral("cToneFreq"), QStringLiteral("DtcsCode"), QStringLiteral("DtcsPolarity"),
        QStringLiteral("RxDtcsCode"), QStringLiteral("CrossMode"), QStringLiteral("Mode"), QStringLiteral("TStep"),
        QStringLiteral("Skip"), QStringLiteral("Power"), QStringLiteral("Comment"), QStringLiteral("URCALL"),
        QStringLiteral("RPT1CALL"), QStringLiteral("RPT2CALL"), QStringLiteral("DVCODE") };
    return columns;
}

QByteArray ExportChannelsCsv(const RadioImage &all)
{
    QString text = CsvLine(ChannelCsvColumns());
    for (int n = 1; n <= Image::ChannelCount; ++n) {
        const DecodedChannel d = DecodeChannel(all.channelRecord(n));
        if (d.valid)
            text += CsvLine(exportRow(n, d));
    }
    return text.toUtf8();
}

QStringList CsvImportResult::reportTexts() const
{
    QStringList out;
    for (const CsvReportLine &l : report)
        out.append(l.text);
    if (!rest.isEmpty())
        out.append(rest);
    return out;
}

QString CsvImportResult::summary(const LanguageTexts &texts) const
{
    const QString channels = imported == 1 ? texts.Text("CsvImportedOne", "1 channel imported")
                                           : texts.Text("CsvImported", "%1 channels imported").arg(imported);
    const QString rows = notTaken == 1 ? texts.Text("CsvNotTakenOne", "1 row not taken")
                                       : texts.Text("CsvNotTaken", "%1 rows not taken").arg(notTaken);
    return texts.Text("CsvSummaryOf", "%1; %2.").arg(channels, rows);
}

namespace
{

// Why a text is no comma-separated channel list, when its bytes or its first
// line tell: the usual other exports of spreadsheets.
QString formatError(const QByteArray &csv, const Header &header, const LanguageTexts &texts)
{
    // UTF-16 has a byte order mark, or a zero byte beside each letter of the header.
    const bool utf16 = csv.startsWith("\xFF\xFE") || csv.startsWith("\xFE\xFF")
        || (csv.size() >= 4 && ((csv[0] && !csv[1] && csv[2] && !csv[3]) || (!csv[0] && csv[1] && !csv[2] && csv[3])));
    if (utf16)
        return texts.Text(
            "CsvUtf16", "The file is UTF-16 text: save it as CSV in UTF-8 (\"CSV UTF-8\") and import that file.");
    if (header.tabs)
        return texts.Text("CsvTabs",
            "The first line is separated by tabs, not commas: save the file as CSV with commas and import that file.");
    if (header.semicolons)
        return texts.Text("CsvSemicolons",
            "The first line is separated by semicolons, not commas: save the file as CSV with commas and import "
            "that file.");
    return texts.Text("CsvNoHeader", "The first line names no Frequency column: the file is no channel list in CSV.");
}

} // namespace

CsvImportResult ImportChannelsCsv(const QByteArray &csv, const RadioImage &all, const LanguageTexts &texts)
{
    CsvImportResult result;
    for (ChannelRecordBytes &r : result.channels)
        r.fill(0xFF);

    // Two readings of the text, each a record at a time: the first finds the
    // columns and how the rows name their channels, the second imports them.
    CsvReader reader(csv);
    const Header header = reader.nextRecord() ? readHeader(reader) : Header();

    // Locations are channel numbers 1..16, or 0..15 counted from zero;
    // anything else fills the channels in file order.
    bool oneBased = true;
    bool zeroBased = true;
    bool anyLocation = false;
    int notAChannelLine = 0; // the first row whose Location is no channel number 1..16
    QString notAChannel;
    Row row;
    row.header = &header;
    const ReadList locations = readList(header, { Location });
    while (reader.nextRecord()) {
        readRow(reader, locations, &row);
        if (row.blank)
            continue;
        ++result.rows;
        bool isNumber = false;
        const int loc = row.at(Location).toInt(&isNumber);
        const bool known = row.has(Location) && isNumber;
        oneBased = oneBased && known && loc >= 1 && loc <= Image::ChannelCount;
        zeroBased = zeroBased && known && loc >= 0 && loc < Image::ChannelCount;
        anyLocation = anyLocation || !row.at(Location).isEmpty();
        if (!notAChannelLine && !(known && loc >= 1 && loc <= Image::ChannelCount)) {
            notAChannelLine = row.line;
            notAChannel = row.at(Location);
        }
    }
    if (reader.unclosedQuoteLine()) {
        result.rows = 0;
        result.error = texts.Text("CsvUnclosedQuote", "Line %1: a quoted field is never closed.")
                           .arg(reader.unclosedQuoteLine());
        return result;
    }
    if (header.columns[Frequency] < 0) {
        result.rows = 0;
        result.error = formatError(csv, header, texts);
        return result;
    }
    const bool byLocation = oneBased || zeroBased;

    // Reasons first; the lines are worded once it is known whether the import goes ahead.
    struct Entry {
        CsvReportLine::Kind kind;
        int line, channel;
        QString reason;
    };
    QList<Entry> entries;
    if (!byLocation && anyLocation && notAChannelLine)
        entries.append({ CsvReportLine::Note, notAChannelLine, 0,
            texts
                .Text("CsvFileOrder",
                    "Location \"%1\" is no channel number from 1 to %2, so the rows fill the "
                    "channels in file order")
                .arg(shown(notAChannel))
                .arg(Image::ChannelCount) });

    // The report names the first ReportedRows rows refused or changed; the
    // rest are counted, and their reasons never worded.
    int rowsReported = 0;
    auto reportRow = [&](CsvReportLine::Kind kind, int line, int channel, const auto &reason) {
        if (kind != CsvReportLine::Note)
            ++result.notTaken;
        if (rowsReported >= CsvImportResult::ReportedRows) {
            ++result.moreRows;
            return;
        }
        ++rowsReported;
        entries.append({ kind, line, channel, reason() });
    };

    RadioImage scratch = all;
    RowImporter importer(scratch, all, texts);
    std::array<int, Image::ChannelCount + 1> takenBy {}; // channel -> line of the row that filled it
    int nextFree = 1; // in file order: refused rows take no channel
    const ReadList columns = readList(header,
        { Location, Frequency, Duplex, Offset, Tone, RToneFreq, CToneFreq, DtcsCode, DtcsPolarity, RxDtcsCode,
            CrossMode, Mode, Skip, Power, Comment });
    reader.rewind();
    reader.nextRecord(); // the header
    while (reader.nextRecord()) {
        readRow(reader, columns, &row);
        if (row.blank)
            continue;
        const int line = row.line;
        const int channel = byLocation ? row.at(Location).toInt() + (oneBased ? 0 : 1) : nextFree;
        if (channel > Image::ChannelCount) {
            reportRow(CsvReportLine::NotImported, line, 0, [&] {
                return texts.Text("CsvNoChannelLeft", "not imported: all %1 channels are taken by earlier rows")
                    .arg(Image::ChannelCount);
            });
            continue;
        }
        if (takenBy[size_t(channel)]) {
            reportRow(CsvReportLine::NotImported, line, channel, [&] {
                return texts.Text("CsvDuplicate", "not imported: line %1 already gave this channel")
                    .arg(takenBy[size_t(channel)]);
            });
            continue;
        }
        QStringList notes;
        QString refusal;
        importer.setWording(rowsReported < CsvImportResult::ReportedRows);
        if (!importer.import(row, channel, &result.channels[size_t(channel - 1)], &notes, &refusal)) {
            reportRow(CsvReportLine::Refused, line, byLocation ? channel : 0, [&] { return refusal; });
            continue;
        }
        takenBy[size_t(channel)] = line;
        nextFree = channel + 1;
        ++result.imported;
        if (notes.isEmpty())
            continue;
        if (rowsReported >= CsvImportResult::ReportedRows) {
            ++result.moreRows;
            continue;
        }
        ++rowsReported;
        for (const QString &note : std::as_const(notes))
            entries.append({ CsvReportLine::Note, line, channel, note });
    }

    // An import that would leave every channel empty is no plan for this radio.
    result.ok = result.imported > 0;
    if (!result.ok) {
        for (ChannelRecordBytes &r : result.channels)
            r.fill(0xFF);
        result.error = result.rows == 0
            ? texts.Text("CsvNoRows", "The file holds no channel rows below its first line; nothing was imported.")
            : result.rows == 1
            ? texts.Text("CsvNothingFitsOne", "The one row does not fit the %1 on the band %2; nothing was imported.")
                  .arg(all.ModelName, all.BandText.trimmed())
            : texts.Text("CsvNothingFits", "None of the %1 rows fits the %2 on the band %3; nothing was imported.")
                  .arg(result.rows)
                  .arg(all.ModelName, all.BandText.trimmed());
    }
    for (const Entry &e : std::as_const(entries)) {
        QString reason = e.reason;
        if (e.kind == CsvReportLine::Refused && result.ok)
            reason = e.channel > 0 ? texts.Text("CsvRefused", "%1; the channel stays empty").arg(reason)
                                   : texts.Text("CsvRefusedRow", "%1; the row is not imported").arg(reason);
        CsvReportLine l { e.kind, e.line, e.channel, reason, QString() };
        l.text = e.channel > 0
            ? texts.Text("CsvLineChannel", "Line %1, channel %2: %3").arg(e.line).arg(e.channel).arg(reason)
            : texts.Text("CsvLine", "Line %1: %2").arg(e.line).arg(reason);
        result.report.append(l);
    }
    if (result.moreRows > 0)
        result.rest = result.moreRows == 1
            ? texts.Text("CsvMoreRowsOne", "... and 1 more row refused or changed")
            : texts.Text("CsvMoreRows", "... and %1 more rows refused or changed").arg(result.moreRows);
    return result;
}

void ApplyChannelsCsv(RadioImage &all, const CsvImportResult &result)
{
    if (!result.ok)
        return;
    for (int n = 1; n <= Image::ChannelCount; ++n) {
        const ChannelRecordBytes &r = result.channels[size_t(n - 1)];
        std::copy(r.begin(), r.end(), all.channelRecord(n));
    }
}
