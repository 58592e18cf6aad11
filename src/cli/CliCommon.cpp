#include "cli/CliCommon.h"
#include "core/files/SafeFile.h"

#include <algorithm>
#include <cstdio>

int CliPrompter::ShowPrompt(const QString &caption, const QString &text, int kind)
{
    QString shown = CliText("CliPrompt", "%1: %2").arg(caption, text);
    if (!m_prefix.isEmpty())
        shown = m_prefix + QStringLiteral(": ")
            + shown.replace(QLatin1Char('\n'), QLatin1Char('\n') + m_prefix + QStringLiteral(": "));
    printError(shown);
    if (!Prompt::IsQuestion(kind))
        return Prompt::Ok;
    if (!m_answerYes && !m_refusalHint.isEmpty())
        printError(m_refusalHint);
    return m_answerYes ? Prompt::Yes : Prompt::No;
}

namespace
{
bool progressLineOpen = false;
const TLanguage *cliTexts = nullptr;
} // namespace

void SetCliTexts(const TLanguage *texts)
{
    cliTexts = texts;
}

QString CliText(const char *key, const char *english)
{
    return cliTexts ? cliTexts->Text(key, english) : QString::fromUtf8(english);
}

void printProgress(const char *what, int value, int maximum)
{
    std::fprintf(stderr, "\r%s: %3d%%", what, 100 * std::min(value, maximum) / maximum);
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
    endProgress();
    // Encoded as file names are, so a name that is no UTF-8 shows as it was given.
    std::fprintf(stderr, "%s\n", EncodeFileName(line).constData());
    std::fflush(stderr);
}
