#pragma once
// An EditorHost without a main window, for testing editor windows alone.

#include "CoreFixture.h"
#include "core/text/ScriptedPrompter.h"
#include "gui/editors/EditorHost.h"

#include <QList>
#include <QWidget>

struct FakeHost : EditorHost {
    explicit FakeHost(uint8_t band = 0xF4, const QString &appFolder = QString())
        : data(band, appFolder)
    {
    }
    BoundModule data;
    ScriptedPrompter prompter;
    QList<Document::Change> notified;
    QList<int> selected;
    QList<QWidget *> destroyed;

    ImageModule &Data() override { return data; }
    Prompter &prompter() override { return prompter; }
    void NotifyImageChanged(Document::Change what, const QObject *) override { notified << what; }
    void SelectChannelNode(NodeSelection how) override { selected << how; }
    void EditorDestroyed(QWidget *editor) override { destroyed << editor; }
    QWidget *FindEditor(int) override { return nullptr; }
};
