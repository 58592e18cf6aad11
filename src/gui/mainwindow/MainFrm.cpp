/*
 * The program's main window: a menu bar built from a table, a tool bar, a tree of the image's
 * sections, an MDI area of editor windows and a status bar. Menu actions, tool buttons and tree
 * items all carry a command tag, and RunCommand dispatches on it after ending any entry in
 * progress and recording history. The Document holds the image's file name, modified state and
 * undo history; its signals drive the title mark, the Undo and Redo captions and, through
 * documentChanged, the open editor windows. Editor windows are kept in m_editors by tag, made on
 * demand by bringUp and detached before the image they show is replaced. MakeEditor, RunModal,
 * ExecDialog, ChooseFile, ChooseCsv, OpenUrl and CompiledHelpViewer replace the default behaviour
 * when set.
 */
#include "gui/mainwindow/MainFrm.h"
#include "core/image/ModelBinding.h"
#include "core/session/DataModule.h"
#include "core/text/FileReasonText.h"
#include "gui/mainwindow/EditorFactories.h"
#include "gui/editors/EditorWindow.h"
#include "gui/dialogs/FrmAbout.h"
#include "gui/dialogs/Help.h"
#include "gui/support/MessagePrompter.h"
#include "gui/mainwindow/Print.h"
#include "gui/mainwindow/StartupPort.h"
#include "core/text/IniFile.h"
#include "core/text/QtTranslations.h"
#include "gui/dialogs/SetLanguage.h"
#include "core/session/Settings.h"
#include "gui/support/TranslateForm.h"
#include "core/image/ChannelCsv.h"
#include "core/image/DataFile.h"
#include "core/image/Defaults.h"
#include "core/image/OptionTable.h"
#include "core/files/SafeFile.h"
#include "core/link/Ports.h"
#include "gui/dialogs/Model.h"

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

// Qt resources live in the GUI library, which is static: register them once.
static void initShellResources()
{
    // The constructor calls this before buildToolBar and buildTree load pictures from the
    // ":/images/..." resource paths.
    Q_INIT_RESOURCE(tl5960s);
}

namespace
{

// Each tree item stores the command tag that TreeDoubleClicked passes to RunCommand; the root
// stores -1 and channel items store Cmd::ChannelEdit.
constexpr int StateRole = Qt::UserRole; // a tree item's state index = its command tag

// buildMenus treats a null caption, not a null name, as a separator, so an entry such as D5
// becomes a hidden separator that keeps its name. A null hint is derived from the caption.
struct MenuEntry {
    const char *name; // nullptr: separator
    const char *caption;
    const char *shortcut;
    int tag;
    bool visible;
    const char *hint;
};

// visible false hides the whole menu through its menu action, as for the Window menu.
struct MenuDef {
    const char *name;
    const char *caption;
    bool visible;
    std::initializer_list<MenuEntry> items;
};

// An unnamed, visible separator shared by the table's entries.
const MenuEntry Sep { nullptr, nullptr, nullptr, 0, true, nullptr };

// buildMenus adds these in this order. action() finds items by these object names, so
// RefreshTreeTexts, refreshUndoActions and the grid command list depend on them. Items with
// visible false start hidden; FormShow shows T1 when TestOnlineVisible is set.
const MenuDef Menus[] = {
    { "nFile", "&File", true,
        { { "N1", "&New", "Ctrl+N", Cmd::New, true, nullptr }, { "O1", "&Open", "Ctrl+O", Cmd::Open, true, nullptr },
            { "S2", "&Save", "Ctrl+S", Cmd::Save, true, nullptr },
            { "A1", "Save &As", "Ctrl+A", Cmd::SaveAs, true, nullptr }, Sep,
            { "nImport", "&Import Channels...", nullptr, Cmd::ImportCsv, true, nullptr },
            { "nExport", "E&xport Channels...", nullptr, Cmd::ExportCsv, true, nullptr }, Sep,
            { "nBackupFolder", "Open &Backup Folder", nullptr, Cmd::OpenBackupFolder, true, nullptr },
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
            { "W2", "&Write To Radio", "Ctrl+W", Cmd::Write, true, nullptr }, Sep,
            { "T1", "&Test Online", nullptr, Cmd::TestOnline, false, nullptr } } },
    { "nSetup", "&Setup", true,
        { { "N4", "&Model Information", nullptr, Cmd::Model, true, nullptr }, Sep,
            { "C2", "&Communication Port", nullptr, Cmd::Port, true, nullptr },
            { "nLanguage", "Language File Setup", nullptr, Cmd::Language, true, nullptr } } },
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
            { "nAbout", "About...", nullptr, Cmd::About, true, nullptr } } },
};

// The 16 by 16 pictures of the tool bar and tree, by image index.
QIcon imageList(int index)
{
    // Positions are the image numbers used by the tool bar and tree; position 4 is null and gives
    // an empty icon.
    static const char *const files[]
        = { "new", "open", "print", "save", nullptr, "write", "help", "read", "chedit", "root", "item", "itemsel" };
    // An index out of range or a null entry gives an empty QIcon rather than a failed load.
    if (index < 0 || index >= int(std::size(files)) || !files[index])
        return QIcon();
    // Example: index 7 loads ":/images/read.svg".
    return QIcon(QStringLiteral(":/images/%1.svg").arg(QLatin1String(files[index])));
}

// The tree shows picture 11 for the selected item and 10 otherwise.
QIcon itemIcon()
{
    // Qt picks the Selected pixmap while the tree draws a selected item, so no code swaps icons
    // when the selection moves.
    QIcon icon;
    icon.addPixmap(imageList(10).pixmap(16, 16), QIcon::Normal);
    icon.addPixmap(imageList(11).pixmap(16, 16), QIcon::Selected);
    return icon;
}

// "yyyy/MM/dd" with the system's date separator in place of "/".
QString dateText(const QDate &date)
{
    // Stays '/' when the short format holds none of the three separators tried below.
    QChar separator = QLatin1Char('/');
    // Only the first '/', '-' or '.' found in the format counts; a format such as "dd.MM.yy" gives
    // '.', so the panel reads in year, month, day order with dots.
    for (const QChar c : QLocale::system().dateFormat(QLocale::ShortFormat))
        if (c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char('.')) {
            separator = c;
            break;
        }
    return date.toString(QStringLiteral("yyyy/MM/dd")).replace(QLatin1Char('/'), separator);
}

EditorWindow *asEditor(QWidget *w)
{
    // Null for a null widget or for any widget that is not an EditorWindow, such as a frame or a
    // plain widget from a factory; every caller tests the result.
    return w ? dynamic_cast<EditorWindow *>(w) : nullptr;
}

} // namespace

