#include "gui/mainwindow/EditorFactories.h"
#include "core/session/DataModule.h"
#include "gui/editors/EditorHost.h"
#include "gui/editors/BInfoEdit.h"
#include "gui/editors/ChInfo.h"
#include "gui/editors/InfoMsg.h"
#include "gui/editors/OptFun.h"
#include "gui/editors/TestFrequency.h"
#include "core/image/ImageDiff.h"
#include "gui/dialogs/CompareDialog.h"
#include "gui/dialogs/SetPort.h"
#include "gui/dialogs/TransferDialogs.h"

// One case block per command tag; each window's developer fills in its own.
QWidget *CreateEditor(int tag, EditorHost &host, QWidget *parent)
{
    (void)host;
    (void)parent;
    switch (tag) {
    case 10: // Channel Information
        return new TfChInfo(host, parent);
    case 11: // Channel Edit
        return new TfBInfoEdit(host, parent);
    case 12: // Key Function
        return new TfKeyFun(host, parent);
    case 13: // Vox Function
        return new TfVoxFun(host, parent);
    case 14: // Optional Function
        return new TfOptFun(host, parent);
    case 15: // Radio Information
        return new TfInfoMsg(host, parent);
    case 16: // Pass Word
        return new TfPassWord(host, parent);
    default: return nullptr;
    }
}

bool RunModalCommand(int tag, EditorHost &host, QWidget *parent)
{
    (void)host;
    (void)parent;
    switch (tag) {
    case 17: { // Test Frequency
        TfTestFrequency dialog(host.Data(), host.Prompter(), parent);
        dialog.exec();
        return false;
    }
    case 18: { // Embedded Message
        TfEmbeddedMessage dialog(host.Data(), parent);
        dialog.exec();
        return false;
    }
    case 20: { // Read From Radio: true when a read finished
        TfReadRadio dialog(host.Data(), host.Prompter(), parent);
        dialog.exec();
        return dialog.Succeeded();
    }
    case 21: { // Write To Radio
        TfWriteRadio dialog(host.Data(), host.Prompter(), parent);
        dialog.exec();
        return false;
    }
    case 72: { // Compare With Radio: a read into a scratch copy, the working image untouched
        TfReadRadio dialog(host.Data(), host.Prompter(), parent, TfReadRadio::Capture);
        dialog.exec();
        if (!dialog.Succeeded())
            return false;
        DataModule &dm = host.Data();
        const TLanguage &t = dm.Texts;
        const DiffNames names
            = DiffNames::Load(dm.All.AppFolder, dm.All.LanguageIndex > 0 ? dm.All.LanguageName : QString(), t);
        const auto diffs = DiffMemories(RadioMemoryOf(dm.All.RadioImage.data()), dialog.Memory(), dm.Bands, names);
        const QString summary
            = diffs.isEmpty() ? names.sameText : t.Text("CompareCount", "%1 fields differ.").arg(diffs.size());
        TfCompare window(
            dm, diffs, t.Text("CompareOpenData", "Open data"), t.Text("CompareRadio", "Radio"), summary, parent);
        window.exec();
        return true;
    }
    case 31: { // Communication Port
        TfSetPort dialog(host.Data().All, parent);
        dialog.exec();
        return false;
    }
    default: return false;
    }
}
