#include "core/fleet/SerialSeries.h"
#include "core/files/SafeFile.h"
#include "core/fleet/SerialNumber.h"
#include "core/session/Settings.h"

#include <QFileInfo>
#include <QList>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#else
#include <QLockFile>
#include <memory>
#endif

namespace SerialSeries
{

namespace
{

constexpr const char *Header = "[SerialNumbers]";
constexpr const char *RunOutMark = "run out";

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

qsizetype digitCount(const QString &number)
{
    qsizetype n = 0;
    while (n < number.size() && isAsciiDigit(number[number.size() - 1 - n]))
        ++n;
    return n;
}

// A series as the file holds it; an empty next means it has run out.
struct Series {
    QString key;
    QString next;
};

// True for a key Key() can give: letters and digits not ending in a digit,
// upper case, then at least one '#', at most SerialNumber::Size in all.
bool wellFormedKey(const QString &key)
{
    qsizetype hashes = 0;
    while (hashes < key.size() && key[key.size() - 1 - hashes] == QLatin1Char('#'))
        ++hashes;
    const QString prefix = key.left(key.size() - hashes);
    // The prefix is one exactly when Key() keeps it and counts only the digit added.
    return hashes > 0 && key.size() <= SerialNumber::Size && !prefix.contains(QLatin1Char('#'))
        && (prefix.isEmpty() || Key(prefix + QLatin1Char('0')) == prefix + QLatin1Char('#'));
}

// Reads the file's lines; false for anything this program does not write,
// so a file it cannot understand is never written over.
bool parse(const QByteArray &bytes, QList<Series> *series)
{
    bool headerSeen = false;
    for (const QByteArray &raw : bytes.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty())
            continue;
        if (!headerSeen) {
            if (line != QLatin1String(Header))
                return false;
            headerSeen = true;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            return false;
        Series s { line.left(eq).trimmed(), line.mid(eq + 1).trimmed() };
        if (!wellFormedKey(s.key))
            return false;
        if (s.next == QLatin1String(RunOutMark))
            s.next.clear();
        else if (Key(s.next) != s.key)
            return false;
        for (const Series &known : *series)
            if (known.key == s.key)
                return false;
        series->append(s);
    }
    return true;
}

QByteArray format(const QList<Series> &series)
{
    QByteArray out = QByteArray(Header) + '\n';
    for (const Series &s : series)
        out += (s.key + QLatin1Char('=') + (s.next.isEmpty() ? QLatin1String(RunOutMark) : s.next)).toUtf8() + '\n';
    return out;
}

// Reads the series file; a missing file knows no series yet.
bool load(const QString &path, QList<Series> *series, QString *error)
{
    series->clear();
    const QString notFile = NotRegularFileReason(path, true);
    if (!notFile.isEmpty()) {
        *error = notFile;
        return false;
    }
    if (!PathExists(path))
        return true;
    QByteArray bytes;
    if (!ReadRegularFile(path, FileKind::Ini, &bytes, error))
        return false;
    if (!parse(bytes, series)) {
        *error = QLatin1String(NotASeriesFile);
        return false;
    }
    return true;
}

// The later of start and other when other is a number of start's series, in start's letters.
QString later(const QString &start, const QString &other)
{
    if (other.isEmpty() || Key(other) != Key(start))
        return start;
    const qsizetype prefix = start.size() - digitCount(start);
    // The same count of digits: they compare as text.
    return other.mid(prefix) > start.mid(prefix) ? start.left(prefix) + other.mid(prefix) : start;
}

// Where start's series is now: the number it gives next, or false with the problem.
bool nextOf(const QList<Series> &series, const QString &start, const QString &oldNext, QString *next, qsizetype *index,
    Problem *problem)
{
    const QString key = Key(start);
    for (qsizetype i = 0; i < series.size(); ++i) {
        if (series[i].key != key)
            continue;
        *index = i;
        if (series[i].next.isEmpty()) {
            *problem = Problem::RunOut;
            return false;
        }
        *next = later(start, series[i].next);
        return true;
    }
    *index = -1;
    *next = later(start, oldNext);
    return true;
}

// Holds the exclusive lock on the lock file beside the series file until it goes.
class Lock
{
public:
    explicit Lock(const QString &path)
    {
        const QString lockPath = path + QStringLiteral(".lock");
        if (!MakeFolders(QFileInfo(path).absolutePath(), &m_error))
            return;
#ifdef Q_OS_UNIX
        // Never removed: a lock file removed while another process waits on it would let two in.
        m_fd = ::open(EncodeFileName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
        if (m_fd < 0) {
            m_error = SystemReason(errno);
            return;
        }
        int rc = 0;
        do
            rc = ::flock(m_fd, LOCK_EX);
        while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            m_error = SystemReason(errno);
            ::close(m_fd);
            m_fd = -1;
        }
#else
        m_lock = std::make_unique<QLockFile>(lockPath);
        m_lock->setStaleLockTime(0);
        if (!m_lock->lock()) {
            m_error = QLatin1String(FileReason::NotRegular);
            m_lock.reset();
        }
#endif
    }
    ~Lock()
    {
#ifdef Q_OS_UNIX
        if (m_fd >= 0)
            ::close(m_fd);
#endif
    }
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;

