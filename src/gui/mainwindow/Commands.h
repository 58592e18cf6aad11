#pragma once
// Every command of the main window, declared once: its tag, where it shows
// (menu item, tool-bar button, tree item) and what it runs. The menus, the
// tool bar, the tree and the dispatcher are all made from this one table.
// A step acts on one of the main window's command objects, never on the
// window itself.

#include <functional>

class EditCommands;
class FileCommands;
class ProgramCommands;
class QWidget;
class SetupCommands;
class ViewCommands;
class WindowCommands;
struct EditorContext;

// Command tags: the numbers stored language files and the tests know the
// menu items, buttons and tree items by.
namespace Cmd
{
enum Command : int {
    None = 0, // a separator
    New = 1,
    Open = 2,
    Save = 3,
    SaveAs = 4,
    Print = 5,
    Preview = 6,
    Exit = 7,
    ChannelInfo = 10,
    ChannelEdit = 11,
    KeyFunction = 12,
    VoxFunction = 13,
    OptionalFunction = 14,
    RadioInfo = 15,
    PassWord = 16,
    TestFrequency = 17,
    EmbeddedMessage = 18,
    Read = 20,
    Write = 21,
    TestOnline = 22,
    Fleet = 23, // Program Several Radios
    Model = 30,
    Port = 31,
    Language = 32,
    TreeView = 40,
    ToolBar = 41,
    StatusBar = 42,
    Cascade = 50,
    TileHorizontally = 51,
    TileVertically = 52,
    ArrangeIcons = 53,
    CloseAll = 54,
    HelpTopics = 60,
    About = 61,
    OpenBackupFolder = 70,
    CompareWithFile = 71,
    CompareWithRadio = 72,
    OpenProgrammingLog = 73,
    Undo = 80,
    Redo = 81,
    ImportCsv = 82,
    ExportCsv = 83,
    // The grid's editing commands, in the order of its EditCommands.
    GridCopy = 84,
    GridPaste = 85,
    GridClear = 86,
    GridInsert = 87,
    GridUp = 88,
    GridDown = 89,
};
} // namespace Cmd

namespace Commands
{

// The menus of the menu bar, in their order.
enum class Menu { File, Edit, Program, Setup, View, Window, Help };
struct MenuDef {
    Menu menu;
    const char *name; // object name, the language file's key
    const char *caption;
    bool visible;
};
const MenuDef *Menus(int *count);

// A command's button on the tool bar; buttons stand in the order of place,
// a divider between groups.
struct Button {
    const char *name = nullptr; // nullptr: no button
    int place = 0;
    int group = 0;
    const char *picture = nullptr; // the icon's file in the resources (":/images/<picture>.svg")
    const char *hint = nullptr;
    bool visible = true;
};

// What a step acts on: the command objects of the window that runs the table.
struct Targets {
    FileCommands &files;
    EditCommands &edits;
    ProgramCommands &program;
    SetupCommands &setup;
    ViewCommands &view;
    WindowCommands &windows;
};

// What a command does: a window of its own in the main window, a modal
// dialog (true when it finished, as a completed read), or a step of a command
// object.
using EditorFactory = QWidget *(*)(const EditorContext &context, QWidget *parent);
using ModalDialog = bool (*)(const EditorContext &context, QWidget *parent);
using Step = void (*)(const Targets &targets);
// Runs a tag's modal dialog the way the main window runs it (its seam or the
// table's dialog): true when it finished. Handed to the command objects whose
// steps open a dialog, so that they need not look the table up.
using DialogRunner = std::function<bool(int tag)>;

struct Row {
    Cmd::Command tag;
    Menu menu;
    const char *name; // the menu item's object name (its language-file key); a separator's may be nullptr
    const char *caption; // nullptr: a separator
    const char *shortcut = nullptr;
    bool visible = true;
    const char *hint = nullptr; // the status tip; nullptr: the caption without & and "..."
    Button button = {};
    int treePlace = 0; // its item's place under the tree's root (1 first); 0: none
    EditorFactory editor = nullptr;
    ModalDialog modal = nullptr;
    Step step = nullptr; // runs instead of opening the editor or dialog (and may run the dialog itself)
};

// The whole table, menu by menu in menu order.
const Row *Table(int *count);
// The row of a tag; nullptr for a separator or an unknown tag.
const Row *Find(int tag);

} // namespace Commands

// The window or dialog a command opens, made or run by its row: nullptr or
// false for a tag that opens none.
QWidget *CreateEditor(int tag, const EditorContext &context, QWidget *parent);
bool RunModalCommand(int tag, const EditorContext &context, QWidget *parent);
