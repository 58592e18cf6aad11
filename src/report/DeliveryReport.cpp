/*
 * Turns programming log entries into a delivery report and draws it on pages. MakeDeliveryReport
 * builds every text in the user's language: the range, the counts, the notes, one DeliveryRow per
 * entry and one DeliveryPlan per distinct data file, each plan read by planOf from kept copies or
 * from the file. DeliveryPager then lays the report out top to bottom through a PageWriter,
 * keeping a running height m_y in millimetres and starting a new page, with footer and header,
 * whenever a block will not fit. RenderDeliveryPdf and WriteDeliveryPdf hand a lambda that calls
 * RenderDeliveryReport to RenderPdfBytes or SavePdf.
 */
#include "report/DeliveryReport.h"
#include "core/fleet/LogReading.h"
#include "core/image/DataFile.h"
#include "core/image/RadioImage.h"
#include "core/session/DataModule.h"
#include "core/text/Language.h"
#include "report/PageWriter.h"

#include <QDir>
#include <QLocale>
#include <QPagedPaintDevice>

#include <algorithm>

namespace
{

using ProgrammingLog::Entry;

// A fixed year-first format rather than the locale's, so times read the same in every language and
// sort as text.
QString shownTime(const QDateTime &t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The Data file column's own words in the user's language.
QString localDataFile(const QString &column, const LanguageTexts &texts)
{
    // A file-less entry is recognised by calling the same DataFileText the log uses, so its exact
    // words are not repeated here.
    if (column == ProgrammingLog::DataFileText(QString(), false))
        return texts.Text("DeliveryUntitled", "untitled (unsaved)");
    // The suffix is cut by its length: "a.dat (unsaved changes)" gives "a.dat" as %1 of the
    // translated text.
    const QLatin1String unsaved(" (unsaved changes)");
    if (column.endsWith(unsaved))
        return texts.Text("DeliveryUnsavedChanges", "%1 (unsaved changes)").arg(column.chopped(unsaved.size()));
    return column;
}

// The data file's path in a log's Data file column; empty when the data had
// no file, or when the file did not hold what was written (unsaved changes).
QString dataFilePath(const QString &column)
{
    // The same two tests as localDataFile; a column with the unsaved suffix yields no path,
    // because that file may not hold what the radios were given.
    if (column == ProgrammingLog::DataFileText(QString(), false)
        || column.endsWith(QLatin1String(" (unsaved changes)")))
        return QString();
    return column;
}

// The channels of one data file: from the newest kept copy that can be read
// (what the radios received), else from the data file itself.
DeliveryPlan planOf(const QString &dataFile, const QList<Entry> &entries, const DataModule &dm)
{
    const LanguageTexts &texts = dm.Texts;
    DeliveryPlan plan;
    plan.dataFile = dataFile;
    plan.shownFile = localDataFile(dataFile, texts);
    struct Source {
        QString path, said;
    };
    QList<Source> sources;
    // Newest entries first, each kept copy once: copies A, B, A from oldest to newest give the
    // sources A then B. The data file itself is added after all copies.
    for (auto e = entries.crbegin(); e != entries.crend(); ++e)
        if (e->dataFile == dataFile && !e->keptCopy.isEmpty()
            && std::none_of(sources.cbegin(), sources.cend(), [&](const Source &s) { return s.path == e->keptCopy; }))
            sources.append({ e->keptCopy,
                texts.Text("DeliveryFromCopy", "As the radios received it: %1")
                    .arg(QDir::toNativeSeparators(e->keptCopy)) });
    if (const QString path = dataFilePath(dataFile); !path.isEmpty())
        sources.append({ path,
            texts.Text("DeliveryFromFile", "As the data file holds it now: %1").arg(QDir::toNativeSeparators(path)) });
    if (sources.isEmpty()) {
        plan.problem = texts.Text("DeliveryNoFile", "The data was not saved in a file, and no copy of it was kept.");
        return plan;
    }
    // The last source tried is named: the data file itself where it was one.
    QString problem;
    // Each source reads into a fresh StartImage, so a failed read leaves nothing in the next
    // attempt; the first readable source returns the plan, and problem keeps only the last
    // failure.
    for (const Source &s : sources) {
        RadioImage all = dm.StartImage();
        const FileResult read = ReadDataFile(all, s.path);
        if (!read.ok()) {
            problem = DescribeFileResult(read, s.path, texts);
            continue;
        }
        const PrintData data = MakePrintData(all, texts, dm.Names());
        plan.source = s.said;
        const QString captioned = texts.Text("DeliveryCaptioned", "%1: %2");
        plan.model = captioned.arg(data.Header.AField, data.Header.AValue);
        plan.band = captioned.arg(data.Header.BField, data.Header.BValue);
        // Only rows of type 8 that have a field text become channel rows; the other print rows are
        // dropped.
        for (const PrintDetail &row : data.Rows)
            if (row.TypeID == 8 && !row.AField.isEmpty())
                plan.channels.append(row);
        return plan;
    }
    plan.problem = texts.Text("DeliveryPlanUnreadable", "The channels cannot be shown: %1").arg(problem);
    return plan;
}

// Both written results count toward "written"; every other result does not.
bool written(const Entry &e)
{
    return e.result == QLatin1String(ProgrammingLog::Result::WrittenAndChecked)
        || e.result == QLatin1String(ProgrammingLog::Result::Written);
}

} // namespace

DeliveryReport MakeDeliveryReport(const QList<Entry> &entries, const QDateTime &since, const QDateTime &until,
    const QStringList &ports, const QList<int> &damagedLines, const DataModule &dm, const QDateTime &now)
{
    const LanguageTexts &texts = dm.Texts;
    DeliveryReport r;
    r.title = texts.Text("DeliveryTitle", "Delivery Report");
    // since when valid; else the earliest entry time, found by min_element because entries need
    // not be in time order; else now when there are none.
    const QDateTime first = since.isValid()
        ? since
        : (entries.isEmpty() ? now : std::min_element(entries.cbegin(), entries.cend(), [](auto &a, auto &b) {
              return a.time < b.time;
          })->time);
    // The last moment covered: until is the first one that is not.
    const QDateTime last = until.isValid() ? until.addSecs(-1) : std::max(now, first);
    r.range = texts.Text("DeliveryRange", "Radios programmed from %1 to %2").arg(shownTime(first), shownTime(last));
    if (!ports.isEmpty())
        r.ports = texts.Text("DeliveryPorts", "Ports: %1").arg(ports.join(QStringLiteral(", ")));
    // The first number counts every entry, the second only those written.
    const qsizetype good = std::count_if(entries.cbegin(), entries.cend(), written);
    r.count = texts.Text("DeliveryCount", "Radios: %1; written: %2")
                  .arg(QString::number(entries.size()), QString::number(good));
    QStringList notes;
    if (entries.isEmpty())
        notes << texts.Text("DeliveryNone", "No radios were programmed in this time.");
    if (!damagedLines.isEmpty()) {
        QStringList lines;
        for (const int line : damagedLines)
            lines << QString::number(line);
        notes << texts
                     .Text("DeliveryDamaged",
                         "Lines of the programming log that could not be read are left out of this report: %1.")
                     .arg(lines.join(QStringLiteral(", ")));
    }
    // Empty when there are entries and no damaged lines; the pager then draws no note.
    r.note = notes.join(QLatin1Char('\n'));
    r.colTime = texts.Text("DeliveryColTime", "Date and time");
    r.colModel = texts.Text("DeliveryColModel", "Model");
    r.colSerial = texts.Text("DeliveryColSerial", "Serial number");
    r.colResult = texts.Text("DeliveryColResult", "Result");
    r.lblReason = texts.Text("DeliveryReason", "Reason:");
    r.lblDataFile = texts.Text("DeliveryDataFile", "Data file:");
    r.lblSha = texts.Text("DeliverySha", "SHA-256:");
    r.lblBackup = texts.Text("DeliveryBackup", "Backup:");
    r.lblKept = texts.Text("DeliveryKept", "Kept copy:");
    r.planHeading = texts.Text("DeliveryPlan", "Channel plan");

    // Distinct raw log columns in order of first appearance, so the plans follow the table's order
    // and two entries naming one file share a plan.
    QStringList dataFiles;
    for (const Entry &e : entries) {
        DeliveryRow row;
        row.time = shownTime(e.time);
        row.model = e.model;
        // The serial read after programming is preferred; the one read before is used when it is
        // missing.
        row.serial = e.serialAfter.isEmpty() ? e.serialBefore : e.serialAfter;
        row.result = ProgrammingLog::LocalResult(e.result, texts);
        // An empty reason stays empty, so radio() leaves out the Reason line.
        row.reason = e.reason.isEmpty() ? QString() : ProgrammingLog::LocalReason(e.reason, texts);
        row.dataFile = localDataFile(e.dataFile, texts);
        row.sha256 = e.imageSha256;
        row.backupFile = e.backupFile;
        row.keptCopy = e.keptCopy;
        r.rows.append(row);
        if (!dataFiles.contains(e.dataFile))
            dataFiles << e.dataFile;
    }
    for (const QString &f : std::as_const(dataFiles))
        r.plans.append(planOf(f, entries, dm));
    return r;
}

namespace
{

// Lengths in millimetres, as the printout's.
constexpr double PageWidth = 195;
// Kept free at the foot of each page for the page number; fits() stops content above it.
constexpr double FooterHeight = 6;
constexpr int SmallPixels = 11; // the file lines under each radio

// m_y is the next free height on the current page, read and advanced by every drawing step;
// startPage resets it.
class DeliveryPager
{
public:
    DeliveryPager(
        QPagedPaintDevice &device, const DeliveryReport &report, const QDateTime &now, const QPageRanges &pages)
        : m_page(device, pages)
        , m_report(report)
        , m_now(now)
    {
    }

