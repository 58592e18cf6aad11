// The option, key, VOX, radio information and password windows, and the
// test frequency dialog, driven as a user would.

#include "FakeHost.h"
#include "gui/editors/OptionWindows.h"
#include "gui/editors/RadioInfoWindows.h"
#include "gui/editors/TestFrequencyDialog.h"
#include "gui/mainwindow/Commands.h"
#include "report/PrintData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace
{

QString shown(const OptionEditor &w, const char *name)
{
    QWidget *c = w.Control(name);
    if (auto *box = qobject_cast<QComboBox *>(c))
        return box->currentText();
    if (auto *check = qobject_cast<QCheckBox *>(c))
        return check->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
    return QStringLiteral("<none>");
}

// Sets a combo box's index the way a pick does, giving it focus first. A failed QVERIFY here
// returns only from this helper, so the caller's own checks then report what went wrong.
void pick(OptionEditor &w, const char *name, int index)
{
    auto *box = qobject_cast<QComboBox *>(w.Control(name));
    QVERIFY(box);
    box->setFocus();
    box->setCurrentIndex(index); // what a pick from the list does
}

// Clicks a check box on its box, where a user clicks.
void clickCheck(const OptionEditor &w, const char *name)
{
    auto *check = qobject_cast<QCheckBox *>(w.Control(name));
    QVERIFY(check);
    // The click lands 6 pixels from the left edge, on the indicator, and halfway down, so it
    // toggles the box as a user's click would.
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
}

// The window of a text box (serial number or a password), shown, with every
// box of it open for typing.
std::unique_ptr<OptionEditor> textWindow(FakeHost &host, const QString &edit)
{
    // Both flags are set before the window is built, because the windows read them on load;
    // passwordAndSerialLoad shows a read-only serial box when SerialEditable is false.
    host.image().SerialEditable = true;
    host.image().NewPasswordEnabled = true;
    std::unique_ptr<OptionEditor> w;
    if (edit == QLatin1String("cxSerial"))
        w.reset(new RadioInfoWindow(host));
    else
        w.reset(new PasswordWindow(host));
    w->show();
    return w;
}

} // namespace

