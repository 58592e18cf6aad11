#include "gui/editors/RadioInfoWindows.h"
#include "core/image/ChannelCodec.h"
#include "core/image/Defaults.h"
#include "core/session/DataModule.h"
#include "gui/support/EditorContext.h"
#include "ui_PasswordWindow.h"
#include "ui_RadioInfoWindow.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

namespace
{

// A read-only box shows the button face, so the user sees it takes no typing;
// an editable one the normal text background.
void setEditable(QLineEdit *e, bool editable)
{
    e->setReadOnly(!editable);
    QPalette p = e->palette();
    const QPalette normal = e->parentWidget() ? e->parentWidget()->palette() : QPalette();
    p.setColor(QPalette::Base, normal.color(editable ? QPalette::Base : QPalette::Button));
    e->setPalette(p);
}

// The image holds one byte per character: anything beyond printable ASCII
// would reach it as a substitute byte, so such characters are refused as
// typed or pasted. The serial number takes letters as capitals.
class ByteCharValidator : public QValidator
{
public:
    ByteCharValidator(bool capitals, QObject *parent)
        : QValidator(parent)
        , m_capitals(capitals)
    {
    }
    State validate(QString &input, int &) const override
    {
        for (const QChar c : input)
            if (c.unicode() < 0x20 || c.unicode() > 0x7E)
                return Invalid;
        if (m_capitals)
            input = input.toUpper();
        return Acceptable;
    }

private:
    bool m_capitals;
};

// The characters of image bytes as the windows show them: letters and digits,
// else blanks; the blanks that pad the field at its end are no part of the
// text (a full box would take no typing).
QString filtered(const RadioImageBytes &img, int offset, int count)
{
    QString s = FilterSerialText(img.data() + offset, count);
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

void writePadded(RadioImageBytes &img, int offset, int count, const QString &text)
{
    const QByteArray bytes = (text + QString(count + 1, QLatin1Char(' '))).left(count).toLatin1();
    std::copy(bytes.begin(), bytes.end(), img.begin() + offset);
}

// The form's hidden Ok stores and closes; Close is the editor's own, beside it.
void placeButtons(QHBoxLayout *buttons, QPushButton *ok, QPushButton *close)
{
    ok->hide();
    buttons->addWidget(close);
}

} // namespace

RadioInfoWindow::RadioInfoWindow(const EditorContext &context, QWidget *parent)
    : OptionEditor(context, "fInfoMsg", QStringLiteral("Radio Information"), parent)
    , ui(std::make_unique<Ui::RadioInfoWindow>())
{
    ui->setupUi(this);
    Label1 = ui->Label1;
    Label2 = ui->Label2;
    Label3 = ui->Label3;
    Label4 = ui->Label4;
    cxModel = ui->cxModel;
    cxFreq = ui->cxFreq;
    cxSerial = ui->cxSerial;
    cxRadioTime = ui->cxRadioTime;
    btnOk = ui->btnOk;
    for (QLineEdit *e : { cxModel, cxFreq, cxSerial, cxRadioTime })
        setEditable(e, false);
    cxSerial->setValidator(new ByteCharValidator(true, cxSerial));
    placeButtons(ui->buttons, btnOk, btnCancel);
    connect(btnOk, &QPushButton::clicked, this, [this] {
        StoreToImage();
        closeWindow();
    });
    connect(cxSerial, &QLineEdit::textChanged, this, &OptionEditor::ComborPropertiesChange);
}

RadioInfoWindow::~RadioInfoWindow() = default;

void RadioInfoWindow::LoadFromImage()
{
    const RadioImage &all = m_doc.image();
    cxModel->setText(all.ModelName);
    cxFreq->setText(all.BandText);
    if (all.SerialEditable)
        setEditable(cxSerial, true);
    // The box shows letters as capitals, as it takes them; the bytes stay as they are until an edit.
    cxSerial->setText(filtered(all.Bytes, Image::Serial, Image::SerialSize).toUpper());
    cxRadioTime->setText(FormatWriteTime(all.Bytes.data() + Image::WriteTime));
}

void RadioInfoWindow::StoreToImage()
{
    RadioImage &all = m_doc.image();
    if (!all.SerialEditable)
        return;
    writePadded(all.Bytes, Image::Serial, Image::SerialSize, cxSerial->text());
    m_doc.edited(Document::Change::Options, this);
}

PasswordWindow::PasswordWindow(const EditorContext &context, QWidget *parent)
    : OptionEditor(context, "fPassWord", QStringLiteral("PassWord"), parent)
    , ui(std::make_unique<Ui::PasswordWindow>())
{
    ui->setupUi(this);
    Label1 = ui->Label1;
    Label2 = ui->Label2;
    cxoPasd = ui->cxoPasd;
    cxnPasd = ui->cxnPasd;
    cbNps = ui->cbNps;
    btnOk = ui->btnOk;
    for (QLineEdit *e : { cxoPasd, cxnPasd }) {
        setEditable(e, true);
        e->setValidator(new ByteCharValidator(false, e));
    }
    placeButtons(ui->buttons, btnOk, btnCancel);
    connect(btnOk, &QPushButton::clicked, this, [this] {
        StoreToImage();
        closeWindow();
    });
    connect(cxoPasd, &QLineEdit::textChanged, this, &OptionEditor::ComborPropertiesChange);
    connect(cxnPasd, &QLineEdit::textChanged, this, &OptionEditor::ComborPropertiesChange);
    connect(cbNps, &QCheckBox::toggled, this, &PasswordWindow::cbNpsPropertiesEditValueChanged);
}

PasswordWindow::~PasswordWindow() = default;

void PasswordWindow::cbNpsPropertiesEditValueChanged(bool checked)
{
    cxnPasd->setEnabled(checked);
    m_doc.image().NewPasswordEnabled = checked;
}

void PasswordWindow::LoadFromImage()
{
    const RadioImage &all = m_doc.image();
    cxoPasd->setText(filtered(all.Bytes, Image::Password, 8).trimmed());
    if (all.NewPasswordEnabled) {
        cbNps->setChecked(true);
        cxnPasd->setText(filtered(all.Bytes, Image::NewPassword, 8).trimmed());
    }
}

void PasswordWindow::StoreToImage()
{
    RadioImage &all = m_doc.image();
    writePadded(all.Bytes, Image::Password, 8, cxoPasd->text().trimmed());
    if (all.NewPasswordEnabled)
        writePadded(all.Bytes, Image::NewPassword, 8, cxnPasd->text().trimmed());
}
