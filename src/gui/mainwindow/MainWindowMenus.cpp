// The main window's menus, tool bar, navigation tree and status bar: what
// each item is called, which command tag it runs and where it stands.

#include "core/files/SafeFile.h"
#include "core/image/ChannelCsv.h"
#include "core/image/DataFile.h"
#include "core/image/Defaults.h"
#include "core/image/ModelBinding.h"
#include "core/image/OptionTable.h"
#include "core/link/Ports.h"
#include "core/session/DataModule.h"
#include "core/session/Settings.h"
#include "core/text/FileReasonText.h"
#include "core/text/IniFile.h"
#include "core/text/QtTranslations.h"
#include "gui/dialogs/AboutBox.h"
#include "gui/dialogs/HelpWindow.h"
#include "gui/dialogs/LanguageDialog.h"
#include "gui/dialogs/ModelDialog.h"
#include "gui/editors/EditorWindow.h"
#include "gui/mainwindow/EditorFactories.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/MainWindowParts.h"
#include "gui/mainwindow/Print.h"
#include "gui/mainwindow/StartupPort.h"
#include "gui/support/MessagePrompter.h"
#include "gui/support/TranslateForm.h"
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
struct MenuEntry {
    const char *name; // nullptr: separator
    const char *caption;
    const char *shortcut;
    int tag;
    bool visible;
    const char *hint;
};

struct MenuDef {
    const char *name;
    const char *caption;
    bool visible;
    std::initializer_list<MenuEntry> items;
};

const MenuEntry Sep { nullptr, nullptr, nullptr, 0, true, nullptr };

