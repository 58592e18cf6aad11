#pragma once
// The caption of a message by its kind, and a message shown under it.

#include <QString>

class LanguageTexts;
class Prompter;

// In the language of texts: "Error" (Prompt::Error), "Caution" (Prompt::Warning),
// "Confirmation" (a question) or "Information" (Prompt::Info).
QString PromptCaption(const LanguageTexts &texts, int kind);

// Shows text under the caption of its kind; the button pressed.
int ShowMessage(Prompter &prompter, const LanguageTexts &texts, const QString &text, int kind);
