/*
 * Refuses an output path that is the host's open data file, telling the user with an error message
 * and returning true, so the caller writes nothing there.
 */
#include "gui/editors/EditorHost.h"
#include "core/files/SafeFile.h"
#include "core/session/DataModule.h"
#include "core/text/PromptCaption.h"

#include <QDir>

EditorHost::~EditorHost() = default;

bool RefuseDataFileAsOutput(EditorHost &host, const QString &path)
{
    const QString open = host.DataFileName();
    // With no data file open, or a different file, nothing is refused.
    if (open.isEmpty() || !SameFile(path, open))
        return false;
    const TLanguage &t = host.Data().Texts;
    ShowMessage(host.Prompter(), t,
        t.Text("OutputIsDataFile", "%1 is the data file that is open: nothing was written. Choose another name.")
            .arg(QDir::toNativeSeparators(path)),
        Prompt::Error);
    return true;
}
