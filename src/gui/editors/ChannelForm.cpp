#include "gui/editors/ChannelForm.h"
#include "core/image/ChannelCodec.h"
#include "core/session/DataModule.h"
#include "core/text/PromptCaption.h"
#include "gui/editors/ToneBox.h"
#include "gui/editors/TonePicker.h"
#include "gui/support/EditorContext.h"
#include "gui/support/TranslateForm.h"
#include "ui_ChannelForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTimer>

ChannelForm::ChannelForm(const EditorContext &context, QWidget *parent)
    : QWidget(parent)
    , m_doc(context.document)
    , m_data(context.data)
    , m_prompter(context.prompter)
    , ui(std::make_unique<Ui::ChannelForm>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    Label1 = ui->Label1;
    Label2 = ui->Label2;
    Label3 = ui->Label3;
    Label6 = ui->Label6;
    Label7 = ui->Label7;
    Label10 = ui->Label10;
    Label11 = ui->Label11;
    sexd = ui->sexd; // a typed number counts when it is confirmed, not digit by digit ("12" is no visit to channel 1)
    cxChInfo = ui->cxChInfo;
    cxtbBase = ui->cxtbBase;
    eRx = ui->eRx;
    eTX = ui->eTX;
    cbQT = ui->cbQT;
    cbDQT = ui->cbDQT;
    cbkz = ui->cbkz;
    cbfsgl = ui->cbfsgl;
    chsmtj = ui->chsmtj;
    chfm = ui->chfm;
    chCp = ui->chCp;
    chSr = ui->chSr;
    chWp = ui->chWp;
    btnClose = ui->btnClose;
    chWp->hide();
    for (QLineEdit *e : { eRx, eTX })
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), e));
    SetUpToneBox(cbQT);
    SetUpToneBox(cbDQT);

    connect(sexd, &QSpinBox::valueChanged, this, &ChannelForm::sexdChange);
    connect(eRx, &QLineEdit::editingFinished, this, &ChannelForm::eReceivePropertiesEditValueChanged);
    connect(eTX, &QLineEdit::editingFinished, this, &ChannelForm::eSendPropertiesEditValueChanged);
    eRx->installEventFilter(this);
    eTX->installEventFilter(this);
    for (QComboBox *box : { cbQT, cbDQT }) {
        connect(box, &QComboBox::activated, this, [this, box] { toneBoxCommitted(box); });
        connect(box->lineEdit(), &QLineEdit::editingFinished, this, [this, box] { toneBoxCommitted(box); });
        box->lineEdit()->installEventFilter(this);
        box->installEventFilter(this); // the box, not its line, takes the focus
    }
    for (QComboBox *box : { cbkz, cbfsgl })
        connect(box, &QComboBox::activated, this, &ChannelForm::StoreToImage);
    for (QCheckBox *check : { chsmtj, chfm, chCp, chSr })
        connect(check, &QCheckBox::clicked, this, &ChannelForm::StoreToImage);
    connect(btnClose, &QPushButton::clicked, this, [this] {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->close();
        else
            close();
    });
    // Another window's change of the selected channel, undo and redo, and
    // another channel chosen elsewhere: shown here at once.
    connect(&m_doc, &Document::changed, this, [this](Document::Change what, const QObject *source) {
        if (source != this && !Detached()
            && (what == Document::Change::ChannelGrid || what == Document::Change::Restored))
            LoadFromImage();
    });
    connect(&m_doc, &Document::currentChannelChanged, this, [this](int, const QObject *source) {
        if (source != this && !Detached())
            LoadFromImage();
    });
}

ChannelForm::~ChannelForm()
{
    // Controls lose the focus while they are destroyed; no handler may run then.
    Detach();
}

void ChannelForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    Loading = true;
    TranslateToChosen(this, m_data.Session, true);
    Loading = false;
    // Placed when it opens; showing it again after minimising keeps where the user put it.
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (sub && !m_placed) {
        sub->move(20, 20);
        m_placed = true;
    }
    LoadFromImage();
}

