#pragma once
// Shared pieces of the command-line tool's verbs: exit codes and the prompter.

#include "core/text/Language.h"

#include <QString>

namespace Exit
{
constexpr int Ok = 0;
constexpr int Different = 1; // diff: the two files differ
constexpr int Usage = 2;
constexpr int File = 3;
constexpr int Link = 4;
constexpr int Mismatch = 5; // the radio does not hold what it should
} // namespace Exit

// Prints messages on standard error and answers questions from a flag, so
// scripts never hang on a prompt.
class CliPrompter : public TPrompter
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
void SetCliTexts(const TLanguage *texts);
QString CliText(const char *key, const char *english);

// Writes one line to standard error, below a progress line if one is open.
void printError(const QString &line);
// Rewrites the progress line on standard error.
void printProgress(const char *what, int value, int maximum);
// Ends an open progress line, before other output follows.
void endProgress();
