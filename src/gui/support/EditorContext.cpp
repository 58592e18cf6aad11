/*
 * Refuses an output path that is the open data file, telling the user through the context's
 * prompter.
 */
#include "gui/support/EditorContext.h"
#include "core/files/SafeFile.h"
#include "core/session/DataModule.h"
#include "core/text/PromptCaption.h"

#include <QDir>

bool RefuseDataFileAsOutput(const EditorContext &context, const QString &path)
{
    const QString open = context.document.fileName();
    // With no file open nothing can be overwritten; the match goes through SameFile, not through
    // plain string equality.
    if (open.isEmpty() || !SameFile(path, open))
        return false;
    const LanguageTexts &t = context.data.Texts;
    ShowMessage(context.prompter, t,
        t.Text("OutputIsDataFile", "%1 is the data file that is open: nothing was written. Choose another name.")
            .arg(QDir::toNativeSeparators(path)),
        Prompt::Error);
    return true;
}
