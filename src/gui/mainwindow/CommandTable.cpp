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
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/MainWindowParts.h"
#include "gui/mainwindow/Print.h"
#include "gui/support/EditorContext.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <iterator>

namespace
{

template <class Window> QWidget *make(const EditorContext &context, QWidget *parent)
{
    return new Window(context, parent);
}

template <class Dialog> bool runDialog(const EditorContext &context, QWidget *parent)
{
    Dialog dialog(context, parent);
    dialog.exec();
    return false;
}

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
    return dialog.Succeeded();
}

// A read into a scratch copy, then the comparison window: the open image is untouched.
bool compareWithRadio(const EditorContext &context, QWidget *parent)
{
    ReadDialog dialog(context, parent, ReadDialog::Capture);
    dialog.exec();
    if (!dialog.Succeeded())
        return false;
    DataModule &dm = context.data;
    const LanguageTexts &t = dm.Texts;
    const DiffNames names = dm.Names();
    const auto diffs
        = DiffMemories(RadioMemoryOf(context.document.image().Bytes.data()), dialog.Memory(), dm.Bands, names);
    const QString summary
        = diffs.isEmpty() ? names.sameText : t.Text("CompareCount", "%1 fields differ.").arg(diffs.size());
    CompareDialog window(
        dm, diffs, t.Text("CompareOpenData", "Open data"), t.Text("CompareRadio", "Radio"), summary, parent);
    window.exec();
    return true;
}

bool communicationPort(const EditorContext &context, QWidget *parent)
{
    PortDialog dialog(context.data.Session, parent);
    dialog.exec();
    return false;
}

} // namespace

