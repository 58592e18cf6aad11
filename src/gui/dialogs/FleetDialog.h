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
class QCheckBox;
class QGridLayout;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTimer;
class TPrompter;

namespace Fleet
{
class Run;
}

class FleetDialog : public QDialog, public EndsWithSystem
{
    Q_OBJECT
public:
    // dataFile: the open document's file, empty when the image is unsaved.
    // presentDevices: the serial devices to offer; the system's when left out.
    FleetDialog(DataModule &dm, TPrompter &prompter, const QString &dataFile, QWidget *parent = nullptr,
        const QStringList *presentDevices = nullptr);
    ~FleetDialog() override;
    // The program ends: every radio is stopped now, let go and recorded, unasked.
    void endBySystem() override;

    // The columns of the radios' table.
    enum Column { ColPort, ColState, ColProgress, ColModel, ColSerial, ColTime, ColumnCount };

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
    QGroupBox *gbRun;
    QCheckBox *chLine, *chBackup, *chVerify;
    QPushButton *btnStart, *btnStop, *btnStopNow, *btnReport, *btnClose;
    QTableWidget *gvRadios;
    QLabel *lbCounters, *lbDetail, *lbStatus;

    // Between Start and the end of the last radio.
    bool Running() const;
    // The ports ticked, as the table will list them.
    QStringList CheckedPorts() const;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Escape, Close and the close box: while radios are programmed, the same
    // as Stop (and Stop Now), then the window closes once they are over.
    void reject() override;

private:
    void addPort(const QString &name, bool checked);
    void addTypedDevice();
    void startRadios();
    void stopTakingRadios();
    // Asks first when a radio is being written; true when everything stopped.
    bool askStopNow();
    void setRunning(bool running);
    void showRow(int row);
    void showCounters();
    void showDetail();
    void showRadioEnd(int row);
    void showRunEnd();
    void showProblem(const QString &text);
    // The delivery report of the radios programmed since the window opened, in the print preview.
    void printReport();
    void say(const QString &text);

    DataModule &m_dm;
    TPrompter &m_prompter;
    QString m_dataFile;
    bool m_dataUnsaved = false; // the open data holds changes its file does not
    QGridLayout *m_portGrid;
    std::unique_ptr<Fleet::Run> m_run;
    QTimer *m_clock; // the time of the radios being programmed
    bool m_closeWhenDone = false;
    bool m_shown = false;
    QDateTime m_opened = QDateTime::currentDateTime();
    QList<ProgrammingLog::Entry> m_delivered; // every radio that ended here, as logged
};
