#pragma once
// What tests and other desktops put in place of the main window's file
// choosers, dialogs, editor windows and desktop calls. The main window offers
// them; its command objects read them when they run, so a seam set after the
// window was made is the one used.

#include <functional>

class QDialog;
class QString;
class QUrl;
class QWidget;
struct EditorContext;

struct WindowSeams {
    // The file chooser (empty = cancelled), the URL opener of the help and
    // desktop commands and the compiled-help viewer check.
    std::function<QString(bool forSave)> ChooseFile;
    std::function<QString(bool forSave)> ChooseCsv;
    std::function<bool(const QUrl &)> OpenUrl;
    std::function<bool()> CompiledHelpViewer;
    // Runs a modal dialog and returns its exec() result; tests answer the
    // model and language dialogs through it.
    std::function<int(QDialog &)> ExecDialog;
    // The editor windows and modal commands by tag; CreateEditor and
    // RunModalCommand unless a test puts its own in.
    std::function<QWidget *(int tag, const EditorContext &context, QWidget *parent)> MakeEditor;
    std::function<bool(int tag, const EditorContext &context, QWidget *parent)> RunModal;

    // ExecDialog, or the dialog's own exec().
    int execDialog(QDialog &dialog) const;
    // Shows url through OpenUrl, or the desktop's program for it.
    bool showUrl(const QUrl &url) const;
};
