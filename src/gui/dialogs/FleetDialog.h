#pragma once
// "Program Several Radios": the open data written into the radio on every
// port ticked, once or as a production line (radio after radio), with a row
// for each port that tells how its radio stands. The open image stays as it
// is: each radio gets a copy.

#include <QDialog>

#include "core/fleet/ProgrammingLog.h"
#include "gui/support/SystemEnd.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <memory>

class DataModule;
class Document;
struct EditorContext;
class QCheckBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTimer;
class Prompter;

namespace Ui
{
class FleetDialog;
}

namespace Fleet
{
class Run;
}

class FleetDialog : public QDialog, public EndsWithSystem
{
    Q_OBJECT
public:
    // Programs the document's image as it stands when Start is pressed; the
    // document itself is never changed. presentDevices: the serial devices
    // to offer; the system's when left out.
    explicit FleetDialog(
        const EditorContext &context, QWidget *parent = nullptr, const QStringList *presentDevices = nullptr);
    ~FleetDialog() override;
    // The program ends: every radio is stopped now, let go and recorded, unasked.
    void endBySystem() override;

    // The columns of the radios' table; the reason is the programming log's, in the user's language.
    enum Column { ColPort, ColState, ColProgress, ColModel, ColSerial, ColTime, ColReason, ColumnCount };

    QLabel *lbFile, *lbFileName;
    QGroupBox *gbPorts;
    QList<QCheckBox *> chPorts; // one for each port, USB adapters first
    QLabel *lbNoPorts;
    QLabel *lbOther;
    QLineEdit *edDevice;
    QPushButton *btnAdd;
    QGroupBox *gbSerial;
    QRadioButton *rbKeep, *rbFile, *rbNumbered;
    QLabel *lbFileSerial; // the data file's number, data
    QLineEdit *edStart;
    QLabel *lbStartRule; // what a start looks like; what is wrong with the one typed, once Start found it
    QGroupBox *gbRun;
    QCheckBox *chLine, *chBackup, *chVerify;
    QPushButton *btnStart, *btnStop, *btnStopNow, *btnCopy, *btnReport, *btnClose;
    QTableWidget *gvRadios;
    QLabel *lbCounters, *lbDetail, *lbStatus;

    // Between Start and the end of the last radio.
    bool Running() const;
    // The ports ticked, as the table will list them.
    QStringList CheckedPorts() const;
    // The table as tab-separated lines (its column titles first) and the counters' line: what Copy copies.
    QString ResultsText() const;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Ctrl+C in the table copies all of it, not the one cell.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Escape, Close and the close box: while radios are programmed, the same
    // as Stop (and Stop Now); the window stays with the results until it is
    // closed once more.
    void reject() override;

private:
    void addPort(const QString &name, bool checked);
    void addTypedDevice();
    // The list as tall as its ports, so none scrolls while the window has room.
    void fitPortList();
    // The window's choices into the settings, at once.
    void saveChoices();
    // A start the numbers cannot begin with, marked at its field; false then.
    bool checkStart();
    void showStartRule();
    void copyResults();
    void startRadios();
    void stopTakingRadios();
    // Asks first when a radio is being written; true when everything stopped.
    bool askStopNow();
    void setRunning(bool running);
    void showRow(int row);
    void showCounters();
    void showDetail();
    QString detailText(int row) const;
    void showRadioEnd(int row);
    void showRunEnd();
    void showProblem(const QString &text);
    // The delivery report of the radios programmed since the window opened, in the print preview.
    void printReport();
    void say(const QString &text);

    DataModule &m_dm;
    const Document &m_doc;
    Prompter &m_prompter;
    QString m_dataFile;
    bool m_dataUnsaved = false; // the open data holds changes its file does not
    std::unique_ptr<Ui::FleetDialog> ui;
    QStringList m_typedPorts; // typed in, in the order they were added, as the settings keep them
    std::unique_ptr<Fleet::Run> m_run;
    QTimer *m_clock; // the time of the radios being programmed
    bool m_shown = false;
    QDateTime m_opened = QDateTime::currentDateTime();
    QList<ProgrammingLog::Entry> m_delivered; // every radio that ended here, as logged
};
