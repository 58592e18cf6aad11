#pragma once
// A radio's serial number: 16 bytes at radio addresses 336..351, letters and
// digits padded with blanks. A fleet is numbered from a start value whose
// trailing digits count up: "A0001", "A0002", ... with the width kept.

#include <QByteArray>
#include <QString>

class RadioImage;

namespace SerialNumber
{

constexpr int Size = 16;

// The number a radio memory (radio addresses 0..367) holds, without padding.
QString OfMemory(const QByteArray &memory);
// The number the image holds, without padding.
QString OfImage(const RadioImage &all);
// Puts the bytes a radio memory holds at the serial number into the image, unchanged.
void CopyFromMemory(RadioImage &all, const QByteArray &memory);
// Puts number into the image, padded with blanks.
void SetInImage(RadioImage &all, const QString &number);

// Why text cannot start a numbered series (English; the caller words it), or
// empty: letters and digits only, at most 16, ending in a digit.
enum class StartProblem { None, Empty, TooLong, NotLettersAndDigits, NoTrailingDigits };
StartProblem CheckStart(const QString &text);

// The number after number in its series; empty when the trailing digits are
// all nines (the width is kept, so the series has run out).
QString Next(const QString &number);

} // namespace SerialNumber
