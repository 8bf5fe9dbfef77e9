#include "util/ui/GuiPrompts.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mac-Vosket"));
    GuiPrompts prompts;
    Prompts::install(&prompts);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Projects"));
    window.resize(732, 322);
    window.show();
    return application.exec();
}
