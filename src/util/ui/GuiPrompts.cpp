#include "GuiPrompts.h"

#include "CautionMeldung.h"
#include "LoeschMeldung.h"

#include "core/FileTypes.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace {

// Qt's own file dialog reads a typed name that holds double quotes as a list
// of quoted names ('with blanks "dq".pdf' as the one name "dq") and hands
// back a file of that other name, somewhere else. This dialog takes such a
// name as the one name it is, in the folder shown, asks before it replaces
// a file of that name, and hands it back as the file chosen. Names without
// double quotes, and the platform's own dialogs, are left to Qt.
class SpeicherDialog : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    QString Gewaehlt() const { return m_getippt.isEmpty() ? selectedFiles().value(0) : m_getippt; }

protected:
    void accept() override
    {
        m_getippt.clear();
        auto *eingabe = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        const QString text = eingabe ? eingabe->text() : QString();
        if (!text.contains(QLatin1Char('"'))) {
            QFileDialog::accept();
            return;
        }
        QString pfad = directory().absoluteFilePath(text);
        if (QFileInfo(pfad).suffix().isEmpty() && !defaultSuffix().isEmpty())
            pfad += QLatin1Char('.') + defaultSuffix();
        const QFileInfo info(pfad);
        if (info.isDir()) {
            setDirectory(info.absoluteFilePath());
            eingabe->clear();
            return;
        }
        if (info.exists()
            && QMessageBox::warning(this, windowTitle(),
                                    tr("%1 already exists.\nDo you want to replace it?").arg(info.fileName()),
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                   != QMessageBox::Yes)
            return;
        m_getippt = info.absoluteFilePath();
        QDialog::accept();
    }

private:
    QString m_getippt;
};

} // namespace

QWidget *GuiPrompts::dialogParent()
{
    return QApplication::activeWindow();
}

void GuiPrompts::message(const QString &text)
{
    QMessageBox box(dialogParent());
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

bool GuiPrompts::caution(const QString &text, const QString &title, const QString &okCaption,
                         const QString &cancelCaption)
{
    CautionMeldung dialog(dialogParent());
    dialog.SetzeWert(text, title, okCaption, cancelCaption);
    dialog.exec();
    return dialog.GetOKGedrueckt();
}

bool GuiPrompts::confirmDelete()
{
    LoeschMeldung dialog(dialogParent());
    dialog.exec();
    return dialog.GetOKGedrueckt();
}

int GuiPrompts::choose(const QString &text, const QString &title, const QStringList &buttons)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, dialogParent());
    QList<QAbstractButton *> added;
    for (const QString &b : buttons)
        added << box.addButton(b, QMessageBox::AcceptRole);
    box.exec();
    return added.indexOf(box.clickedButton());
}

QString GuiPrompts::openFile(const QString &title, const QString &fileTypes, const QString &folder)
{
    const QStringList filters = FileTypes::OeffnenFilter(fileTypes);
    return QFileDialog::getOpenFileName(dialogParent(), title, folder, filters.join(QStringLiteral(";;")));
}

QString GuiPrompts::saveFile(const QString &title, const QString &defaultName, const QString &fileTypes,
                             const QString &folder)
{
    const QString start = folder.isEmpty() ? defaultName : folder + QLatin1Char('/') + defaultName;
    SpeicherDialog dialog(dialogParent(), title, start, FileTypes::DialogFilter(fileTypes).join(QStringLiteral(";;")));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets the first type's.
    const FileType *typ = FileTypes::Typ(fileTypes.section(QLatin1Char(';'), 0, 0));
    if (typ && typ->extension.size() > 1)
        dialog.setDefaultSuffix(typ->extension.mid(1));
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.Gewaehlt();
}

bool GuiPrompts::chooseDatabase()
{
    return chooseDatabaseWindow ? chooseDatabaseWindow() : true;
}

bool GuiPrompts::serverLogin(ServerLogin &values)
{
    return serverLoginWindow ? serverLoginWindow(values) : false;
}

bool GuiPrompts::chooseColor(QColor &color, const QString &title)
{
    const QColor chosen = QColorDialog::getColor(color, dialogParent(), title);
    if (!chosen.isValid())
        return false;
    color = chosen;
    return true;
}

bool GuiPrompts::pageSetup(QPageLayout &layout)
{
    QPrinter printer;
    printer.setPageLayout(layout);
    QPageSetupDialog dialog(&printer, dialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    layout = printer.pageLayout();
    return true;
}

bool GuiPrompts::printDialog(QPrinter &printer)
{
    QPrintDialog dialog(&printer, dialogParent());
    return dialog.exec() == QDialog::Accepted;
}

bool GuiPrompts::modalDialog(QDialog &dialog)
{
    return dialog.exec() == QDialog::Accepted;
}