const MenuDef Menus[] = {
    { "nFile", "&File", true,
        { { "N1", "&New", "Ctrl+N", Cmd::New, true, nullptr }, { "O1", "&Open", "Ctrl+O", Cmd::Open, true, nullptr },
            { "S2", "&Save", "Ctrl+S", Cmd::Save, true, nullptr },
            { "A1", "Save &As", "Ctrl+A", Cmd::SaveAs, true, nullptr }, Sep,
            { "nImport", "&Import Channels...", nullptr, Cmd::ImportCsv, true, nullptr },
            { "nExport", "E&xport Channels...", nullptr, Cmd::ExportCsv, true, nullptr }, Sep,
            { "nBackupFolder", "Open &Backup Folder", nullptr, Cmd::OpenBackupFolder, true, nullptr },
            { "nProgrammingLog", "Open Programming &Log", nullptr, Cmd::OpenProgrammingLog, true, nullptr },
            { "nCompareFile", "Compare With &File...", nullptr, Cmd::CompareWithFile, true, nullptr },
            { "nCompareRadio", "Compare With &Radio", nullptr, Cmd::CompareWithRadio, true, nullptr }, Sep,
            { "P2", "&Print", "Ctrl+P", Cmd::Print, true, nullptr },
            { "V2", "Print Pre&view", "Ctrl+V", Cmd::Preview, true, nullptr }, Sep,
            { "nExit", "&Exit", "Ctrl+X", Cmd::Exit, true, nullptr } } },
    { "nEdit", "&Edit", true,
        { { "nUndo", "&Undo", "Ctrl+Z", Cmd::Undo, true, nullptr },
            { "nRedo", "&Redo", "Ctrl+Y", Cmd::Redo, true, nullptr }, Sep,
            { "nGridCopy", "Cop&y", nullptr, Cmd::GridCopy, true, nullptr },
            { "nGridPaste", "&Paste", nullptr, Cmd::GridPaste, true, nullptr },
            { "nGridClear", "C&lear", nullptr, Cmd::GridClear, true, nullptr }, Sep,
            { "nGridInsert", "I&nsert Channel", nullptr, Cmd::GridInsert, true, nullptr },
            { "nGridUp", "&Move Up", nullptr, Cmd::GridUp, true, nullptr },
            { "nGridDown", "Move &Down", nullptr, Cmd::GridDown, true, nullptr }, Sep,
            { "nChInfo", "C&hannel Information", nullptr, Cmd::ChannelInfo, true, "Channel Information" },
            { "nChEdit", "&Channel Edit", nullptr, Cmd::ChannelEdit, true, nullptr }, Sep,
            { "nKey", "&Key Function", nullptr, Cmd::KeyFunction, true, "Key Function" },
            { "nVox", "&Vox Function", nullptr, Cmd::VoxFunction, true, "Vox Function" },
            { "nOpt", "&Optional Function", nullptr, Cmd::OptionalFunction, true, "Optional Function" },
            { "nInfo", "Radio &Information", nullptr, Cmd::RadioInfo, true, "Radio Information" },
            { "D5", nullptr, nullptr, 0, false, nullptr },
            { "P0", "&Pass Word", nullptr, Cmd::PassWord, false, nullptr },
            { "E10", "&Test Frequency", nullptr, Cmd::TestFrequency, false, nullptr },
            { "E11", "Embedded &Message", nullptr, Cmd::EmbeddedMessage, false, nullptr } } },
    { "nProgram", "&Program", true,
        { { "R1", "&Read From Radio", "Ctrl+R", Cmd::Read, true, nullptr },
            { "W2", "&Write To Radio", "Ctrl+W", Cmd::Write, true, nullptr },
            { "nFleet", "Program &Several Radios...", nullptr, Cmd::Fleet, true, nullptr }, Sep,
            { "T1", "&Test Online", nullptr, Cmd::TestOnline, false, nullptr } } },
    { "nSetup", "&Setup", true,
        { { "N4", "&Model Information", nullptr, Cmd::Model, true, nullptr }, Sep,
            { "C2", "&Communication Port", nullptr, Cmd::Port, true, nullptr },
            { "nLanguage", "&Language File Setup", nullptr, Cmd::Language, true, nullptr } } },
    { "nView", "&View", true,
        { { "T4", "Tree &View", nullptr, Cmd::TreeView, true, nullptr }, Sep,
            { "nCool", "&Toolbar", nullptr, Cmd::ToolBar, true, nullptr },
            { "nBar", "&Status bar", nullptr, Cmd::StatusBar, true, nullptr } } },
    { "nWindow", "&Window", false,
        { { "nC", "&Cascade", nullptr, Cmd::Cascade, true, nullptr },
            { "nH", "Tile Windows &Horizontally", nullptr, Cmd::TileHorizontally, true, nullptr },
            { "nV", "Tile Windows &Vertically", nullptr, Cmd::TileVertically, true, nullptr },
            { "npl", "&Arrange Icons", nullptr, Cmd::ArrangeIcons, true, nullptr },
            { "nCloseAll", "Close All &Windows", nullptr, Cmd::CloseAll, true, nullptr } } },
    { "nHelp", "&Help", true,
        { { "nHelpTopics", "&Help Topics", "F1", Cmd::HelpTopics, true, nullptr }, Sep,
            { "nAbout", "&About...", nullptr, Cmd::About, true, nullptr } } },
};

// The 16 by 16 pictures of the tool bar and tree, by image index.
QIcon imageList(int index)
{
    static const char *const files[]
        = { "new", "open", "print", "save", nullptr, "write", "help", "read", "chedit", "root", "item", "itemsel" };
    if (index < 0 || index >= int(std::size(files)) || !files[index])
        return QIcon();
    return QIcon(QStringLiteral(":/images/%1.svg").arg(QLatin1String(files[index])));
}

// The tree shows picture 11 for the selected item and 10 otherwise.
QIcon itemIcon()
{
    QIcon icon;
    icon.addPixmap(imageList(10).pixmap(16, 16), QIcon::Normal);
    icon.addPixmap(imageList(11).pixmap(16, 16), QIcon::Selected);
    return icon;
}

} // namespace

