/*
 * Translates channel records between their stored bytes and the texts the windows edit, and holds
 * the tone lists the tone boxes and picker offer. Frequencies are eight BCD digits in tens of
 * hertz, least significant pair first; a tone is two bytes, either four BCD digits in tenths of a
 * hertz or a DCS code whose high nibble 8 or C gives polarity N or I; byte 12 holds switch bits.
 * Decoding reads bytes as hex text and rejects any hex letter, while encoding builds the decimal
 * text and reads its pairs back as hex, so each encoder mirrors its decoder. 0xFF bytes stand for
 * empty in both directions.
 */
#include "core/image/ChannelCodec.h"
#include "core/image/RadioImage.h"
#include "core/text/Language.h"

#include <QLocale>
#include <cmath>

namespace
{

const QString HexLetters = QStringLiteral("ABCDEF");

QString hexPair(uint8_t b)
{
    // Two upper-case hex digits, zero padded: 0x0A gives "0A". The decoders rely on the upper case
    // when they look for the letters A to F.
    return QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
}

// Eight BCD digits, least significant pair first, as the decimal text they spell.
QString bcdText(const uint8_t *four)
{
    // Bytes 50 62 45 14 (hex) spell "14456250", which DecodeChannel divides by 100000 to get
    // 144.5625 MHz.
    return hexPair(four[3]) + hexPair(four[2]) + hexPair(four[1]) + hexPair(four[0]);
}

} // namespace

bool ParseDecimal(const QString &text, double *value)
{
    // Digits with at most one point: no sign, exponent, NaN or infinity,
    // which the number conversion would take and the BCD encoding cannot.
    const QString t = text.trimmed();
    int digits = 0, points = 0;
    for (QChar c : t) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digits;
        else if (c == QLatin1Char('.'))
            ++points;
        else
            return false;
    }
    // A lone point has no digit and fails, and "1.2.3" fails on its second point. Only then is the
    // text converted, in the C locale, so the point is the decimal separator whatever the user's
    // locale.
    if (digits == 0 || points > 1)
        return false;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return false;
    if (value)
        *value = v;
    return true;
}

QString FormatFrequency(double mhz)
{
    return QString::number(mhz, 'f', 5);
}

QString DecodeTone(uint8_t low, uint8_t high)
{
    // Both bytes erased is the record's "no tone".
    if (low == 0xFF && high == 0xFF)
        return QString();
    // High byte first: low 0x85 and high 0x08 give "0885", which is 88.5 Hz; high 0x80 and low
    // 0x23 give "8023", which is D023N, and high 0xC0 with the same low byte gives D023I.
    const QString hex = hexPair(high) + hexPair(low);
    if (hex.startsWith(QLatin1Char('8')))
        return QLatin1Char('D') + hex.mid(1) + QLatin1Char('N');
    if (hex.startsWith(QLatin1Char('C')))
        return QLatin1Char('D') + hex.mid(1) + QLatin1Char('I');
    // Any other pattern holding a hex letter decodes as no tone.
    if (ContainsAnyOf(HexLetters, hex))
        return QString();
    return QString::number(hex.toInt() / 10.0, 'f', 1);
}

DecodedChannel DecodeChannel(const uint8_t *record)
{
    DecodedChannel d;
    const QString rx = bcdText(record);
    // An erased or otherwise non-decimal RX frequency marks the channel unused: valid stays false
    // and nothing more of the record is read.
    if (ContainsAnyOf(HexLetters, rx))
        return d;
    d.rx = rx.toLongLong() / 100000.0;
    const QString tx = bcdText(record + 4);
    // TX alone may be non-decimal; -1 then means the channel has no transmit frequency.
    d.tx = ContainsAnyOf(HexLetters, tx) ? -1 : tx.toLongLong() / 100000.0;
    d.rxTone = DecodeTone(record[8], record[9]);
    d.txTone = DecodeTone(record[10], record[11]);
    // Only bits 0 to 6 are decoded; bit 7 (Whisper in Field) is not.
    for (int k = 0; k < 7; ++k)
        d.flags[size_t(k)] = (record[12] >> k) & 1;
    d.valid = true;
    return d;
}