// m_document works on the session's image and texts; both belong to the DataModule, which must
// outlive the window.
TfMainFrm::TfMainFrm(DataModule &data, TPrompter *prompter, QWidget *parent)
    : QMainWindow(parent)
    , m_data(data)
    , m_prompter(prompter)
    , m_document(data.All, data.Texts)
{
    // The title's unsaved mark, the undo actions and the windows follow the document.
    connect(&m_document, &Document::modifiedChanged, this, &QWidget::setWindowModified);
    // Undo and Redo captions follow the history, the title and panels follow the file name, and
    // other changes go to documentChanged, which refreshes or replaces the editor windows.
    connect(&m_document, &Document::historyChanged, this, &TfMainFrm::refreshUndoActions);
    connect(&m_document, &Document::fileNameChanged, this, &TfMainFrm::RefreshStatus);
    connect(&m_document, &Document::changed, this, &TfMainFrm::documentChanged);
    // Before buildToolBar and buildTree, which read their icons from these resources.
    initShellResources();
    // With no prompter given, the window makes and owns a message-box one; m_prompter is never
    // null after this.
    if (!m_prompter) {
        m_ownPrompter = std::make_unique<TMessageBoxPrompter>(this);
        m_prompter = m_ownPrompter.get();
    }
    setObjectName("fMainFrm");
    setWindowTitle("TL5960");
    resize(893, 612);

    // Menus come first: the tree's captions, the undo captions and the recent items are all looked
    // up by action name later.
    buildMenus();

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // topBar holds pBar (the tool bar) and cbCom; the Toolbar command hides both together.
    topBar = new QWidget(central);
    topBar->setFixedHeight(29);
    auto *topLayout = new QHBoxLayout(topBar);
    topLayout->setContentsMargins(0, 0, 0, 0);
    pBar = new QWidget(topBar);
    pBar->setObjectName("pBar");
    pBar->setMinimumWidth(251);
    // Kept hidden but still handed to SettlePortAtStartup in FormShow.
    cbCom = new QComboBox(topBar);
    cbCom->setObjectName("cbCom");
    cbCom->setProperty(Tag::Property, Tag::NoEntries); // port names are data
    cbCom->hide();
    topLayout->addWidget(pBar);
    topLayout->addWidget(cbCom);
    topLayout->addStretch();
    buildToolBar();
    layout->addWidget(topBar);

    // buildTree parents pTree to Splitter1, so the splitter must exist before it runs.
    Splitter1 = new QSplitter(Qt::Horizontal, central);
    Splitter1->setObjectName("Splitter1");
    Splitter1->setChildrenCollapsible(false);
    buildTree();
    Mdi = new QMdiArea(Splitter1);
    setAcceptDrops(true); // a data file dropped on the window opens
    Mdi->setObjectName("Mdi");
    // The tree goes first and the MDI area second, so stretch factor index 1 gives any extra width
    // to the MDI area.
    Splitter1->addWidget(pTree);
    Splitter1->addWidget(Mdi);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({ 185, 700 });
    layout->addWidget(Splitter1, 1);
    setCentralWidget(central);

    buildStatusBar();

    // Hidden design labels whose captions a language file translates.
    lCom = new QLabel("Port: ", this);
    lCom->setObjectName("lCom");
    lCom->hide();
    // Label5's caption becomes the channel items' prefix in RefreshTreeTexts, and lCom's the port
    // panel's prefix in RefreshStatus, so translating these labels reaches those places.
    Label5 = new QLabel("No. - ", this);
    Label5->setObjectName("Label5");
    Label5->hide();

    // Each second timerTick rewrites only the clock panel; the date panel changes only in
    // RefreshStatus.
    Timer = new QTimer(this);
    Timer->setObjectName("Timer");
    Timer->setInterval(1000);
    connect(Timer, &QTimer::timeout, this, &TfMainFrm::timerTick);
    Timer->start();
    // F1 in a modal dialog opens the help at the dialog's part of the manual.
    qApp->installEventFilter(this);
}

// The order matters: destroyed handlers are cut first, editors are detached, the map is emptied,
// and only then are the frames deleted, so no callback reaches EditorDestroyed or the host during
// teardown.
TfMainFrm::~TfMainFrm()
{
    // Windows closed or replaced but not yet deleted go with the main window's
    // children, when it is a TfMainFrm no more: their end must not call back.
    for (QObject *child : findChildren<QObject *>())
        disconnect(child, &QObject::destroyed, this, nullptr);
    // Editor windows call back into the host while they are destroyed.
    for (const auto &[tag, editor] : m_editors)
        if (EditorWindow *e = asEditor(editor.data()))
            e->Detach();
    // Emptied before the deletes below, which would otherwise leave stale QPointer entries behind.
    m_editors.clear();
    // A copy: each delete takes its frame off the area's own list.
    const auto subs = Mdi->subWindowList();
    for (QMdiSubWindow *sub : subs)
        delete sub;
}

