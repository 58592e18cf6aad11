// The main window's command table: each command once, with its menu item,
// tool-bar button, tree item and what it runs.

#include "core/image/ImageDiff.h"
#include "core/session/DataModule.h"
#include "gui/dialogs/CompareDialog.h"
#include "gui/dialogs/FleetDialog.h"
#include "gui/dialogs/PortDialog.h"
#include "gui/dialogs/TransferDialogs.h"
#include "gui/editors/ChannelForm.h"
#include "gui/editors/ChannelGrid.h"
#include "gui/editors/OptionWindows.h"
#include "gui/editors/RadioInfoWindows.h"
#include "gui/editors/TestFrequencyDialog.h"
#include "gui/mainwindow/Commands.h"
#include "gui/mainwindow/EditCommands.h"
#include "gui/mainwindow/FileCommands.h"
#include "gui/mainwindow/ProgramCommands.h"
#include "gui/mainwindow/SetupCommands.h"
#include "gui/mainwindow/ViewCommands.h"
#include "gui/mainwindow/WindowCommands.h"
#include "gui/support/EditorContext.h"

#include <iterator>

namespace
{

// The editor factory of a window type: it makes a new window from the context for the given parent
// and hands it to the caller. CreateEditor reaches it through a row's editor field.
template <class Window> QWidget *make(const EditorContext &context, QWidget *parent)
{
    return new Window(context, parent);
}

// The modal runner of a dialog type built from the whole context: it runs the dialog and always
// returns false, so none of these dialogs ever reports completion to its caller.
template <class Dialog> bool runDialog(const EditorContext &context, QWidget *parent)
{
    Dialog dialog(context, parent);
    dialog.exec();
    return false;
}

// EmbeddedMessageDialog is built from the data module alone, not the whole context, so it cannot
// use runDialog and has its own runner.
bool embeddedMessage(const EditorContext &context, QWidget *parent)
{
    EmbeddedMessageDialog dialog(context.data, parent);
    dialog.exec();
    return false;
}

// True when a read finished.
bool readFromRadio(const EditorContext &context, QWidget *parent)
{
    ReadDialog dialog(context, parent);
    dialog.exec();
    // The dialog's own Succeeded, read once exec has returned, is the command's result.
    return dialog.Succeeded();
}

// A read into a scratch copy, then the comparison window: the open image is untouched.
bool compareWithRadio(const EditorContext &context, QWidget *parent)
{
    ReadDialog dialog(context, parent, ReadDialog::Capture);
    dialog.exec();
    // A read that did not succeed ends here with false and shows no comparison window.
    if (!dialog.Succeeded())
        return false;
    DataModule &dm = context.data;
    const LanguageTexts &t = dm.Texts;
    const DiffNames names = dm.Names();
    // The open image's memory is the left side and the captured memory the right, matching the
    // labels below; the bands come from the data module, whereas the file comparison uses the open
    // image's bands.
    const auto diffs
        = DiffMemories(RadioMemoryOf(context.document.image().Bytes.data()), dialog.Memory(), dm.Bands, names);
    // Unlike the file comparison, the summary has no path line: it is only the same-text or, say
    // with 2 differences, "2 fields differ."
    const QString summary
        = diffs.isEmpty() ? names.sameText : t.Text("CompareCount", "%1 fields differ.").arg(diffs.size());
    CompareDialog window(
        dm, diffs, t.Text("CompareOpenData", "Open data"), t.Text("CompareRadio", "Radio"), summary, parent);
    window.exec();
    // True once a comparison was shown, whatever it found.
    return true;
}

bool communicationPort(const EditorContext &context, QWidget *parent)
{
    // The port dialog gets only the session settings, so it too has its own runner.
    PortDialog dialog(context.data.Session, parent);
    dialog.exec();
    return false;
}

} // namespace