bool ChannelForm::event(QEvent *event)
{
    // A fixed-size form: its frame in the main window offers minimise and
    // close, no maximise; set while the frame is new and not yet shown.
    if (event->type() == QEvent::ParentChange)
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()); sub && !sub->isVisible())
            sub->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    return QWidget::event(event);
}

void ChannelForm::EnableChannelControls(bool on)
{
    for (QWidget *w : std::initializer_list<QWidget *> { eTX, cbQT, cbDQT, cbkz, chfm, chsmtj, cbfsgl, chCp, chSr })
        w->setEnabled(on);
}

void ChannelForm::ClearChannelControls()
{
    eRx->clear();
    eTX->clear();
    cbQT->setCurrentIndex(0);
    cbDQT->setCurrentIndex(0);
    cbkz->setCurrentIndex(0);
    for (QCheckBox *c : { chfm, chsmtj, chCp, chSr })
        c->setChecked(false);
}

void ChannelForm::LoadFromImage()
{
    Loading = true;
    const RadioImage &all = m_doc.image();
    sexd->setValue(m_doc.currentChannel());
    const DecodedChannel d = DecodeChannel(all.channelRecord(m_doc.currentChannel()));
    if (!d.valid) {
        eRx->clear();
        EnableChannelControls(false);
        ClearChannelControls();
    } else {
        EnableChannelControls(true);
        eRx->setText(FormatFrequency(d.rx));
        auto setTone = [](QComboBox *box, const QString &tone) {
            if (tone.isEmpty())
                box->setCurrentIndex(0);
            else
                box->setEditText(tone);
        };
        setTone(cbQT, d.rxTone);
        setTone(cbDQT, d.txTone);
        if (d.tx >= 0) {
            eTX->setText(FormatFrequency(d.tx));
            cbDQT->setEnabled(true);
        } else {
            eTX->clear();
            cbDQT->setCurrentIndex(0);
            cbDQT->setEnabled(false);
        }
        cbkz->setCurrentIndex(d.flags[2]);
        cbfsgl->setCurrentIndex(d.flags[3]);
        chsmtj->setChecked(d.flags[4] == 0);
        chCp->setChecked(d.flags[5] == 0);
        chfm->setChecked(d.flags[0] == 0);
        chSr->setChecked(d.flags[6] == 0);
    }
    m_committed[0] = cbQT->currentText();
    m_committed[1] = cbDQT->currentText();
    eRx->setModified(false);
    eTX->setModified(false);
    Loading = false;
}

void ChannelForm::StoreToImage()
{
    if (Loading)
        return;
    RadioImage &all = m_doc.image();
    const int n = m_doc.currentChannel();
    auto tone = [](QComboBox *box) { return box->currentText() == box->itemText(0) ? QString() : box->currentText(); };
    auto onBit = [](QCheckBox *c) { return c->isChecked() ? QStringLiteral("0") : QStringLiteral("1"); };
    // A frequency text that is no number was refused with a message and stays
    // for correcting; writing it would empty the field (the whole channel for RX).
    auto frequency = [&](int kind, QLineEdit *edit) {
        const QString text = edit->text().trimmed();
        if (text.isEmpty() || ParseDecimal(text, nullptr))
            EncodeChannelField(all, n, kind, text);
    };
    frequency(Field::RxFreq, eRx);
    frequency(Field::TxFreq, eTX);
    EncodeChannelField(all, n, Field::RxTone, tone(cbQT));
    EncodeChannelField(all, n, Field::TxTone, tone(cbDQT));
    EncodeChannelField(all, n, Field::BusyLock, onBit(chfm));
    EncodeChannelField(all, n, Field::Wide, QString::number(cbkz->currentIndex()));
    EncodeChannelField(all, n, Field::Power, QString::number(cbfsgl->currentIndex()));
    EncodeChannelField(all, n, Field::ScanAdd, onBit(chsmtj));
    EncodeChannelField(all, n, Field::Compander, onBit(chCp));
    EncodeChannelField(all, n, Field::Scrambler, onBit(chSr));
    EncodeChannelField(all, n, Field::Whisper, onBit(chWp));
    m_doc.edited(Document::Change::ChannelForm, this);
}