// Walks the Menus table; each action stores its tag in Tag::Property and calls RunCommand(tag)
// when triggered. The recent-file items, the Edit menu's hooks and the first undo captions follow.
void TfMainFrm::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName("MainMenu");
    for (const MenuDef &def : Menus) {
        QMenu *menu = bar->addMenu(QString::fromLatin1(def.caption));
        menu->setObjectName(QString::fromLatin1(def.name));
        menu->menuAction()->setObjectName(QString::fromLatin1(def.name));
        menu->menuAction()->setVisible(def.visible);
        for (const MenuEntry &e : def.items) {
            // A named separator keeps its object name so it can be found, and takes its visibility
            // from the table.
            if (!e.caption) {
                QAction *sep = menu->addSeparator();
                if (e.name)
                    sep->setObjectName(QString::fromLatin1(e.name));
                sep->setVisible(e.visible);
                continue;
            }
            QAction *a = menu->addAction(QString::fromLatin1(e.caption));
            a->setObjectName(QString::fromLatin1(e.name));
            // The same property that tool buttons carry, so every control names its command the
            // same way.
            a->setProperty(Tag::Property, e.tag);
            a->setVisible(e.visible);
            if (e.shortcut)
                a->setShortcut(QKeySequence(QString::fromLatin1(e.shortcut)));
            // The hint is the caption without its accelerator, unless given.
            QString hint = e.hint ? QString::fromLatin1(e.hint) : a->text().remove(QLatin1Char('&'));
            // Example: "E&xport Channels..." gives the hint "Export Channels".
            if (hint.endsWith(QLatin1String("...")))
                hint.chop(3);
            a->setStatusTip(hint);
            a->setToolTip(hint);
            const int tag = e.tag;
            // Both start checked because the tool bar and the status bar start shown.
            if (tag == Cmd::ToolBar || tag == Cmd::StatusBar) {
                a->setCheckable(true);
                a->setChecked(true);
                // The dispatcher does the toggling, so undo Qt's own first.
                connect(a, &QAction::triggered, this, [this, a, tag] {
                    // Qt has already flipped the check before triggered; flipping it back lets
                    // RunCommand do the one real toggle. Example: checked true, Qt sets false,
                    // this sets true, RunCommand sets false and hides the bar.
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
    // Each is inserted right before Exit, so they keep their index order. MaxRecentFiles actions
    // exist from the start, hidden until refreshRecentFiles gives them a file.
    for (int i = 0; i < MaxRecentFiles; ++i) {
        auto *a = new QAction(fileMenu);
        a->setObjectName(QStringLiteral("nRecent%1").arg(i + 1));
        a->setVisible(false);
        fileMenu->insertAction(exitAction, a);
        // The index is captured, not the path: openRecent reads the list when the item is chosen.
        connect(a, &QAction::triggered, this, [this, i] { openRecent(i); });
        m_recent << a;
    }
    // Sits between the last recent item and Exit; refreshRecentFiles shows it only while the list
    // has a file.
    QAction *recentSeparator = fileMenu->insertSeparator(exitAction);
    recentSeparator->setObjectName(QStringLiteral("nRecentSep"));
    recentSeparator->setVisible(false);
    // Fills the new items from the session's recent list at once.
    refreshRecentFiles();
    // A second redo key beside the table's Ctrl+Y.
    action("nRedo")->setShortcuts(
        { QKeySequence(QStringLiteral("Ctrl+Y")), QKeySequence(QStringLiteral("Ctrl+Shift+Z")) });
    // refreshGridCommands pairs this list with the grid's EditCommands() by position, so the two
    // lists keep the same order.
    for (const char *name : { "nGridCopy", "nGridPaste", "nGridClear", "nGridInsert", "nGridUp", "nGridDown" })
        m_gridCommands << action(QString::fromLatin1(name));
    // The captions name the change, so they are set anew when the menu opens;
    // the grid's commands are there while the grid is open.
    connect(findChild<QMenu *>(QStringLiteral("nEdit")), &QMenu::aboutToShow, this, [this] {
        // Recording first lets an edit typed but not yet taken appear in the Undo caption.
        RecordHistory();
        refreshUndoActions();
        refreshGridCommands();
    });
    refreshGridCommands();
    refreshUndoActions();
}

// The tool bar fills pBar through its layout; its buttons are plain QToolButtons tagged like the
// menu actions and routed to RunCommand.
void TfMainFrm::buildToolBar()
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
    // image is an imageList index; the Channel Edit button and the divider after it start hidden.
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
            // Dividers take their visibility from the table like the buttons.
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
        // A fixed width keeps the 16-pixel icons in even 25-pixel cells.
        button->setFixedWidth(25);
        const int tag = b.tag;
        connect(button, &QToolButton::clicked, this, [this, tag] { RunCommand(tag); });
        // A widget in a tool bar is hidden through its tool bar action.
        tbar->addWidget(button)->setVisible(b.visible);
    }
}

// Builds pTree: a strip with a hide button above the tree cxTL5960, whose items carry command
// tags.
void TfMainFrm::buildTree()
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
    // The button only hides; Tree View (Cmd::TreeView) shows the pane again.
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

    // state is the command tag that TreeDoubleClicked reads back from StateRole.
    auto makeItem = [](QTreeWidgetItem *parent, const QString &text, int state, const QIcon &icon) {
        auto *item = new QTreeWidgetItem(parent, { text });
        item->setData(0, StateRole, state);
        item->setIcon(0, icon);
        return item;
    };
    // The root stores -1; its caption becomes the product name in RefreshTreeTexts.
    m_root = new QTreeWidgetItem(cxTL5960, { QStringLiteral("TL5960") });
    m_root->setData(0, StateRole, -1);
    m_root->setIcon(0, imageList(9));
    const QIcon icon = itemIcon();
    // m_items positions 0 to 4 match the action names RefreshTreeTexts reads for their captions.
    m_items[0] = makeItem(m_root, "Radio Information", Cmd::RadioInfo, icon);
    m_items[1] = makeItem(m_root, "Channel Information", Cmd::ChannelInfo, icon);
    // Sixteen channel items; ChannelItem(n) maps n from 1 to 16 onto child n-1, and
    // TreeDoubleClicked maps back the same way.
    for (int n = 1; n <= 16; ++n)
        makeItem(m_items[1], QStringLiteral("No. - %1").arg(n), Cmd::ChannelEdit, icon);
    m_items[2] = makeItem(m_root, "Key Function", Cmd::KeyFunction, icon);
    m_items[3] = makeItem(m_root, "Vox Function", Cmd::VoxFunction, icon);
    m_items[4] = makeItem(m_root, "Optional Function", Cmd::OptionalFunction, icon);

    // The column argument is ignored: every item has one column.
    connect(cxTL5960, &QTreeWidget::itemDoubleClicked, this,
        [this](QTreeWidgetItem *item, int) { TreeDoubleClicked(item); });
    cxTL5960->installEventFilter(this); // Enter opens the selected item's window
}

// Seven fixed panels: 1 the date, 2 the clock, 3 the port, 4 the model and 5 the band;
// RefreshStatus clears panel 0.
void TfMainFrm::buildStatusBar()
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
    // Placeholders until RefreshStatus writes the model and band.
    m_panels[4]->setText("TL5960");
    m_panels[5]->setText("TL5960");
    setStatusBar(MainBar);
}

QAction *TfMainFrm::action(const QString &name) const
{
    // Null when no child action has this object name; refreshUndoActions is the one caller here
    // that tests for it.
    return findChild<QAction *>(name);
}

QTreeWidgetItem *TfMainFrm::ChannelItem(int n) const
{
    // Example: n = 3 gives the third child; 0 or 17 gives null, so callers can pass CurrentChannel
    // unchecked.
    return n >= 1 && n <= m_items[1]->childCount() ? m_items[1]->child(n - 1) : nullptr;
}

bool TfMainFrm::event(QEvent *event)
{
    // Menu hints would replace the status panels while the pointer is on a menu.
    if (event->type() == QEvent::StatusTip)
        return true;
    // An editor window that closes clears the main window's mark (Qt's own
    // title handling): the mark shows the image's state and nothing else.
    if (event->type() == QEvent::ModifiedChange && isWindowModified() != m_data.All.Modified)
        setWindowModified(m_data.All.Modified);
    // Every other event, and the ModifiedChange once corrected, goes through Qt's usual handling.
    return QMainWindow::event(event);
}

void TfMainFrm::showEvent(QShowEvent *event)
{
    // showEvent arrives on each show, such as after a restore; FormShow guards against running
    // twice.
    QMainWindow::showEvent(event);
    FormShow();
}

void TfMainFrm::FormShow()
{
    // The one-time start-up below runs on the first show only.
    if (m_shown)
        return;
    m_shown = true;
    TALL &all = m_data.All;
    // A missing picture leaves the MDI area's own background.
    m_imBack = QPixmap(QStringLiteral(":/images/pic.svg"));
    if (!m_imBack.isNull())
        Mdi->setBackground(QBrush(m_imBack));
    action("T1")->setVisible(all.TestOnlineVisible);
    // The start model is bound before its defaults load, then the port is settled and the document
    // told that the image is a new one with no file, as loadNewImage does.
    m_data.BindStartModel();
    LoadDefaults(all);
    SettlePortAtStartup(all, *cbCom);
    m_document.replaced(QString());
    // Index 0 leaves the built-in captions.
    if (all.LanguageIndex > 0)
        TranslateForm(this, all.AppFolder, all.LanguageName, true);
    // After the translation, because the tree takes its captions from the action tips and from
    // Label5.
    RefreshTreeTexts();
    setWindowTitle(all.ProductName);
    RefreshStatus();
    // Opens the channel grid; bringUp reuses it when the replacement above already made one.
    ShowChannelInformation();
    refreshUndoActions();
    cxTL5960->expandAll();
    cxTL5960->setCurrentItem(m_root);
}

