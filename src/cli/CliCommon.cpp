/*
 * Provides what the command-line verbs share: output, messages and checks. Messages go to standard
 * error through printError, which first ends any progress line that printProgress left open.
 * Standard output goes through the single CliOut from out(); put keeps the first failed write in
 * outputError, and FinishOutput reports it at the end and raises the exit status.
 * GuardStandardStreams runs before any file is opened: it records in closedStream which standard
 * streams were closed and fills them with /dev/null, and StandardInputClosed, put, FinishOutput
 * and RefuseStandardStreamsOnto read that record. CliText looks messages up in the texts
 * SetCliTexts gave, and uses English until then.
 */
#include "cli/CliCommon.h"

#include "core/files/FileLock.h"
#include "core/files/SafeFile.h"
#include "core/image/DataFile.h"
#include "core/text/FileReasonText.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Every prompt is printed on standard error. A non-question returns Prompt::Ok, and a question is
// answered from m_answerYes, so nothing ever waits for input.
int CliPrompter::ShowPrompt(const QString &caption, const QString &text, int kind)
{
    QString shown = CliText("CliPrompt", "%1: %2").arg(caption, text);
    // Each line gets the prefix, not only the first, so lines from ports running at once stay
    // apart; e.g. prefix "P", caption "C", text "a\nb" gives "P: C: a" and "P: b".
    if (!m_prefix.isEmpty())
        shown = m_prefix + QStringLiteral(": ")
            + shown.replace(QLatin1Char('\n'), QLatin1Char('\n') + m_prefix + QStringLiteral(": "));
    printError(shown);
    if (!Prompt::IsQuestion(kind))
        return Prompt::Ok;
    // The hint follows only a refused question, and only when one was given.
    if (!m_answerYes && !m_refusalHint.isEmpty())
        printError(m_refusalHint);
    return m_answerYes ? Prompt::Yes : Prompt::No;
}

namespace
{
// True while a terminal progress line still lacks its newline; endProgress ends it before any
// other line on standard error.
bool progressLineOpen = false;
// Null until SetCliTexts; CliText and FinishOutput then fall back to English.
const LanguageTexts *cliTexts = nullptr;
int outputError = 0; // errno of the first write to standard output that failed
bool closedStream[3] = { false, false, false }; // standard input, output, error at the start
} // namespace

void GuardStandardStreams()
{
    // Only a descriptor that fcntl reports as not open (EBADF) is marked and refilled; any other
    // answer leaves it alone.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        closedStream[fd] = true;
        // open takes the lowest free number, so when the lower streams are open the new descriptor
        // already is fd and is kept without dup2.
        const int null = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
}

bool StandardInputClosed()
{
    return closedStream[STDIN_FILENO];
}

// Files are matched by device and inode, so any name or link for the same file is caught.
int RefuseStandardStreamsOnto(const QString &verb, const QStringList &files)
{
    // The file a stream writes into; only a regular file can be one of the
    // verb's files (a terminal, a pipe or /dev/null never is).
    auto fileOf = [&](int fd) -> QString {
        struct stat stream {
        };
        // A stream closed at the start now points at /dev/null and is never counted, nor is any
        // stream that is not a regular file.
        if (closedStream[fd] || ::fstat(fd, &stream) != 0 || !S_ISREG(stream.st_mode))
            return QString();
        for (const QString &file : files) {
            struct stat st {
            };
            // "-" names a stream, not a file, and a name that cannot be stat'd (such as an output
            // not yet made) matches nothing.
            if (!IsStandardStream(file) && ::stat(EncodeFileName(file).constData(), &st) == 0
                && st.st_dev == stream.st_dev && st.st_ino == stream.st_ino)
                return file;
        }
        return QString();
    };
    const QString outFile = fileOf(STDOUT_FILENO), errFile = fileOf(STDERR_FILENO);
    if (outFile.isEmpty() && errFile.isEmpty())
        return Exit::Ok;
    // When both streams are among the files, the message names standard output's file.
    const QString why = !outFile.isEmpty()
        ? CliText("CliStdoutIsInput",
            "standard output is %1, a file that %2 reads or writes: its output would go into it; nothing was "
            "written")
              .arg(outFile, verb)
        : CliText("CliStderrIsInput",
            "standard error is %1, a file that %2 reads or writes: its messages would go into it; nothing was "
            "written")
              .arg(errFile, verb);
    // Only standard output is the file, so standard error can still carry the message as a plain
    // usage error.
    if (errFile.isEmpty())
        return UsageError(why);
    // Not a byte more into that file, not even this message: it goes to
    // standard output, unless that is one of the files too.
    const int null = ::open("/dev/null", O_WRONLY);
    // When /dev/null cannot be opened, standard error is closed outright, so it still cannot write
    // into the file.
    if (null >= 0) {
        ::dup2(null, STDERR_FILENO);
        ::close(null);
    } else {
        ::close(STDERR_FILENO);
    }
    // When both streams are among the files, nothing is printed and only Exit::Usage is returned.
    if (outFile.isEmpty()) {
        out() << CliText("CliUsageError", "tl5960s-cli: %1 (see tl5960s-cli --help)").arg(why) << '\n';
        // Flushed at once, so the message leaves before anything else.
        out().handOver();
    }
    return Exit::Usage;
}