QString ChannelForm::checkedFrequency(double v)
{
    QString warning;
    v = CheckFrequency(m_doc.image(), m_data.Texts, v, &warning);
    if (!warning.isEmpty())
        ShowMessage(m_prompter, m_data.Texts, warning, Prompt::Warning);
    return FormatFrequency(SnapToStep(v));
}

void ChannelForm::eReceivePropertiesEditValueChanged()
{
    // Enter and then leaving the field (or a message box taking the focus)
    // report the same entry again: only a text edited since is a new entry.
    if (Loading || m_rxGuard || !eRx->isModified())
        return;
    eRx->setModified(false);
    const QString text = eRx->text().trimmed();
    if (text.isEmpty()) {
        StoreToImage();
        ClearChannelControls();
        EnableChannelControls(false);
        return;
    }
    double v = 0;
    if (!ParseDecimal(text, &v)) {
        const LanguageTexts &t = m_data.Texts;
        ShowMessage(m_prompter, t, t.ErrRange, Prompt::Warning);
        return;
    }
    // The form writes the checked value back; that write is no new entry.
    m_rxGuard = true;
    eRx->setText(checkedFrequency(v));
    m_rxGuard = false;
    EnableChannelControls(true);
    if (eTX->text().isEmpty()) {
        m_txGuard = true;
        eTX->setText(eRx->text());
        m_txGuard = false;
        cbDQT->setEnabled(true);
    }
    StoreToImage();
}

void ChannelForm::eSendPropertiesEditValueChanged()
{
    if (Loading || m_txGuard || !eTX->isModified())
        return;
    eTX->setModified(false);
    const QString text = eTX->text().trimmed();
    if (text.isEmpty()) {
        cbDQT->setCurrentIndex(0);
        cbDQT->setEnabled(false);
    } else {
        double v = 0;
        if (!ParseDecimal(text, &v)) {
            const LanguageTexts &t = m_data.Texts;
            ShowMessage(m_prompter, t, t.ErrRange, Prompt::Warning);
        } else {
            m_txGuard = true;
            eTX->setText(checkedFrequency(v));
            m_txGuard = false;
            cbQT->setFocus();
            cbDQT->setEnabled(true);
        }
    }
    StoreToImage();
}

void ChannelForm::toneBoxCommitted(QComboBox *box)
{
    if (Loading)
        return;
    QString &last = m_committed[box == cbQT ? 0 : 1];
    const QString text = box->currentText().trimmed();
    if (text.isEmpty())
        box->setCurrentIndex(0);
    else if (text != box->itemText(0))
        box->setEditText(NormaliseTone(text));
    if (box->currentText() == last)
        return; // Enter and then leaving the box commit the same value once
    last = box->currentText();
    StoreToImage();
}

void ChannelForm::EndEditing()
{
    if (Detached())
        return;
    // Each handler takes only an entry not yet taken, so this stores what
    // Enter would have stored and nothing twice.
    eReceivePropertiesEditValueChanged();
    eSendPropertiesEditValueChanged();
    for (QComboBox *box : { cbQT, cbDQT })
        if (box->isEnabled())
            toneBoxCommitted(box);
}

void ChannelForm::toneBoxDblClick(QComboBox *box)
{
    TonePicker picker(m_data.Session, this);
    picker.exec();
    if (picker.Result.isEmpty())
        return;
    box->setEditText(picker.Result);
    toneBoxCommitted(box);
}

bool ChannelForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        // A field taking the focus has its text selected, so what is typed
        // replaces the value instead of running into it ("446.50000446.1").
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        QLineEdit *edit = qobject_cast<QLineEdit *>(watched);
        if (auto *box = qobject_cast<QComboBox *>(watched))
            edit = box->lineEdit();
        if (edit && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            // After the click that gave the focus has placed the cursor.
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (QComboBox *box : { cbQT, cbDQT })
            if (watched == box->lineEdit() && box->isEnabled()) {
                toneBoxDblClick(box);
                return true;
            }
    }
    return QWidget::eventFilter(watched, event);
}

void ChannelForm::sexdChange(int value)
{
    if (Loading)
        return; // the load itself set the selector
    m_doc.setCurrentChannel(value, this);
    LoadFromImage();
}
