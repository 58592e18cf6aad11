// A second (third, fourth ...) program for the tests of what several programs
// share: it says "ready", waits for a line on its input so that all of them
// start at once, then does its part and prints one line for each result.
//
//   race_helper take FILE START COUNT    takes COUNT serial numbers of START's series
//   race_helper backup FOLDER COUNT      backs up the same memory COUNT times, at one time
//   race_helper settings FOLDER WHAT COUNT
//                                        saves one setting of the settings file in FOLDER
//                                        COUNT times: WHAT serial (the next serial number
//                                        S0 … S<COUNT-1>) or fleet (the fleet window's start
//                                        F0 … F<COUNT-1>)

#include "CoreFixture.h"
#include "core/files/SafeFile.h"
#include "core/fleet/SerialSeries.h"
#include "core/image/RadioImage.h"
#include "core/link/Backup.h"
#include "core/session/Settings.h"

#include <QCoreApplication>
#include <cstdio>

namespace
{

int take(const QString &path, const QString &start, int count)
{
    for (int i = 0; i < count; ++i) {
        QString number, error;
        SerialSeries::Problem problem = SerialSeries::Problem::None;
        if (!SerialSeries::Take(path, start, &number, &problem, &error)) {
            std::fprintf(stderr, "take failed (%d): %s\n", int(problem), qPrintable(error));
            return 1;
        }
        std::printf("%s\n", qPrintable(number));
        std::fflush(stdout);
    }
    return 0;
}

int backup(const QString &folder, int count)
{
    const BoundModule dm;
    const QByteArray memory = bytesAt(dm.Image.Bytes, Image::RadioOffset, Image::RadioBytes);
    const QDateTime time(QDate(2024, 3, 5), QTime(14, 7, 9));
    for (int i = 0; i < count; ++i) {
        const Backup::Result r = Backup::Save(dm.Image, memory, folder, time);
        if (!r.ok) {
            std::fprintf(stderr, "backup failed: %s\n", qPrintable(r.error));
            return 1;
        }
        std::printf("%s\n", qPrintable(r.path));
        std::fflush(stdout);
    }
    return 0;
}

int settings(const QString &folder, const QString &what, int count)
{
    for (int i = 0; i < count; ++i) {
        QString error;
        bool ok = false;
        if (what == QLatin1String("serial")) {
            ok = SaveNextSerial(folder, QStringLiteral("S%1").arg(i), &error);
        } else {
            FleetSettings fleet = LoadFleetSettings(folder);
            fleet.start = QStringLiteral("F%1").arg(i);
            ok = SaveFleetSettings(folder, fleet, &error);
        }
        if (!ok) {
            std::fprintf(stderr, "settings failed: %s\n", qPrintable(error));
            return 1;
        }
    }
    std::printf("saved\n");
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = DecodeArguments(argc, argv);
    const bool isTake = args.size() == 4 && args[0] == QLatin1String("take");
    const bool isBackup = args.size() == 3 && args[0] == QLatin1String("backup");
    const bool isSettings = args.size() == 4 && args[0] == QLatin1String("settings");
    if (!isTake && !isBackup && !isSettings) {
        std::fprintf(stderr,
            "usage: race_helper take FILE START COUNT | backup FOLDER COUNT | settings FOLDER serial|fleet COUNT\n");
        return 2;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    char go[16];
    if (!std::fgets(go, sizeof go, stdin))
        return 2;
    if (isSettings)
        return settings(args[1], args[2], args[3].toInt());
    return isTake ? take(args[1], args[2], args[3].toInt()) : backup(args[1], args[2].toInt());
}
