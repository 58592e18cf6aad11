/*
 * Builds the radio option windows from the shared OptionControls table, taking the rows whose form
 * matches the window's object name, and binds each control to one byte of the image. Showing the
 * window, or an undo or redo that restores the image, reloads every control under the Loading
 * guard. A change the user makes stores every bound control back into the image and reports one
 * Options edit to the document, which makes the other windows show it.
 */
#include "gui/editors/OptionEditor.h"
#include "core/session/DataModule.h"
#include "gui/support/EditorContext.h"
#include "gui/support/TranslateForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>

OptionEditor::OptionEditor(const EditorContext &context, const char *formName, const QString &caption, QWidget *parent)
    : QWidget(parent)
    , m_doc(context.document)
    , m_data(context.data)
    , m_prompter(context.prompter)
{
    // The object name selects this window's rows in tableControls and the key window's special
    // case in addControl, so it must match the table's form names.
    setObjectName(QLatin1String(formName));
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    btnCancel = new QPushButton(QStringLiteral("&Close"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnCancel, &QPushButton::clicked, this, &OptionEditor::closeWindow);
    // Undo and redo: shown here at once.
    connect(&m_doc, &Document::changed, this, [this](Document::Change what, const QObject *) {
        // A detached window never reloads, so a window on its way out runs no handler.
        if (what == Document::Change::Restored && !Detached())
            RefreshFromImage();
    });
}

OptionEditor::~OptionEditor()
{
    // Controls lose the focus while they are destroyed; no handler may run then.
    Detach();
}

void OptionEditor::closeWindow()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void OptionEditor::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Placed when it opens; showing it again after minimising keeps where the user put it.
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (sub && !m_placed) {
        sub->move(20, 20);
        m_placed = true;
    }
    // Every show reloads, so a window shown again after minimising picks up edits made meanwhile.
    RefreshFromImage();
}

bool OptionEditor::event(QEvent *event)
{
    // A fixed-size window: its frame in the main window offers minimise and
    // close, no maximise; set while the frame is new and not yet shown.
    if (event->type() == QEvent::ParentChange)
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()); sub && !sub->isVisible())
            sub->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    return QWidget::event(event);
}

std::vector<const OptionControl *> OptionEditor::tableControls() const
{
    std::vector<const OptionControl *> out;
    // Rows keep their table order, and the pointers point into the table itself.
    for (const OptionControl &c : OptionControls())
        if (objectName() == QLatin1String(c.form))
            out.push_back(&c);
    return out;
}

QWidget *OptionEditor::addControl(const OptionControl &c, QGridLayout *grid, int row, int column)
{
    QWidget *w = nullptr;
    if (c.kind == OptionControl::Combo) {
        auto *label = new QLabel(QLatin1String(c.label), this);
        label->setObjectName(QLatin1String(c.labelName));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *box = new QComboBox(this);
        box->addItems(c.entries);
        box->setCurrentIndex(c.initialIndex);
        if (c.tag != 0)
            box->setProperty(Tag::Property, c.tag);
        // Visible bound boxes store on a change; so does the key window's hidden
        // second key, although it is bound to nothing. The hidden Whisper box has no handler.
        if ((c.offset >= 0 && !c.hidden) || objectName() == QLatin1String("fKeyFun"))
            connect(box, &QComboBox::currentIndexChanged, this, &OptionEditor::ComborPropertiesChange);
        label->setBuddy(box);
        label->setVisible(!c.hidden);
        if (grid)
            grid->addWidget(label, row, column);
        w = box;
        // A combo takes two grid cells: its label at column and its box at column + 1.
        column += 1;
    } else {
        auto *check = new QCheckBox(QLatin1String(c.label), this);
        if (c.offset >= 0)
            connect(check, &QCheckBox::clicked, this, &OptionEditor::ComborPropertiesChange);
        w = check;
    }
    w->setObjectName(QLatin1String(c.control));
    w->setVisible(!c.hidden);
    if (grid)
        grid->addWidget(w, row, column);
    // These pairs drive LoadFromImage and StoreToImage; controls with a negative offset are kept
    // here but skipped by both.
    m_controls.emplace_back(&c, w);
    return w;
}

QWidget *OptionEditor::Control(const char *name) const
{
    return findChild<QWidget *>(QLatin1String(name));
}

void OptionEditor::RefreshFromImage()
{
    // While Loading is set, ComborPropertiesChange stores nothing, so setting the controls is not
    // taken as an edit.
    Loading = true;
    TranslateToChosen(this, m_data.Session, true);
    LoadFromImage();
    Loading = false;
}

void OptionEditor::LoadFromImage()
{
    const auto &img = m_doc.image().Bytes;
    for (const auto &[c, w] : m_controls) {
        if (c->offset < 0)
            continue;
        // The box's current index goes to OptionShownIndex along with the byte.
        const uint8_t byte = img[size_t(c->offset)];
        if (auto *box = qobject_cast<QComboBox *>(w))
            box->setCurrentIndex(OptionShownIndex(*c, byte, box->currentIndex()));
        else if (auto *check = qobject_cast<QCheckBox *>(w))
            check->setChecked(OptionShownChecked(*c, byte));
    }
}

void OptionEditor::StoreToImage()
{
    auto &all = m_doc.image();
    for (const auto &[c, w] : m_controls) {
        if (c->offset < 0)
            continue;
        // Every bound control is written, not only the one that changed.
        uint8_t &byte = all.Bytes[size_t(c->offset)];
        if (auto *box = qobject_cast<QComboBox *>(w)) {
            // A box with no selection (index -1) stores 0xFF; otherwise the index is the byte, so
            // index 3 stores 3.
            byte = box->currentIndex() < 0 ? 0xFF : uint8_t(box->currentIndex());
        } else if (auto *check = qobject_cast<QCheckBox *>(w)) {
            // CheckBit0 changes only the lowest bit, so 0x06 checked becomes 0x07; other check
            // boxes write the whole byte as 1 or 0.
            if (c->kind == OptionControl::CheckBit0)
                byte = check->isChecked() ? uint8_t(byte | 1) : uint8_t(byte & ~1);
            else
                byte = check->isChecked() ? 1 : 0;
        }
    }
    // The store is reported as a single Options change, with this window as its source.
    m_doc.edited(Document::Change::Options, this);
}

void OptionEditor::ComborPropertiesChange()
{
    // Changes from the user store at once; those made while loading are ignored.
    if (!Loading)
        StoreToImage();
}