    // Fails at once when the PageWriter could not start. The last page's footer is drawn here
    // before finish, since newPage draws footers only for pages it leaves.
    bool run()
    {
        if (!m_page.ok())
            return false;
        startPage();
        if (!m_report.note.isEmpty()) {
            const int flags = Qt::AlignLeft | Qt::TextWordWrap;
            const double h = m_page.textHeight(m_report.note, PageWidth, flags);
            // The note is drawn on the first page only; later pages repeat just the header lines
            // of startPage.
            m_page.text(QRectF(0, m_y + 1, PageWidth, h), m_report.note, false, flags);
            m_y += h + 3;
        }
        if (!m_report.rows.isEmpty())
            tableHeading();
        for (const DeliveryRow &row : m_report.rows)
            radio(row);
        for (const DeliveryPlan &plan : m_report.plans)
            channelPlan(plan);
        footer();
        return m_page.finish();
    }

private:
    // The table's columns: left edge and width.
    struct Col {
        double x, w;
    };
    // With 1 mm gaps the four columns fill the page exactly: 0-40, 41-77, 78-118, 119-195.
    static constexpr Col TimeCol { 0, 40 }, ModelCol { 41, 36 }, SerialCol { 78, 40 }, ResultCol { 119, 76 };
    // Labels of the lines under a radio are indented to 4-30; their values take the rest, 31-195.
    static constexpr Col LabelCol { 4, 26 }, ValueCol { 31, 164 };