void SetCliTexts(const LanguageTexts *texts)
{
    cliTexts = texts;
}

QString CliText(const char *key, const char *english)
{
    // The key is looked up in the chosen texts with the English as fallback; before SetCliTexts
    // the English is used as it is.
    return cliTexts ? cliTexts->Text(key, english) : QString::fromUtf8(english);
}

void CliOut::put(const char *data, size_t size)
{
    // A stream closed at the start is /dev/null now and would swallow writes silently. Instead the
    // first non-empty write records EBADF, which FinishOutput reports as a closed stream.
    if (closedStream[STDOUT_FILENO]) {
        if (size > 0 && !outputError)
            outputError = EBADF;
        return;
    }
    // Only the first error is kept; a short write that leaves errno at 0 counts as EIO.
    if (size > 0 && std::fwrite(data, 1, size, stdout) != size && !outputError)
        outputError = errno ? errno : EIO;
}

CliOut &CliOut::operator<<(const QString &text)
{
    writeBytes(EncodeFileName(text));
    return *this;
}

CliOut &CliOut::operator<<(const char *text)
{
    put(text, std::strlen(text));
    return *this;
}

CliOut &CliOut::operator<<(char c)
{
    put(&c, 1);
    return *this;
}

void CliOut::writeBytes(const QByteArray &bytes)
{
    put(bytes.constData(), size_t(bytes.size()));
}

void CliOut::handOver()
{
    // A failed flush is recorded just like a failed write.
    if (std::fflush(stdout) != 0 && !outputError)
        outputError = errno ? errno : EIO;
}

CliOut &out()
{
    static CliOut stream;
    return stream;
}

int FinishOutput(int status)
{
    // Cleared so that a value left by earlier calls is not taken as the flush's reason.
    errno = 0;
    // ferror also catches earlier buffered writes that failed without the flush itself failing.
    if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && !outputError)
        outputError = errno ? errno : EIO;
    if (!outputError)
        return status;
    QString reason = SystemReason(outputError);
    // EBADF from a stream closed at the start is reported as a closed stream; any other reason is
    // put in the chosen language when texts are set.
    if (closedStream[STDOUT_FILENO])
        reason = CliText("CliStdoutClosed", "standard output is closed");
    else if (cliTexts)
        reason = LocalFileReason(reason, *cliTexts);
    printError(CliText("CliStdoutFailed", "tl5960s-cli: cannot write to standard output: %1").arg(reason));
    // Exit::File is 3, so Ok (0) and Usage (2) become 3, while Link (4) and 130 stay.
    return std::max(status, Exit::File); // a link failure or a signal stays what it was
}

int UsageError(const QString &why)
{
    printError(CliText("CliUsageError", "tl5960s-cli: %1 (see tl5960s-cli --help)").arg(why));
    return Exit::Usage;
}

int FileError(const QString &what)
{
    printError(CliText("CliError", "tl5960s-cli: %1").arg(what));
    return Exit::File;
}

