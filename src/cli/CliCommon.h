#pragma once
// Shared pieces of the command-line tool's verbs: exit codes, the prompter,
// standard output, messages and the checks of file arguments.

#include "core/text/Language.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

class FileLock;
class RadioImage;

namespace Exit
{
constexpr int Ok = 0;
constexpr int Different = 1; // diff: the two files differ
constexpr int Usage = 2;
constexpr int File = 3;
constexpr int Link = 4;
constexpr int Mismatch = 5; // the radio does not hold what it should
constexpr int Signal = 128; // plus the signal's number: interrupted (130 Ctrl+C, 143 SIGTERM)
} // namespace Exit

// Prints messages on standard error and answers questions from a flag, so
// scripts never hang on a prompt.
class CliPrompter : public Prompter
{
public:
    // prefix (a port) goes before every line when several transfers run at
    // once; refusalHint follows a question answered No.
    explicit CliPrompter(
        bool answerYes = false, const QString &prefix = QString(), const QString &refusalHint = QString())
        : m_answerYes(answerYes)
        , m_prefix(prefix)
        , m_refusalHint(refusalHint)
    {
    }
    int ShowPrompt(const QString &caption, const QString &text, int kind) override;

private:
    bool m_answerYes;
    QString m_prefix;
    QString m_refusalHint;
};

// The tool's own messages in the chosen language: the texts SetCliTexts
// named, English until then.
void SetCliTexts(const LanguageTexts *texts);
QString CliText(const char *key, const char *english);

// Standard output. Texts go out as file names are encoded, so a name that is
// no UTF-8 shows as it was given; a failed write is remembered for
// FinishOutput.
class CliOut
{
public:
    CliOut &operator<<(const QString &text);
    CliOut &operator<<(const char *text);
    CliOut &operator<<(char c);
    void writeBytes(const QByteArray &bytes);
    // Hands what is buffered to the reader now (a line per radio as each ends).
    void handOver();

private:
    void put(const char *data, size_t size);
};
CliOut &out();
// Flushes standard output. When anything could not be written (a full disk,
// a closed pipe) it says so and gives at least Exit::File, else status.
int FinishOutput(int status);

// "tl5960s-cli: WHY (see tl5960s-cli --help)"; Exit::Usage.
int UsageError(const QString &why);
// "tl5960s-cli: WHAT"; Exit::File.
int FileError(const QString &what);
// Reads a data file, or says why it cannot be used: Exit::Ok or Exit::File.
int ReadDataFileOrSay(
    RadioImage &all, const QString &path, const LanguageTexts &texts, std::array<uint8_t, 16> *header = nullptr);
// Holds a data file the verb reads and then saves, from the read to the
// save, so another program's change in between is not lost: Exit::Ok, or
// Exit::File when another program kept it past the wait (named) or it cannot be opened.
int HoldDataFileOrSay(FileLock &lock, const QString &path, const LanguageTexts &texts);
// Saves a data file, or says why it cannot be saved: Exit::Ok or Exit::File.
int SaveDataFileOrSay(RadioImage &all, const QString &path, const LanguageTexts &texts);

// The file arguments of a verb: "-" only where the verb takes standard input
// (dashIn) or output (dashOut), and no output that is one of the inputs (the
// same file under any name). Exit::Ok, or the usage error said.
int CheckFileArguments(const QString &verb, const QStringList &inputs, const QStringList &outputs, bool dashIn = false,
    bool dashOut = false);
inline bool IsStandardStream(const QString &arg)
{
    return arg == QLatin1String("-");
}

// Standard streams the tool was started without (">&-"): each gets
// /dev/null, so that no file the tool opens later takes its number and
// receives what was meant for the stream; writing to a closed standard
// output is then reported as such. First thing in main.
void GuardStandardStreams();
bool StandardInputClosed();

// Standard output or standard error that is one of files (the same file
// under any name, whatever way it was opened: "> F", ">> F", "1<> F") would
// write into a file the verb reads or writes. Says so (on standard output
// when standard error is the file, which then hears nothing more) and gives
// Exit::Usage before anything is written; Exit::Ok otherwise. verb names
// the command in the message.
int RefuseStandardStreamsOnto(const QString &verb, const QStringList &files);

// Writes one line to standard error, below a progress line if one is open.
void printError(const QString &line);
// Rewrites the progress line on standard error.
void printProgress(const QString &what, int value, int maximum);
// Ends an open progress line, before other output follows.
void endProgress();
