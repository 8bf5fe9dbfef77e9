#pragma once

#include "util/Prompts.h"

#include <functional>

class QWidget;

// The real dialogs behind the Prompts seam. The windows that belong to other
// parts of the program (choose-database, server login) are plugged in as
// functions by the application at start.
class GuiPrompts : public Prompts
{
public:
    void message(const QString &text) override;
    bool caution(const QString &text, const QString &title, const QString &okCaption,
                 const QString &cancelCaption) override;
    bool confirmDelete() override;
    int choose(const QString &text, const QString &title, const QStringList &buttons) override;
    QString openFile(const QString &title, const QString &fileTypes, const QString &folder) override;
    QString saveFile(const QString &title, const QString &defaultName, const QString &fileTypes,
                     const QString &folder) override;
    bool chooseDatabase() override;
    bool serverLogin(ServerLogin &values) override;
    bool chooseColor(QColor &color, const QString &title) override;
    bool pageSetup(QPageLayout &layout) override;
    bool printDialog(QPrinter &printer) override;
    bool modalDialog(QDialog &dialog) override;

    std::function<bool()> chooseDatabaseWindow;
    std::function<bool(ServerLogin &)> serverLoginWindow;

    // The window dialogs are centred on (the active window, else none).
    static QWidget *dialogParent();
};