// Rewrites every panel and the title from the session; called after file, port, language and undo
// changes.
void TfMainFrm::RefreshStatus()
{
    const TALL &all = m_data.All;
    m_panels[0]->clear();
    m_panels[1]->setText(dateText(QDate::currentDate()));
    timerTick();
    // The device behind a "COM" name tells which cable the panel means.
    m_panels[3]->setText(lCom->text() + PortDisplayName(all.PortName));
    // Grows for a long port name but never shrinks below 120 pixels.
    m_panels[3]->setFixedWidth(qMax(120, m_panels[3]->sizeHint().width()));
    m_panels[4]->setText(all.ModelName);
    m_panels[5]->setText(all.BandText);
    const QString file = m_document.fileName();
    // Example: product "TL5960" and file "a.dat" give "TL5960 [a.dat][*]"; Qt shows or hides the
    // [*] mark by the window's modified flag.
    setWindowTitle((file.isEmpty() ? all.ProductName : all.ProductName + QStringLiteral(" [") + file + QLatin1Char(']'))
        + QStringLiteral("[*]"));
    // sync runs before the modified state is read, so the mark matches the document as it is now.
    m_document.sync();
    setWindowModified(m_document.isModified());
}

void TfMainFrm::timerTick()
{
    m_panels[2]->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
}

void TfMainFrm::RefreshTreeTexts()
{
    // The root shows the product name and the items reuse the menu hints of nInfo, nChInfo, nKey,
    // nVox and nOpt.
    m_root->setText(0, m_data.All.ProductName);
    const char *const sources[5] = { "nInfo", "nChInfo", "nKey", "nVox", "nOpt" };
    for (int i = 0; i < 5; ++i)
        m_items[i]->setText(0, action(QString::fromLatin1(sources[i]))->statusTip());
    for (int n = 1; n <= m_items[1]->childCount(); ++n)
        ChannelItem(n)->setText(0, Label5->text() + QLatin1Char(' ') + QString::number(n));
}

void TfMainFrm::TreeDoubleClicked(QTreeWidgetItem *item)
{
    // Only the current item acts; a double click that did not select the item it hit does nothing.
    if (!item || item != cxTL5960->currentItem())
        return;
    const int state = item->data(0, StateRole).toInt();
    // A channel item sets CurrentChannel from its row before the form opens: the third child gives
    // channel 3.
    if (state == Cmd::ChannelEdit && item->parent())
        m_data.All.CurrentChannel = item->parent()->indexOfChild(item) + 1;
    RunCommand(state);
}

// ---- editor windows ----

QWidget *TfMainFrm::FindEditor(int tag)
{
    // A destroyed editor leaves a null QPointer in the map until EditorDestroyed runs; this then
    // returns null.
    const auto it = m_editors.find(tag);
    return it != m_editors.end() ? it->second.data() : nullptr;
}

void TfMainFrm::EditorDestroyed(QWidget *editor)
{
    // Also drops any entry whose pointer has gone null, not only the editor just destroyed.
    for (auto it = m_editors.begin(); it != m_editors.end();) {
        if (it->second.isNull() || it->second.data() == editor)
            it = m_editors.erase(it);
        else
            ++it;
    }
}

QMdiSubWindow *TfMainFrm::subWindowOf(QWidget *editor) const
{
    // Walks up the parents, since the map holds the editor widget and not its frame.
    for (QWidget *w = editor; w; w = w->parentWidget())
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w))
            return sub;
    return nullptr;
}

QWidget *TfMainFrm::bringUp(int tag)
{
    // One window per tag: made through MakeEditor, or CreateEditor without the hook; a null result
    // means the tag has no editor window.
    QWidget *editor = FindEditor(tag);
    if (!editor) {
        editor = MakeEditor ? MakeEditor(tag, *this, Mdi) : CreateEditor(tag, *this, Mdi);
        if (!editor)
            return nullptr;
        auto *sub = qobject_cast<QMdiSubWindow *>(editor);
        // A factory may return a finished QMdiSubWindow, added as it is, or a plain widget that
        // addSubWindow wraps in a frame; either way sub is the frame.
        sub = sub ? (Mdi->addSubWindow(sub), sub) : Mdi->addSubWindow(editor);
        // Closing deletes the frame and the editor with it, and the editor's destroyed signal then
        // removes the map entry.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->installEventFilter(this); // its close ends the editing first
        // Ctrl+W of the frame's menu would shadow Write To Radio: desktop MDI
        // programs close a document window with Ctrl+F4.
        for (QAction *a : sub->systemMenu()->actions())
            if (a->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+W"))))
                a->setShortcut(QKeySequence(QStringLiteral("Ctrl+F4")));
        // The map keeps the editor itself; subWindowOf finds its frame when it is needed.
        m_editors[tag] = editor;
        connect(editor, &QObject::destroyed, this, [this, editor] { EditorDestroyed(editor); });
    }
    // New or reused, the frame is shown, restored when minimized and made the active window.
    if (QMdiSubWindow *sub = subWindowOf(editor)) {
        sub->show();
        if (sub->isMinimized())
            sub->showNormal();
        Mdi->setActiveSubWindow(sub);
    }
    editor->setFocus();
    return editor;
}

void TfMainFrm::ShowChannelInformation()
{
    bringUp(Cmd::ChannelInfo);
}

void TfMainFrm::EndAllEditing()
{
    // A copy: ending an entry may show a message, during which windows change.
    std::vector<QPointer<QWidget>> open;
    // QPointer lets a window closed by a message shown meanwhile turn null; asEditor then skips
    // it.
    for (const auto &[tag, editor] : m_editors)
        open.push_back(editor);
    for (const QPointer<QWidget> &w : open)
        if (EditorWindow *editor = asEditor(w.data()))
            editor->EndEditing();
}

namespace
{

// The part of the manual each modal window belongs to, by its name.
QString helpSectionOf(const QWidget *window)
{
    // Matched by the window's object name; the write and compare windows share one section.
    static const std::pair<const char *, const char *> sections[] = { { "fWriteRadio", "write" },
        { "fReadRadio", "read" }, { "fSetPort", "connect" }, { "fModel", "model" }, { "fSetLanguage", "language" },
        { "fToneOption", "tones" }, { "fCompare", "write" }, { "fImportReport", "files" } };
    for (const auto &[name, section] : sections)
        if (window->objectName() == QLatin1String(name))
            return QString::fromLatin1(section);
    // Any other message box opens the messages section; any other window gets an empty section.
    return qobject_cast<const QMessageBox *>(window) ? QStringLiteral("messages") : QString();
}

} // namespace

// Sees the tree's keys, the editor frames' close events and, through the application-wide filter,
// every key in the program.
bool TfMainFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Plain Enter on the tree works as a double click on the current item and is consumed so
        // the tree does not handle it too.
        if (watched == cxTL5960 && enter && key->modifiers() == Qt::NoModifier) {
            TreeDoubleClicked(cxTL5960->currentItem());
            return true;
        }
        // The main window's F1 does not reach into a modal dialog.
        QWidget *modal = QApplication::activeModalWidget();
        auto *target = qobject_cast<QWidget *>(watched);
        // Only when the key went to a widget inside the active modal dialog; elsewhere F1 passes
        // on to the Help Topics shortcut.
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier && modal && target
            && target->window() == modal) {
            OpenHelp(helpSectionOf(modal), modal);
            return true;
        }
    }
    // A window closed by the user keeps what was typed in it, then hears no more.
    if (event->type() == QEvent::Close)
        if (auto *sub = qobject_cast<QMdiSubWindow *>(watched))
            if (EditorWindow *editor = asEditor(sub->widget()); editor && !editor->Detached()) {
                // The Detached() check makes this run once: CloseEditorWindows and the destructor
                // detach before closing, so their closes skip it.
                editor->EndEditing();
                editor->Detach();
            }
    return QMainWindow::eventFilter(watched, event);
}