    void startPage()
    {
        m_page.nextPage();
        m_page.text(QRectF(0, 0, PageWidth, 11), m_report.title, true, Qt::AlignCenter, 19);
        m_page.text(QRectF(134, 11, 30, 5), ReportDate(m_now.date()), false, Qt::AlignRight | Qt::AlignVCenter);
        m_page.text(QRectF(165, 11, 25, 5), QLocale().toString(m_now.time(), QLocale::ShortFormat), false,
            Qt::AlignRight | Qt::AlignVCenter);
        m_page.line(16);
        m_y = 18;
        // Empty lines are skipped, so the header height varies: with all three, m_y goes 18, 33,
        // then 36 after the rule.
        for (const QString &s : { m_report.range, m_report.ports, m_report.count }) {
            if (s.isEmpty())
                continue;
            m_page.text(QRectF(0, m_y, PageWidth, 5), s, false, Qt::AlignLeft | Qt::AlignVCenter);
            m_y += 5;
        }
        m_page.line(m_y + 1);
        m_y += 3;
    }
    void footer()
    {
        m_page.text(QRectF(80, m_page.pageHeight() - FooterHeight, 20, FooterHeight), QString::number(m_page.page()),
            true, Qt::AlignCenter);
    }
    // The footer comes first because it prints the current page's number, which startPage moves
    // on.
    void newPage()
    {
        footer();
        startPage();
    }
    // With a page height of 270, m_y 250 and height 15: 265 exceeds 264, so the block goes to the
    // next page.
    bool fits(double height) const { return m_y + height <= m_page.pageHeight() - FooterHeight; }

