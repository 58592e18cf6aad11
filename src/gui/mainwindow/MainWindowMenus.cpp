// The main window's menus, tool bar, navigation tree and status bar: what
// each item is called, which command tag it runs and where it stands.

#include "gui/mainwindow/MainWindowMenus.h"
#include "core/image/RadioImage.h"
#include "core/session/Settings.h"
#include "gui/mainwindow/Commands.h"
#include "gui/mainwindow/MainWindowParts.h"
#include "gui/support/TranslateForm.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace MainWindowMenus
{

namespace
{

// A 16 by 16 picture of the tool bar and tree.
QIcon picture(const char *name)
{
    // The name "root" gives ":/images/root.svg".
    return QIcon(QStringLiteral(":/images/%1.svg").arg(QLatin1String(name)));
}

// The tree shows one picture for the selected item and another otherwise.
QIcon itemIcon()
{
    QIcon icon;
    // Each state's picture is drawn at 16 by 16 pixels.
    icon.addPixmap(picture("item").pixmap(16, 16), QIcon::Normal);
    icon.addPixmap(picture("itemsel").pixmap(16, 16), QIcon::Selected);
    return icon;
}

} // namespace

void BuildMenus(QMenuBar *bar, QObject *receiver, const RunTag &run)
{
    bar->setObjectName("MainMenu");
    int menuCount = 0, rowCount = 0;
    // The counts come back through the pointers.
    const Commands::MenuDef *menus = Commands::Menus(&menuCount);
    const Commands::Row *rows = Commands::Table(&rowCount);
    // Menus follow the menu table's order, and each takes the rows whose menu matches, in table
    // order.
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
            // A row without a caption becomes a separator; its name is optional.
            if (!e.caption) {
                QAction *sep = menu->addSeparator();
                if (e.name)
                    sep->setObjectName(QString::fromLatin1(e.name));
                sep->setVisible(e.visible);
                continue;
            }
            QAction *a = menu->addAction(QString::fromLatin1(e.caption));
            a->setObjectName(QString::fromLatin1(e.name));
            // Each action carries its command tag in a property.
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
            // Both bar toggles start checked because both bars start shown.
            if (tag == Cmd::ToolBar || tag == Cmd::StatusBar) {
                a->setCheckable(true);
                a->setChecked(true);
                // The dispatcher does the toggling, so undo Qt's own first.
                QObject::connect(a, &QAction::triggered, receiver, [run, a, tag] {
                    a->setChecked(!a->isChecked());
                    run(tag);
                });
            } else {
                QObject::connect(a, &QAction::triggered, receiver, [run, tag] { run(tag); });
            }
        }
    }
    // Redo gets two shortcuts, replacing any single shortcut its row gave.
    bar->findChild<QAction *>(QStringLiteral("nRedo"))
        ->setShortcuts({ QKeySequence(QStringLiteral("Ctrl+Y")), QKeySequence(QStringLiteral("Ctrl+Shift+Z")) });
}

RecentItems BuildRecentItems(QMenuBar *bar, QObject *receiver, const std::function<void(int index)> &open)
{
    // The recent files stand above Exit, numbered as desktop programs do.
    RecentItems recent;
    QAction *exitAction = bar->findChild<QAction *>(QStringLiteral("nExit"));
    QMenu *fileMenu = bar->findChild<QMenu *>(QStringLiteral("nFile"));
    // Object names count from 1 while open gets an index from 0: "nRecent1" calls open(0).
    for (int i = 0; i < MaxRecentFiles; ++i) {
        auto *a = new QAction(fileMenu);
        a->setObjectName(QStringLiteral("nRecent%1").arg(i + 1));
        a->setVisible(false);
        // Each item goes just above Exit, so the items keep their order; the separator inserted
        // afterwards sits between the last of them and Exit.
        fileMenu->insertAction(exitAction, a);
        QObject::connect(a, &QAction::triggered, receiver, [open, i] { open(i); });
        recent.items << a;
    }
    recent.separator = fileMenu->insertSeparator(exitAction);
    recent.separator->setObjectName(QStringLiteral("nRecentSep"));
    recent.separator->setVisible(false);
    return recent;
}