void TfMainFrm::CloseEditorWindows()
{
    // The image they showed is gone: nothing they still hold may reach the new one.
    for (const auto &[tag, editor] : m_editors)
        if (EditorWindow *e = asEditor(editor.data()))
            e->Detach();
    // Each frame deletes itself on close, but only later; until then its editor may still be in
    // the map.
    const auto subs = Mdi->subWindowList();
    for (QMdiSubWindow *sub : subs)
        sub->close();
    // The grid goes at once so that the next ShowChannelInformation builds a new one.
    if (QWidget *grid = FindEditor(Cmd::ChannelInfo)) {
        QMdiSubWindow *sub = subWindowOf(grid);
        m_editors.erase(Cmd::ChannelInfo);
        // The frame goes when there is one, otherwise the grid itself, and its entry is erased
        // first so nothing looks it up mid-delete.
        delete (sub ? static_cast<QWidget *>(sub) : grid);
    }
    // Closed windows are on their way out; no command may find them again.
    for (auto it = m_editors.begin(); it != m_editors.end();) {
        // An entry stays only while its editor is alive inside a visible frame.
        QMdiSubWindow *sub = subWindowOf(it->second.data());
        if (!it->second || !sub || !sub->isVisible())
            it = m_editors.erase(it);
        else
            ++it;
    }
}

void TfMainFrm::RecordHistory()
{
    // Called after EndAllEditing, so what an entry just committed reaches the document's history
    // before the command runs.
    m_document.takeEdits();
}

void TfMainFrm::refreshUndoActions()
{
    const TLanguage &t = m_data.Texts;
    QAction *undo = action("nUndo");
    QAction *redo = action("nRedo");
    // Returns quietly when the actions are not found.
    if (!undo || !redo)
        return;
    undo->setEnabled(m_document.history().canUndo());
    redo->setEnabled(m_document.history().canRedo());
    // Example: an undo named "import of channels" gives "&Undo import of channels" and the tip
    // "Undo import of channels".
    undo->setText(m_document.history().canUndo() ? t.Text("UndoNamed", "&Undo %1").arg(m_document.undoName())
                                      : t.Text("UndoNothing", "&Undo"));
    redo->setText(m_document.history().canRedo() ? t.Text("RedoNamed", "&Redo %1").arg(m_document.redoName())
                                      : t.Text("RedoNothing", "&Redo"));
    for (QAction *a : { undo, redo }) {
        a->setStatusTip(a->text().remove(QLatin1Char('&')));
        a->setToolTip(a->statusTip());
    }
}

void TfMainFrm::refreshGridCommands()
{
    // Where the grid cannot run a command now, its menu item is disabled as well.
    EditorWindow *grid = asEditor(FindEditor(Cmd::ChannelInfo));
    // With no grid open every grid item is disabled.
    const QList<QAction *> commands = grid ? grid->EditCommands() : QList<QAction *>();
    for (int i = 0; i < m_gridCommands.size(); ++i)
        m_gridCommands[i]->setEnabled(i < commands.size() && commands[i]->isEnabled());
}

void TfMainFrm::runGridCommand(int tag)
{
    EditorWindow *grid = asEditor(FindEditor(Cmd::ChannelInfo));
    const QList<QAction *> commands = grid ? grid->EditCommands() : QList<QAction *>();
    // value() gives null when the grid's list has no action at this offset.
    QAction *command = commands.value(tag - Cmd::GridCopy);
    if (!command || !command->isEnabled())
        return;
    ShowChannelInformation(); // the user sees what it does
    command->trigger();
}

void TfMainFrm::refreshOpenWindows()
{
    // After an undo or redo every open editor reloads from the image, and then the channel form
    // shows the current channel again.
    for (const auto &[tag, editor] : m_editors)
        if (EditorWindow *e = asEditor(editor.data()))
            e->RefreshFromImage();
    if (EditorWindow *edit = asEditor(FindEditor(Cmd::ChannelEdit)))
        edit->ShowCurrentChannel();
}

void TfMainFrm::undoRedo(bool undo)
{
    // The document's restore then reaches documentChanged, which refreshes the windows.
    if (undo)
        m_document.undo();
    else
        m_document.redo();
}

void TfMainFrm::NotifyImageChanged(Document::Change what, const QObject *source)
{
    // source lets documentChanged skip the editor that made the change, so it is not reloaded
    // under the user's typing.
    m_document.edited(what, source);
}

void TfMainFrm::documentChanged(Document::Change what, const QObject *source)
{
    switch (what) {
    case Document::Change::ChannelForm:
        // Example: an edit in the channel form redraws that channel's row in the grid, unless the
        // grid itself was the source.
        if (EditorWindow *grid = asEditor(FindEditor(Cmd::ChannelInfo)); grid && FindEditor(Cmd::ChannelInfo) != source)
            grid->FillRow(m_data.All.CurrentChannel);
        break;
    case Document::Change::ChannelGrid:
        if (EditorWindow *edit = asEditor(FindEditor(Cmd::ChannelEdit)); edit && FindEditor(Cmd::ChannelEdit) != source)
            edit->ShowCurrentChannel();
        break;
    // Option changes need no other window refreshed.
    case Document::Change::Options: break;
    case Document::Change::Restored:
        refreshOpenWindows();
        RefreshStatus(); // an undo may bring another band back
        break;
    case Document::Change::Replaced:
        RefreshStatus();
        // A replaced image closes every window, then a fresh grid is opened on the new image.
        CloseEditorWindows();
        ShowChannelInformation();
        break;
    }
}

void TfMainFrm::SelectChannelNode(NodeSelection how)
{
    // CurrentChannel outside 1 to 16 leaves the tree's selection as it is.
    if (QTreeWidgetItem *item = ChannelItem(m_data.All.CurrentChannel))
        cxTL5960->setCurrentItem(item);
    if (how == AndReloadForm)
        if (EditorWindow *edit = asEditor(FindEditor(Cmd::ChannelEdit)))
            edit->ShowCurrentChannel();
}

