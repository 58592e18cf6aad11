#pragma once
// The differences of two radio memories, named as the windows name them:
// channel and column, option label, identification, serial number, write
// time, and the radio address for bytes no window shows. One routine for the
// check after a write, the comparison windows and the command-line tool.

#include "core/image/ChannelEntry.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class BandList;
class LanguageTexts;

// One field that differs. Radio address A is image offset A + 16.
struct ImageDifference {
    int address = 0; // radio address of the field's first byte
    int channel = 0; // 1..16 for a channel's field, else 0
    QString field; // the field's name; empty for a byte no window shows
    QString expected, found; // the values as shown

    bool operator==(const ImageDifference &o) const
    {
        return address == o.address && channel == o.channel && field == o.field && expected == o.expected
            && found == o.found;
    }
};

// Field names, value texts and line formats in one language: the windows'
// captions from the language file's window sections, the rest from section
// Language, English where the file has nothing. The comparisons and the
// printout both name the fields with these.
struct DiffNames {
    QStringList columns; // channel grid titles from RX Frequency to Busy Lock
    QString channelNumber; // the grid's title of the channel number column
    ChannelTexts switches;
    QString modelCode, band, passwordBlock, serial, writeTime;
    QString modelType, frequency; // the radio information window's labels of model and band
    QHash<QString, QString> windowCaptions; // the option windows' captions by form name
    QString empty, checked, unchecked;
    QString channelLine, fieldLine, addressLine, moreLines, sameText;
    QHash<QString, QString> optionLabels; // by control name
    QHash<QString, QStringList> optionEntries; // by control name

    // English throughout.
    DiffNames();
    // The texts of section Language (English where it has none), the windows' English captions.
    explicit DiffNames(const LanguageTexts &texts);
    // languageName empty: English (the language the windows are made in).
    static DiffNames Load(const QString &appFolder, const QString &languageName, const LanguageTexts &texts);
};

namespace DiffOption
{
constexpr int IgnoreWriteTime = 1; // a write stamps the time anew, so it is no difference to report
}

// Compares radio addresses 0..367 of expected and found (368 bytes each),
// field by field in address order.
QList<ImageDifference> DiffMemories(const QByteArray &expected, const QByteArray &found, const BandList &bands,
    const DiffNames &names, int options = 0);

// The radio memory of an image (offsets 16..383).
QByteArray RadioMemoryOf(const uint8_t *image);

// "Channel 14, W/N: expected Wide, found Narrow" and the like.
QString DiffLine(const ImageDifference &d, const DiffNames &names);
// One line per difference; past maxLines (when > 0) a last line counts the rest.
// No difference gives the text that says so.
QString DiffReport(const QList<ImageDifference> &diffs, const DiffNames &names, int maxLines = 0);