    bool held() const
    {
#ifdef Q_OS_UNIX
        return m_fd >= 0;
#else
        return m_lock != nullptr;
#endif
    }
    QString error() const
    {
        return m_error;
    }

private:
#ifdef Q_OS_UNIX
    int m_fd = -1;
#else
    std::unique_ptr<QLockFile> m_lock;
#endif
    QString m_error;
};

template <typename T> void put(T *out, const T &value)
{
    if (out)
        *out = value;
}

// The steps Take and Peek share: check start, read the file, find the number.
bool look(const QString &path, const QString &start, const QString &oldNext, QList<Series> *series, QString *next,
    qsizetype *index, Problem *problem, QString *error)
{
    if (SerialNumber::CheckStart(start) != SerialNumber::StartProblem::None) {
        put(problem, Problem::BadStart);
        return false;
    }
    QString reason;
    if (!load(path, series, &reason)) {
        put(problem, Problem::Unusable);
        put(error, reason);
        return false;
    }
    Problem found = Problem::None;
    const bool ok = nextOf(*series, start, oldNext, next, index, &found);
    put(problem, found);
    return ok;
}

} // namespace

QString DefaultPath(const QString &appFolder)
{
    return QFileInfo(Settings::WritePath(appFolder)).absolutePath() + QStringLiteral("/serial-numbers.ini");
}

QString Key(const QString &number)
{
    if (SerialNumber::CheckStart(number) != SerialNumber::StartProblem::None)
        return QString();
    const qsizetype digits = digitCount(number);
    return number.left(number.size() - digits).toUpper() + QString(digits, QLatin1Char('#'));
}

Bounds Range(const QString &start)
{
    if (Key(start).isEmpty())
        return {};
    const qsizetype digits = digitCount(start);
    const QString prefix = start.left(start.size() - digits);
    return { prefix + QString(digits - 1, QLatin1Char('0')) + QLatin1Char('1'),
        prefix + QString(digits, QLatin1Char('9')) };
}

bool Peek(
    const QString &path, const QString &start, QString *next, Problem *problem, QString *error, const QString &oldNext)
{
    QList<Series> series;
    qsizetype index = -1;
    QString found;
    if (!look(path, start, oldNext, &series, &found, &index, problem, error))
        return false;
    put(next, found);
    return true;
}

bool Take(const QString &path, const QString &start, QString *number, Problem *problem, QString *error,
    const QString &oldNext)
{
    if (SerialNumber::CheckStart(start) != SerialNumber::StartProblem::None) {
        put(problem, Problem::BadStart);
        return false;
    }
    const Lock lock(path);
    if (!lock.held()) {
        put(problem, Problem::Unusable);
        put(error, lock.error());
        return false;
    }
    QList<Series> series;
    qsizetype index = -1;
    QString given;
    if (!look(path, start, oldNext, &series, &given, &index, problem, error))
        return false;
    const Series after { Key(start), SerialNumber::Next(given) };
    if (index < 0)
        series.append(after);
    else
        series[index] = after;
    // Written to the disk before the number is handed out: a number given
    // is never given again, even after a crash or a kill.
    QString reason;
    if (!WriteFileAtomically(path, format(series), &reason)) {
        put(problem, Problem::Unusable);
        put(error, reason);
        return false;
    }
    put(number, given);
    put(problem, Problem::None);
    return true;
}

} // namespace SerialSeries