void TfMainFrm::ImageLoadedFromRadio()
{
    // The document handles an image read from the radio.
    m_document.readFromRadio();
}

// ---- the dispatcher ----

void TfMainFrm::RunCommand(int tag)
{
    // Every menu item, tool button and tree item comes here; ending editing and recording history
    // first lets the command see the image with everything typed so far.
    EndAllEditing();
    RecordHistory();

    switch (tag) {
    case Cmd::New: FileNew(); break;
    case Cmd::Open: FileOpen(); break;
    case Cmd::Save: FileSave(); break;
    case Cmd::SaveAs: FileSaveAs(); break;
    case Cmd::Print: PrintConfiguration(*this, this, PrintMode::Print); break;
    case Cmd::Preview: PrintConfiguration(*this, this, PrintMode::Preview); break;
    // close() leads to closeEvent, which asks to exit and to save.
    case Cmd::Exit: close(); break;
    case Cmd::ChannelInfo: ShowChannelInformation(); break;
    case Cmd::ChannelEdit:
        // Channel Edit opens or reuses its window and shows CurrentChannel in it.
        if (EditorWindow *edit = asEditor(bringUp(tag)))
            edit->ShowCurrentChannel();
        break;
    case Cmd::KeyFunction:
    case Cmd::VoxFunction:
    case Cmd::OptionalFunction:
    case Cmd::RadioInfo:
    case Cmd::PassWord: bringUp(tag); break;
    case Cmd::TestFrequency:
    case Cmd::EmbeddedMessage: runModal(tag); break;
    case Cmd::Write:
        runModal(tag);
        // The identification and write time a write stores are no edit.
        m_document.absorb();
        break;
    case Cmd::ImportCsv: ImportChannels(); break;
    case Cmd::ExportCsv: ExportChannels(); break;
    case Cmd::Undo: undoRedo(true); break;
    case Cmd::Redo: undoRedo(false); break;
    case Cmd::GridCopy:
    case Cmd::GridPaste:
    case Cmd::GridClear:
    case Cmd::GridInsert:
    case Cmd::GridUp:
    case Cmd::GridDown: runGridCommand(tag); break;
    case Cmd::Read:
        // Only a read the dialog reports as done is taken into the document.
        if (runModal(tag))
            ImageLoadedFromRadio();
        break;
    case Cmd::TestOnline: break;
    case Cmd::Model: ChangeModel(); break;
    case Cmd::Port:
        runModal(tag);
        // The port panel shows the port the dialog may have changed.
        RefreshStatus();
        break;
    case Cmd::Language: ChangeLanguage(); break;
    case Cmd::TreeView: pTree->setVisible(!pTree->isVisible()); break;
    case Cmd::ToolBar: {
        QAction *a = action("nCool");
        // buildMenus has already undone Qt's own toggle, so this is the only one; a tool button
        // path toggles the same way.
        a->setChecked(!a->isChecked());
        pBar->setVisible(a->isChecked());
        topBar->setVisible(a->isChecked());
        break;
    }
    case Cmd::StatusBar: {
        QAction *a = action("nBar");
        a->setChecked(!a->isChecked());
        MainBar->setVisible(a->isChecked());
        break;
    }
    case Cmd::Cascade: Mdi->cascadeSubWindows(); break;
    case Cmd::TileHorizontally:
    case Cmd::TileVertically: {
        // Only shown, not minimized windows are tiled.
        QList<QMdiSubWindow *> open;
        for (QMdiSubWindow *sub : Mdi->subWindowList())
            if (sub->isVisible() && !sub->isMinimized())
                open << sub;
        if (open.isEmpty())
            break;
        const QRect area = Mdi->viewport()->rect();
        const int n = int(open.size());
        // Example: three windows in an area 600 pixels high tile horizontally as 200-pixel rows at
        // y = 0, 200 and 400.
        for (int i = 0; i < n; ++i) {
            if (tag == Cmd::TileHorizontally)
                open[i]->setGeometry(0, area.height() * i / n, area.width(), area.height() / n);
            else
                open[i]->setGeometry(area.width() * i / n, 0, area.width() / n, area.height());
        }
        break;
    }
    case Cmd::ArrangeIcons: {
        int x = 0;
        // Minimized frames line up left to right along the bottom edge.
        const int bottom = Mdi->viewport()->height();
        for (QMdiSubWindow *sub : Mdi->subWindowList())
            if (sub->isMinimized()) {
                sub->move(x, bottom - sub->height());
                x += sub->width();
            }
        break;
    }
    case Cmd::CloseAll: {
        // Closed newest first; each close goes through eventFilter, which ends and detaches the
        // editor.
        const auto subs = Mdi->subWindowList(QMdiArea::CreationOrder);
        for (auto it = subs.rbegin(); it != subs.rend(); ++it)
            (*it)->close();
        break;
    }
    case Cmd::OpenBackupFolder: OpenBackupFolder(); break;
    case Cmd::CompareWithFile: CompareWithFile(); break;
    case Cmd::CompareWithRadio: runModal(tag); break;
    case Cmd::HelpTopics: OpenHelp(); break;
    case Cmd::About: showAbout(); break;
    default: break;
    }
}

// ---- files ----

bool TfMainFrm::runModal(int tag)
{
    // The RunModal hook replaces the default modal runner when set; the result is whether the
    // dialog finished its work.
    return RunModal ? RunModal(tag, *this, this) : RunModalCommand(tag, *this, this);
}

int TfMainFrm::execDialog(QDialog &dialog)
{
    // The ExecDialog hook replaces exec() when set.
    return ExecDialog ? ExecDialog(dialog) : dialog.exec();
}

bool TfMainFrm::querySave()
{
    TALL &all = m_data.All;
    // An unmodified image needs no question.
    if (!all.Modified)
        return true;
    const TLanguage &t = m_data.Texts;
    switch (m_prompter->ShowPrompt(t.Confirmation, t.SaveProgram, Prompt::YesNoCancel)) {
    // Yes returns FileSave's result, so a cancelled or failed save stops the caller.
    case Prompt::Yes: return FileSave();
    case Prompt::No: return true;
    default: return false; // Cancel (or Escape): the command does not go on
    }
}

void TfMainFrm::loadNewImage()
{
    // Defaults of the model bound now, with no save question; callers ask first.
    LoadDefaults(m_data.All);
    m_document.replaced(QString());
}

void TfMainFrm::FileNew()
{
    // Cancel or a failed save keeps the current image.
    if (!querySave())
        return;
    loadNewImage();
}

void TfMainFrm::showFileError(const QString &text)
{
    m_prompter->ShowPrompt(m_data.Texts.Confirmation, text, Prompt::Info);
}

QString TfMainFrm::chooseDataFile(bool forSave)
{
    // The ChooseFile hook replaces the dialog when set.
    if (ChooseFile)
        return ChooseFile(forSave);
    return runFileDialog(
        forSave ? "sdSave" : "odOpen", forSave, m_data.Texts.Text("DataFileFilter", DataFile::Filter), "dat");
}

