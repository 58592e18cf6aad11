#include "core/link/WaitScale.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace Link
{

namespace
{

double waitScale()
{
    // Read each time, so a test can run one case at the radio's own pace.
    bool ok = false;
    const double scale = qEnvironmentVariable("TL5960S_TEST_WAIT_SCALE").toDouble(&ok);
    return ok && scale >= 0.05 && scale <= 1 ? scale : 1.0;
}

} // namespace

int scaledWait(int ms)
{
    return std::max(0, int(std::lround(ms * waitScale())));
}

} // namespace Link
