#pragma once
// The delivery report: the radios programmed in a time, as the programming
// log holds them, then the channel plan of each data file they were given,
// in the user's language, for the dealer to hand to the customer.

#include "core/fleet/ProgrammingLog.h"
#include "report/PrintData.h"

#include <QDateTime>
#include <QList>
#include <QPageRanges>
#include <QString>
#include <QStringList>

class QByteArray;
class QPagedPaintDevice;
class DataModule;
class LanguageTexts;

// One data file's channels, from a copy of what the radios received where
// one was kept, else from the data file as it is now.
struct DeliveryPlan {
    QString dataFile; // as the log names it
    QString shownFile; // as the report names it, in the user's language
    QString source; // what the channels were read from, said for the reader; empty when nothing could be
    QString problem; // why the channels cannot be shown; empty when they are
    QString model, band;
    QList<PrintDetail> channels; // the printout's channel rows
};

// One radio's row, its texts as printed.
struct DeliveryRow {
    QString time, model, serial, result, reason;
    QString dataFile, sha256, backupFile, keptCopy;
};

struct DeliveryReport {
    QString title;
    QString range; // the time span the report covers
    QString ports; // the ports it is limited to; empty for all
    QString count; // how many radios, and how many of them were written
    QString note; // lines of the log left out, or nothing programmed; empty when neither
    // Captions of the table and of the rows' second lines.
    QString colTime, colModel, colSerial, colResult;
    QString lblReason, lblDataFile, lblSha, lblBackup, lblKept;
    QString planHeading; // "Channel plan: %1"
    QList<DeliveryRow> rows;
    QList<DeliveryPlan> plans;
};

// The report of the entries, which lie between since and until (until
// invalid: now; since invalid: the log's beginning) and, when ports is not
// empty, on those ports. damagedLines: lines of the log that could not be
// read. dm gives the catalogue, the texts and the language of the channel captions.
DeliveryReport MakeDeliveryReport(const QList<ProgrammingLog::Entry> &entries, const QDateTime &since,
    const QDateTime &until, const QStringList &ports, const QList<int> &damagedLines, const DataModule &dm,
    const QDateTime &now = QDateTime::currentDateTime());

// Lays the report out on Letter pages: the page header, the table of radios
// (a row is never split over two pages), then a page per channel plan. As
// RenderReport does with its arguments.
bool RenderDeliveryReport(
    const DeliveryReport &report, QPagedPaintDevice &device, const QDateTime &now, const QPageRanges &pages = {});
// The report as PDF bytes (for standard output); false when it cannot be drawn.
bool RenderDeliveryPdf(const DeliveryReport &report, const QDateTime &now, QByteArray *pdfBytes);
// Writes the report as a PDF file; false with the reason when it cannot be written.
bool WriteDeliveryPdf(const DeliveryReport &report, const QString &path, const QDateTime &now,
    const LanguageTexts &texts, QString *error = nullptr);
