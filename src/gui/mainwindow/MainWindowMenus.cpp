// The main window's menus, tool bar, navigation tree and status bar: what
// each item is called, which command tag it runs and where it stands.

#include "core/files/SafeFile.h"
#include "core/image/ChannelCsv.h"
#include "core/image/DataFile.h"
#include "core/image/Defaults.h"
#include "core/image/ModelBinding.h"
#include "core/image/OptionTable.h"
#include "core/image/RadioImage.h"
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
#include "gui/mainwindow/Commands.h"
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
#include <algorithm>

namespace
{

// A 16 by 16 picture of the tool bar and tree.
QIcon picture(const char *name)
{
    return QIcon(QStringLiteral(":/images/%1.svg").arg(QLatin1String(name)));
}

// The tree shows one picture for the selected item and another otherwise.
QIcon itemIcon()
{
    QIcon icon;
    icon.addPixmap(picture("item").pixmap(16, 16), QIcon::Normal);
    icon.addPixmap(picture("itemsel").pixmap(16, 16), QIcon::Selected);
    return icon;
}

} // namespace

void MainWindow::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName("MainMenu");
    int menuCount = 0, rowCount = 0;
    const Commands::MenuDef *menus = Commands::Menus(&menuCount);
    const Commands::Row *rows = Commands::Table(&rowCount);
    for (int m = 0; m < menuCount; ++m) {
        const Commands::MenuDef &def = menus[m];
        QMenu *menu = bar->addMenu(QString::fromLatin1(def.caption));
        menu->setObjectName(QString::fromLatin1(def.name));
        menu->menuAction()->setObjectName(QString::fromLatin1(def.name));
        menu->menuAction()->setVisible(def.visible);
        for (int r = 0; r < rowCount; ++r) {
            const Commands::Row &e = rows[r];
            if (e.menu != def.menu)
                continue;
            if (!e.caption) {
                QAction *sep = menu->addSeparator();
                if (e.name)
                    sep->setObjectName(QString::fromLatin1(e.name));
                sep->setVisible(e.visible);
                continue;
            }
            QAction *a = menu->addAction(QString::fromLatin1(e.caption));
            a->setObjectName(QString::fromLatin1(e.name));
            a->setProperty(Tag::Property, int(e.tag));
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

    // The commands with a button, in their places; a divider between groups,
    // shown when the group before it shows a button.
    int rowCount = 0;
    const Commands::Row *rows = Commands::Table(&rowCount);
    std::vector<const Commands::Row *> buttons;
    for (int r = 0; r < rowCount; ++r)
        if (rows[r].button.name)
            buttons.push_back(&rows[r]);
    std::sort(buttons.begin(), buttons.end(), [](auto *a, auto *b) { return a->button.place < b->button.place; });
    bool groupShown = false;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const Commands::Button &b = buttons[i]->button;
        if (i > 0 && b.group != buttons[i - 1]->button.group) {
            tbar->addSeparator()->setVisible(groupShown);
            groupShown = false;
        }
        groupShown = groupShown || b.visible;
        auto *button = new QToolButton(tbar);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setProperty(Tag::Property, int(buttons[i]->tag));
        button->setIcon(picture(b.picture));
        button->setText(QString::fromLatin1(b.hint));
        button->setToolTip(QString::fromLatin1(b.hint));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setAutoRaise(true);
        button->setFixedWidth(25);
        const int tag = buttons[i]->tag;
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
    m_root->setIcon(0, picture("root"));
    const QIcon icon = itemIcon();
    // The commands with a tree item, in their places; the channel list holds
    // an item per channel, each opening Channel Edit.
    int rowCount = 0;
    const Commands::Row *rows = Commands::Table(&rowCount);
    std::vector<const Commands::Row *> items;
    for (int r = 0; r < rowCount; ++r)
        if (rows[r].treePlace > 0)
            items.push_back(&rows[r]);
    std::sort(items.begin(), items.end(), [](auto *a, auto *b) { return a->treePlace < b->treePlace; });
    for (const Commands::Row *row : items) {
        QTreeWidgetItem *item
            = makeItem(m_root, QString::fromLatin1(row->hint ? row->hint : row->caption), row->tag, icon);
        m_items.append({ item, row->name });
        if (row->tag == Cmd::ChannelInfo) {
            m_channels = item;
            for (int n = 1; n <= Image::ChannelCount; ++n)
                makeItem(item, QStringLiteral("No. - %1").arg(n), Cmd::ChannelEdit, icon);
        }
    }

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
