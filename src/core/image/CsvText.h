#pragma once
// RFC 4180 text: records of fields, each with the line it starts on, and the
// writing of one record as a line.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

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

// Reads UTF-8 text with an optional byte order mark and CRLF, LF or CR line
// ends. Quoted fields may hold commas, doubled quotes and line breaks; a
// quote inside an unquoted field, or text after a closing quote, is taken as
// it stands, as spreadsheets sometimes write it.
CsvDocument ReadCsv(const QByteArray &bytes);

// One record as a line ending in CRLF; a field with a comma, a quote or a
// line break is quoted and its quotes doubled.
QString CsvLine(const QStringList &fields);