namespace Commands
{

const MenuDef *Menus(int *count)
{
    // The array is built on the first call and kept for the program's life; its order is the menu
    // bar's order, and only the Window menu is made invisible.
    static const MenuDef menus[] = {
        { Menu::File, "nFile", "&File", true },
        { Menu::Edit, "nEdit", "&Edit", true },
        { Menu::Program, "nProgram", "&Program", true },
        { Menu::Setup, "nSetup", "&Setup", true },
        { Menu::View, "nView", "&View", true },
        { Menu::Window, "nWindow", "&Window", false },
        { Menu::Help, "nHelp", "&Help", true },
    };
    *count = int(std::size(menus));
    // The count is written through the pointer before the array is returned, so count must not be
    // null.
    return menus;
}

// Row fields follow Row's declaration: tag, menu, name, caption, shortcut, visible, hint, button,
// tree place, editor, modal runner, step; omitted trailing fields keep their defaults. Channel
// Edit has an editor and a step that shows the current channel; Read, Write and Communication Port
// have a runner and a step; Fleet, Compare With Radio, Test Frequency and Embedded Message have
// only a runner; Test Online's step does nothing. Pass Word, Test Frequency, Embedded Message,
// Test Online and the separator named D5 are invisible; D5 has a name but no caption, so Find
// skips it.
const Row *Table(int *count)
{
    using M = Menu;
    using T = Targets;
    // Rows stand menu by menu in the order of Menus, and each menu's rows in display order; a
    // nullptr caption marks a separator. A button entry such as Save's { "tbSave", 3, 1, "save",
    // "Save" } reads as object name, place 3, group 1, icon ":/images/save.svg" and hint; Channel
    // Edit's button has false as its sixth field and is hidden. Tree places 1 to 5 go to Radio
    // Information, Channel Information, Key, Vox and Optional Function. Each tag but Cmd::None
    // appears once; for a repeated tag Find would return only the first row.
    static const Row rows[] = {
        // File
        { Cmd::New, M::File, "N1", "&New", "Ctrl+N", true, nullptr, { "tbNew", 1, 1, "new", "New" }, 0, nullptr,
            nullptr, [](const T &t) { t.files.fileNew(); } },
        { Cmd::Open, M::File, "O1", "&Open", "Ctrl+O", true, nullptr, { "tbOpen", 2, 1, "open", "Open" }, 0, nullptr,
            nullptr, [](const T &t) { t.files.fileOpen(); } },
        { Cmd::Save, M::File, "S2", "&Save", "Ctrl+S", true, nullptr, { "tbSave", 3, 1, "save", "Save" }, 0, nullptr,
            nullptr, [](const T &t) { t.files.fileSave(); } },
        { Cmd::SaveAs, M::File, "A1", "Save &As", "Ctrl+A", true, nullptr, {}, 0, nullptr, nullptr,
            [](const T &t) { t.files.fileSaveAs(); } },
        { Cmd::None, M::File, nullptr, nullptr },
        { Cmd::ImportCsv, M::File, "nImport", "&Import Channels...", nullptr, true, nullptr, {}, 0, nullptr, nullptr,
            [](const T &t) { t.files.importChannels(); } },
        { Cmd::ExportCsv, M::File, "nExport", "E&xport Channels...", nullptr, true, nullptr, {}, 0, nullptr, nullptr,
            [](const T &t) { t.files.exportChannels(); } },
        { Cmd::None, M::File, nullptr, nullptr },
        { Cmd::OpenBackupFolder, M::File, "nBackupFolder", "Open &Backup Folder", nullptr, true, nullptr, {}, 0,
            nullptr, nullptr, [](const T &t) { t.files.openBackupFolder(); } },
        { Cmd::OpenProgrammingLog, M::File, "nProgrammingLog", "Open Programming &Log", nullptr, true, nullptr, {}, 0,
            nullptr, nullptr, [](const T &t) { t.files.openProgrammingLog(); } },
        { Cmd::CompareWithFile, M::File, "nCompareFile", "Compare With &File...", nullptr, true, nullptr, {}, 0,
            nullptr, nullptr, [](const T &t) { t.files.compareWithFile(); } },
        { Cmd::CompareWithRadio, M::File, "nCompareRadio", "Compare With &Radio", nullptr, true, nullptr, {}, 0,
            nullptr, compareWithRadio },
        { Cmd::None, M::File, nullptr, nullptr },
        { Cmd::Print, M::File, "P2", "&Print", "Ctrl+P", true, nullptr, { "tbPrint", 5, 3, "print", "Print" }, 0,
            nullptr, nullptr, [](const T &t) { t.files.print(); } },
        { Cmd::Preview, M::File, "V2", "Print Pre&view", "Ctrl+V", true, nullptr, {}, 0, nullptr, nullptr,
            [](const T &t) { t.files.printPreview(); } },
        { Cmd::None, M::File, nullptr, nullptr },
        { Cmd::Exit, M::File, "nExit", "&Exit", "Ctrl+X", true, nullptr, {}, 0, nullptr, nullptr,
            [](const T &t) { t.files.exitProgram(); } },
        // Edit
        { Cmd::Undo, M::Edit, "nUndo", "&Undo", "Ctrl+Z", true, nullptr, {}, 0, nullptr, nullptr,
            [](const T &t) { t.edits.undoRedo(true); } },
        { Cmd::Redo, M::Edit, "nRedo", "&Redo", "Ctrl+Y", true, nullptr, {}, 0, nullptr, nullptr,
            [](const T &t) { t.edits.undoRedo(false); } },
        { Cmd::None, M::Edit, nullptr, nullptr },
        { Cmd::GridCopy, M::Edit, "nGridCopy", "Cop&y", nullptr, true, nullptr, {}, 0, nullptr, nullptr,
            [](const T &t) { t.edits.runGridCommand(Cmd::GridCopy); } },
        { Cmd::GridPaste, M::Edit, "nGridPaste", "&Paste", nullptr, true, nullptr, {}, 0, nullptr, nullptr,
            [](const T &t) { t.edits.runGridCommand(Cmd::GridPaste); } },
        { Cmd::GridClear, M::Edit, "nGridClear", "C&lear", nullptr, true, nullptr, {}, 0, nullptr, nullptr,
            [](const T &t) { t.edits.runGridCommand(Cmd::GridClear); } },
        { Cmd::None, M::Edit, nullptr, nullptr },
        { Cmd::GridInsert, M::Edit, "nGridInsert", "I&nsert Channel", nullptr, true, nullptr, {}, 0, nullptr, nullptr,
            [](const T &t) { t.edits.runGridCommand(Cmd::GridInsert); } },
        { Cmd::GridUp, M::Edit, "nGridUp", "&Move Up", nullptr, true, nullptr, {}, 0, nullptr, nullptr,
            [](const T &t) { t.edits.runGridCommand(Cmd::GridUp); } },
        { Cmd::GridDown, M::Edit, "nGridDown", "Move &Down", nullptr, true, nullptr, {}, 0, nullptr, nullptr,
            [](const T &t) { t.edits.runGridCommand(Cmd::GridDown); } },
        { Cmd::None, M::Edit, nullptr, nullptr },
        { Cmd::ChannelInfo, M::Edit, "nChInfo", "C&hannel Information", nullptr, true, "Channel Information", {}, 2,
            make<ChannelGrid> },
        { Cmd::ChannelEdit, M::Edit, "nChEdit", "&Channel Edit", nullptr, true, nullptr,
            { "ToolButton3", 4, 2, "chedit", "Channel Edit", false }, 0, make<ChannelForm>, nullptr,
            [](const T &t) { t.windows.showCurrentChannel(); } },
        { Cmd::None, M::Edit, nullptr, nullptr },
        { Cmd::KeyFunction, M::Edit, "nKey", "&Key Function", nullptr, true, "Key Function", {}, 3,
            make<KeyFunctionWindow> },
        { Cmd::VoxFunction, M::Edit, "nVox", "&Vox Function", nullptr, true, "Vox Function", {}, 4,
            make<VoxFunctionWindow> },
        { Cmd::OptionalFunction, M::Edit, "nOpt", "&Optional Function", nullptr, true, "Optional Function", {}, 5,
            make<OptionalFunctionWindow> },
        { Cmd::RadioInfo, M::Edit, "nInfo", "Radio &Information", nullptr, true, "Radio Information", {}, 1,
            make<RadioInfoWindow> },
        { Cmd::None, M::Edit, "D5", nullptr, nullptr, false },
        { Cmd::PassWord, M::Edit, "P0", "&Pass Word", nullptr, false, nullptr, {}, 0, make<PasswordWindow> },
        { Cmd::TestFrequency, M::Edit, "E10", "&Test Frequency", nullptr, false, nullptr, {}, 0, nullptr,
            runDialog<TestFrequencyDialog> },
        { Cmd::EmbeddedMessage, M::Edit, "E11", "Embedded &Message", nullptr, false, nullptr, {}, 0, nullptr,
            embeddedMessage },
        // Program
        { Cmd::Read, M::Program, "R1", "&Read From Radio", "Ctrl+R", true, nullptr, { "tbRead", 6, 4, "read", "Read" },
            0, nullptr, readFromRadio, [](const T &t) { t.program.readFromRadio(); } },
        { Cmd::Write, M::Program, "W2", "&Write To Radio", "Ctrl+W", true, nullptr,
            { "tbWrite", 7, 5, "write", "Write" }, 0, nullptr, runDialog<WriteDialog>,
            [](const T &t) { t.program.writeToRadio(); } },
        // Each radio gets a copy of the open image: nothing of it changes.
        { Cmd::Fleet, M::Program, "nFleet", "Program &Several Radios...", nullptr, true, nullptr, {}, 0, nullptr,
            runDialog<FleetDialog> },
        { Cmd::None, M::Program, nullptr, nullptr },
        { Cmd::TestOnline, M::Program, "T1", "&Test Online", nullptr, false, nullptr, {}, 0, nullptr, nullptr,
            [](const T &) {} },
        // Setup
        { Cmd::Model, M::Setup, "N4", "&Model Information", nullptr, true, nullptr, {}, 0, nullptr, nullptr,
            [](const T &t) { t.setup.changeModel(); } },
        { Cmd::None, M::Setup, nullptr, nullptr },
        { Cmd::Port, M::Setup, "C2", "&Communication Port", nullptr, true, nullptr, {}, 0, nullptr, communicationPort,
            [](const T &t) { t.setup.communicationPort(); } },
        { Cmd::Language, M::Setup, "nLanguage", "&Language File Setup", nullptr, true, nullptr, {}, 0, nullptr, nullptr,
            [](const T &t) { t.setup.changeLanguage(); } },
        // View
        { Cmd::TreeView, M::View, "T4", "Tree &View", nullptr, true, nullptr, {}, 0, nullptr, nullptr,
            [](const T &t) { t.view.toggleTree(); } },
        { Cmd::None, M::View, nullptr, nullptr },
        { Cmd::ToolBar, M::View, "nCool", "&Toolbar", nullptr, true, nullptr, {}, 0, nullptr, nullptr,
            [](const T &t) { t.view.toggleToolBar(); } },
        { Cmd::StatusBar, M::View, "nBar", "&Status bar", nullptr, true, nullptr, {}, 0, nullptr, nullptr,
            [](const T &t) { t.view.toggleStatusBar(); } },
        // Window
        { Cmd::Cascade, M::Window, "nC", "&Cascade", nullptr, true, nullptr, {}, 0, nullptr, nullptr,
            [](const T &t) { t.windows.cascade(); } },
        { Cmd::TileHorizontally, M::Window, "nH", "Tile Windows &Horizontally", nullptr, true, nullptr, {}, 0, nullptr,
            nullptr, [](const T &t) { t.windows.tile(true); } },
        { Cmd::TileVertically, M::Window, "nV", "Tile Windows &Vertically", nullptr, true, nullptr, {}, 0, nullptr,
            nullptr, [](const T &t) { t.windows.tile(false); } },
        { Cmd::ArrangeIcons, M::Window, "npl", "&Arrange Icons", nullptr, true, nullptr, {}, 0, nullptr, nullptr,
            [](const T &t) { t.windows.arrangeIcons(); } },
        { Cmd::CloseAll, M::Window, "nCloseAll", "Close All &Windows", nullptr, true, nullptr, {}, 0, nullptr, nullptr,
            [](const T &t) { t.windows.closeAll(); } },
        // Help
        { Cmd::HelpTopics, M::Help, "nHelpTopics", "&Help Topics", "F1", true, nullptr,
            { "tbHelp", 8, 6, "help", "Help" }, 0, nullptr, nullptr,
            [](const T &t) { t.setup.openHelp(QString(), nullptr); } },
        { Cmd::None, M::Help, nullptr, nullptr },
        { Cmd::About, M::Help, "nAbout", "&About...", nullptr, true, nullptr, {}, 0, nullptr, nullptr,
            [](const T &t) { t.setup.showAbout(); } },
    };
    *count = int(std::size(rows));
    // Like Menus, the static table is built once, and every call hands back the same array.
    return rows;
}

// A linear walk over the whole table on each call; rows with a nullptr caption are skipped, so
// Cmd::None and the D5 separator never match and Find(0) is always nullptr.
const Row *Find(int tag)
{
    int count = 0;
    const Row *rows = Table(&count);
    for (int i = 0; i < count; ++i)
        if (rows[i].caption && rows[i].tag == tag)
            return &rows[i];
    // An unknown tag, say 99, reaches here after every row was checked.
    return nullptr;
}

} // namespace Commands

QWidget *CreateEditor(int tag, const EditorContext &context, QWidget *parent)
{
    const Commands::Row *row = Commands::Find(tag);
    // A missing row and a row without an editor both give nullptr; with Cmd::Open the row exists
    // but has no editor.
    return row && row->editor ? row->editor(context, parent) : nullptr;
}

bool RunModalCommand(int tag, const EditorContext &context, QWidget *parent)
{
    const Commands::Row *row = Commands::Find(tag);
    // A tag whose row has only a step, such as Cmd::Save, gives false just as an unknown tag does,
    // so false does not tell either apart from a dialog that did not finish.
    return row && row->modal ? row->modal(context, parent) : false;
}
