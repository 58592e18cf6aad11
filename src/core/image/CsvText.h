#pragma once
// RFC 4180 text: records of fields, each with the line it starts on, and the
// writing of one record as a line.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <string>

// One record of a CSV text.
struct CsvRecord {
    int line = 0; // line of the text (from 1) the record starts on
    QStringList fields;
};

// A whole CSV text as records; empty lines are left out.
struct CsvDocument {
    QList<CsvRecord> records;
    int unclosedQuoteLine = 0; // the line a quoted field opens on and never closes; 0 when none
    bool ok() const { return unclosedQuoteLine == 0; }
};

// Reads a CSV text record by record and field by field, as ReadCsv does,
// without holding more than the field at hand: a field is a view into the
// text, or, when its quotes hold doubled quotes or line breaks, into a buffer
// of the reader. The text must outlive the reader. UTF-8 with an optional byte
// order mark, which the reader skips; CRLF, LF and CR line ends.
class CsvReader
{
public:
    explicit CsvReader(QByteArrayView text);

    // Moves to the next record that is no empty line, passing over any field
    // of the current one not yet read. False at the end of the text, and at a
    // quoted field that never closes (unclosedQuoteLine() then tells its line).
    bool nextRecord();
    // The line (from 1) the current record starts on.
    int line() const { return m_recordLine; }
    // The next field of the current record as UTF-8, quotes taken off,
    // doubled quotes single and line breaks inside quotes "\n"; false after
    // its last field. The view holds until the next call.
    bool nextField(QByteArrayView *field);
    // Back to the first record.
    void rewind();
    int unclosedQuoteLine() const { return m_unclosedQuoteLine; }

    // A field's text. A byte order mark it starts with is kept as U+FEFF.
    static QString decode(QByteArrayView field);

private:
    QByteArrayView m_text;
    qsizetype m_start = 0; // after the byte order mark
    qsizetype m_pos = 0;
    int m_line = 1; // the line at m_pos
    int m_recordLine = 0;
    bool m_fieldsLeft = false; // the current record has a field not yet read
    int m_unclosedQuoteLine = 0;
    std::string m_buffer; // the field at hand when it is no part of the text as it stands
};

// Reads UTF-8 text with an optional byte order mark and CRLF, LF or CR line
// ends. Quoted fields may hold commas, doubled quotes and line breaks; a
// quote inside an unquoted field, or text after a closing quote, is taken as
// it stands, as spreadsheets sometimes write it.
CsvDocument ReadCsv(const QByteArray &bytes);

// One record as a line ending in CRLF; a field with a comma, a quote or a
// line break is quoted and its quotes doubled.
QString CsvLine(const QStringList &fields);