    void tableHeading()
    {
        const auto middle = Qt::AlignLeft | Qt::AlignVCenter;
        m_page.text(QRectF(TimeCol.x, m_y, TimeCol.w, 6), m_report.colTime, true, middle);
        m_page.text(QRectF(ModelCol.x, m_y, ModelCol.w, 6), m_report.colModel, true, middle);
        m_page.text(QRectF(SerialCol.x, m_y, SerialCol.w, 6), m_report.colSerial, true, middle);
        m_page.text(QRectF(ResultCol.x, m_y, ResultCol.w, 6), m_report.colResult, true, middle);
        m_y += 6;
        m_page.line(m_y);
        m_y += 1;
    }

    // One radio: its line of the table, then its reason and files under it,
    // each wrapped (never cut) in the width of the page. A radio is never
    // split over two pages.
    void radio(const DeliveryRow &row)
    {
        const int wrapWords = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
        const int wrapAnywhere = Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere;
        const QString top[] = { row.time, row.model, row.serial, row.result };
        const Col cols[] = { TimeCol, ModelCol, SerialCol, ResultCol };
        // At least 6 mm; otherwise the tallest of the four wrapped texts plus 1, so one long model
        // name raises the whole line.
        double first = 6;
        for (int i = 0; i < 4; ++i)
            first = std::max(first, m_page.textHeight(top[i], cols[i].w, wrapWords) + 1);
        struct Item {
            QString label, value;
            int flags;
        };
        QList<Item> items;
        if (!row.reason.isEmpty())
            items.append({ m_report.lblReason, row.reason, wrapWords });
        // Paths and hashes hold no spaces, so they wrap anywhere; the reason wraps at words. Empty
        // values are left out.
        for (const Item &i : { Item { m_report.lblDataFile, row.dataFile, wrapAnywhere },
                 Item { m_report.lblSha, row.sha256, wrapAnywhere },
                 Item { m_report.lblBackup, row.backupFile, wrapAnywhere },
                 Item { m_report.lblKept, row.keptCopy, wrapAnywhere } })
            if (!i.value.isEmpty())
                items.append(i);
        QList<double> heights;
        double total = first;
        for (const Item &i : items) {
            // Label and value share the height of the taller, so a wrapped label never overlaps
            // the next line.
            heights << std::max(m_page.textHeight(i.value, ValueCol.w, i.flags, SmallPixels),
                m_page.textHeight(i.label, LabelCol.w, wrapWords, SmallPixels));
            total += heights.last();
        }
        // The 2 mm cover the space around the closing rule; the whole radio is measured before
        // anything is drawn, and a new page repeats the table heading.
        total += 2;
        if (!fits(total)) {
            newPage();
            tableHeading();
        }
        for (int i = 0; i < 4; ++i)
            m_page.text(QRectF(cols[i].x, m_y + 0.5, cols[i].w, first), top[i], false, wrapWords);
        m_y += first;
        for (qsizetype i = 0; i < items.size(); ++i) {
            m_page.text(QRectF(LabelCol.x, m_y, LabelCol.w, heights[i]), items[i].label, false, wrapWords, SmallPixels);
            m_page.text(
                QRectF(ValueCol.x, m_y, ValueCol.w, heights[i]), items[i].value, false, items[i].flags, SmallPixels);
            m_y += heights[i];
        }
        m_y += 1;
        m_page.line(m_y);
        m_y += 1;
    }