QString TfMainFrm::runFileDialog(const char *name, bool forSave, const QString &filter, const char *suffix)
{
    // Opens in the current file's folder when the image has one.
    QFileDialog dialog(this);
    dialog.setObjectName(QString::fromLatin1(name));
    dialog.setAcceptMode(forSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Opening accepts only a file that exists.
    if (!forSave)
        dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(filter);
    // A name typed without an extension gets this suffix when saving.
    dialog.setDefaultSuffix(QString::fromLatin1(suffix));
    if (!m_document.fileName().isEmpty())
        dialog.setDirectory(QFileInfo(m_document.fileName()).absolutePath());
    // Cancel or no selection gives an empty text, which callers take as no file.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

void TfMainFrm::FileOpen()
{
    if (!querySave())
        return;
    // Cancelling the chooser after saving leaves the image as it was.
    const QString path = chooseDataFile(false);
    if (path.isEmpty())
        return;
    loadDataFile(path);
}

bool TfMainFrm::OpenDataFile(const QString &path, bool askSave)
{
    // Called outside RunCommand, from a drop or the command line, so it ends editing and records
    // history itself.
    EndAllEditing();
    RecordHistory();
    if (askSave && !querySave())
        return false;
    return loadDataFile(path);
}

bool TfMainFrm::loadDataFile(const QString &path)
{
    // On success the path goes on the recent list and the document takes the image as a new one
    // with this file name.
    const FileResult result = ReadDataFile(m_data.All, path);
    if (result.ok()) {
        AddRecentFile(m_data.All, path);
        refreshRecentFiles();
        m_document.replaced(path);
    } else {
        // Nothing was read: the image stays, and so does the file it belongs to.
        showFileError(DescribeFileResult(result, path, m_data.Texts));
    }
    // Runs whether or not the read worked.
    RefreshStatus();
    return result.ok();
}

void TfMainFrm::refreshRecentFiles()
{
    // The first MaxRecentFiles entries show; actions beyond the list are hidden.
    const QStringList &files = m_data.All.RecentFiles;
    for (int i = 0; i < m_recent.size(); ++i) {
        QAction *a = m_recent[i];
        a->setVisible(i < files.size());
        if (i < files.size()) {
            QString name = QFileInfo(files[i]).fileName();
            // Example: "a&b.dat" becomes "&1 a&&b.dat", shown as "1 a&b.dat" with 1 as the
            // accelerator.
            name.replace(QLatin1Char('&'), QLatin1String("&&"));
            a->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
            a->setStatusTip(QDir::toNativeSeparators(files[i]));
            a->setToolTip(a->statusTip());
        }
    }
    if (auto *sep = findChild<QAction *>(QStringLiteral("nRecentSep")))
        sep->setVisible(!files.isEmpty());
}

void TfMainFrm::openRecent(int index)
{
    EndAllEditing();
    RecordHistory();
    // An index past the list gives an empty text and nothing happens.
    const QString path = m_data.All.RecentFiles.value(index);
    if (path.isEmpty())
        return;
    // The existence check comes before the save question, so the user is not asked to save for a
    // file that cannot open.
    if (!QFileInfo::exists(path)) {
        showFileError(
            m_data.Texts.Text("RecentMissing", "%1 is no longer there; it is taken off the list of recent files.")
                .arg(QDir::toNativeSeparators(path)));
        RemoveRecentFile(m_data.All, path);
        refreshRecentFiles();
        return;
    }
    if (querySave())
        loadDataFile(path);
}

void TfMainFrm::dragEnterEvent(QDragEnterEvent *event)
{
    // The first local file ending in ".dat", in any case, makes the drag acceptable; other drops
    // are refused.
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile() && url.toLocalFile().endsWith(QLatin1String(".dat"), Qt::CaseInsensitive)) {
            event->acceptProposedAction();
            return;
        }
}

void TfMainFrm::dropEvent(QDropEvent *event)
{
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile() && url.toLocalFile().endsWith(QLatin1String(".dat"), Qt::CaseInsensitive)) {
            event->acceptProposedAction();
            // After the drop has ended: the save question must not run inside it.
            QTimer::singleShot(0, this, [this, path = url.toLocalFile()] { OpenDataFile(path); });
            return;
        }
}

QString TfMainFrm::chooseCsvFile(bool forSave)
{
    // The ChooseCsv hook replaces the dialog when set.
    if (ChooseCsv)
        return ChooseCsv(forSave);
    return runFileDialog(forSave ? "sdCsv" : "odCsv", forSave, m_data.Texts.Text("CsvFilter", "CSV (*.csv)"), "csv");
}

// Reads the chosen CSV, builds the import result, shows it in a report and changes the channels
// only when the user confirms with Ok.
void TfMainFrm::ImportChannels()
{
    const TLanguage &t = m_data.Texts;
    const QString path = chooseCsvFile(false);
    if (path.isEmpty())
        return;
    QByteArray bytes;
    QString reason;
    if (!ReadRegularFile(path, FileKind::Csv, &bytes, &reason)) {
        // The file could not be read: the path and the reason, with nothing changed.
        showFileError(t.Text("FileError", "%1: %2").arg(QDir::toNativeSeparators(path), LocalFileReason(reason, t)));
        return;
    }
    const CsvImportResult result = ImportChannelsCsv(bytes, m_data.All, t);
    const QString failure = t.Text("FileError", "%1: %2").arg(QDir::toNativeSeparators(path), result.error);
    // A failure without report lines ends with a plain message; one with lines still opens the
    // report, with Close only.
    if (!result.ok && result.report.isEmpty()) {
        showFileError(failure);
        return;
    }
    // The report comes before anything changes; Cancel leaves the channels as
    // they are. An import that fits nothing shows why, with Close alone.
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("fImportReport"));
    dialog.setWindowTitle(t.Text("ImportReportTitle", "Import Channels"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *summary = new QLabel(result.ok
            ? t.Text("ImportReportQuestion", "%1 Replace the 16 channels with them?").arg(result.summary(t))
            : failure,
        &dialog);
    summary->setObjectName(QStringLiteral("lSummary"));
    summary->setWordWrap(true);
    layout->addWidget(summary);
    auto *lines = new QPlainTextEdit(result.reportTexts().join(QLatin1Char('\n')), &dialog);
    lines->setObjectName(QStringLiteral("mReport"));
    lines->setReadOnly(true);
    lines->setVisible(!result.report.isEmpty());
    layout->addWidget(lines);
    auto *buttons = new QDialogButtonBox(
        result.ok ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel : QDialogButtonBox::Close, &dialog);
    if (result.ok) {
        buttons->button(QDialogButtonBox::Ok)->setText(t.Text("ImportReportOk", "&Ok"));
        buttons->button(QDialogButtonBox::Cancel)->setText(t.Text("ImportReportCancel", "&Cancel"));
    } else {
        buttons->button(QDialogButtonBox::Close)->setText(t.Text("ImportReportClose", "&Close"));
    }
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // The report area is hidden when empty, so the dialog is shorter.
    dialog.resize(560, result.report.isEmpty() ? 140 : 380);
    // Ok is offered only when the import worked, and the !result.ok test keeps a Close from ever
    // applying it.
    if (execDialog(dialog) != QDialog::Accepted || !result.ok)
        return;
    ApplyChannelsCsv(m_data.All, result);
    // The document is told of the import with its name, which the Undo caption then shows.
    m_document.recorded(QStringLiteral("ChangeImport"), "import of channels");
}

void TfMainFrm::ExportChannels()
{
    const QString path = chooseCsvFile(true);
    // RefuseDataFileAsOutput may stop the export to the chosen path; it then returns with no
    // write.
    if (path.isEmpty() || RefuseDataFileAsOutput(*this, path))
        return;
    QString reason;
    // A failure shows the path and its reason; the image is unchanged either way.
    if (!WriteFileAtomically(path, ExportChannelsCsv(m_data.All), &reason))
        showFileError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason));
}

