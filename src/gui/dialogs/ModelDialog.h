#pragma once
// The model dialog: the user picks a model and one of its bands.

#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class RadioImage;
struct SessionSettings;

namespace Ui
{
class ModelDialog;
}

// Modal "Model Information" dialog. Confirmed is true only after Ok; the
// caller reads the chosen texts before it discards the dialog.
class ModelDialog : public QDialog
{
    Q_OBJECT
public:
    ModelDialog(const RadioImage &image, const SessionSettings &session, QWidget *parent = nullptr);
    ~ModelDialog() override;

    bool Confirmed = false;
    QString ModelText() const;
    QString BandText() const;

    // Fills and preselects the boxes; runs on every showing.
    void FormShow();
    void cbCopmutChange();

    QLabel *Label1, *Label2;
    QComboBox *cbCopmut, *cbPd;
    QPushButton *btnOk, *btnCancel;

protected:
    void showEvent(QShowEvent *event) override;

private:
    const RadioImage &m_image;
    const SessionSettings &m_session;
    std::unique_ptr<Ui::ModelDialog> ui;
};
