#include "cli/PrintVerb.h"
#include "core/session/DataModule.h"
#include "gui/editors/EditorHost.h"
#include "gui/mainwindow/Print.h"
#include "cli/CliCommon.h"
#include "core/image/DataFile.h"

#include <QDateTime>

namespace
{

// The windows the printout is made from, without a main window around them.
class HeadlessHost : public EditorHost
{
public:
    HeadlessHost(DataModule &dm, TPrompter &prompter)
        : m_dm(dm)
        , m_prompter(prompter)
    {
    }
    DataModule &Data() override { return m_dm; }
    TPrompter &Prompter() override { return m_prompter; }
    void NotifyImageChanged(int) override { }
    void SelectChannelNode(int) override { }
    void EditorDestroyed(QWidget *) override { }
    QWidget *FindEditor(int) override { return nullptr; }

private:
    DataModule &m_dm;
    TPrompter &m_prompter;
};

} // namespace

int RunPrintVerb(const QStringList &arguments, DataModule &dm)
{
    QStringList args = arguments;
    if (args.size() != 2) {
        printError(CliText("CliPrintArgs", "tl5960s-cli: print takes FILE.dat OUT.pdf (see tl5960s-cli --help)"));
        return Exit::Usage;
    }
    const FileResult r = ReadDataFile(dm.All, args[0]);
    if (!r.ok()) {
        printError(
            CliText("CliPrefixCannotUse", "tl5960s-cli: cannot use %1").arg(DescribeFileResult(r, args[0], dm.Texts)));
        return Exit::File;
    }
    CliPrompter prompt;
    HeadlessHost host(dm, prompt);
    QString error;
    if (!PrintToPdf(host, args[1], QDateTime::currentDateTime(), &error)) {
        printError(CliText("CliError", "tl5960s-cli: %1").arg(error));
        return Exit::File;
    }
    return Exit::Ok;
}