std::array<uint8_t, 4> EncodeFrequency(const QString &text)
{
    std::array<uint8_t, 4> out { 0xFF, 0xFF, 0xFF, 0xFF };
    QString t = text;
    // Everything from the first "MHz" on is dropped, so "145.5 MHz" reads as 145.5.
    const int mhz = t.indexOf(QLatin1String("MHz"));
    if (mhz >= 0)
        t = t.left(mhz);
    double v = 0;
    // Callers check the text first; anything they let through that is no
    // frequency of three digits before the point stays empty rather than wrong.
    if (t.trimmed().isEmpty() || !ParseDecimal(t, &v) || v < 0 || v >= 1000)
        return out;
    // Tens of hertz in eight digits: 144.5625 gives "14456250". Each pair is read as hex, so byte
    // 0x50 holds the digits 5 and 0, and the pairs are stored last first, the mirror of bcdText.
    const QString digits = QStringLiteral("%1").arg(qint64(std::llround(v * 100000)), 8, 10, QLatin1Char('0'));
    out[0] = HexPairToByte(digits.mid(6, 2));
    out[1] = HexPairToByte(digits.mid(4, 2));
    out[2] = HexPairToByte(digits.mid(2, 2));
    out[3] = HexPairToByte(digits.mid(0, 2));
    return out;
}

std::array<uint8_t, 2> EncodeTone(const QString &text)
{
    std::array<uint8_t, 2> out { 0xFF, 0xFF }; // low, high
    QString t = text;
    const int hz = t.indexOf(QLatin1String("Hz"));
    if (hz >= 0)
        t = t.left(hz);
    if (t.isEmpty())
        return out;
    if (t.startsWith(QLatin1Char('D'))) {
        if (t.size() < 5)
            return out;
        QChar pol = t[4];
        if (pol == QLatin1Char('N') || pol == QLatin1Char('n'))
            pol = QLatin1Char('8');
        else if (pol == QLatin1Char('I') || pol == QLatin1Char('i'))
            pol = QLatin1Char('C');
        out[0] = HexPairToByte(t.mid(2, 2));
        out[1] = HexPairToByte(QString(pol) + t[1]);
        return out;
    }
    double v = 0;
    if (!ParseDecimal(t, &v) || v < 0 || v >= 1000)
        return out;
    // Tenths of a hertz in four digits, with the high pair in the second byte: 88.5 gives "0885",
    // so low is 0x85 and high is 0x08.
    const QString digits = QStringLiteral("%1").arg(qint64(std::llround(v * 10)), 4, 10, QLatin1Char('0'));
    out[0] = HexPairToByte(digits.mid(2, 2));
    out[1] = HexPairToByte(digits.mid(0, 2));
    return out;
}

void EncodeChannelField(RadioImage &all, int channel, int kind, const QString &text)
{
    uint8_t *r = all.channelRecord(channel);
    switch (kind) {
    case Field::RxFreq: {
        const auto f = EncodeFrequency(text);
        std::copy(f.begin(), f.end(), r);
        // An empty or refused RX frequency leaves bytes 0 to 3 erased. Erasing bytes 4 to 15 as
        // well makes the whole record an empty channel, which DecodeChannel reports as invalid.
        if (r[0] == 0xFF)
            std::fill(r + 4, r + 16, uint8_t(0xFF));
        break;
    }
    case Field::TxFreq: {
        const auto f = EncodeFrequency(text);
        std::copy(f.begin(), f.end(), r + 4);
        // Without a TX frequency the encode tone has no use, so its bytes are erased with it.
        if (r[4] == 0xFF)
            r[10] = r[11] = 0xFF;
        break;
    }
    case Field::RxTone:
    case Field::TxTone: {
        const auto t = EncodeTone(text);
        // Decode tone in bytes 8 and 9, encode tone in bytes 10 and 11, where DecodeChannel reads
        // them.
        const int at = kind == Field::RxTone ? 8 : 10;
        r[at] = t[0];
        r[at + 1] = t[1];
        break;
    }
    default:
        // The switch kinds map to bits 0 to 7 of byte 12 (BusyLock bit 0, Whisper bit 7). Only the
        // text "1" sets the bit and any other text clears it; kinds outside this range change
        // nothing.
        if (kind >= Field::BusyLock && kind <= Field::Whisper) {
            const uint8_t bit = uint8_t(1u << Field::flagBit(kind));
            if (text == QLatin1String("1"))
                r[12] |= bit;
            else
                r[12] &= uint8_t(~bit);
        }
        break;
    }
}

