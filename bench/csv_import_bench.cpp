// Peak memory and wall time of 'tl5960s-cli import-csv' on CSV plans of 15
// MiB (the import takes up to 16 MiB), each run as a child process whose peak
// resident set size wait4 reports. Memory is set against the CSV's size
// (target 4 or less); time against references measured in the same run:
// importing a CSV of two rows (the program's start-up and a small import) and
// copying the 15 MiB file. The report on standard error is counted too: the
// first 100 rows refused or changed, a count line, the summary.

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <vector>

extern char **environ;

namespace
{

constexpr qint64 CsvBytes = 15 << 20;
constexpr int Runs = 3;

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

struct Measure {
    double seconds = -1;
    double peakMiB = 0;
    int exitCode = -1;
};

double now()
{
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Runs a program with its standard output dropped and its standard error in
// errFile; the wall time from spawn to exit and the child's own peak RSS.
Measure runChild(const QStringList &args, const QString &errFile)
{
    std::vector<QByteArray> bytes;
    for (const QString &a : args)
        bytes.push_back(QFile::encodeName(a));
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    const QByteArray err = QFile::encodeName(errFile);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, err.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Measure m;
    pid_t pid = 0;
    const double start = now();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return m;
    int status = 0;
    rusage usage {};
    pid_t waited;
    do
        waited = wait4(pid, &status, 0, &usage);
    while (waited < 0 && errno == EINTR);
    m.seconds = now() - start;
    m.peakMiB = double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
    m.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return m;
}

// Writes a plan of the given header and rows up to CsvBytes, a row at a time:
// this program stays small, as the peak RSS wait4 reports for a child started
// with vfork (posix_spawn) is no less than the parent's own peak.
template <typename Row> qint64 writePlan(const QString &path, const QByteArray &header, Row row)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return -1;
    qint64 size = f.write(header);
    for (int n = 0;; ++n) {
        const QByteArray line = row(n);
        if (line.isEmpty() || size + line.size() > CsvBytes)
            break;
        size += f.write(line);
    }
    return f.error() == QFile::NoError ? size : -1;
}

// Plans of the tools' 21 columns, as another radio exports them: memories
// counted past 16, most of them for bands or modes this radio has not.
qint64 toolsExport(const QString &path)
{
    static const char *const rows[] = {
        ",CALL2M,146.520000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,5.0W,,,,,\r\n",
        ",GMRS1,462.562500,,0.000000,TSQL,88.5,141.3,023,NN,023,Tone->Tone,NFM,12.50,,Low,,,,,\r\n",
        ",AIR-TWR,118.300000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,AM,25.00,,High,,,,,\r\n",
        ",Rptr N,452.100000,+,5.000000,Tone,100.0,88.5,023,NN,023,Tone->Tone,FM,25.00,,50W,busylock,,,,\r\n",
        ",Odd step,451.003000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,High,,,,,\r\n",
    };
    return writePlan(path,
        "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,RxDtcsCode,"
        "CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\r\n",
        [](int n) { return QByteArray::number(n) + rows[n % 5]; });
}

// Short rows of which none fits the radio: the most rows 15 MiB can hold,
// each read through the entry rules and refused.
qint64 shortRows(const QString &path)
{
    return writePlan(
        path, "Location,Frequency,Mode\r\n", [](int n) { return QByteArray::number(n + 1) + ",146.52,FM\r\n"; });
}

// Channels 1 to 16 over and over: every row after the first 16 repeats a channel.
qint64 repeatedChannels(const QString &path)
{
    return writePlan(path, "Location,Frequency,Duplex,Offset,Tone,rToneFreq,Mode,Power\r\n", [](int n) {
        return QByteArray::number(n % 16 + 1) + ",4" + QByteArray::number(50 + n % 20)
            + ".125000,+,5.000000,Tone,100.0,NFM,Low\r\n";
    });
}

// One quoted Name of nearly 15 MiB full of doubled quotes and line breaks, then the row's frequency.
qint64 oneLongField(const QString &path)
{
    const int pieces = int((CsvBytes - 64) / 7);
    return writePlan(path, "Location,Name,Frequency\r\n1,\"", [pieces](int n) {
        return n < pieces ? QByteArray("ab\"\"c\r\n") : n == pieces ? QByteArray("\",451.125\r\n") : QByteArray();
    });
}

// Lines of a file, read a piece at a time.
int lineCount(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    int lines = 0;
    char buffer[65536];
    for (qint64 n; (n = f.read(buffer, sizeof buffer)) > 0;)
        lines += int(std::count(buffer, buffer + n, '\n'));
    return lines;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString cli = QStringLiteral(CLI_PATH);
    const QString blank = dir.filePath(QStringLiteral("blank.dat"));
    const QString dat = dir.filePath(QStringLiteral("plan.dat"));
    const QString err = dir.filePath(QStringLiteral("stderr.txt"));
    if (runChild({ cli, QStringLiteral("new"), blank }, err).exitCode != 0) {
        out() << "tl5960s-cli new failed\n";
        return 1;
    }

    // The best time and the highest peak of a few runs, each into a new data file.
    auto importOf = [&](const QString &csv, int *reportLines) {
        Measure best;
        for (int i = 0; i < Runs; ++i) {
            QFile::remove(dat);
            QFile::copy(blank, dat);
            const Measure m = runChild({ cli, QStringLiteral("import-csv"), dat, csv }, err);
            if (m.seconds < 0)
                return m;
            best.seconds = best.seconds < 0 ? m.seconds : std::min(best.seconds, m.seconds);
            best.peakMiB = std::max(best.peakMiB, m.peakMiB);
            best.exitCode = m.exitCode;
        }
        *reportLines = lineCount(err);
        return best;
    };

    const QString small = dir.filePath(QStringLiteral("small.csv"));
    writePlan(small, "Location,Frequency\r\n1,451.125\r\n2,146.52\r\n", [](int) { return QByteArray(); });
    int smallLines = 0;
    const Measure reference = importOf(small, &smallLines);
    if (reference.exitCode != 0) {
        out() << "the import of a two-row CSV failed\n";
        return 1;
    }

    struct Shape {
        const char *name;
        qint64 (*write)(const QString &path);
    };
    const Shape shapes[] = {
        { "tools' export, 21 columns", toolsExport },
        { "short rows, none fits", shortRows },
        { "channels 1-16 repeated", repeatedChannels },
        { "one quoted field of 15 MiB", oneLongField },
    };

    const QString copyTarget = dir.filePath(QStringLiteral("copy.csv"));
    double copySeconds = -1;
    out() << "tl5960s-cli import-csv of 15 MiB CSV plans, " << Runs
          << " runs each (best time, highest peak RSS).\n"
             "RSS/size: peak RSS against the CSV's size (target 4 or less). /small: wall time against importing a "
             "two-row CSV in this run.\n\n";
    out() << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8\n")
                 .arg(QStringLiteral("plan"), -28)
                 .arg(QStringLiteral("CSV bytes"), 9)
                 .arg(QStringLiteral("exit"), 4)
                 .arg(QStringLiteral("peak MiB"), 8)
                 .arg(QStringLiteral("RSS/size"), 8)
                 .arg(QStringLiteral("wall s"), 7)
                 .arg(QStringLiteral("/small"), 7)
                 .arg(QStringLiteral("stderr lines"), 12);
    out().flush();
    bool within = true;
    for (const Shape &s : shapes) {
        const QString csv = dir.filePath(QStringLiteral("plan.csv"));
        const qint64 size = s.write(csv);
        if (size < 0) {
            out() << "cannot write " << csv << '\n';
            return 1;
        }
        if (copySeconds < 0) {
            QFile::remove(copyTarget);
            copySeconds = runChild({ QStringLiteral("/bin/cp"), csv, copyTarget }, err).seconds;
        }
        int lines = 0;
        const Measure m = importOf(csv, &lines);
        if (m.seconds < 0) {
            out() << "cannot start " << cli << '\n';
            return 1;
        }
        const double perSize = m.peakMiB * 1024 * 1024 / double(size);
        within = within && perSize <= 4.0;
        out() << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8\n")
                     .arg(QString::fromLatin1(s.name), -28)
                     .arg(size, 9)
                     .arg(m.exitCode, 4)
                     .arg(m.peakMiB, 8, 'f', 1)
                     .arg(perSize, 8, 'f', 2)
                     .arg(m.seconds, 7, 'f', 2)
                     .arg(m.seconds / reference.seconds, 7, 'f', 1)
                     .arg(lines, 12);
        out().flush();
    }
    out() << QStringLiteral("\nReferences: a two-row CSV imports in %1 s with a peak RSS of %2 MiB; /bin/cp copies "
                            "the 15 MiB file in %3 s.\n")
                 .arg(reference.seconds, 0, 'f', 3)
                 .arg(reference.peakMiB, 0, 'f', 1)
                 .arg(copySeconds, 0, 'f', 3);
    out() << (within ? "Every plan within 4 times its size.\n" : "A plan took more than 4 times its size.\n");
    return within ? 0 : 1;
}