int ReadDataFileOrSay(RadioImage &all, const QString &path, const LanguageTexts &texts, std::array<uint8_t, 16> *header)
{
    const FileResult r = ReadDataFile(all, path, header);
    if (r.ok())
        return Exit::Ok;
    printError(CliText("CliPrefixCannotUse", "tl5960s-cli: cannot use %1").arg(DescribeFileResult(r, path, texts)));
    return Exit::File;
}

int HoldDataFileOrSay(FileLock &lock, const QString &path, const LanguageTexts &texts)
{
    QString reason;
    // The lock's reason is reported as an IoError file result, worded for the path like read and
    // save failures.
    if (lock.lock(path, &reason))
        return Exit::Ok;
    printError(CliText("CliPrefixCannotUse", "tl5960s-cli: cannot use %1")
                   .arg(DescribeFileResult({ FileResult::IoError, reason }, path, texts)));
    return Exit::File;
}

int SaveDataFileOrSay(RadioImage &all, const QString &path, const LanguageTexts &texts)
{
    const FileResult r = WriteDataFile(all, path);
    if (r.ok())
        return Exit::Ok;
    printError(CliText("CliPrefixCannotSave", "tl5960s-cli: cannot save %1").arg(DescribeFileResult(r, path, texts)));
    return Exit::File;
}

int CheckFileArguments(
    const QString &verb, const QStringList &inputs, const QStringList &outputs, bool dashIn, bool dashOut)
{
    // "-" is refused among the inputs unless dashIn allows it, and among the outputs unless
    // dashOut does; the first one found ends the check.
    for (const auto &[names, dashTaken] : { std::pair { &inputs, dashIn }, std::pair { &outputs, dashOut } })
        for (const QString &name : *names)
            if (IsStandardStream(name) && !dashTaken)
                return UsageError(CliText("CliDashRefused",
                    "%1 takes no \"-\" here: name a file (standard input or output only where --help says \"-\")")
                                      .arg(verb));
    // Reading a standard input that was closed at the start is a file error (Exit::File), not a
    // usage error.
    if (dashIn && StandardInputClosed() && inputs.contains(QStringLiteral("-")))
        return FileError(CliText("CliStdinFailedWhy", "cannot read standard input: %1")
                             .arg(CliText("CliStdinClosed", "standard input is closed")));
    // Compared as the system sees them, so a link or another spelling of the name is caught too.
    for (const QString &output : outputs)
        for (const QString &input : inputs)
            if (!IsStandardStream(output) && SameFile(output, input))
                return UsageError(CliText("CliSameFile",
                    "%1 and %2 are the same file: the output would overwrite what is read; nothing was written")
                                      .arg(output, input));
    // Passing every check prints nothing.
    return Exit::Ok;
}

void printProgress(const QString &what, int value, int maximum)
{
    // A value above maximum counts as 100%. 37 of 200 gives 3700 / 200 = 18, since integer
    // division drops the rest.
    const int percent = 100 * std::min(value, maximum) / maximum;
    // A terminal shows one line that counts up; a pipe or a file gets a line
    // at each step and each tenth of it, and no carriage return.
    static const bool terminal = ::isatty(STDERR_FILENO) == 1;
    if (!terminal) {
        // These statics keep their values across calls. The -1 makes the first call always print;
        // e.g. 18% then 19% (tenth 1) print once, and 20% (tenth 2) prints again.
        static QString lastStep;
        static int lastTenth = -1;
        if (what == lastStep && percent / 10 == lastTenth)
            return;
        lastStep = what;
        lastTenth = percent / 10;
        std::fprintf(stderr, "%s: %3d%%\n", what.toUtf8().constData(), percent);
        std::fflush(stderr);
        return;
    }
    // The carriage return moves to the line's start, so each value overwrites the last on the same
    // line.
    std::fprintf(stderr, "\r%s: %3d%%", what.toUtf8().constData(), percent);
    std::fflush(stderr);
    progressLineOpen = true;
}

void endProgress()
{
    if (progressLineOpen)
        std::fputc('\n', stderr);
    progressLineOpen = false;
}

void printError(const QString &line)
{
    // Ends the counting line first, so the message does not run on after its percentage.
    endProgress();
    // Encoded as file names are, so a name that is no UTF-8 shows as it was given.
    std::fprintf(stderr, "%s\n", EncodeFileName(line).constData());
    std::fflush(stderr);
}