    // A data file's channels, laid out as the printout's channel group.
    void channelPlan(const DeliveryPlan &plan)
    {
        // Each plan opens its own page, which also closes the table's last page with its footer.
        newPage();
        m_page.text(QRectF(0, m_y, PageWidth, 7), m_report.planHeading, true, Qt::AlignLeft | Qt::AlignVCenter);
        m_y += 7;
        const int wrapAnywhere = Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere;
        const int wrapWords = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
        const QString lines[] = { m_report.lblDataFile + QLatin1Char(' ') + plan.shownFile,
            plan.problem.isEmpty() ? plan.source : plan.problem, plan.model, plan.band };
        for (const QString &s : lines) {
            if (s.isEmpty())
                continue;
            // Only the problem text wraps at words; the file name, source, model and band lines
            // wrap anywhere.
            const int flags = s == plan.problem ? wrapWords : wrapAnywhere;
            const double h = m_page.textHeight(s, PageWidth - 5, flags) + 1;
            m_page.text(QRectF(5, m_y, PageWidth - 5, h), s, false, flags);
            m_y += h;
        }
        m_y += 2;
        const auto middle = Qt::AlignLeft | Qt::AlignVCenter;
        // Rows are 7 mm each; a page break here starts a fresh header but repeats neither the plan
        // heading nor its file lines.
        for (const PrintDetail &row : plan.channels) {
            if (!fits(7))
                newPage();
            m_page.text(QRectF(5, m_y, 44, 7), row.AField, false, middle);
            m_page.text(QRectF(49, m_y, 43, 7), QStringLiteral("  ") + row.AValue, false, middle);
            m_page.text(QRectF(94, m_y, 48, 7), row.BField, false, middle);
            m_page.text(QRectF(143, m_y, 52, 7), row.BValue, false, middle);
            m_y += 7;
        }
    }

    PageWriter m_page;
    const DeliveryReport &m_report;
    QDateTime m_now;
    double m_y = 0;
};

} // namespace

bool RenderDeliveryReport(
    const DeliveryReport &report, QPagedPaintDevice &device, const QDateTime &now, const QPageRanges &pages)
{
    // A temporary pager lays out the whole report in one run; its result is the PageWriter's.
    return DeliveryPager(device, report, now, pages).run();
}

bool RenderDeliveryPdf(const DeliveryReport &report, const QDateTime &now, QByteArray *pdfBytes)
{
    // The same drawing as RenderDeliveryReport with all pages, passed as a lambda to
    // RenderPdfBytes together with the report title.
    return RenderPdfBytes(
        [&](QPagedPaintDevice &device) { return RenderDeliveryReport(report, device, now); }, report.title, pdfBytes);
}

// As RenderDeliveryPdf, but SavePdf writes a file and reports its failure in texts' language
// through error.
bool WriteDeliveryPdf(
    const DeliveryReport &report, const QString &path, const QDateTime &now, const LanguageTexts &texts, QString *error)
{
    return SavePdf([&](QPagedPaintDevice &device) { return RenderDeliveryReport(report, device, now); }, report.title,
        path, texts, error);
}
