// The printout: its rows against what the windows show, and rendered to PDF
// and read back with pdftotext.

#include "FakeHost.h"
#include "core/image/ChannelEntry.h"
#include "core/image/OptionTable.h"
#include "gui/editors/ChannelGrid.h"
#include "gui/editors/OptionWindows.h"
#include "gui/editors/RadioInfoWindows.h"
#include "gui/mainwindow/Print.h"
#include "report/PrintData.h"
#include "report/Report.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// The text of one page (0: all pages) of a PDF.
QString pdfText(const QString &pdf, int page = 0)
{
    QStringList args { QStringLiteral("-layout") };
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << pdf << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pageCount(const QString &pdf)
{
    return pdfText(pdf).count(QLatin1Char('\f'));
}

// Two channels: one with both frequencies, one receive only.
void program(FakeHost &host)
{
    ApplyChannelEntry(host.image(), host.data.Texts, 1, GridColumn::Rx, QStringLiteral("451.125"), nullptr);
    ApplyChannelEntry(host.image(), host.data.Texts, 3, GridColumn::Rx, QStringLiteral("452.5"), nullptr);
    ApplyChannelEntry(host.image(), host.data.Texts, 3, GridColumn::Tx, QString(), nullptr);
    host.image().Bytes[307] = 1; // VOX on
}

const QDateTime PrintTime(QDate(2024, 3, 5), QTime(14, 7));

// The print verb's way: the working state's rows written as PDF.
bool printPdf(FakeHost &host, const QString &path, QString *error = nullptr)
{
    return WritePdf(
        MakePrintData(host.image(), host.data.Texts, host.data.Names()), path, PrintTime, host.data.Texts, error);
}

// The rows as the windows show them, read off their controls: the radio
// information, key, VOX and optional function windows and the channel grid,
// each shown off screen so it loads and translates as in the main window.
PrintData windowRows(FakeHost &host)
{
    const auto showOffScreen = [](QWidget &w) {
        w.setAttribute(Qt::WA_DontShowOnScreen);
        w.show();
    };
    const LanguageTexts &t = host.data.Texts;
    PrintData data;
    const auto row = [&](const QWidget &w, const QString &field, const QString &value) {
        PrintDetail d;
        d.TypeID = 9;
        d.TypeName = w.windowTitle();
        d.AField = field;
        d.AValue = value;
        data.Rows.append(d);
    };
    const auto labelled = [&](const OptionEditor &w, const char *label) {
        auto *l = w.findChild<QLabel *>(QLatin1String(label));
        if (!l || l->isHidden())
            return;
        auto *box = qobject_cast<QComboBox *>(l->buddy());
        row(w, l->text(), box ? box->currentText() : QStringLiteral("<no box>"));
    };
    const auto check = [&](const OptionEditor &w, const char *name) {
        auto *c = qobject_cast<QCheckBox *>(w.Control(name));
        // The box's caption as a name, without the key that reaches it.
        row(w, LanguageTexts::WithoutAccessKey(c->text()), c->isChecked() ? t.Open : t.Close);
    };

    RadioInfoWindow info(host);
    showOffScreen(info);
    data.Header = { Product::Name(), info.Label1->text(), info.cxModel->text(), info.Label2->text(),
        info.cxFreq->text(), info.Label3->text(), info.cxSerial->text(), {}, {} };
    KeyFunctionWindow key(host);
    showOffScreen(key);
    labelled(key, "L1");
    VoxFunctionWindow vox(host);
    showOffScreen(vox);
    check(vox, "chVoxFun");
    labelled(vox, "L1");
    check(vox, "chVoxInhibit");
    OptionalFunctionWindow opt(host);
    showOffScreen(opt);
    for (int n = 1; n <= 12; ++n)
        labelled(opt, QByteArray("L" + QByteArray::number(n)).constData());
    for (const char *name : { "cbBeepTone", "cbVolhigh", "cbVolLow" })
        check(opt, name);

    ChannelGrid grid(host);
    showOffScreen(grid);
    PrintDetail base;
    base.TypeID = 8;
    base.TypeName = t.Channel + t.Info;
    data.Rows.append(base);
    const auto title = [&](int column) { return grid.gvData->horizontalHeaderItem(column - 1)->text(); };
    for (int ch = 1; ch <= Image::ChannelCount; ++ch) {
        if (grid.DisplayText(ch, ChannelGrid::ColRx).isEmpty())
            continue;
        PrintDetail number = base;
        number.AField = title(ChannelGrid::ColNo) + grid.DisplayText(ch, ChannelGrid::ColNo);
        data.Rows.append(number);
        for (int c = ChannelGrid::ColRx; c <= ChannelGrid::ColScrambler; c += 2) {
            PrintDetail d = base;
            d.AField = title(c);
            d.AValue = grid.DisplayText(ch, c);
            d.BField = title(c + 1);
            d.BValue = grid.DisplayText(ch, c + 1);
            data.Rows.append(d);
        }
    }
    return data;
}

// Working states the printout must show as the windows show them.
void setChannel(FakeHost &host, int channel, const QStringList &cells)
{
    for (int c = 0; c < cells.size(); ++c)
        ApplyChannelEntry(host.image(), host.data.Texts, channel, GridColumn::Rx + c, cells[c], nullptr);
}
void uhfChannels(FakeHost &host)
{
    setChannel(host, 1, { "451.125", "461.125", "67.0", "D023N", "Low", "Narrow", "Yes", "No", "Yes", "No" });
    setChannel(host, 3, { "452.5", "", "D754I", "", "High", "Wide", "No", "Yes", "No", "Yes" });
    setChannel(host, 16, { "470", "450", "254.1", "100.0" });
    setChannel(host, 9, { "460" });
    setChannel(host, 9, { "" }); // made and deleted again
}
void vhfChannels(FakeHost &host)
{
    setChannel(host, 2, { "146.52", "", "", "D411N", "Low" });
    setChannel(host, 15, { "174", "136", "88.5" });
}
// Every bound option shows another value than a new image's.
void otherOptions(FakeHost &host)
{
    for (const OptionControl &c : OptionControls()) {
        if (c.offset < 0)
            continue;
        uint8_t &byte = host.image().Bytes[size_t(c.offset)];
        if (c.kind == OptionControl::Combo)
            byte = uint8_t((OptionShownIndex(c, byte, c.initialIndex) + 1) % c.entries.size());
        else
            byte ^= 1;
    }
}
// Bytes outside every list: the boxes show their first selection.
void erasedOptions(FakeHost &host)
{
    for (int i = Image::OptionFirst; i <= Image::OptionLast; ++i)
        host.image().Bytes[size_t(i)] = 0xFF;
}
void serialNumber(FakeHost &host)
{
    const QByteArray serial("ab12-CD\xE9 7", 10);
    std::copy(serial.begin(), serial.end(), host.image().Bytes.begin() + Image::Serial);
}

const struct {
    const char *name;
    uint8_t band;
    void (*setup)(FakeHost &);
} States[] = {
    { "new UHF", 0xF4, nullptr },
    { "new VHF", 0xF2, nullptr },
    { "UHF channels", 0xF4, uhfChannels },
    { "VHF channels", 0xF2, vhfChannels },
    { "other options", 0xF4, otherOptions },
    { "erased options", 0xF2, erasedOptions },
    { "serial number", 0xF4, serialNumber },
};

// A language file with gaps: missing keys keep the English caption, an empty
// one blanks it, and the boxes tagged not to translate keep their entries.
const char PartialLanguage[] = R"([Language]
Channel=Kanal
Open=An
[fChInfo]
BColText.0=Nr.
BColText.3=Ton RX
cbQT.0=kein
cbHave.0=Ja
cbkz.1=Schmal
[fOptFun]
fOptFun.Caption=Optionen
L1.Caption=
L2.Caption=Sendezeit
cbSQvelch.0=null
cbTxTimeout.0=Aus
cbTxTimeout.1=30s
cbBeepTone.Caption=Ton
[fVoxFun]
L1.Caption=Pegel
cbVoxLevel.4=fuenf
[fInfoMsg]
Label1.Caption=Modell
Label3.Caption=Seriennummer
)";

