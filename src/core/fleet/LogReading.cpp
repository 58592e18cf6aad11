#include "core/fleet/LogReading.h"
#include "core/files/SafeFile.h"
#include "core/image/CsvText.h"
#include "core/link/Ports.h"
#include "core/text/FileReasonText.h"
#include "core/text/Language.h"

#include <QRegularExpression>

#include <algorithm>

#ifdef Q_OS_UNIX
#endif

namespace ProgrammingLog
{

namespace
{

// The fields of a record of the earlier logs, by their place.
enum EarlierColumn { ETime, EPort, EModel, EBefore, EAfter, EData, ESha, EResult, EBackup };

bool entryOf(const QStringList &f, bool earlier, Entry *e)
{
    e->time = QDateTime::fromString(f.value(0), Qt::ISODate);
    if (!e->time.isValid())
        return false;
    e->port = f[1];
    e->model = f[2];
    e->serialBefore = f[3];
    e->serialAfter = f[4];
    e->dataFile = f[5];
    e->imageSha256 = f[6];
    e->result = f[7];
    if (earlier) {
        e->backupFile = f[EBackup];
        return true;
    }
    e->reason = f[8];
    e->backupFile = f[9];
    e->keptCopy = f[10];
    return true;
}

} // namespace

bool Read(const QString &path, Reading *reading, QString *error)
{
    *reading = Reading();
    QByteArray bytes;
    // Under a shared lock: a line is appended under the exclusive one, so it is read whole or not at all.
    if (!ReadRegularFile(path, FileKind::Log, &bytes, error, ReadLock::Shared))
        return false;
    CsvReader reader(bytes);
    QByteArrayView view;
    bool earlier = false;
    bool first = true;
    while (reader.nextRecord()) {
        QStringList fields;
        while (reader.nextField(&view))
            fields << CsvReader::decode(view);
        if (first) {
            first = false;
            earlier = fields == EarlierColumns();
            if (!earlier && fields != Columns()) {
                *error = QLatin1String(FileReason::NotProgrammingLog);
                return false;
            }
            continue;
        }
        const qsizetype count = (earlier ? EarlierColumns() : Columns()).size();
        Entry e;
        if (fields.size() == count && entryOf(fields, earlier, &e))
            reading->entries.append(e);
        else
            reading->damagedLines.append(reader.line());
    }
    if (reader.unclosedQuoteLine() > 0) {
        if (first) { // not even a column line
            *error = QLatin1String(FileReason::NotProgrammingLog);
            return false;
        }
        // Its first fields may have been read already, and the line named.
        if (!reading->damagedLines.contains(reader.unclosedQuoteLine()))
            reading->damagedLines.append(reader.unclosedQuoteLine());
    }
    return true;
}

bool Selection::Contains(const Entry &entry) const
{
    if (since.isValid() && entry.time < since)
        return false;
    if (until.isValid() && entry.time >= until)
        return false;
    if (ports.isEmpty())
        return true;
    const QString device = PortDevice(entry.port);
    return std::any_of(
        ports.cbegin(), ports.cend(), [&](const QString &p) { return p == entry.port || PortDevice(p) == device; });
}

QList<Entry> Select(const QList<Entry> &entries, const Selection &selection)
{
    QList<Entry> out;
    std::copy_if(entries.cbegin(), entries.cend(), std::back_inserter(out),
        [&](const Entry &e) { return selection.Contains(e); });
    return out;
}

bool ParseMoment(const QString &text, QDateTime *first, QDateTime *next)
{
    static const QRegularExpression day(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})$"));
    static const QRegularExpression minute(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})[T ](\\d{2}:\\d{2})$"));
    const QString t = text.trimmed();
    if (const QRegularExpressionMatch m = day.match(t); m.hasMatch()) {
        const QDate d = QDate::fromString(m.captured(1), Qt::ISODate);
        if (!d.isValid())
            return false;
        *first = d.startOfDay();
        *next = d.addDays(1).startOfDay();
        return true;
    }
    if (const QRegularExpressionMatch m = minute.match(t); m.hasMatch()) {
        const QDate d = QDate::fromString(m.captured(1), Qt::ISODate);
        const QTime time = QTime::fromString(m.captured(2), QStringLiteral("HH:mm"));
        if (!d.isValid() || !time.isValid())
            return false;
        *first = QDateTime(d, time);
        *next = first->addSecs(60);
        return true;
    }
    return false;
}

