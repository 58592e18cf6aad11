/*
 * Builds the layouts of the optional function, list, key and VOX option windows. Each constructor
 * takes the window's table controls from tableControls(), lets addControl place each one in a grid
 * from framedLayout or titledLayout, then fixes the window size. The VOX window also ties the
 * enabled state of its level and inhibit controls to the VOX check box, both at construction and
 * on every toggle.
 */
#include "gui/editors/OptionWindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// A framed panel holding the controls, with Close at the bottom right.
QGridLayout *framedLayout(QWidget *window, QPushButton *close)
{
    auto *frame = new QFrame(window);
    frame->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(frame);
    auto *outer = new QVBoxLayout(window);
    outer->addWidget(frame);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    outer->addLayout(buttons);
    // The grid belongs to the frame, so the cells that callers fill with addControl sit inside the
    // panel, above the button row.
    return grid;
}

// The framed panel of a small window with its title label L0 in the first row.
QGridLayout *titledLayout(QWidget *window, QPushButton *close, const QString &title)
{
    QGridLayout *grid = framedLayout(window, close);
    auto *label = new QLabel(title, window);
    label->setObjectName(QStringLiteral("L0"));
    // The title spans the label and control columns, so a long title does not widen column 0
    // alone.
    grid->addWidget(label, 0, 0, 1, 2);
    return grid;
}

// This reads as false when the name has no control or the control is not a check box.
bool boxTicked(const OptionEditor *w, const char *name)
{
    auto *check = qobject_cast<QCheckBox *>(w->Control(name));
    return check && check->isChecked();
}

} // namespace

OptionalFunctionWindow::OptionalFunctionWindow(const EditorContext &context, QWidget *parent)
    : OptionEditor(context, "fOptFun", QStringLiteral("Optional Function"), parent)
{
    // A table control whose name is not in places gets no widget in this window, because
    // addControl is called only on a match.
    QGridLayout *grid = framedLayout(this, btnCancel);
    // Where each control sits: row, column (0 left pair, 2 right pair).
    const struct {
        const char *name;
        int row, column;
    } places[] = {
        { "cbSQvelch", 0, 0 },
        { "cbTxTimeout", 0, 2 },
        { "cxWaveof", 1, 0 },
        { "cbVoice", 1, 2 },
        { "cxScan", 2, 0 },
        { "cxFM", 2, 2 },
        { "cxAlt", 3, 0 },
        { "cxRevTx", 3, 2 },
        { "cxRate", 4, 0 },
        { "cxWhisper", 4, 2 },
        { "cbVolhigh", 5, 0 },
        { "cbVolLow", 5, 2 },
        { "cbBeepTone", 6, 0 },
        { "cxRxShape", 7, 0 },
        { "cxTxShape", 7, 2 },
        { "cxComp", 8, 0 },
        { "cxScrm", 8, 2 },
    };
    for (const OptionControl *c : tableControls())
        for (const auto &p : places)
            if (qstrcmp(p.name, c->control) == 0) {
                QWidget *w = addControl(*c, grid, p.row, p.column);
                // A check box has no label: it takes the label's column too, so its caption shows whole.
                if (qobject_cast<QCheckBox *>(w))
                    grid->addWidget(w, p.row, p.column, 1, 2);
            }
    // Columns 1 and 3 hold the controls of the left and right pairs; they keep at least 120 pixels
    // whatever width the labels take.
    grid->setColumnMinimumWidth(1, 120);
    grid->setColumnMinimumWidth(3, 120);
    QWidget *previous = nullptr;
    // Tab moves across each row, left pair then right pair, and the chain ends at Close.
    for (const char *name : { "cbSQvelch", "cbTxTimeout", "cxWaveof", "cbVoice", "cxScan", "cxFM", "cxAlt", "cxRevTx",
             "cxRate", "cbVolhigh", "cbVolLow", "cbBeepTone" }) {
        QWidget *w = Control(name);
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    }
    setTabOrder(previous, btnCancel);
    setFixedSize(513, 264);
}

// When no form of that name is found, the caption is the form name itself.
OptionListWindow::OptionListWindow(const EditorContext &context, const char *formName, QWidget *parent)
    : OptionEditor(context, formName,
        QLatin1String(FindOptionForm(formName) ? FindOptionForm(formName)->caption : formName), parent)
{
    QGridLayout *grid = titledLayout(this, btnCancel, windowTitle());
    // Rows start at 1 because row 0 holds the title label.
    int r = 1;
    for (const OptionControl *c : tableControls())
        addControl(*c, grid, r++, 0);
    // The stretch row after the last control keeps the controls packed at the top.
    grid->setRowStretch(r, 1);
    // The window is at least 313 pixels wide, and its height follows the number of controls.
    setFixedSize(sizeHint().expandedTo(QSize(313, 0)));
}

KeyFunctionWindow::KeyFunctionWindow(const EditorContext &context, QWidget *parent)
    : OptionListWindow(context, "fKeyFun", parent)
{
    // This replaces the size that the base constructor derived from its content.
    setFixedSize(313, 159);
}

VoxFunctionWindow::VoxFunctionWindow(const EditorContext &context, QWidget *parent)
    : OptionEditor(context, "fVoxFun", QStringLiteral("Vox Function"), parent)
{
    QGridLayout *grid = titledLayout(this, btnCancel, QStringLiteral("Vox Function"));
    int r = 1;
    for (const OptionControl *c : tableControls()) {
        QWidget *w = addControl(*c, grid, r++, 0);
        // Only chVoxFun's toggles rerun the enabling rule.
        if (auto *check = qobject_cast<QCheckBox *>(w); check && check->objectName() == QLatin1String("chVoxFun"))
            connect(check, &QCheckBox::toggled, this, &VoxFunctionWindow::applyEnablingRule);
        // r has already moved on, so r - 1 is this control's row; the check box spans both
        // columns.
        if (auto *check = qobject_cast<QCheckBox *>(w))
            grid->addWidget(check, r - 1, 0, 1, 2);
    }
    // This runs once after every control exists, so the level and inhibit controls start in step
    // with the box.
    applyEnablingRule();
    setFixedSize(313, 173);
}

void VoxFunctionWindow::applyEnablingRule()
{
    const bool on = boxTicked(this, "chVoxFun");
    Control("cbVoxLevel")->setEnabled(on);
    Control("chVoxInhibit")->setEnabled(on);
}