void MainWindow::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName("MainMenu");
    for (const MenuDef &def : Menus) {
        QMenu *menu = bar->addMenu(QString::fromLatin1(def.caption));
        menu->setObjectName(QString::fromLatin1(def.name));
        menu->menuAction()->setObjectName(QString::fromLatin1(def.name));
        menu->menuAction()->setVisible(def.visible);
        for (const MenuEntry &e : def.items) {
            if (!e.caption) {
                QAction *sep = menu->addSeparator();
                if (e.name)
                    sep->setObjectName(QString::fromLatin1(e.name));
                sep->setVisible(e.visible);
                continue;
            }
            QAction *a = menu->addAction(QString::fromLatin1(e.caption));
            a->setObjectName(QString::fromLatin1(e.name));
            a->setProperty(Tag::Property, e.tag);
            a->setVisible(e.visible);
            if (e.shortcut)
                a->setShortcut(QKeySequence(QString::fromLatin1(e.shortcut)));
            // The hint is the caption without its accelerator, unless given.
            QString hint = e.hint ? QString::fromLatin1(e.hint) : a->text().remove(QLatin1Char('&'));
            if (hint.endsWith(QLatin1String("...")))
                hint.chop(3);
            a->setStatusTip(hint);
            a->setToolTip(hint);
            const int tag = e.tag;
            if (tag == Cmd::ToolBar || tag == Cmd::StatusBar) {
                a->setCheckable(true);
                a->setChecked(true);
                // The dispatcher does the toggling, so undo Qt's own first.
                connect(a, &QAction::triggered, this, [this, a, tag] {
                    a->setChecked(!a->isChecked());
                    RunCommand(tag);
                });
            } else {
                connect(a, &QAction::triggered, this, [this, tag] { RunCommand(tag); });
            }
        }
    }
    // The recent files stand above Exit, numbered as desktop programs do.
    QAction *exitAction = action("nExit");
    QMenu *fileMenu = findChild<QMenu *>(QStringLiteral("nFile"));
    for (int i = 0; i < MaxRecentFiles; ++i) {
        auto *a = new QAction(fileMenu);
        a->setObjectName(QStringLiteral("nRecent%1").arg(i + 1));
        a->setVisible(false);
        fileMenu->insertAction(exitAction, a);
        connect(a, &QAction::triggered, this, [this, i] { openRecent(i); });
        m_recent << a;
    }
    QAction *recentSeparator = fileMenu->insertSeparator(exitAction);
    recentSeparator->setObjectName(QStringLiteral("nRecentSep"));
    recentSeparator->setVisible(false);
    refreshRecentFiles();
    action("nRedo")->setShortcuts(
        { QKeySequence(QStringLiteral("Ctrl+Y")), QKeySequence(QStringLiteral("Ctrl+Shift+Z")) });
    for (const char *name : { "nGridCopy", "nGridPaste", "nGridClear", "nGridInsert", "nGridUp", "nGridDown" })
        m_gridCommands << action(QString::fromLatin1(name));
    // The captions name the change, so they are set anew when the menu opens;
    // the grid's commands are there while the grid is open.
    connect(findChild<QMenu *>(QStringLiteral("nEdit")), &QMenu::aboutToShow, this, [this] {
        RecordHistory();
        refreshUndoActions();
        refreshGridCommands();
    });
    refreshGridCommands();
    refreshUndoActions();
}