double SnapToStep(double f)
{
    // Works in tens of hertz. A whole-kilohertz value keeps the 5 kHz raster and any other value
    // the 6.25 kHz one, and the remainder is cut off, so a value only ever moves down. 145.003
    // gives 14500300, step 500 and remainder 300, so 145.0 is returned; 145.00625 leaves no
    // remainder for 625 and comes back unchanged.
    const qint64 u = std::llround(f * 100000);
    const qint64 step = (u % 100 == 0) ? 500 : 625;
    const qint64 r = u % step;
    if (r == 0)
        return f;
    return double(u - r) / 100000.0;
}

double CheckFrequency(const RadioImage &all, const LanguageTexts &texts, double value, QString *warning)
{
    QString said;
    // The model limits are tested first. A value the model cannot take is moved to the band's
    // edge, not the model's, with ErrRange; a value inside the model but outside the band is kept,
    // with OutRange.
    if (value > all.ModelMaxFreq) {
        value = all.BandMaxFreq;
        said = texts.ErrRange;
    } else if (value < all.ModelMinFreq) {
        value = all.BandMinFreq;
        said = texts.ErrRange;
    } else if (value > all.BandMaxFreq || value < all.BandMinFreq) {
        said = texts.OutRange;
    }
    if (warning)
        *warning = said;
    return value;
}

QString NormaliseTone(const QString &text)
{
    if (text.isEmpty())
        return QString();
    // A text led by a digit is a CTCSS tone: it is clamped to 30.0 to 290.0 and written with one
    // decimal, so 300 gives 290.0 and 67 gives 67.0. A digit-led text that is no number also gives
    // 290.0.
    if (text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9')) {
        double v = 0;
        if (!ParseDecimal(text, &v))
            return QStringLiteral("290.0");
        v = std::clamp(v, 30.0, 290.0);
        return QString::number(v, 'f', 1);
    }
    auto octal = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('7'); };
    // Otherwise only D, three octal digits and N, I, n or i pass unchanged; every other text
    // becomes D777N.
    if (text.size() == 5 && text[0] == QLatin1Char('D') && octal(text[1]) && octal(text[2]) && octal(text[3])
        && QStringLiteral("NIni").contains(text[4]))
        return text;
    return QStringLiteral("D777N");
}

bool IsWellFormedTone(const QString &text)
{
    // ParseDecimal trims the text, so blanks around a number are accepted.
    if (ParseDecimal(text, nullptr))
        return true;
    const QString t = text.trimmed();
    // A DCS text counts as well formed when its upper-case form passes NormaliseTone unchanged, so
    // "d023i" passes and "D089N", with a digit that is not octal, does not.
    return t.size() == 5 && t[0].toUpper() == QLatin1Char('D') && NormaliseTone(t.toUpper()) == t.toUpper();
}

bool ContainsAnyOf(const QString &set, const QString &text)
{
    for (const QChar c : set)
        if (text.contains(c))
            return true;
    return false;
}

int HexToInt(const QString &text)
{
    // QString::toInt gives 0 when the text is no hexadecimal number, so HexPairToByte turns "ZZ"
    // into 0.
    return text.toInt(nullptr, 16);
}

uint8_t HexPairToByte(const QString &text)
{
    // Only the first two characters count.
    return uint8_t(HexToInt(text.left(2)));
}

QString BytesToText(const uint8_t *bytes, int count)
{
    QString s;
    s.reserve(count);
    // Each byte becomes the Latin-1 character of the same code, one character per byte, and a zero
    // byte does not stop the loop.
    for (int i = 0; i < count; ++i)
        s.append(QChar(bytes[i]));
    return s;
}

QString IfThenText(bool flag, const QString &first, const QString &second)
{
    return flag ? first : second;
}

QString FilterSerialChar(uint8_t b)
{
    const bool keep = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9');
    // Anything but ASCII letters and digits becomes one blank, so the text keeps one character per
    // byte.
    return keep ? QString(QChar(b)) : QStringLiteral(" ");
}

QString FilterSerialText(const uint8_t *bytes, int count)
{
    QString s;
    for (int i = 0; i < count; ++i)
        s += FilterSerialChar(bytes[i]);
    return s;
}

