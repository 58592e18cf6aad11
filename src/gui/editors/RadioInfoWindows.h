#pragma once
// Radio information (model, band, serial number, write time) and the password window.

#include "gui/editors/OptionEditor.h"

#include <memory>

class QCheckBox;
class QLineEdit;

namespace Ui
{
class PasswordWindow;
class RadioInfoWindow;
} // namespace Ui

// "Radio Information": shows model, band and write time; edits the serial number.
class RadioInfoWindow : public OptionEditor
{
    Q_OBJECT
public:
    RadioInfoWindow(const EditorContext &context, QWidget *parent = nullptr);
    ~RadioInfoWindow() override;
    void LoadFromImage() override;
    void StoreToImage() override;

    QLabel *Label1, *Label2, *Label3, *Label4;
    QLineEdit *cxModel, *cxFreq, *cxSerial, *cxRadioTime;
    QPushButton *btnOk;

private:
    std::unique_ptr<Ui::RadioInfoWindow> ui;
};

// "PassWord": the password and a new password the next write programs.
class PasswordWindow : public OptionEditor
{
    Q_OBJECT
public:
    PasswordWindow(const EditorContext &context, QWidget *parent = nullptr);
    ~PasswordWindow() override;
    void LoadFromImage() override;
    // Writes the trimmed passwords; a password is no radio setting, so Modified stays.
    void StoreToImage() override;

    QLabel *Label1, *Label2;
    QLineEdit *cxoPasd, *cxnPasd;
    QCheckBox *cbNps;
    QPushButton *btnOk;

private:
    void cbNpsPropertiesEditValueChanged(bool checked);
    std::unique_ptr<Ui::PasswordWindow> ui;
};