void MainWindow::buildToolBar()
{
    auto *barLayout = new QHBoxLayout(pBar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    tbar = new QToolBar(pBar);
    tbar->setObjectName("tbar");
    tbar->setIconSize(QSize(16, 16));
    tbar->setMovable(false);
    tbar->setFloatable(false);
    barLayout->addWidget(tbar);

    struct Button {
        const char *name; // nullptr: divider
        int image;
        const char *hint;
        int tag;
        bool visible;
    };
    const Button buttons[] = {
        { "tbNew", 0, "New", Cmd::New, true },
        { "tbOpen", 1, "Open", Cmd::Open, true },
        { "tbSave", 3, "Save", Cmd::Save, true },
        { nullptr, 0, nullptr, 0, true },
        { "ToolButton3", 8, "Channel Edit", Cmd::ChannelEdit, false },
        { nullptr, 0, nullptr, 0, false },
        { "tbPrint", 2, "Print", Cmd::Print, true },
        { nullptr, 0, nullptr, 0, true },
        { "tbRead", 7, "Read", Cmd::Read, true },
        { nullptr, 0, nullptr, 0, true },
        { "tbWrite", 5, "Write", Cmd::Write, true },
        { nullptr, 0, nullptr, 0, true },
        { "tbHelp", 6, "Help", Cmd::HelpTopics, true },
    };
    for (const Button &b : buttons) {
        if (!b.name) {
            tbar->addSeparator()->setVisible(b.visible);
            continue;
        }
        auto *button = new QToolButton(tbar);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setProperty(Tag::Property, b.tag);
        button->setIcon(imageList(b.image));
        button->setText(QString::fromLatin1(b.hint));
        button->setToolTip(QString::fromLatin1(b.hint));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setAutoRaise(true);
        button->setFixedWidth(25);
        const int tag = b.tag;
        connect(button, &QToolButton::clicked, this, [this, tag] { RunCommand(tag); });
        // A widget in a tool bar is hidden through its tool bar action.
        tbar->addWidget(button)->setVisible(b.visible);
    }
}

void MainWindow::buildTree()
{
    pTree = new QWidget(Splitter1);
    pTree->setObjectName("pTree");
    pTree->setMinimumWidth(80);
    auto *layout = new QVBoxLayout(pTree);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *strip = new QHBoxLayout;
    strip->setContentsMargins(0, 0, 0, 0);
    strip->addStretch();
    TreeHide = new QToolButton(pTree);
    TreeHide->setObjectName("TreeHide");
    TreeHide->setText("X");
    TreeHide->setToolTip("Hide the tree");
    TreeHide->setAutoRaise(true);
    TreeHide->setFixedSize(14, 12);
    QFont small = TreeHide->font();
    small.setPixelSize(9);
    TreeHide->setFont(small);
    connect(TreeHide, &QToolButton::clicked, pTree, &QWidget::hide);
    strip->addWidget(TreeHide);
    layout->addLayout(strip);

    cxTL5960 = new QTreeWidget(pTree);
    cxTL5960->setObjectName("cxTL5960");
    cxTL5960->setHeaderHidden(true);
    cxTL5960->setColumnCount(1);
    cxTL5960->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxTL5960->setIconSize(QSize(16, 16));
    // Long translated texts scroll instead of being cut off.
    cxTL5960->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    cxTL5960->header()->setStretchLastSection(false);
    // A double click runs the item's command; it must not fold the branch too.
    cxTL5960->setExpandsOnDoubleClick(false);
    layout->addWidget(cxTL5960, 1);

    auto makeItem = [](QTreeWidgetItem *parent, const QString &text, int state, const QIcon &icon) {
        auto *item = new QTreeWidgetItem(parent, { text });
        item->setData(0, StateRole, state);
        item->setIcon(0, icon);
        return item;
    };
    m_root = new QTreeWidgetItem(cxTL5960, { QStringLiteral("TL5960") });
    m_root->setData(0, StateRole, -1);
    m_root->setIcon(0, imageList(9));
    const QIcon icon = itemIcon();
    m_items[0] = makeItem(m_root, "Radio Information", Cmd::RadioInfo, icon);
    m_items[1] = makeItem(m_root, "Channel Information", Cmd::ChannelInfo, icon);
    for (int n = 1; n <= 16; ++n)
        makeItem(m_items[1], QStringLiteral("No. - %1").arg(n), Cmd::ChannelEdit, icon);
    m_items[2] = makeItem(m_root, "Key Function", Cmd::KeyFunction, icon);
    m_items[3] = makeItem(m_root, "Vox Function", Cmd::VoxFunction, icon);
    m_items[4] = makeItem(m_root, "Optional Function", Cmd::OptionalFunction, icon);

    connect(cxTL5960, &QTreeWidget::itemDoubleClicked, this,
        [this](QTreeWidgetItem *item, int) { TreeDoubleClicked(item); });
    cxTL5960->installEventFilter(this); // Enter opens the selected item's window
}

void MainWindow::buildStatusBar()
{
    MainBar = new QStatusBar(this);
    MainBar->setObjectName("MainBar");
    MainBar->setSizeGripEnabled(true);
    const int widths[7] = { 50, 80, 120, 120, 120, 120, 100 };
    for (int i = 0; i < 7; ++i) {
        m_panels[i] = new QLabel(MainBar);
        m_panels[i]->setFixedWidth(widths[i]);
        m_panels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        MainBar->addWidget(m_panels[i]);
    }
    m_panels[4]->setText("TL5960");
    m_panels[5]->setText("TL5960");
    setStatusBar(MainBar);
}
