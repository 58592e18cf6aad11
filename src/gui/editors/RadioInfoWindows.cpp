#include "gui/editors/RadioInfoWindows.h"
#include "core/image/ChannelCodec.h"
#include "core/image/Defaults.h"
#include "core/session/DataModule.h"
#include "gui/support/EditorContext.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

namespace
{

QLabel *rightLabel(QWidget *parent, const char *name, const char *caption)
{
    auto *l = new QLabel(QLatin1String(caption), parent);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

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

QLineEdit *edit(QWidget *parent, const char *name, bool readOnly)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    setEditable(e, !readOnly);
    return e;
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

QPushButton *hiddenOk(QWidget *parent)
{
    auto *b = new QPushButton(QStringLiteral("&Ok"), parent);
    b->setObjectName(QStringLiteral("btnOk"));
    b->hide();
    return b;
}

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

QVBoxLayout *withClose(QWidget *window, QGridLayout *grid, QPushButton *ok, QPushButton *close)
{
    auto *outer = new QVBoxLayout(window);
    outer->addLayout(grid);
    outer->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(close);
    outer->addLayout(buttons);
    return outer;
}

} // namespace

RadioInfoWindow::RadioInfoWindow(const EditorContext &context, QWidget *parent)
    : OptionEditor(context, "fInfoMsg", QStringLiteral("Radio Information"), parent)
{
    auto *grid = new QGridLayout;
    Label1 = rightLabel(this, "Label1", "Model Type");
    Label2 = rightLabel(this, "Label2", "Frequency[MHz]");
    Label3 = rightLabel(this, "Label3", "Serial Number");
    Label4 = rightLabel(this, "Label4", "Write Time");
    cxModel = edit(this, "cxModel", true);
    cxFreq = edit(this, "cxFreq", true);
    cxSerial = edit(this, "cxSerial", true);
    cxSerial->setMaxLength(16);
    cxSerial->setValidator(new ByteCharValidator(true, cxSerial));
    cxRadioTime = edit(this, "cxRadioTime", true);
    int r = 0;
    for (auto [label, box] :
        { std::pair { Label1, cxModel }, { Label2, cxFreq }, { Label3, cxSerial }, { Label4, cxRadioTime } }) {
        grid->addWidget(label, r, 0);
        grid->addWidget(box, r++, 1);
    }
    btnOk = hiddenOk(this);
    connect(btnOk, &QPushButton::clicked, this, [this] {
        StoreToImage();
        closeWindow();
    });
    withClose(this, grid, btnOk, btnCancel);
    connect(cxSerial, &QLineEdit::textChanged, this, &OptionEditor::ComborPropertiesChange);
    setFixedSize(314, 183);
}

void RadioInfoWindow::LoadFromImage()
{
    const RadioImage &all = m_doc.image();
    cxModel->setText(all.ModelName);
    cxFreq->setText(all.BandText);
    if (Product::SerialEditable)
        setEditable(cxSerial, true);
    // The box shows letters as capitals, as it takes them; the bytes stay as they are until an edit.
    cxSerial->setText(filtered(all.Bytes, Image::Serial, Image::SerialSize).toUpper());
    cxRadioTime->setText(FormatWriteTime(all.Bytes.data() + Image::WriteTime));
}

void RadioInfoWindow::StoreToImage()
{
    RadioImage &all = m_doc.image();
    if (!Product::SerialEditable)
        return;
    writePadded(all.Bytes, Image::Serial, Image::SerialSize, cxSerial->text());
    m_doc.edited(Document::Change::Options, this);
}

PasswordWindow::PasswordWindow(const EditorContext &context, QWidget *parent)
    : OptionEditor(context, "fPassWord", QStringLiteral("PassWord"), parent)
{
    auto *grid = new QGridLayout;
    Label1 = rightLabel(this, "Label1", "PassWard");
    Label2 = rightLabel(this, "Label2", "New PassWard");
    cxoPasd = edit(this, "cxoPasd", false);
    cxoPasd->setMaxLength(8);
    cxoPasd->setValidator(new ByteCharValidator(false, cxoPasd));
    cxnPasd = edit(this, "cxnPasd", false);
    cxnPasd->setMaxLength(8);
    cxnPasd->setValidator(new ByteCharValidator(false, cxnPasd));
    cxnPasd->setEnabled(false);
    cbNps = new QCheckBox(this);
    cbNps->setObjectName(QStringLiteral("cbNps"));
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(cxoPasd, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(cxnPasd, 1, 1);
    grid->addWidget(cbNps, 1, 2);
    btnOk = hiddenOk(this);
    connect(btnOk, &QPushButton::clicked, this, [this] {
        StoreToImage();
        closeWindow();
    });
    withClose(this, grid, btnOk, btnCancel);
    connect(cxoPasd, &QLineEdit::textChanged, this, &OptionEditor::ComborPropertiesChange);
    connect(cxnPasd, &QLineEdit::textChanged, this, &OptionEditor::ComborPropertiesChange);
    connect(cbNps, &QCheckBox::toggled, this, &PasswordWindow::cbNpsPropertiesEditValueChanged);
    setFixedSize(287, 158);
}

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
