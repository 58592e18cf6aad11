#pragma once
// Two dialogs that hold no radio data: test frequencies and an embedded message.

#include <QDialog>
#include <memory>

class DataModule;
class RadioImage;
struct EditorContext;
class Prompter;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace Ui
{
class EmbeddedMessageDialog;
class TestFrequencyDialog;
} // namespace Ui

// "Test Frequency": receive and transmit test frequencies per channel,
// checked against the model and band but stored nowhere.
class TestFrequencyDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TestFrequencyDialog(const EditorContext &context, QWidget *parent = nullptr);
    ~TestFrequencyDialog() override;

    QTableWidget *gvData;
    QLabel *Label1;
    QPushButton *btnOk, *btnCancel;
    bool Edited = false;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int r) override;

private:
    void gvDataSetForeText(QTableWidgetItem *item);

    DataModule &m_dm;
    const RadioImage &m_image;
    Prompter &m_prompter;
    void fitGrid();
    bool m_setting = false;
    std::unique_ptr<Ui::TestFrequencyDialog> ui;
};

// "Embedded Message": two lines of letters, digits and blanks, stored nowhere.
class EmbeddedMessageDialog : public QDialog
{
    Q_OBJECT
public:
    EmbeddedMessageDialog(DataModule &dm, QWidget *parent = nullptr);
    ~EmbeddedMessageDialog() override;

    QLineEdit *edEMA, *edEMB;
    QPushButton *btnOk, *btnCancel;

protected:
    void showEvent(QShowEvent *event) override;

private:
    DataModule &m_dm;
    std::unique_ptr<Ui::EmbeddedMessageDialog> ui;
};