// The printout's header and rows one line each, so a comparison names the first that differs.
QStringList lines(const PrintData &d)
{
    const PrintHeader &h = d.Header;
    QStringList out {
        QStringList { h.Title, h.AField, h.AValue, h.BField, h.BValue, h.CField, h.CValue, h.DFiled, h.DValue }.join(
            QLatin1Char('|'))
    };
    for (const PrintDetail &r : d.Rows)
        out << QStringList { QString::number(r.TypeID), r.TypeName, r.AField, r.AValue, r.BField, r.BValue }.join(
            QLatin1Char('|'));
    return out;
}

} // namespace

class TestPrint : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QFAIL("pdftotext (poppler-utils) is needed");
        QFile partial(m_dir.filePath(QStringLiteral("Partial.Ini")));
        QVERIFY(partial.open(QIODevice::WriteOnly));
        partial.write(PartialLanguage);
    }

    // The printout made from the working state holds what the windows show,
    // field by field, in every language.
    void sameAsWindows_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("language"); // empty: the built-in English
        for (const char *language : { "", "English", "Chinese", "Partial" })
            for (int i = 0; i < int(std::size(States)); ++i)
                QTest::addRow("%s, %s", States[i].name, *language ? language : "built-in")
                    << i << QString::fromLatin1(language);
    }
    void sameAsWindows()
    {
        QFETCH(int, state);
        QFETCH(QString, language);
        const QString folder
            = language == QLatin1String("Partial") ? m_dir.path() + QLatin1Char('/') : QStringLiteral(LANG_DIR);
        FakeHost host(States[state].band, folder);
        if (!language.isEmpty()) {
            host.data.Session.LanguageIndex = 1;
            host.data.Session.LanguageName = language;
            host.data.Texts.LoadTexts(folder, language);
        }
        if (States[state].setup)
            States[state].setup(host);
        const PrintData made = MakePrintData(host.image(), host.data.Texts, host.data.Names());
        QCOMPARE(lines(made), lines(windowRows(host)));
    }

    // The rows of a new image with VOX on, as the English windows name them.
    void optionRows()
    {
        FakeHost host;
        host.image().Bytes[307] = 1;
        const PrintData data = MakePrintData(host.image(), host.data.Texts, host.data.Names());
        QCOMPARE(data.Header.Title, QStringLiteral("TL-5960s"));
        QCOMPARE(data.Header.BValue, QStringLiteral("450 - 470MHz"));
        QStringList rows;
        for (const PrintDetail &d : data.Rows) {
            if (d.TypeID == 8)
                break;
            QCOMPARE(d.TypeID, 9);
            QVERIFY(d.BField.isEmpty() && d.BValue.isEmpty());
            rows << d.TypeName + QLatin1Char('|') + d.AField + QLatin1Char('|') + d.AValue;
        }
        QCOMPARE(rows,
            (QStringList {
                "Key Function|Side Key|Monmome",
                "Vox Function|VOX Function|Opened",
                "Vox Function|VOX Gain Level|5",
                "Vox Function|VOX Inhibit OnReceive|Opened",
                "Optional Function|Squelch level|5",
                "Optional Function|TX Time Out|180",
                "Optional Function|Voice|On",
                "Optional Function|Voice Annunciation|Chinese",
                "Optional Function|Scan|Off",
                "Optional Function|FM Function|Turn on",
                "Optional Function|Incept Alarm|Off",
                "Optional Function|Epilogue|Type-1",
                "Optional Function|Battery Save|1:4",
                "Optional Function|Clew Voice|Opened",
                "Optional Function|High Vol Inhibit Tx|Opened",
                "Optional Function|Low Vol Inhibit Tx|Opened",
            }));
    }

    void pages()
    {
        FakeHost host;
        program(host);
        const QString pdf = m_dir.filePath(QStringLiteral("english.pdf"));
        QVERIFY(printPdf(host, pdf));
        QCOMPARE(pageCount(pdf), 2);

        const QString first = pdfText(pdf, 1);
        QVERIFY(first.contains(QStringLiteral("TL-5960s")));
        QVERIFY(first.contains(QStringLiteral("2024/03/05")));
        QVERIFY(first.contains(QRegularExpression(QStringLiteral("Model Type\\s+TL-5960s\\(UHF\\)"))));
        QVERIFY(first.contains(QRegularExpression(QStringLiteral("Frequency\\[MHz\\]\\s+450 - 470MHz"))));
        QVERIFY(first.contains(QStringLiteral("Key Function")));
        QVERIFY(first.contains(QRegularExpression(QStringLiteral("VOX Function\\s+Opened"))));
        QVERIFY(first.contains(QRegularExpression(QStringLiteral("TX Time Out\\s+180"))));
        QVERIFY(!first.contains(QStringLiteral("RX Frequency")));

        // The channel group begins on its own page, after the page header.
        const QString second = pdfText(pdf, 2);
        QVERIFY(second.contains(QStringLiteral("Model Type")));
        QVERIFY(second.contains(QStringLiteral("Channel Information")));
        QVERIFY(second.contains(QStringLiteral("Channel No.1")));
        QVERIFY(second.contains(QStringLiteral("Channel No.3")));
        QVERIFY(!second.contains(QStringLiteral("Channel No.2")));
        // The receive-only channel prints its six rows with an empty TX value.
        QVERIFY(
            second.contains(QRegularExpression(QStringLiteral("RX Frequency\\s+452.50000\\s+TX Frequency\\s*\\n"))));
        QCOMPARE(second.count(QStringLiteral("Busy Lock")), 2);
        QVERIFY(second.contains(QRegularExpression(QStringLiteral("\\n\\s*2\\s*\\n"))));
    }

    void emptyImage()
    {
        FakeHost host;
        const QString pdf = m_dir.filePath(QStringLiteral("empty.pdf"));
        QVERIFY(printPdf(host, pdf));
        QCOMPARE(pageCount(pdf), 2);
        const QString second = pdfText(pdf, 2);
        QVERIFY(second.contains(QStringLiteral("Channel Information")));
        QVERIFY(!second.contains(QStringLiteral("RX Frequency")));
    }

    void twiceTheSame()
    {
        FakeHost host;
        program(host);
        const QString a = m_dir.filePath(QStringLiteral("a.pdf"));
        const QString b = m_dir.filePath(QStringLiteral("b.pdf"));
        QVERIFY(printPdf(host, a));
        QVERIFY(printPdf(host, b));
        QCOMPARE(pdfText(b), pdfText(a));
    }

    // A page range chosen in the print dialog prints those pages only, with
    // the page numbers they have in the whole printout.
    void pageRange()
    {
        FakeHost host;
        program(host);
        const QString pdf = m_dir.filePath(QStringLiteral("range.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 2);
        QVERIFY(
            PrintOnPrinter(host, MakePrintData(host.image(), host.data.Texts, host.data.Names()), printer, PrintTime));
        QCOMPARE(pageCount(pdf), 1);
        const QString page = pdfText(pdf);
        QVERIFY(page.contains(QStringLiteral("Model Type"))); // the page header
        QVERIFY(page.contains(QStringLiteral("Channel No.1")));
        QVERIFY(!page.contains(QStringLiteral("Key Function")));
        QVERIFY(page.contains(QRegularExpression(QStringLiteral("\\n\\s*2\\s*\\n"))));
    }

    // The preview command: two pages, page navigation and an export action,
    // and no editor window made for the printout.
    void preview()
    {
        FakeHost host;
        program(host);
        int pages = -1;
        bool exportAction = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            auto *view = dialog->findChild<QPrintPreviewWidget *>();
            QTRY_VERIFY(view && view->pageCount() > 0);
            pages = view->pageCount();
            view->setCurrentPage(2);
            exportAction = dialog->findChild<QAction *>(QStringLiteral("ExportPdf")) != nullptr;
            dialog->reject();
        });
        PrintConfiguration(host, nullptr, PrintMode::Preview);
        QCOMPARE(pages, 2);
        QVERIFY(exportAction);
        QVERIFY(host.prompter.shown.isEmpty());
    }

    // A printout to a file never lands on the data file that is open, by its
    // name or a link to it: the print dialog's file and the preview's Export
    // to PDF are refused with a message, the data file as it was.
    void printOverTheOpenFile_data()
    {
        QTest::addColumn<bool>("exportAction"); // else the print dialog's file
        QTest::addColumn<bool>("link");
        QTest::newRow("print to the file") << false << false;
        QTest::newRow("print to a link") << false << true;
        QTest::newRow("Export to PDF over the file") << true << false;
        QTest::newRow("Export to PDF over a link") << true << true;
    }

    void printOverTheOpenFile()
    {
        QFETCH(bool, exportAction);
        QFETCH(bool, link);
        FakeHost host;
        program(host);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("F.dat"));
        host.document.saved(file); // the open document's file
        const QByteArray data(448, '\x5A');
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(data);
        }
        QString target = file;
        if (link)
            QVERIFY(QFile::link(file, target = dir.filePath(QStringLiteral("link.pdf"))));
        if (!exportAction) {
            QPrinter printer;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(target);
            QVERIFY(!PrintOnPrinter(
                host, MakePrintData(host.image(), host.data.Texts, host.data.Names()), printer, PrintTime));
        } else {
            // In the preview: Export to PDF, the name pasted into the file
            // dialog, Save, Yes to replacing the file.
            bool typed = false;
            // Everything the answers use lives here, and the guard ends the
            // answers still pending when the test is over.
            QObject guard;
            QPointer<QPrintPreviewDialog> preview;
            std::function<void()> answer = [&] {
                QWidget *modal = QApplication::activeModalWidget();
                if (modal == preview)
                    return; // the export is over
                QTimer::singleShot(20, &guard, answer); // what is done now may wait for the next box
                auto *box = qobject_cast<QMessageBox *>(modal);
                if (box && box->isVisible() && !box->property("answered").toBool()) {
                    box->setProperty("answered", true);
                    QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
                }
                auto *files = qobject_cast<QFileDialog *>(modal);
                auto *name = files ? files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
                if (name && name->isVisible() && !typed) {
                    typed = true;
                    // The name pasted into the field (typed, each letter would open the completion list).
                    QGuiApplication::clipboard()->setText(target);
                    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
                    auto *buttons = files->findChild<QDialogButtonBox *>();
                    QTest::mouseClick(buttons->button(QDialogButtonBox::Save), Qt::LeftButton);
                }
            };
            QTimer::singleShot(0, &guard, [&] {
                preview = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
                QVERIFY(preview);
                QTimer::singleShot(20, &guard, answer);
                preview->findChild<QAction *>(QStringLiteral("ExportPdf"))->trigger();
                preview->reject();
            });
            PrintConfiguration(host, nullptr, PrintMode::Preview);
            QVERIFY(typed);
        }
        QCOMPARE(host.prompter.texts(),
            QStringList { target + " is the data file that is open: nothing was written. Choose another name." });
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), data);
    }

    // A file that cannot be written is reported, not passed off as printed.
    void unwritable_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("a folder") << m_dir.path();
        QTest::newRow("no such folder") << m_dir.filePath(QStringLiteral("missing/out.pdf"));
    }
    void unwritable()
    {
        QFETCH(QString, path);
        FakeHost host;
        QString error;
        QVERIFY(!printPdf(host, path, &error));
        QVERIFY2(error.contains(QStringLiteral("could not be written")), qPrintable(error));
        QVERIFY(!QFileInfo(path).isFile());
    }

    // A chosen printer that cannot be painted on (here a print file in a
    // missing folder) is reported, not passed off as printed.
    void printerRefused()
    {
        FakeHost host;
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString path = m_dir.filePath(QStringLiteral("missing/out.pdf"));
        printer.setOutputFileName(path);
        QVERIFY(
            !PrintOnPrinter(host, MakePrintData(host.image(), host.data.Texts, host.data.Names()), printer, PrintTime));
        QCOMPARE(host.prompter.shown.size(), 1);
        QCOMPARE(host.prompter.shown.first().caption, QStringLiteral("Error"));
        QCOMPARE(host.prompter.shown.first().kind, int(Prompt::Error));
        QVERIFY(host.prompter.shown.first().text.contains(QDir::toNativeSeparators(path)));

        host.prompter.clear();
        const QString ok = m_dir.filePath(QStringLiteral("printed.pdf"));
        printer.setOutputFileName(ok);
        QVERIFY(
            PrintOnPrinter(host, MakePrintData(host.image(), host.data.Texts, host.data.Names()), printer, PrintTime));
        QVERIFY(host.prompter.shown.isEmpty());
        QCOMPARE(pageCount(ok), 2);
    }

    void translated()
    {
        FakeHost host(0xF4, QStringLiteral(LANG_DIR));
        host.data.Session.LanguageIndex = 1;
        host.data.Session.LanguageName = QStringLiteral("Chinese");
        host.data.Texts.LoadTexts(host.data.Session.AppFolder, host.data.Session.LanguageName);
        program(host);
        const QString pdf = m_dir.filePath(QStringLiteral("chinese.pdf"));
        QVERIFY(printPdf(host, pdf));
        const QString text = pdfText(pdf);
        QVERIFY2(!text.contains(QStringLiteral("Key Function")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("RX Frequency")));
        QVERIFY(text.contains(QStringLiteral("451.12500")));
        // Captions, values and headings from the shipped Chinese file.
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("机型\\s+TL-5960s\\(UHF\\)"))));
        QVERIFY(text.contains(QStringLiteral("按键功能")));
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("侧键\\s+监听"))));
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("声控功能\\s+开启"))));
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("尾音消除\\s+类型1"))));
        QVERIFY(text.contains(QStringLiteral("信道信息")));
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("接收频率\\s+451.12500"))));
        // The headings are the translated window captions.
        const PrintData data = MakePrintData(host.image(), host.data.Texts, host.data.Names());
        QVERIFY(!data.Rows.isEmpty());
        QVERIFY(text.contains(data.Rows.first().TypeName));
        QVERIFY(text.contains(data.Rows.last().TypeName));
        QVERIFY(data.Rows.last().TypeName != QStringLiteral("Channel Information"));
    }
};

QTEST_MAIN(TestPrint)
#include "test_print.moc"
