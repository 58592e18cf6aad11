/*
 * Carries out log-report. It parses --since and an optional --until into a time range and reads
 * the programming log from --log or the default path. It warns on standard error about lines that
 * could not be read and selects the entries of that range and of any --port values. It then
 * renders a delivery report as PDF to standard output or to a file. Usage problems return before
 * the log is read, and read or write failures return a file error code.
 */
#include "cli/LogReportVerb.h"
#include "cli/CliCommon.h"
#include "cli/CliOptions.h"
#include "core/fleet/LogReading.h"
#include "core/session/DataModule.h"
#include "core/text/FileReasonText.h"
#include "report/DeliveryReport.h"

#include <QDir>

namespace
{

// A --since or --until value: false after saying why it is none.
bool moment(const CommandLine &line, const char *option, QDateTime *first, QDateTime *next, int *rc)
{
    // ParseMoment fills first and next; the --until use shows next as the start of what follows
    // the named day or minute. On failure rc gets the usage error for the caller to return.
    const QString text = line.value(option);
    if (ProgrammingLog::ParseMoment(text, first, next))
        return true;
    *rc = UsageError(CliText("CliNoDate", "%1 \"%2\" is no date: give YYYY-MM-DD or YYYY-MM-DDTHH:MM")
                         .arg(QLatin1String(option), text));
    return false;
}

} // namespace

int RunLogReportVerb(const CommandLine &line, ImageModule &dm)
{
    const QStringList &args = line.operands;
    // --since is required; --until, --log and --port are optional.
    if (args.size() != 1 || !line.has("--since"))
        return UsageError(CliText(
            "CliLogReportArgs", "log-report takes --since DATE and one output file (\"-\" for standard output)"));
    int rc = Exit::Ok;
    QDateTime since, afterSince, untilDay, until;
    // Only the start of the --since moment bounds the range.
    if (!moment(line, "--since", &since, &afterSince, &rc))
        return rc;
    // --until names the last day or minute taken, whole.
    if (line.has("--until")) {
        // Here the second moment is kept, so a --until day ends where the following day starts and
        // is taken whole.
        if (!moment(line, "--until", &untilDay, &until, &rc))
            return rc;
        // An until equal to since would leave an empty range, so it is refused like an earlier
        // one.
        if (until <= since)
            return UsageError(CliText("CliUntilBeforeSince", "--until %1 lies before --since %2")
                                  .arg(line.value("--until"), line.value("--since")));
    }
    const QString log = line.has("--log") ? line.value("--log") : ProgrammingLog::DefaultPath();
    // The log is checked as the input and the report file as the output.
    if (const int bad = CheckFileArguments(QStringLiteral("log-report"), { log }, args, false, true))
        return bad;

    ProgrammingLog::Reading reading;
    QString why;
    if (!ProgrammingLog::Read(log, &reading, &why))
        return FileError(CliText("CliCannotUse", "cannot use %1")
                             .arg(dm.Texts.Text("FileError", "%1: %2")
                                      .arg(QDir::toNativeSeparators(log), LocalFileReason(why, dm.Texts))));
    // Damaged lines only warn; the report still goes out and receives their numbers through
    // reading.damagedLines.
    if (!reading.damagedLines.isEmpty()) {
        QStringList lines;
        for (const int n : std::as_const(reading.damagedLines))
            lines << QString::number(n);
        // One line and several get separate texts; the numbers are joined with commas, as in "3,
        // 17".
        const QString text = lines.size() == 1
            ? CliText("CliLogDamagedOne",
                "tl5960s-cli: warning: line %1 of %2 could not be read; the report leaves it out and says so")
            : CliText("CliLogDamaged",
                "tl5960s-cli: warning: lines %1 of %2 could not be read; the report leaves them out and says so");
        printError(text.arg(lines.join(QStringLiteral(", ")), QDir::toNativeSeparators(log)));
    }
    const QStringList ports = line.values("--port");
    // Without --until, until stays a default-constructed QDateTime and goes into the selection as
    // it is.
    const ProgrammingLog::Selection selection { since, until, ports };
    const QList<ProgrammingLog::Entry> entries = ProgrammingLog::Select(reading.entries, selection);
    // A day without radios still gets its page: the dealer's file shows the day was asked for.
    if (entries.isEmpty())
        printError(CliText("CliLogNoRadios", "tl5960s-cli: no radio was programmed in that time; the report says so"));
    // A single now goes to both the report and the renderer, so both carry the same time.
    const QDateTime now = QDateTime::currentDateTime();
    const DeliveryReport report
        = MakeDeliveryReport(entries, since, until, ports, reading.damagedLines, dm, now);
    // For standard output the PDF is rendered into memory and written in one piece.
    if (IsStandardStream(args[0])) {
        QByteArray pdf;
        if (!RenderDeliveryPdf(report, now, &pdf))
            return FileError(dm.Texts.Text("PdfWriteError", "write error"));
        out().writeBytes(pdf);
        return Exit::Ok;
    }
    QString error;
    if (!WriteDeliveryPdf(report, args[0], now, dm.Texts, &error))
        return FileError(error);
    return Exit::Ok;
}
