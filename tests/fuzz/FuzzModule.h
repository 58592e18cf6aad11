#pragma once
// The one data module the harnesses share: made once (its state points into
// its own lists), bound to the start model, a new image at a fixed time.

#include "core/image/Defaults.h"
#include "core/session/DataModule.h"

#include <QDateTime>

inline const QDateTime FuzzSaveTime(QDate(2024, 3, 5), QTime(14, 7));

inline ImageModule &FuzzModule()
{
    static ImageModule *dm = [] {
        auto *m = new ImageModule(QString());
        m->Image = m->StartImage();
        LoadDefaults(m->Image, FuzzSaveTime);
        return m;
    }();
    return *dm;
}