namespace
{

// The one tone table: every CTCSS tone with its two-character code and every
// DCS code the picker offers; the tone boxes offer those marked for the list.
struct CtcssEntry {
    const char *tone, *code;
    bool listed;
};
// Listed entries feed CtcssTones and the tone boxes. Every entry, listed or not, appears in
// ToneTableItems under its position as a hex index.
const CtcssEntry CtcssTable[] = {
    { "67.0", "XZ", true },
    { "69.3", "WZ", true },
    { "71.9", "XA", true },
    { "74.4", "WA", true },
    { "77.0", "XB", true },
    { "79.7", "WB", true },
    { "82.5", "YZ", true },
    { "85.4", "YA", true },
    { "88.5", "YB", true },
    { "91.5", "ZZ", true },
    { "94.8", "ZA", true },
    { "97.4", "ZB", true },
    { "100.0", "1Z", true },
    { "103.5", "1A", true },
    { "107.2", "1B", true },
    { "110.9", "2Z", true },
    { "114.8", "2A", true },
    { "118.8", "2B", true },
    { "123.0", "3Z", true },
    { "127.3", "3A", true },
    { "131.8", "3B", true },
    { "136.5", "4Z", true },
    { "141.3", "4A", true },
    { "146.2", "4B", true },
    { "151.4", "5Z", true },
    { "156.7", "5A", true },
    { "162.2", "5B", true },
    { "167.9", "6Z", true },
    { "173.8", "6A", true },
    { "179.9", "6B", true },
    { "186.2", "7Z", true },
    { "192.8", "7A", true },
    { "203.5", "M1", true },
    { "206.5", "8Z", false },
    { "210.7", "M2", true },
    { "218.1", "M3", true },
    { "225.7", "M4", true },
    { "229.1", "9Z", false },
    { "233.6", "M5", true },
    { "241.8", "M6", true },
    { "250.3", "M7", true },
    { "254.1", "0Z", false },
};
// DCS codes; the two the tone boxes leave out are marked.
const char *const DcsTable = "023 025 026 031 032 043 047 051 054 065 071 072 073 074 114 115 116 125 131 132 134 "
                             "143 152 155 156 162 165 172 174 205 223 226 243 244 245 251 261 263 265 271 306 311 "
                             "315 331 343 346 351 364 365 371 411 412 413 423 431 432 445 464 465 466 503 506 516 "
                             "525* 532 546 565 606 612 624 627 631 632 645* 654 662 664 703 712 723 731 732 734 743 "
                             "754";

// Splits the codes at the spaces. A trailing '*' marks a code left out of the boxes: listedOnly
// drops it, and otherwise it is kept without the star.
QStringList dcsTable(bool listedOnly)
{
    QStringList out;
    for (const QString &c : QString::fromLatin1(DcsTable).split(QLatin1Char(' '))) {
        const bool listed = !c.endsWith(QLatin1Char('*'));
        if (listed || !listedOnly)
            out.append(listed ? c : c.chopped(1));
    }
    return out;
}

} // namespace

const QStringList &CtcssTones()
{
    // Built on the first call only and returned by reference afterwards; the other lists below
    // work the same way.
    static const QStringList tones = [] {
        QStringList t;
        for (const CtcssEntry &e : CtcssTable)
            if (e.listed)
                t.append(QLatin1String(e.tone));
        return t;
    }();
    return tones;
}

const QStringList &DcsCodes()
{
    static const QStringList codes = dcsTable(true);
    return codes;
}

const QStringList &ToneTableItems()
{
    static const QStringList items = [] {
        QStringList out;
        int i = 0;
        for (const CtcssEntry &e : CtcssTable)
            out.append(QStringLiteral("%1-%2-%3").arg(++i, 2, 16, QLatin1Char('0')).toUpper().arg(e.tone, e.code));
        out << QString() << QString() << QString();
        i = 0;
        for (const QString &c : dcsTable(false))
            out.append(QStringLiteral("%1-D%2").arg(++i).arg(c));
        out << QString() << QString() << QString();
        return out;
    }();
    return items;
}

QStringList ToneBoxEntries(const QString &noneText)
{
    QStringList list { noneText };
    list += CtcssTones();
    for (const QString &c : DcsCodes())
        list.append(QLatin1Char('D') + c + QLatin1Char('N'));
    for (const QString &c : DcsCodes())
        list.append(QLatin1Char('D') + c + QLatin1Char('I'));
    return list;
}
