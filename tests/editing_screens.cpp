// Saves pictures of the editing features for a look under Xvfb: the Edit
// menu with its undo captions, the grid's context menu, the title with
// unsaved changes, the File menu with recent files and the import reports:
// editing_screens <program folder> <language index> <out folder>.

#include "ScriptedPrompter.h"
#include "core/image/ChannelCodec.h"
#include "core/image/DataFile.h"
#include "core/session/DataModule.h"
#include "core/session/Settings.h"
#include "gui/editors/ChannelGrid.h"
#include "gui/mainwindow/MainWindow.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTableWidget>
#include <QTimer>

static void save(QWidget *w, const QString &file)
{
    QApplication::processEvents();
    w->grab().save(file);
}

// Opens a menu of the menu bar and pictures the window with the menu drawn in.
static void saveMenu(MainWindow &main, const char *menuName, const QString &file)
{
    QMenu *menu = main.findChild<QMenu *>(QString::fromLatin1(menuName));
    const QRect at = main.menuBar()->actionGeometry(menu->menuAction());
    menu->popup(main.menuBar()->mapToGlobal(at.bottomLeft()));
    QApplication::processEvents();
    QPixmap picture = main.grab();
    QPainter p(&picture);
    p.drawPixmap(main.mapFromGlobal(menu->pos()), menu->grab());
    p.end();
    picture.save(file);
    menu->hide();
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 4)
        return 2;
    ImageModule data(QString::fromLocal8Bit(argv[1]) + '/');
    data.LoadSettingsAndTexts();
    data.Session.LanguageIndex = QString(argv[2]).toInt();
    QStringList display, files;
    ReadLanguageList(data.Session, display, files);
    data.Session.LanguageName = files.value(data.Session.LanguageIndex);
    data.Texts.LoadTexts(data.Session.AppFolder, data.Session.LanguageName);
    const QString out = QString::fromLocal8Bit(argv[3]) + '/';
    QDir().mkpath(out);
    const QString tag = data.Session.LanguageName;

    ScriptedPrompter prompter;
    MainWindow main(data, &prompter);
    main.resize(1100, 700);
    main.show();
    main.FormShow();
    const QString file = out + "fleet.dat";
    main.ChooseFile = [file](bool) { return file; };
    auto *grid = qobject_cast<ChannelGrid *>(main.FindEditor(Cmd::ChannelInfo));
    for (int n : { 1, 2, 3 })
        grid->gvDataSetForeText(n, ChannelGrid::ColRx, QString::number(450 + n * 1.125, 'f', 5));
    main.RunCommand(Cmd::Save);
    grid->gvDataSetForeText(3, ChannelGrid::ColTx, QStringLiteral("455.5"));
    main.RecordHistory();
    saveMenu(main, "nEdit", out + tag + "_edit_menu.png");
    saveMenu(main, "nFile", out + tag + "_file_menu.png");

    grid->gvData->setCurrentCell(1, 1);
    const QPoint cell = grid->gvData->visualRect(grid->gvData->model()->index(1, 1)).center();
    emit grid->gvData->customContextMenuRequested(cell);
    QApplication::processEvents();
    QPixmap picture = main.grab();
    QPainter p(&picture);
    p.drawPixmap(main.mapFromGlobal(grid->pmGrid->pos()), grid->pmGrid->grab());
    p.end();
    picture.save(out + tag + "_grid_menu.png");
    grid->pmGrid->hide();

    // The import report, before the channels change.
    const QString csv = out + "plan.csv";
    QFile plan(csv);
    plan.open(QIODevice::WriteOnly);
    plan.write("Location,Frequency,Duplex,Offset,Tone,rToneFreq,Mode\r\n3,462.125000,,0,Tone,88.5,NFM\r\n"
               "4,146.520000,,0,,88.5,FM\r\n20,463.000000,,0,,88.5,AM\r\n");
    plan.close();
    main.ChooseCsv = [csv](bool) { return csv; };
    main.ExecDialog = [&](QDialog &d) {
        d.show();
        save(&d, out + tag + "_import_report.png");
        return int(QDialog::Rejected);
    };
    main.RunCommand(Cmd::ImportCsv);

    // An import of which no row fits: the report with Close alone.
    plan.open(QIODevice::WriteOnly);
    plan.write("Location,Frequency,Mode\r\n1,146.520000,FM\r\n2,145.500000,FM\r\n3,118.300000,AM\r\n");
    plan.close();
    main.ExecDialog = [&](QDialog &d) {
        d.show();
        save(&d, out + tag + "_import_refused.png");
        return int(QDialog::Rejected);
    };
    main.RunCommand(Cmd::ImportCsv);
    return 0;
}