// Drives the option, key, VOX, radio information and password windows, the test frequency dialog
// and the embedded message dialog on a FakeHost, checking image bytes and the document's modified
// flag.
class TestOptions : public QObject
{
    Q_OBJECT

private slots:
    // What each control shows for a fresh FakeHost image, in the option ("opt"), key and VOX
    // windows; each row is named after its control.
    void newImageDisplay_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        const QList<std::tuple<const char *, const char *, const char *>> rows = {
            { "opt", "cbSQvelch", "5" },
            { "opt", "cbTxTimeout", "180" },
            { "opt", "cxWaveof", "On" },
            { "opt", "cbVoice", "Chinese" },
            { "opt", "cxScan", "Off" },
            { "opt", "cxFM", "Turn on" },
            { "opt", "cxAlt", "Off" },
            { "opt", "cxRevTx", "Type-1" },
            { "opt", "cxRate", "1:4" },
            { "opt", "cbVolhigh", "checked" },
            { "opt", "cbVolLow", "checked" },
            { "opt", "cbBeepTone", "checked" },
            { "opt", "cxWhisper", "On" },
            { "key", "cbKey1", "Monmome" },
            { "vox", "chVoxFun", "unchecked" },
            { "vox", "cbVoxLevel", "5" },
            { "vox", "chVoxInhibit", "checked" },
        };
        for (const auto &[w, c, t] : rows)
            QTest::newRow(c) << w << c << t;
    }
    // Showing a window must load without storing, so the document stays unmodified.
    void newImageDisplay()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        FakeHost host;
        std::unique_ptr<OptionEditor> w;
        if (window == QLatin1String("opt"))
            w.reset(new OptionalFunctionWindow(host));
        else if (window == QLatin1String("key"))
            w.reset(new KeyFunctionWindow(host));
        else
            w.reset(new VoxFunctionWindow(host));
        w->show();
        QTEST(shown(*w, control.toLatin1().constData()), "text");
        QVERIFY(!host.document.isModified());
    }

    // Each of the five windows is shown and closed. Closing deletes it later, and host.destroyed
    // records each deletion.
    void openAndCloseChangesNothing()
    {
        FakeHost host;
        const RadioImageBytes before = host.image().Bytes;
        for (OptionEditor *w :
            std::initializer_list<OptionEditor *> { new OptionalFunctionWindow(host), new KeyFunctionWindow(host),
                new VoxFunctionWindow(host), new RadioInfoWindow(host), new PasswordWindow(host) }) {
            w->show();
            w->close(); // deletes itself
        }
        // The deletes are deferred, and no event loop runs them here, so they are flushed by hand
        // before counting.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(host.image().Bytes, before);
        QVERIFY(!host.document.isModified());
        QCOMPARE(host.destroyed.size(), 5);
    }

    // Bytes that a box cannot show are left in the image while the window only loads. The first
    // change anywhere writes every bound byte from what the window shows.
    void oneChangeStoresAllBoundBytes()
    {
        FakeHost host;
        auto &img = host.image().Bytes;
        img[319] = 0xFF; // the hidden Whisper byte: not in its list
        img[323] = 20; // time-out 20 is allowed by sanitising, but the box has no such entry
        // 0xFF at 310 does not load as checked: after the first change it is stored back as 0.
        img[310] = 0xFF;
        // 0xFE has bit 0 clear; the clicks below show that the beep tone box toggles only bit 0 of
        // byte 320.
        img[320] = 0xFE;
        OptionalFunctionWindow w(host);
        w.show();
        QCOMPARE(shown(w, "cbTxTimeout"), QStringLiteral("Off")); // keeps its initial entry
        QCOMPARE(shown(w, "cbVolLow"), QStringLiteral("unchecked"));
        QCOMPARE(shown(w, "cbBeepTone"), QStringLiteral("unchecked"));
        QVERIFY(!host.document.isModified());

        // This single pick is the change that triggers all the writes checked below, at 319, 323,
        // 310 and 320.
        pick(w, "cbSQvelch", 9);
        QCOMPARE(int(img[321]), 9);
        QCOMPARE(int(img[319]), 0); // the hidden box's selection, "On"
        QCOMPARE(int(img[323]), 0); // the shown "Off"
        QCOMPARE(int(img[310]), 0); // unchecked stores 0
        QCOMPARE(int(img[320]), 0xFE); // bits 1..7 kept, bit 0 as shown
        QVERIFY(host.document.isModified());

        clickCheck(w, "cbBeepTone");
        QCOMPARE(int(img[320]), 0xFF);
        clickCheck(w, "cbBeepTone");
        QCOMPARE(int(img[320]), 0xFE);
    }

    // A byte outside its box's list is not shown and not stored on load; the
    // next change anywhere in the window writes the index the box shows.
    void outOfListByte_data()
    {
        // The tag picks the window through CreateEditor: 14 gives the option window, 12 the key
        // window and 13 the VOX window, as each row's controls show.
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("byte");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("shownText");
        QTest::addColumn<QString>("changed"); // another control the user changes
        QTest::addColumn<int>("stored");
        QTest::newRow("squelch 255") << 14 << 321 << 255 << "cbSQvelch"
                                     << "0"
                                     << "cxScan" << 0;
        QTest::newRow("time-out 11") << 14 << 323 << 11 << "cbTxTimeout"
                                     << "Off"
                                     << "cxScan" << 0;
        QTest::newRow("time-out 30") << 14 << 323 << 30 << "cbTxTimeout"
                                     << "Off"
                                     << "cxAlt" << 0;
        // The stored 1 shows that the box's shown entry, Type-1, is at index 1, so a box's
        // starting entry need not be its first.
        QTest::newRow("epilogue 255") << 14 << 317 << 255 << "cxRevTx"
                                      << "Type-1"
                                      << "cxScan" << 1;
        QTest::newRow("hidden whisper 255") << 14 << 319 << 255 << "cxWhisper"
                                            << "On"
                                            << "cbVoice" << 0;
        QTest::newRow("side key 255, hidden key changed") << 12 << 322 << 255 << "cbKey1"
                                                          << "Off"
                                                          << "cbKey2" << 0;
        // The box shows "5" at index 4, so what is stored is the index, not the text: 4.
        QTest::newRow("VOX level 255") << 13 << 308 << 255 << "cbVoxLevel"
                                       << "5"
                                       << "chVoxFun" << 4;
    }
    void outOfListByte()
    {
        QFETCH(int, tag);
        QFETCH(int, offset);
        QFETCH(int, byte);
        QFETCH(QString, control);
        QFETCH(QString, changed);
        FakeHost host;
        auto &img = host.image().Bytes;
        img[size_t(offset)] = uint8_t(byte);
        const RadioImageBytes before = img;
        // Built with no parent; made owns it.
        std::unique_ptr<QWidget> made(CreateEditor(tag, host, nullptr));
        auto *w = qobject_cast<OptionEditor *>(made.get());
        QVERIFY(w);
        // Turned off so that only made deletes the window; a close would otherwise delete it
        // behind the pointer's back.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        QTEST(shown(*w, control.toLatin1().constData()), "shownText");
        QCOMPARE(img, before);
        QVERIFY(!host.document.isModified());

        QWidget *other = w->Control(changed.toLatin1().constData());
        // Swaps between index 0 and 1, so the box really changes whatever index it showed.
        if (auto *box = qobject_cast<QComboBox *>(other))
            box->setCurrentIndex(box->currentIndex() == 0 ? 1 : 0);
        else
            clickCheck(*w, changed.toLatin1().constData());
        QTEST(int(img[size_t(offset)]), "stored");
        QVERIFY(host.document.isModified());
    }

    // 0xFF at 307 and 309 both load as unchecked. Level and inhibit stay disabled while VOX is
    // off. The first click stores 1 at 307 and the inhibit as shown, 0, at 309. Unchecking stores
    // 0 and disables the level again.
    void voxEnabling()
    {
        FakeHost host;
        auto &img = host.image().Bytes;
        img[307] = 0xFF;
        img[309] = 0xFF;
        VoxFunctionWindow w(host);
        w.show();
        QCOMPARE(shown(w, "chVoxFun"), QStringLiteral("unchecked"));
        QCOMPARE(shown(w, "chVoxInhibit"), QStringLiteral("unchecked"));
        QVERIFY(!w.Control("cbVoxLevel")->isEnabled());
        QVERIFY(!w.Control("chVoxInhibit")->isEnabled());
        clickCheck(w, "chVoxFun");
        QVERIFY(w.Control("cbVoxLevel")->isEnabled());
        QVERIFY(w.Control("chVoxInhibit")->isEnabled());
        QCOMPARE(int(img[307]), 1);
        QCOMPARE(int(img[309]), 0);
        pick(w, "cbVoxLevel", 8);
        QCOMPARE(int(img[308]), 8);
        clickCheck(w, "chVoxFun");
        QCOMPARE(int(img[307]), 0);
        QVERIFY(!w.Control("cbVoxLevel")->isEnabled());
    }

    // The serial number is 16 bytes at 352, with 0xFF ending the text. The radio time is 7 bytes
    // at 368. Its first two bytes form the year low byte first, 0x07D8 = 2008, followed by month,
    // day, hour, minute and second, as the expected "2008-01-02 03:04:05" shows.
    void serialNumber()
    {
        FakeHost host;
        auto &img = host.image().Bytes;
        const QByteArray serial = QByteArray("AB12") + QByteArray(12, char(0xFF));
        std::copy(serial.begin(), serial.end(), img.begin() + 352);
        const uint8_t time[7] = { 0xD8, 0x07, 0x01, 0x02, 0x03, 0x04, 0x05 };
        std::copy(std::begin(time), std::end(time), img.begin() + 368);
        RadioInfoWindow w(host);
        w.show();
        QCOMPARE(w.cxSerial->text(), QStringLiteral("AB12"));
        QCOMPARE(w.cxRadioTime->text(), QStringLiteral("2008-01-02 03:04:05"));
        QCOMPARE(w.cxModel->text(), QStringLiteral("TL-5960s(UHF)"));
        QCOMPARE(w.cxFreq->text(), QStringLiteral("450 - 470MHz"));
        QVERIFY(!host.document.isModified());

        w.cxSerial->clear();
        QTest::keyClicks(w.cxSerial, QStringLiteral("ab-1"));
        // Typed small letters are stored as capitals and padded with blanks to all 16 bytes.
        QCOMPARE(bytesAt(img, 352, 16), QByteArray("AB-1            "));
        QVERIFY(host.document.isModified());
        w.RefreshFromImage();
        // The stored hyphen shows as a blank when the box is read back from the image.
        QCOMPARE(w.cxSerial->text(), QStringLiteral("AB 1"));
        QTest::keyClicks(w.cxSerial, QStringLiteral("XYZ0123456789"));
        // "AB 1" is 4 characters, so only 12 of the 13 typed fit; the final "9" is dropped.
        QCOMPARE(w.cxSerial->text(), QStringLiteral("AB 1XYZ012345678")); // 16 characters at most

        // Small letters from a file show as capitals; loading stores nothing.
        const QByteArray small("ab12cd34ef56gh78");
        std::copy(small.begin(), small.end(), img.begin() + 352);
        // Clears the modified flag, so the check below sees only what the refresh does.
        host.document.saved(QString());
        w.RefreshFromImage();
        QCOMPARE(w.cxSerial->text(), QStringLiteral("AB12CD34EF56GH78"));
        // The image keeps its small letters; only the display changes them.
        QCOMPARE(bytesAt(img, 352, 16), small);
        QVERIFY(!host.document.isModified());
    }

    // The boxes show the text without the blanks that pad it in the image
    // and take typing at once where the user clicks (after the text); what
    // is stored is padded as before.
    void paddedTextsTakeTyping_data()
    {
        // Each row places a padded field in the image and expects the shown text and the bytes
        // after typing "7".
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("after"); // after typing "7" at the end
        QTest::newRow("serial number") << "cxSerial" << 352 << QByteArray("AB12            ") << "AB12"
                                       << QByteArray("AB127           ");
        // An unset field of 0xFF bytes shows empty; typing then stores "7" followed by 15 blanks,
        // with no 0xFF left.
        QTest::newRow("serial number, unset")
            << "cxSerial" << 352 << QByteArray(16, char(0xFF)) << "" << QByteArray("7               ");
        // The old password is 8 bytes at 0 and the new password 8 bytes at 8.
        QTest::newRow("password") << "cxoPasd" << 0 << QByteArray("12ab    ") << "12ab" << QByteArray("12ab7   ");
        QTest::newRow("new password") << "cxnPasd" << 8 << QByteArray("X9      ") << "X9" << QByteArray("X97     ");
    }

    void paddedTextsTakeTyping()
    {
        QFETCH(QString, edit);
        QFETCH(int, offset);
        QFETCH(QByteArray, stored);
        QFETCH(QString, shown);
        QFETCH(QByteArray, after);
        FakeHost host;
        auto &img = host.image().Bytes;
        std::copy(stored.begin(), stored.end(), img.begin() + offset);
        const auto w = textWindow(host, edit);
        // Waits until the window is on screen, so the mouse click reaches the box.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto *line = w->findChild<QLineEdit *>(edit);
        QVERIFY(line);
        QCOMPARE(line->text(), shown);
        QCOMPARE(bytesAt(img, offset, stored.size()), stored); // showing stores nothing
        // The click lands near the box's right end, past the text, so the "7" is added after the
        // shown text.
        QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(line->width() - 4, line->height() / 2));
        QTest::keyClicks(line, QStringLiteral("7"));
        QCOMPARE(line->text(), shown + QLatin1Char('7'));
        QCOMPARE(bytesAt(img, offset, after.size()), after);
    }

    // The old password box starts empty, the new password check box unchecked and its box
    // disabled.
    void passwords()
    {
        FakeHost host;
        auto &img = host.image().Bytes;
        PasswordWindow w(host);
        w.show();
        QCOMPARE(w.cxoPasd->text(), QString());
        QVERIFY(!w.cbNps->isChecked());
        QVERIFY(!w.cxnPasd->isEnabled());

        // The typed leading blank does not reach the image. Typing here writes the bytes, yet the
        // next check shows the document still unmodified.
        QTest::keyClicks(w.cxoPasd, QStringLiteral(" 1234"));
        QCOMPARE(bytesAt(img, 0, 8), QByteArray("1234    "));
        QVERIFY(!host.document.isModified());
        // The new password bytes keep their 0xFF until something is typed in that box.
        QCOMPARE(bytesAt(img, 8, 8), QByteArray(8, char(0xFF)));

        QTest::mouseClick(w.cbNps, Qt::LeftButton);
        QVERIFY(host.image().NewPasswordEnabled);
        QVERIFY(w.cxnPasd->isEnabled());
        QCOMPARE(bytesAt(img, 8, 8), QByteArray(8, char(0xFF))); // the box alone writes nothing
        QTest::keyClicks(w.cxnPasd, QStringLiteral("abcd"));
        QCOMPARE(bytesAt(img, 8, 8), QByteArray("abcd    "));
        // Turning the option off clears NewPasswordEnabled but keeps the bytes already typed.
        QTest::mouseClick(w.cbNps, Qt::LeftButton);
        QVERIFY(!host.image().NewPasswordEnabled);
        QCOMPARE(bytesAt(img, 8, 8), QByteArray("abcd    "));
    }

    // Each character of these boxes becomes one image byte: a character beyond
    // printable ASCII is refused, typed or pasted, rather than reaching the
    // image as a substitute byte.
    void byteCharacters_data()
    {
        // In every row, "a-" and "b" are typed with refused input between them. The serial box
        // stores its capitals, as serialNumber shows.
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("serial number") << "cxSerial" << 352 << QByteArray("A-B             ");
        QTest::newRow("password") << "cxoPasd" << 0 << QByteArray("a-b     ");
        QTest::newRow("new password") << "cxnPasd" << 8 << QByteArray("a-b     ");
    }
    void byteCharacters()
    {
        QFETCH(QString, edit);
        QFETCH(int, offset);
        QFETCH(QByteArray, stored);
        FakeHost host;
        const auto w = textWindow(host, edit);
        auto *line = w->findChild<QLineEdit *>(edit);
        QVERIFY(line && line->isEnabled() && !line->isReadOnly());
        line->clear();
        QTest::keyClicks(line, QStringLiteral("a-"));
        // Key_unknown with non-ASCII text, as an input method delivers characters.
        QTest::sendKeyEvent(QTest::Click, line, Qt::Key_unknown, QStringLiteral("中"), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Click, line, Qt::Key_unknown, QStringLiteral("é"), Qt::NoModifier);
        // insert acts as a paste, so neither "x" nor "y" arrives.
        line->insert(QStringLiteral("x\u00FCy")); // a paste with one such character is refused whole
        QTest::keyClicks(line, QStringLiteral("b"));
        QCOMPARE(bytesAt(host.image().Bytes, offset, stored.size()), stored);
    }

    // In the main window's area each window opens at (20, 20) in a frame with
    // minimise and close but no maximise, keeps where the user put it when
    // restored after minimising, and Close removes it and tells the host.
    void frameInMainWindow_data()
    {
        // Tags 12 to 16 are the five windows that CreateEditor makes.
        QTest::addColumn<int>("tag");
        for (int tag : { 12, 13, 14, 15, 16 })
            QTest::newRow(qPrintable(QString::number(tag))) << tag;
    }
    void frameInMainWindow()
    {
        QFETCH(int, tag);
        FakeHost host;
        QMdiArea area;
        area.resize(900, 700);
        area.show();
        // Parented to the area, then wrapped in the subwindow frame that is checked below.
        auto *w = qobject_cast<OptionEditor *>(CreateEditor(tag, host, &area));
        QVERIFY(w);
        QMdiSubWindow *sub = area.addSubWindow(w);
        sub->show();
        QCOMPARE(sub->pos(), QPoint(20, 20));
        QVERIFY(sub->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(sub->windowFlags() & Qt::WindowMaximizeButtonHint));
        sub->move(150, 90);
        sub->showMinimized();
        sub->showNormal();
        QCOMPARE(sub->pos(), QPoint(150, 90));
        // Cancel closes the window. Its removal and deletion happen later, hence the QTRY waits.
        w->btnCancel->click();
        QTRY_VERIFY(area.subWindowList().isEmpty());
        QTRY_COMPARE(host.destroyed, QList<QWidget *> { w });
        QVERIFY(!host.document.isModified());
    }

    // Loads the language files from LANG_DIR and selects the second language, Chinese. Digit
    // entries such as the squelch "9" and the time-out "30" stay as they are, while "Off" and the
    // title are translated.
    void translated()
    {
        FakeHost host(0xF4, QStringLiteral(LANG_DIR));
        host.data.Session.LanguageIndex = 1;
        host.data.Session.LanguageName = QStringLiteral("Chinese");
        OptionalFunctionWindow w(host);
        w.show();
        auto *squelch = qobject_cast<QComboBox *>(w.Control("cbSQvelch"));
        auto *timeout = qobject_cast<QComboBox *>(w.Control("cbTxTimeout"));
        QCOMPARE(squelch->itemText(9), QStringLiteral("9"));
        QVERIFY(timeout->itemText(0) != QStringLiteral("Off"));
        QCOMPARE(timeout->itemText(1), QStringLiteral("30"));
        QVERIFY(w.windowTitle() != QStringLiteral("Optional Function"));
        QCOMPARE(timeout->currentIndex(), 6); // translation keeps the selection
        QVERIFY(!host.document.isModified());
    }

    // Rows commit a typed value to channel 1's receive cell of a 450 - 470MHz radio (FakeHost
    // 0xF4). A value past the model's range is answered with the error and clamped to the band's
    // edge: 700 gives 470.00000 and 200 gives 450.00000. A value inside the model's range but
    // outside the band, 480, is kept with the out-of-range message.
    void testFrequency_data()
    {
        QTest::addColumn<QString>("before"); // a value committed first, if any
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("ok"); // closed with Ok, else Cancel
        QTest::addColumn<int>("closingMessages");
        const QString err = QStringLiteral("The frequency number went wrong!");
        const QString out = QStringLiteral("Frequency is Out of range.");
        QTest::newRow("above model") << ""
                                     << "700"
                                     << "470.00000" << QStringList { err } << false << 1;
        QTest::newRow("below model") << ""
                                     << "200"
                                     << "450.00000" << QStringList { err } << true << 1;
        QTest::newRow("in band, no raster") << ""
                                            << "460.0125"
                                            << "460.01250" << QStringList {} << true << 1;
        QTest::newRow("outside band") << ""
                                      << "480"
                                      << "480.00000" << QStringList { out } << false << 1;
        // "." is no number: the cell stays empty and nothing is prompted. With nothing committed,
        // closing shows no message either.
        QTest::newRow("no number, empty cell") << ""
                                               << "."
                                               << "" << QStringList {} << false << 0;
        QTest::newRow("no number keeps the value") << "455"
                                                   << "."
                                                   << "455.00000" << QStringList {} << true << 1;
        // Emptying after a committed 455 still gives the closing message once, so any committed
        // number counts.
        QTest::newRow("emptied") << "455"
                                 << ""
                                 << "" << QStringList {} << false << 1;
    }
    void testFrequency()
    {
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QStringList, messages);
        QFETCH(bool, ok);
        FakeHost host(0xF4);
        // The dialog works on host.data and must leave the image bytes alone.
        const RadioImageBytes before_image = host.image().Bytes;
        TestFrequencyDialog d(host.data, host.prompter);
        d.show();
        if (!before.isEmpty())
            d.gvData->item(0, 1)->setText(before);
        // Cleared so that only the prompts from the typed commit are compared.
        host.prompter.clear();
        d.gvData->item(0, 1)->setText(typed); // what committing the cell editor does
        QTEST(d.gvData->item(0, 1)->text(), "cell");
        QCOMPARE(host.prompter.texts(), messages);
        // Cleared again so that the count covers only the closing message.
        host.prompter.clear();
        if (ok)
            d.btnOk->click();
        else
            d.btnCancel->click();
        // The closing message follows a committed number, once, under
        // Confirmation; its "#10#13" is a line break.
        QTEST(int(host.prompter.shown.size()), "closingMessages");
        if (!host.prompter.shown.isEmpty())
            QCOMPARE(host.prompter.texts().first(),
                QStringLiteral("Test Frequency mismatch.\nExecute read data from radio or write to radio."));
        QCOMPARE(host.image().Bytes, before_image);
        QVERIFY(!host.document.isModified());
    }

    // The titles and the closing message follow the language file in every
    // language, the first of the list included.
    void testFrequencyLanguage_data()
    {
        // The English row checks index 0, the first language of the list.
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("closing");
        QTest::newRow("English first") << "English" << 0 << QStringList { "Channel", "RX[MHz]", "TX[MHz]" }
                                       << "Test Frequency mismatch.\nExecute read data from radio or write to radio.";
        QTest::newRow("Chinese") << "Chinese" << 1 << QStringList { "信道", "接收[MHz]", "发射[MHz]" }
                                 << "测试频率不一致。\n请执行从电台读频或向电台写频。";
    }
    void testFrequencyLanguage()
    {
        QFETCH(QString, language);
        QFETCH(int, index);
        QFETCH(QStringList, titles);
        QFETCH(QString, closing);
        FakeHost host(0xF4, QStringLiteral(LANG_DIR));
        // Set before the dialog is built, which reads the language when it is made.
        host.data.Session.LanguageIndex = index;
        host.data.Session.LanguageName = language;
        TestFrequencyDialog d(host.data, host.prompter);
        d.show();
        QStringList shown;
        for (int c = 0; c < 3; ++c)
            shown << d.gvData->horizontalHeaderItem(c)->text();
        QCOMPARE(shown, titles);
        QTableWidgetItem *cell = d.gvData->item(0, 1);
        d.gvData->setCurrentItem(cell);
        // Opens the cell's editor as a user would; findChild then finds its line edit.
        d.gvData->editItem(cell);
        auto *editor = d.gvData->findChild<QLineEdit *>();
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("455"));
        QTest::keyClick(editor, Qt::Key_Return);
        // 455 is formatted to five decimals once committed, and that commit is what makes Cancel
        // show the closing message.
        QTRY_COMPARE(cell->text(), QStringLiteral("455.00000"));
        QTest::mouseClick(d.btnCancel, Qt::LeftButton);
        QCOMPARE(host.prompter.texts(), QStringList { closing });
    }

    // The cells take digits and one point only, five of each at most, as they are typed.
    void testFrequencyTyping()
    {
        // Works on cell (2, 2), a transmit cell, typed into through its editor.
        FakeHost host(0xF4);
        TestFrequencyDialog d(host.data, host.prompter);
        d.show();
        QTableWidgetItem *cell = d.gvData->item(2, 2);
        d.gvData->setCurrentItem(cell);
        d.gvData->editItem(cell);
        auto *editor = d.gvData->findChild<QLineEdit *>();
        QVERIFY(editor);
        // "-", "a" and "#" are refused. "460." is taken, and of the decimals only five, "01234",
        // fit, so the last "5" is dropped.
        QTest::keyClicks(editor, QStringLiteral("-4a60.012345#"));
        QCOMPARE(editor->text(), QStringLiteral("460.01234"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(cell->text(), QStringLiteral("460.01234")); // the view commits on its next turn
        QVERIFY(d.Edited);
        // A valid in-band number prompts nothing.
        QVERIFY(host.prompter.shown.isEmpty());
    }

    // The channel numbers are fixed; a second showing starts empty again.
    void testFrequencyFreshEachTime()
    {
        FakeHost host(0xF4);
        {
            TestFrequencyDialog d(host.data, host.prompter);
            d.show();
            // Row 15 holds channel 16; the number column cannot be edited.
            d.gvData->item(15, 1)->setText(QStringLiteral("455"));
            QCOMPARE(d.gvData->item(15, 0)->text(), QStringLiteral("16"));
            QVERIFY(!(d.gvData->item(15, 0)->flags() & Qt::ItemIsEditable));
            // reject closes it, and leaving the block destroys it.
            d.reject();
        }
        // A new dialog on the same host starts unedited with empty cells, so nothing typed before
        // is kept in host.data.
        TestFrequencyDialog again(host.data, host.prompter);
        again.show();
        QVERIFY(!again.Edited);
        QCOMPARE(again.gvData->item(15, 1)->text(), QString());
    }

    // The hyphen and the hash are refused, while blanks, letters and digits are kept. 33
    // characters are cut to 32.
    void embeddedMessage_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("hyphen") << "-"
                                << "";
        QTest::newRow("hash") << "#"
                              << "";
        QTest::newRow("blank") << " "
                               << " ";
        QTest::newRow("letters and digits") << "Tl 5960s"
                                            << "Tl 5960s";
        QTest::newRow("mixed") << "a-b#c.d"
                               << "abcd";
        QTest::newRow("33 characters") << QString(33, QLatin1Char('x')) << QString(32, QLatin1Char('x'));
    }
    void embeddedMessage()
    {
        QFETCH(QString, typed);
        FakeHost host;
        const RadioImageBytes before = host.image().Bytes;
        EmbeddedMessageDialog d(host.data);
        d.show();
        // Both message boxes apply the same rule.
        for (QLineEdit *e : { d.edEMA, d.edEMB }) {
            QTest::keyClicks(e, typed);
            QTEST(e->text(), "shown");
        }
        // Ok leaves the image and the modified flag as they were.
        d.btnOk->click();
        QCOMPARE(host.image().Bytes, before);
        QVERIFY(!host.document.isModified());
    }

    // A new password that is on shows its box checked and filled; the serial
    // number is only shown while it is not editable.
    void passwordAndSerialLoad()
    {
        // The first 16 image bytes hold both passwords. "  12ab  " shows as "12ab" with its blanks
        // trimmed. "X9-Z  \x01 " shows as "X9 Z": the hyphen becomes a blank, and the trailing
        // blanks and the 0x01 byte do not show.
        FakeHost host;
        auto &img = host.image().Bytes;
        const QByteArray bytes("  12ab  X9-Z  \x01 ");
        std::copy(bytes.begin(), bytes.begin() + 16, img.begin());
        host.image().NewPasswordEnabled = true;
        PasswordWindow p(host);
        p.show();
        QCOMPARE(p.cxoPasd->text(), QStringLiteral("12ab"));
        QVERIFY(p.cbNps->isChecked());
        QVERIFY(p.cxnPasd->isEnabled());
        QCOMPARE(p.cxnPasd->text(), QStringLiteral("X9 Z"));
        QVERIFY(!host.document.isModified());

        // With SerialEditable off, the box is read-only. Text set in it from code, followed by Ok,
        // must not reach the image.
        host.image().SerialEditable = false;
        const RadioImageBytes before = img;
        auto *info = new RadioInfoWindow(host); // closing deletes it
        info->show();
        QVERIFY(info->cxSerial->isReadOnly());
        info->cxSerial->setText(QStringLiteral("CHANGED"));
        info->btnOk->click();
        // Runs the deferred delete of the closed window, so host.destroyed can be counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(host.destroyed.size(), 1);
        QCOMPARE(img, before);
        QVERIFY(!host.document.isModified());
    }
};

// The windows need a full application, not the GUI-less one used for core tests.
QTEST_MAIN(TestOptions)
#include "test_options.moc"