namespace Commands
{

const MenuDef *Menus(int *count)
{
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
    return menus;
}

// A friend of the main window: the steps reach its private commands.
const Row *Table(int *count)
{
    using M = Menu;
    using W = MainWindow;
    static const Row rows[] = {
        // File
        { Cmd::New, M::File, "N1", "&New", "Ctrl+N", true, nullptr, { "tbNew", 1, 1, "new", "New" }, 0, nullptr,
            nullptr, [](W &w) { w.m_files->fileNew(); } },
        { Cmd::Open, M::File, "O1", "&Open", "Ctrl+O", true, nullptr, { "tbOpen", 2, 1, "open", "Open" }, 0, nullptr,
            nullptr, [](W &w) { w.m_files->fileOpen(); } },
        { Cmd::Save, M::File, "S2", "&Save", "Ctrl+S", true, nullptr, { "tbSave", 3, 1, "save", "Save" }, 0, nullptr,
            nullptr, [](W &w) { w.FileSave(); } },
        { Cmd::SaveAs, M::File, "A1", "Save &As", "Ctrl+A", true, nullptr, {}, 0, nullptr, nullptr,
            [](W &w) { w.m_files->fileSaveAs(); } },
        { Cmd::None, M::File, nullptr, nullptr },
        { Cmd::ImportCsv, M::File, "nImport", "&Import Channels...", nullptr, true, nullptr, {}, 0, nullptr, nullptr,
            [](W &w) { w.ImportChannels(); } },
        { Cmd::ExportCsv, M::File, "nExport", "E&xport Channels...", nullptr, true, nullptr, {}, 0, nullptr, nullptr,
            [](W &w) { w.m_files->exportChannels(); } },
        { Cmd::None, M::File, nullptr, nullptr },
        { Cmd::OpenBackupFolder, M::File, "nBackupFolder", "Open &Backup Folder", nullptr, true, nullptr, {}, 0,
            nullptr, nullptr, [](W &w) { w.OpenBackupFolder(); } },
        { Cmd::OpenProgrammingLog, M::File, "nProgrammingLog", "Open Programming &Log", nullptr, true, nullptr, {}, 0,
            nullptr, nullptr, [](W &w) { w.m_files->openProgrammingLog(); } },
        { Cmd::CompareWithFile, M::File, "nCompareFile", "Compare With &File...", nullptr, true, nullptr, {}, 0,
            nullptr, nullptr, [](W &w) { w.CompareWithFile(); } },
        { Cmd::CompareWithRadio, M::File, "nCompareRadio", "Compare With &Radio", nullptr, true, nullptr, {}, 0,
            nullptr, compareWithRadio },
        { Cmd::None, M::File, nullptr, nullptr },
        { Cmd::Print, M::File, "P2", "&Print", "Ctrl+P", true, nullptr, { "tbPrint", 5, 3, "print", "Print" }, 0,
            nullptr, nullptr, [](W &w) { PrintConfiguration(w.context(), &w, PrintMode::Print); } },
        { Cmd::Preview, M::File, "V2", "Print Pre&view", "Ctrl+V", true, nullptr, {}, 0, nullptr, nullptr,
            [](W &w) { PrintConfiguration(w.context(), &w, PrintMode::Preview); } },
        { Cmd::None, M::File, nullptr, nullptr },
        { Cmd::Exit, M::File, "nExit", "&Exit", "Ctrl+X", true, nullptr, {}, 0, nullptr, nullptr,
            [](W &w) { w.close(); } },
        // Edit
        { Cmd::Undo, M::Edit, "nUndo", "&Undo", "Ctrl+Z", true, nullptr, {}, 0, nullptr, nullptr,
            [](W &w) { w.m_edits->undoRedo(true); } },
        { Cmd::Redo, M::Edit, "nRedo", "&Redo", "Ctrl+Y", true, nullptr, {}, 0, nullptr, nullptr,
            [](W &w) { w.m_edits->undoRedo(false); } },
        { Cmd::None, M::Edit, nullptr, nullptr },
        { Cmd::GridCopy, M::Edit, "nGridCopy", "Cop&y", nullptr, true, nullptr, {}, 0, nullptr, nullptr,
            [](W &w) { w.m_edits->runGridCommand(Cmd::GridCopy); } },
        { Cmd::GridPaste, M::Edit, "nGridPaste", "&Paste", nullptr, true, nullptr, {}, 0, nullptr, nullptr,
            [](W &w) { w.m_edits->runGridCommand(Cmd::GridPaste); } },
        { Cmd::GridClear, M::Edit, "nGridClear", "C&lear", nullptr, true, nullptr, {}, 0, nullptr, nullptr,
            [](W &w) { w.m_edits->runGridCommand(Cmd::GridClear); } },
        { Cmd::None, M::Edit, nullptr, nullptr },
        { Cmd::GridInsert, M::Edit, "nGridInsert", "I&nsert Channel", nullptr, true, nullptr, {}, 0, nullptr, nullptr,
            [](W &w) { w.m_edits->runGridCommand(Cmd::GridInsert); } },
        { Cmd::GridUp, M::Edit, "nGridUp", "&Move Up", nullptr, true, nullptr, {}, 0, nullptr, nullptr,
            [](W &w) { w.m_edits->runGridCommand(Cmd::GridUp); } },
        { Cmd::GridDown, M::Edit, "nGridDown", "Move &Down", nullptr, true, nullptr, {}, 0, nullptr, nullptr,
            [](W &w) { w.m_edits->runGridCommand(Cmd::GridDown); } },
        { Cmd::None, M::Edit, nullptr, nullptr },
        { Cmd::ChannelInfo, M::Edit, "nChInfo", "C&hannel Information", nullptr, true, "Channel Information", {}, 2,
            make<ChannelGrid> },
        { Cmd::ChannelEdit, M::Edit, "nChEdit", "&Channel Edit", nullptr, true, nullptr,
            { "ToolButton3", 4, 2, "chedit", "Channel Edit", false }, 0, make<ChannelForm>, nullptr,
            [](W &w) {
                if (EditorWindow *edit = asEditor(w.m_windows->bringUp(Cmd::ChannelEdit)))
                    edit->ShowCurrentChannel();
            } },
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
            0, nullptr, readFromRadio,
            [](W &w) {
                if (w.runModal(Cmd::Read))
                    w.ImageLoadedFromRadio();
            } },
        { Cmd::Write, M::Program, "W2", "&Write To Radio", "Ctrl+W", true, nullptr,
            { "tbWrite", 7, 5, "write", "Write" }, 0, nullptr, runDialog<WriteDialog>,
            [](W &w) {
                w.runModal(Cmd::Write);
                // The identification and write time a write stores are no edit.
                w.m_document.absorb();
            } },
        // Each radio gets a copy of the open image: nothing of it changes.
        { Cmd::Fleet, M::Program, "nFleet", "Program &Several Radios...", nullptr, true, nullptr, {}, 0, nullptr,
            runDialog<FleetDialog> },
        { Cmd::None, M::Program, nullptr, nullptr },
        { Cmd::TestOnline, M::Program, "T1", "&Test Online", nullptr, false, nullptr, {}, 0, nullptr, nullptr,
            [](W &) {} },
        // Setup
        { Cmd::Model, M::Setup, "N4", "&Model Information", nullptr, true, nullptr, {}, 0, nullptr, nullptr,
            [](W &w) { w.m_setup->changeModel(); } },
        { Cmd::None, M::Setup, nullptr, nullptr },
        { Cmd::Port, M::Setup, "C2", "&Communication Port", nullptr, true, nullptr, {}, 0, nullptr, communicationPort,
            [](W &w) {
                w.runModal(Cmd::Port);
                w.RefreshStatus();
            } },
        { Cmd::Language, M::Setup, "nLanguage", "&Language File Setup", nullptr, true, nullptr, {}, 0, nullptr, nullptr,
            [](W &w) { w.m_setup->changeLanguage(); } },
        // View
        { Cmd::TreeView, M::View, "T4", "Tree &View", nullptr, true, nullptr, {}, 0, nullptr, nullptr,
            [](W &w) { w.pTree->setVisible(!w.pTree->isVisible()); } },
        { Cmd::None, M::View, nullptr, nullptr },
        { Cmd::ToolBar, M::View, "nCool", "&Toolbar", nullptr, true, nullptr, {}, 0, nullptr, nullptr,
            [](W &w) {
                QAction *a = w.action("nCool");
                a->setChecked(!a->isChecked());
                w.pBar->setVisible(a->isChecked());
                w.topBar->setVisible(a->isChecked());
            } },
        { Cmd::StatusBar, M::View, "nBar", "&Status bar", nullptr, true, nullptr, {}, 0, nullptr, nullptr,
            [](W &w) {
                QAction *a = w.action("nBar");
                a->setChecked(!a->isChecked());
                w.MainBar->setVisible(a->isChecked());
            } },
        // Window
        { Cmd::Cascade, M::Window, "nC", "&Cascade", nullptr, true, nullptr, {}, 0, nullptr, nullptr,
            [](W &w) { w.Mdi->cascadeSubWindows(); } },
        { Cmd::TileHorizontally, M::Window, "nH", "Tile Windows &Horizontally", nullptr, true, nullptr, {}, 0, nullptr,
            nullptr, [](W &w) { w.m_windows->tile(true); } },
        { Cmd::TileVertically, M::Window, "nV", "Tile Windows &Vertically", nullptr, true, nullptr, {}, 0, nullptr,
            nullptr, [](W &w) { w.m_windows->tile(false); } },
        { Cmd::ArrangeIcons, M::Window, "npl", "&Arrange Icons", nullptr, true, nullptr, {}, 0, nullptr, nullptr,
            [](W &w) { w.m_windows->arrangeIcons(); } },
        { Cmd::CloseAll, M::Window, "nCloseAll", "Close All &Windows", nullptr, true, nullptr, {}, 0, nullptr, nullptr,
            [](W &w) {
                const auto subs = w.Mdi->subWindowList(QMdiArea::CreationOrder);
                for (auto it = subs.rbegin(); it != subs.rend(); ++it)
                    (*it)->close();
            } },
        // Help
        { Cmd::HelpTopics, M::Help, "nHelpTopics", "&Help Topics", "F1", true, nullptr,
            { "tbHelp", 8, 6, "help", "Help" }, 0, nullptr, nullptr, [](W &w) { w.OpenHelp(); } },
        { Cmd::None, M::Help, nullptr, nullptr },
        { Cmd::About, M::Help, "nAbout", "&About...", nullptr, true, nullptr, {}, 0, nullptr, nullptr,
            [](W &w) { w.m_setup->showAbout(); } },
    };
    *count = int(std::size(rows));
    return rows;
}

const Row *Find(int tag)
{
    int count = 0;
    const Row *rows = Table(&count);
    for (int i = 0; i < count; ++i)
        if (rows[i].caption && rows[i].tag == tag)
            return &rows[i];
    return nullptr;
}

} // namespace Commands

QWidget *CreateEditor(int tag, const EditorContext &context, QWidget *parent)
{
    const Commands::Row *row = Commands::Find(tag);
    return row && row->editor ? row->editor(context, parent) : nullptr;
}

bool RunModalCommand(int tag, const EditorContext &context, QWidget *parent)
{
    const Commands::Row *row = Commands::Find(tag);
    return row && row->modal ? row->modal(context, parent) : false;
}
