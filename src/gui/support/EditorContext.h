#pragma once
// What an editor window works with: the document it edits and observes, the
// program's texts and settings, and the prompter of the window it sits in.
// Windows are handed one; none of them knows the main window.

#include "core/document/Document.h"

#include <QString>

class DataModule;
class Prompter;

struct EditorContext {
    Document &document;
    DataModule &data;
    Prompter &prompter;
};

// True, after telling the user, when path is the document's data file: an
// export or a printout there would destroy the data. Nothing has been written then.
bool RefuseDataFileAsOutput(const EditorContext &context, const QString &path);
