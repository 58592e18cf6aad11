/*
 * Picks a message caption by prompt kind: questions get Confirmation, errors and warnings their
 * own, and any other kind Information.
 */
#include "core/text/PromptCaption.h"
#include "core/text/Language.h"

QString PromptCaption(const LanguageTexts &texts, int kind)
{
    if (Prompt::IsQuestion(kind))
        return texts.Confirmation;
    switch (kind) {
    case Prompt::Error: return texts.Text("ErrorCaption", "Error");
    case Prompt::Warning: return texts.Caution;
    default: return texts.Text("InformationCaption", "Information");
    }
}

int ShowMessage(Prompter &prompter, const LanguageTexts &texts, const QString &text, int kind)
{
    return prompter.ShowPrompt(PromptCaption(texts, kind), text, kind);
}