namespace
{

// What a placeholder of a log text holds, so it can be put in the user's language too.
enum class Arg {
    Plain, // a number, a model, a serial number, a program's name: as it is
    Reason, // another reason
    Step, // read, backup, write or check
    System, // a reason of the file writer or the system
};

struct Phrase {
    const char *key;
    const char *english;
    Arg first = Arg::Plain;
    Arg second = Arg::Plain;
};

const Phrase Results[] = {
    { "LogWrittenAndChecked", Result::WrittenAndChecked },
    { "LogWritten", Result::Written },
    { "LogCheckFailed", Result::CheckFailed },
    { "LogFailedAtBlock", Result::FailedAtBlock },
    { "LogNotWritten", Result::NotWritten },
    { "LogNoBackup", Result::NoBackup },
    { "LogRefused", Result::Refused },
};

// InStep first: "no answer at block 3 of 46 (write)" is a reason in its step.
const Phrase Reasons[] = {
    { "LogInStep", Reason::InStep, Arg::Reason, Arg::Step },
    { "LogStoppedByUser", Reason::StoppedByUser },
    { "LogStoppedBySystem", Reason::StoppedBySystem },
    { "LogNoAnswer", Reason::NoAnswer },
    { "LogNoAnswerAtBlock", Reason::NoAnswerAtBlock },
    { "LogNotThere", Reason::NotThere },
    { "LogHeldBy", Reason::HeldBy },
    { "LogHeldByProcess", Reason::HeldByProcess },
    { "LogHeld", Reason::Held },
    { "LogPortLost", Reason::PortLost },
    { "LogOtherModel", Reason::OtherModel },
    { "LogNoReadBack", Reason::NoReadBack },
    { "LogDiffers", Reason::Differs },
    { "LogBackupNotSaved", Reason::BackupNotSaved, Arg::System },
    { "LogCheckStopped", Reason::CheckStopped },
    { "LogSerialGivenNotWritten", Reason::SerialGivenNotWritten },
    { "LogNoSerialPort", Reason::NoSerialPort },
    { "LogCannotOpen", Reason::CannotOpen },
    { "LogPortFailed", Reason::PortFailed },
    { "LogLineErrors", Reason::LineErrors },
    { "LogGarbled", Reason::Garbled },
    { "LogCopyNotKept", Reason::CopyNotKept, Arg::System },
    { "LogFailed", Reason::LogFailed },
    { "LogSerialsRunOut", Reason::SerialsRunOut },
    { "LogSerialsNotKept", Reason::SerialsNotKept, Arg::System },
};

QString localStep(const QString &step, const LanguageTexts &texts)
{
    if (step == QLatin1String("read"))
        return texts.Text("LogStepRead", "read");
    if (step == QLatin1String("backup"))
        return texts.Text("LogStepBackup", "backup");
    if (step == QLatin1String("write"))
        return texts.Text("LogStepWrite", "write");
    if (step == QLatin1String("check"))
        return texts.Text("LogStepCheck", "check");
    return step;
}

// The English text as a pattern whose groups are its placeholders %1 and
// %2; a step is one of the step words, so that a reason's own brackets are
// not taken for one.
QRegularExpression patternOf(const Phrase &phrase)
{
    auto group = [](Arg kind) {
        return kind == Arg::Step ? QStringLiteral("(read|backup|write|check)") : QStringLiteral("(.*)");
    };
    QString pattern = QRegularExpression::escape(QLatin1String(phrase.english));
    pattern.replace(QLatin1String("\\%1"), group(phrase.first)).replace(QLatin1String("\\%2"), group(phrase.second));
    return QRegularExpression(
        QLatin1Char('^') + pattern + QLatin1Char('$'), QRegularExpression::DotMatchesEverythingOption);
}

QString localArg(const QString &value, Arg kind, const LanguageTexts &texts)
{
    switch (kind) {
    case Arg::Plain: break;
    case Arg::Reason: return LocalReason(value, texts);
    case Arg::Step: return localStep(value, texts);
    case Arg::System: return LocalFileReason(value, texts);
    }
    return value;
}

template <size_t N> QString localPhrase(const QString &text, const Phrase (&phrases)[N], const LanguageTexts &texts)
{
    for (const Phrase &p : phrases) {
        const QRegularExpressionMatch m = patternOf(p).match(text);
        if (!m.hasMatch())
            continue;
        QString local = texts.Text(p.key, p.english);
        // %1 and %2 are put in at once, so a %2 inside the first cannot be taken for the second.
        if (m.lastCapturedIndex() >= 2)
            return local.arg(localArg(m.captured(1), p.first, texts), localArg(m.captured(2), p.second, texts));
        if (m.lastCapturedIndex() == 1)
            return local.arg(localArg(m.captured(1), p.first, texts));
        return local;
    }
    return text;
}

} // namespace

QString LocalResult(const QString &result, const LanguageTexts &texts)
{
    return localPhrase(result, Results, texts);
}

QString LocalReason(const QString &reason, const LanguageTexts &texts)
{
    QStringList parts = reason.split(QStringLiteral("; "));
    for (QString &part : parts)
        part = localPhrase(part, Reasons, texts);
    return parts.join(texts.Text("LogReasonSeparator", "; "));
}

} // namespace ProgrammingLog
