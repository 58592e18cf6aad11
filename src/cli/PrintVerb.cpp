#include "cli/PrintVerb.h"
#include "app/DataModule.h"
#include "app/EditorHost.h"
#include "app/Print.h"
#include "cli/CliCommon.h"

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

int RunPrintVerb(const QStringList &args, DataModule &dm)
{
    if (args.size() != 2)
        return UsageError(CliText("CliPrintArgs", "print takes FILE.dat OUT.pdf (\"-\" for standard output)"));
    if (const int rc = CheckFileArguments(QStringLiteral("print"), { args[0] }, { args[1] }, false, true))
        return rc;
    if (const int rc = ReadDataFileOrSay(dm.All, args[0], dm.Texts))
        return rc;
    CliPrompter prompt;
    HeadlessHost host(dm, prompt);
    if (IsStandardStream(args[1])) {
        QByteArray pdf;
        if (!PrintToPdfBytes(host, QDateTime::currentDateTime(), &pdf))
            return FileError(dm.Texts.Text("PdfWriteError", "write error"));
        out().writeBytes(pdf);
        return Exit::Ok;
    }
    QString error;
    if (!PrintToPdf(host, args[1], QDateTime::currentDateTime(), &error))
        return FileError(error);
    return Exit::Ok;
}