QToolBar *BuildToolBar(QWidget *holder, QObject *receiver, const RunTag &run)
{
    auto *barLayout = new QHBoxLayout(holder);
    barLayout->setContentsMargins(0, 0, 0, 0);
    auto *tbar = new QToolBar(holder);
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
    // std::sort is not stable, so buttons with the same place have no fixed order.
    std::sort(buttons.begin(), buttons.end(), [](auto *a, auto *b) { return a->button.place < b->button.place; });
    bool groupShown = false;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const Commands::Button &b = buttons[i]->button;
        // A divider stands where the group changes and shows only when the group before it had a
        // visible button: a group of hidden buttons gets a hidden divider.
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
        // Every button is 25 pixels wide.
        button->setFixedWidth(25);
        const int tag = buttons[i]->tag;
        QObject::connect(button, &QToolButton::clicked, receiver, [run, tag] { run(tag); });
        // A widget in a tool bar is hidden through its tool bar action.
        tbar->addWidget(button)->setVisible(b.visible);
    }
    return tbar;
}

NavigationTree BuildTree(QSplitter *splitter)
{
    NavigationTree t;
    t.panel = new QWidget(splitter);
    t.panel->setObjectName("pTree");
    // The panel keeps at least 80 pixels inside the splitter.
    t.panel->setMinimumWidth(80);
    auto *layout = new QVBoxLayout(t.panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *strip = new QHBoxLayout;
    strip->setContentsMargins(0, 0, 0, 0);
    strip->addStretch();
    t.hide = new QToolButton(t.panel);
    t.hide->setObjectName("TreeHide");
    t.hide->setText("X");
    t.hide->setToolTip("Hide the tree");
    t.hide->setAutoRaise(true);
    t.hide->setFixedSize(14, 12);
    QFont small = t.hide->font();
    small.setPixelSize(9);
    t.hide->setFont(small);
    QObject::connect(t.hide, &QToolButton::clicked, t.panel, &QWidget::hide);
    strip->addWidget(t.hide);
    layout->addLayout(strip);

    t.tree = new QTreeWidget(t.panel);
    t.tree->setObjectName("cxTL5960");
    t.tree->setHeaderHidden(true);
    t.tree->setColumnCount(1);
    // Item texts cannot be edited by the user.
    t.tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t.tree->setIconSize(QSize(16, 16));
    // Long translated texts scroll instead of being cut off.
    t.tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t.tree->header()->setStretchLastSection(false);
    // A double click runs the item's command; it must not fold the branch too.
    t.tree->setExpandsOnDoubleClick(false);
    layout->addWidget(t.tree, 1);

    // The command tag stored under StateRole is what TreeDoubleClicked runs.
    auto makeItem = [](QTreeWidgetItem *parent, const QString &text, int state, const QIcon &icon) {
        auto *item = new QTreeWidgetItem(parent, { text });
        item->setData(0, StateRole, state);
        item->setIcon(0, icon);
        return item;
    };
    t.root = new QTreeWidgetItem(t.tree, { QStringLiteral("TL5960") });
    // -1 marks the root as having no command.
    t.root->setData(0, StateRole, -1);
    t.root->setIcon(0, picture("root"));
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
            = makeItem(t.root, QString::fromLatin1(row->hint ? row->hint : row->caption), row->tag, icon);
        t.items.append({ item, row->name });
        // The channel list gets Image::ChannelCount children, all with the Channel Edit tag; the
        // channel comes from each child's position.
        if (row->tag == Cmd::ChannelInfo) {
            t.channels = item;
            for (int n = 1; n <= Image::ChannelCount; ++n)
                makeItem(item, QStringLiteral("No. - %1").arg(n), Cmd::ChannelEdit, icon);
        }
    }
    return t;
}

QStatusBar *BuildStatusBar(QWidget *parent, QLabel *(&panels)[7])
{
    auto *bar = new QStatusBar(parent);
    bar->setObjectName("MainBar");
    bar->setSizeGripEnabled(true);
    // Pixel widths of the seven panels in order; RefreshStatus may widen panel 3 later.
    const int widths[7] = { 50, 80, 120, 120, 120, 120, 100 };
    for (int i = 0; i < 7; ++i) {
        panels[i] = new QLabel(bar);
        panels[i]->setFixedWidth(widths[i]);
        panels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        bar->addWidget(panels[i]);
    }
    // The model and band panels show fixed text until RefreshStatus writes the image's values.
    panels[4]->setText("TL5960");
    panels[5]->setText("TL5960");
    return bar;
}

} // namespace MainWindowMenus
