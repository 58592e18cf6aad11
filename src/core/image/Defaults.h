#pragma once
// New-image defaults, the identification and write-time blocks, sanitising.

#include <QDateTime>
#include <QString>
#include <cstdint>

class RadioImage;

// The option byte defaults of a new image, offsets 304..323.
extern const uint8_t OptionDefaults[20];

void LoadDefaults(RadioImage &all, const QDateTime &now = QDateTime::currentDateTime());
void WriteIdentification(RadioImage &all);
// t in the form yyyy-MM-dd HH:mm:ss.
void WriteTimeStamp(RadioImage &all, const QString &t);
QString FormatWriteTime(const uint8_t *block);
void SanitiseImage(RadioImage &all);
uint8_t ClampByte(uint8_t value, uint8_t low, uint8_t high, uint8_t replacement);
