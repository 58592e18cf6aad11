#pragma once
// The channel information grid: every channel as a row, edited in place.

#include "core/image/ChannelEntry.h"
#include "gui/editors/EditorWindow.h"

#include <QWidget>

struct EditorContext;
class DataModule;
class Document;
class Prompter;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QAction;
class QKeyEvent;
class QTableWidget;
class QTableWidgetItem;
class FrequencyDelegate;

class ChannelGrid : public QWidget, public EditorWindow
{
    Q_OBJECT
public:
    // Columns as the windows and language files count them (1 = channel number).
    enum Column {
        ColNo = 1,
        ColRx,
        ColTx,
        ColDec,
        ColEnc,
        ColPower,
        ColWn,
        ColScan,
        ColCompander,
        ColScrambler,
        ColBusy
    };

    explicit ChannelGrid(const EditorContext &context, QWidget *parent = nullptr);
    ~ChannelGrid() override;

    QTableWidget *gvData;
    QListWidget *BColText;
    QLabel *lNone;
    QComboBox *cbQT, *cbDQT, *cbfsgl, *cbkz, *cbHave;

    // EditorWindow
    void RefreshFromImage() override { FillAllRows(); }
    void FillRow(int channel) override;
    void EndEditing() override;
    QList<QAction *> EditCommands() override;

    void FillAllRows();
    // The cell at a window column (1..11) of a channel row (1..16).
    QTableWidgetItem *Cell(int channel, int column) const;
    QString DisplayText(int channel, int column) const;
    QString ValueText(int channel, int column) const;
    // The in-cell box of the current cell, when one is shown.
    QComboBox *ShownBox() const;
    // A committed frequency text of an RX or TX cell (the in-place editor's commit).
    void gvDataSetForeText(int channel, int column, const QString &text);
    // Selects a cell as a click would.
    void SelectCell(int channel, int column);

    // The editing commands of the keyboard and the grid's context menu; each is one change.
    void CopyRows();
    void PasteRows();
    void ClearCells();
    void InsertChannelHere();
    void MoveChannelBy(int delta);
    void MoveChannelUp() { MoveChannelBy(-1); }
    void MoveChannelDown() { MoveChannelBy(1); }
    QMenu *pmGrid;
    QAction *pmCopy, *pmPaste, *pmClear, *pmInsert, *pmUp, *pmDown;

    QSize sizeHint() const override { return m_size; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildColumns();
    void BuildRows();
    void StoreCell(int channel, int column);
    void NewChannel(int channel);
    void DeleteChannel(int channel);
    void ShowCellBox();
    void HideBoxes();
    void ComBoxSetData(QComboBox *box);
    void ComBoxDblClick(QComboBox *box);
    void gvDataSelectCell(int channel, int column);
    void setTexts(int channel, int column, const QString &display, const QString &value);
    void setTxEditable(int channel, bool editable);
    bool isChannel(int channel) const;
    // Channels of the selected cells, in order; the current one when none is selected.
    QList<int> selectedChannels() const;
    ChannelTexts entryTexts() const;
    QStringList titles() const;
    // The whole grid's rows and the form after a change of several channels.
    void channelsChanged(int current);
    // Delete, Ctrl+C/X/V, Shift+F10 and the menu key: true when the key is one of the grid's own.
    bool gridKey(QKeyEvent *key, bool run);
    // The context menu at a point of the grid, its commands enabled as they can run there.
    void showGridMenu(const QPoint &at);
    void updateCommandStates();
    QComboBox *boxFor(int column) const;

    Document &m_doc;
    DataModule &m_data;
    Prompter &m_prompter;
    FrequencyDelegate *m_delegate;
    int m_row = 1; // current channel
    int m_column = 1; // current window column
    bool m_placed = false;
    QSize m_size { 800, 349 };
    QString m_committed; // the last value a box committed, so a value is stored once
};
