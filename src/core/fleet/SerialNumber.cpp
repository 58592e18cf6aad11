/*
 * Reads, writes and advances the 16-byte serial number in a radio image or in a raw memory read.
 * The serial's place in a memory read is the image's serial offset less its radio offset. Reads
 * pass the bytes through FilterSerialText and drop trailing blanks, writes pad to Size with
 * blanks, and Next counts the trailing digits up with a carry while keeping the width.
 */
#include "core/fleet/SerialNumber.h"
#include "core/image/ChannelCodec.h"
#include "core/image/RadioImage.h"

#include <algorithm>

namespace SerialNumber
{

namespace
{

constexpr int InMemory = Image::Serial - Image::RadioOffset; // 336

bool isAsciiLetterOrDigit(QChar c)
{
    // Only ASCII counts, since isLetterOrNumber alone would also accept accented letters and other
    // scripts' digits.
    return c.unicode() < 128 && c.isLetterOrNumber();
}

// The count of trailing digits.
qsizetype digitCount(const QString &number)
{
    qsizetype n = 0;
    // Counts from the end and stops at the first non-digit, so "A12B3" gives 1.
    while (
        n < number.size() && number[number.size() - 1 - n].unicode() < 128 && number[number.size() - 1 - n].isDigit())
        ++n;
    return n;
}

QString trimmed(QString s)
{
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

} // namespace

QString OfMemory(const QByteArray &memory)
{
    // A memory read too short to reach the serial gives empty here, and CopyFromMemory leaves the
    // image untouched.
    if (memory.size() < InMemory + Size)
        return QString();
    return trimmed(FilterSerialText(reinterpret_cast<const uint8_t *>(memory.constData()) + InMemory, Size));
}

QString OfImage(const RadioImage &all)
{
    return trimmed(FilterSerialText(all.Bytes.data() + Image::Serial, Size));
}

void CopyFromMemory(RadioImage &all, const QByteArray &memory)
{
    if (memory.size() < InMemory + Size)
        return;
    std::copy(memory.begin() + InMemory, memory.begin() + InMemory + Size, all.Bytes.begin() + Image::Serial);
}

void SetInImage(RadioImage &all, const QString &number)
{
    // "A7" becomes "A7" and 14 blanks, and text longer than 16 is cut to 16.
    const QByteArray bytes = (number + QString(Size, QLatin1Char(' '))).left(Size).toLatin1();
    std::copy(bytes.begin(), bytes.end(), all.Bytes.begin() + Image::Serial);
}

StartProblem CheckStart(const QString &text)
{
    if (text.isEmpty())
        return StartProblem::Empty;
    if (text.size() > Size)
        return StartProblem::TooLong;
    if (!std::all_of(text.begin(), text.end(), isAsciiLetterOrDigit))
        return StartProblem::NotLettersAndDigits;
    if (digitCount(text) == 0)
        return StartProblem::NoTrailingDigits;
    return StartProblem::None;
}

QString Next(const QString &number)
{
    const qsizetype digits = digitCount(number);
    if (digits == 0)
        return QString();
    QString next = number;
    // Carries leftward: "A0999" becomes "A1000", while "99" turns to "00" and falls through to
    // empty.
    for (qsizetype i = number.size() - 1; i >= number.size() - digits; --i) {
        if (next[i] != QLatin1Char('9')) {
            next[i] = QChar(next[i].unicode() + 1);
            return next;
        }
        next[i] = QLatin1Char('0');
    }
    return QString(); // all nines: a wider number would be another series
}

} // namespace SerialNumber