bool TfMainFrm::FileSave()
{
    // An image without a file name goes through Save As.
    if (m_document.fileName().isEmpty())
        return FileSaveAs();
    const bool written = writeDataFileTo(m_document.fileName());
    RefreshStatus();
    return written;
}

bool TfMainFrm::FileSaveAs()
{
    const QString path = chooseDataFile(true);
    // A file that was not written is not the image's file: the name stays.
    const bool written = !path.isEmpty() && writeDataFileTo(path);
    RefreshStatus();
    return written;
}

bool TfMainFrm::writeDataFileTo(const QString &path)
{
    // On failure the document keeps its file name and modified state.
    const FileResult result = WriteDataFile(m_data.All, path);
    if (!result.ok()) {
        showFileError(DescribeFileResult(result, path, m_data.Texts));
        return false;
    }
    // Only after a successful write does the document take the path and the recent list gain it.
    m_document.saved(path);
    AddRecentFile(m_data.All, path);
    refreshRecentFiles();
    return true;
}

// ---- setup ----

void TfMainFrm::ChangeModel()
{
    // The dialog's choice is applied only when it reports Confirmed.
    TfModel dialog(m_data.All, this);
    execDialog(dialog);
    if (dialog.Confirmed)
        ApplyModelChoice(dialog.BandText());
}

void TfMainFrm::ApplyModelChoice(const QString &bandText)
{
    TALL &all = m_data.All;
    const TLanguage &t = m_data.Texts;
    // With unsaved changes the user first confirms the clearing, No by default; anything but Yes
    // keeps the image and model.
    if (all.Modified && m_prompter->ShowPrompt(t.Confirmation, t.ClearData, Prompt::YesNoDefaultNo) != Prompt::Yes)
        return;
    // The old image is saved under its own model before the new one is bound.
    if (!querySave())
        return;
    // The band text from the dialog gives the code to bind, then the new model's defaults replace
    // the image.
    BindModel(all, m_data.Bands.CodeOf(bandText), true);
    loadNewImage();
}

void TfMainFrm::ChangeLanguage()
{
    TALL &all = m_data.All;
    TfSetLanguage dialog(all, this);
    execDialog(dialog);
    if (!dialog.LanguageChanged)
        return;
    // The texts are loaded before the Qt translations and the form's captions, which come from the
    // same language.
    m_data.Texts.LoadTexts(all.AppFolder, all.LanguageName);
    InstallQtTranslations(m_data.Texts.QtLocale());
    TranslateForm(this, all.AppFolder, all.LanguageName, true);
    RefreshStatus();
    // The windows close so that the ones opened next are built with the new texts.
    CloseEditorWindows();
    RefreshTreeTexts();
    ShowChannelInformation();
    refreshUndoActions();
    // A help window already shown is reloaded in the new language.
    if (m_help && m_help->isVisible())
        m_help->LoadManual(HtmlHelpPath(all));
    // The image is unchanged, so unsaved changes stay unsaved.
}

// ---- help ----

void TfMainFrm::OpenHelp(const QString &section, QWidget *over)
{
    // A compiled help file opened by the desktop comes first; the built-in window is the fallback.
    const TALL &all = m_data.All;
    const bool viewer = CompiledHelpViewer ? CompiledHelpViewer() : HasCompiledHelpViewer();
    // The OpenUrl hook replaces QDesktopServices when set.
    const auto opener = OpenUrl ? OpenUrl : [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    if (OpenCompiledHelp(all, viewer, opener))
        return;
    // No browser needed: the manual shows in the program's own window, one for the run.
    const QString manual = HtmlHelpPath(all);
    // Made once and kept for the rest of the run.
    if (!m_help)
        m_help = new TfHelp(all, this);
    // A modal dialog blocks every window but its own: the help window belongs
    // to the dialog while it is open, and comes back to the main window after.
    QWidget *owner = over ? over : this;
    if (m_help->parentWidget() != owner) {
        // The same window flags keep it a top-level window while its owner changes.
        m_help->setParent(owner, m_help->windowFlags());
        if (auto *dialog = qobject_cast<QDialog *>(over))
            connect(
                dialog, &QDialog::finished, m_help,
                [this] {
                    const bool shown = m_help->isVisible();
                    m_help->setParent(this, m_help->windowFlags());
                    m_help->setVisible(shown);
                },
                Qt::SingleShotConnection);
    }
    // A manual that does not load shows a message, and the window is not shown.
    if (!m_help->LoadManual(manual)) {
        m_prompter->ShowPrompt(m_data.Texts.Confirmation,
            m_data.Texts.Text("HelpMissing", "The help file %1 is missing: reinstall the program.")
                .arg(QDir::toNativeSeparators(manual)),
            Prompt::Info);
        return;
    }
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
    m_help->ShowSection(section);
}

void TfMainFrm::showAbout()
{
    TfFrmAbout about(m_data.All, this);
    execDialog(about);
}

// ---- closing ----

void TfMainFrm::closeEvent(QCloseEvent *event)
{
    // The order: end editing, confirm the exit, offer to save, then store the settings; a No or a
    // Cancel at either question keeps the program running.
    TALL &all = m_data.All;
    const TLanguage &t = m_data.Texts;
    EndAllEditing();
    RecordHistory(); // what was typed counts, and only a real change asks to be saved
    if (m_prompter->ShowPrompt(t.Confirmation, t.ExitProgram, Prompt::YesNo) != Prompt::Yes) {
        event->ignore();
        return;
    }
    // Changes the user asked to keep are never dropped by a failed save; Cancel stays.
    if (!querySave()) {
        event->ignore();
        return;
    }
    QString error;
    // A settings failure is reported but does not stop the program from closing.
    if (!SaveSettings(all, &error))
        m_prompter->ShowPrompt(t.Confirmation,
            t.Text("SettingsNotSaved", "The settings could not be saved in %1: %2")
                .arg(QDir::toNativeSeparators(Settings::WritePath(all.AppFolder)), LocalFileReason(error, t)),
            Prompt::Info);
    event->accept();
}
