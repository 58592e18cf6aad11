#pragma once
// Message texts of the current language, and the message box seam.

#include <QHash>
#include <QString>

// The program's message and print texts, English by default, replaced from
// section "Language" of the current language file.
class LanguageTexts
{
public:
    QString Confirmation, ExitProgram, SaveProgram, Channel, Info, OutRange, Caution, Close, Open, ComError, ModError,
        ClearData, Modforce, ErrRange, ReadOk, WriteOk, LPortError;

    LanguageTexts() { SetDefaults(); }
    void SetDefaults();
    // Sets every text from <appFolder><languageName>.Ini, English where missing.
    // A file that is there but cannot be used (unreadable, too large, binary)
    // gives the English file's texts instead: the result is why it could not
    // be used (a FileReason or the system's), empty when it was used or is not there.
    QString LoadTexts(const QString &appFolder, const QString &languageName);

    // Any other text of section Language by its key; english when the file
    // has no such key or leaves it empty. "#10#13" in a text is a line break.
    QString Text(const char *key, const char *english) const;
    // "#10#13" or "#13#10" (character codes, as the files write a line
    // break) become a line break.
    static QString LineBreaks(QString text);
    // A control's caption as a name in a sentence or a report: without its
    // access key ("Sc&an", "扫描(&A)" become "Scan", "扫描"; "&&" stays "&").
    static QString WithoutAccessKey(QString caption);
    // The locale a language file names for Qt's own texts (QtLocale=), or empty.
    QString QtLocale() const { return m_qtLocale; }

private:
    QHash<QString, QString> m_texts; // keys in lower case
    QString m_qtLocale;
};

// Kinds and results of ShowPrompt.
namespace Prompt
{
// What a message box asks (ShowPrompt's kind).
enum Kind : int {
    Info = 1, // OK button, information icon; result Ok
    YesNo = 2, // Yes and No, question icon; result Yes or No
    YesNoDefaultNo = 3, // as YesNo, with No as the default button (Enter answers No)
    YesNoCancel = 4, // Yes, No and Cancel (Escape answers Cancel); result Yes, No or Cancel
    Warning = 5, // as Info, warning icon: done, but not quite as asked
    Error = 6, // as Info, error icon: it failed
};
// The button that closed it (ShowPrompt's result).
enum Answer : int {
    Ok = 1,
    Cancel = 2,
    Yes = 6,
    No = 7,
};
inline bool IsQuestion(int kind)
{
    return kind == YesNo || kind == YesNoDefaultNo || kind == YesNoCancel;
}
} // namespace Prompt

// Shows a message and returns the button pressed. The GUI shows a message
// box; the command-line tool and the tests answer in their own way. The
// caption goes with the kind (core/text/PromptCaption.h): never an error
// or a warning under "Confirmation".
class Prompter
{
public:
    virtual ~Prompter() = default;
    virtual int ShowPrompt(const QString &caption, const QString &text, int kind) = 0;
};
