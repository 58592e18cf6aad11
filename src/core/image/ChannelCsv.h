#pragma once
// Channel plans in the generic CSV of the common radio-programming tools: the
// 16 channels written as rows, and rows read back through the channel grid's
// entry rules, with a report of what could not be taken, before anything in
// the image changes.

#include "core/image/RadioImage.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

class LanguageTexts;

// The columns those tools write, in their order; export writes all of them.
const QStringList &ChannelCsvColumns();

// One line of the import report.
struct CsvReportLine {
    enum Kind {
        Note, // the row was stored, with a change or a warning the user should know of
        Refused, // the row cannot be stored; its channel stays empty (in file order: it takes no channel)
        NotImported, // the row got no channel
    };
    Kind kind = Note;
    int line = 0; // line of the file the row starts on
    int channel = 0; // 1..16; 0 when the row got no channel
    QString reason; // in the current language
    QString text; // the whole report line: line, channel and reason
};

using ChannelRecordBytes = std::array<uint8_t, Image::ChannelRecordSize>;

// What an import would store, for the caller to show and then apply.
struct CsvImportResult {
    // The report names this many rows refused or changed at most; the rest it counts.
    static constexpr int ReportedRows = 100;

    // false: nothing is to be applied, and error says why: the text is no
    // channel list, or no row of it fits the radio (the report says why each does not).
    bool ok = false;
    QString error;
    // The new records of channels 1 to 16 (index 0 is channel 1); a channel
    // without a row, or whose row was refused, is all 0xFF (empty).
    std::array<ChannelRecordBytes, Image::ChannelCount> channels {};
    int rows = 0; // rows with any content below the header
    int imported = 0; // channels filled
    int notTaken = 0; // rows refused or given no channel
    // The lines of the first ReportedRows rows refused or changed, in file
    // order, after a note on the whole file when there is one.
    QList<CsvReportLine> report;
    int moreRows = 0; // the rows refused or changed after those
    QString rest; // "... and n more rows refused or changed" when moreRows > 0

    // The report's texts, and rest when there is one.
    QStringList reportTexts() const;
    // "n channels imported; m rows not taken." in the current language.
    QString summary(const LanguageTexts &texts) const;
};

// Every non-empty channel as one row under the tools' header, CRLF line ends.
QByteArray ExportChannelsCsv(const RadioImage &all);

// Reads a CSV text against the bound model and band. The image is not touched.
// Rows fill the channels their Locations name (1..16 or 0..15); otherwise the
// rows that fit fill the channels in file order. What no column carries (bits
// 1 and 7 of the flag byte, bytes 13 to 15 of the record) comes from the
// channel of all that a row replaces, or is a new channel's (bits set, 0xFF)
// when that channel is empty: an export imported into its own image gives it back.
CsvImportResult ImportChannelsCsv(const QByteArray &csv, const RadioImage &all, const LanguageTexts &texts);

// Replaces all 16 channel records with the result's; the
// radio-wide options stay. Does nothing for a result that is not ok.
void ApplyChannelsCsv(RadioImage &all, const CsvImportResult &result);
