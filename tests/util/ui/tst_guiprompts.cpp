// The real save dialog behind the Prompts seam, driven as a user types in
// it: the file handed back is the name typed, in the folder shown.
#include "core/FileTypes.h"
#include "support/TestFiles.h"
#include "util/ui/GuiPrompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

using Schritt = std::function<void(QWidget *)>;

// Runs the steps in turn, each on the next modal window that shows; closes
// whatever is still open after a while, so that a test never hangs.
class Ablauf : public QObject
{
public:
    explicit Ablauf(QList<Schritt> schritte) : m_schritte(std::move(schritte))
    {
        connect(&m_takt, &QTimer::timeout, this, [this] {
            QWidget *m = QApplication::activeModalWidget();
            if (!m || m == m_letzter || m_schritte.isEmpty())
                return;
            m_letzter = m;
            // Run after this slot: a step that opens the next window waits
            // in it, and the timer would not come back while it does.
            QTimer::singleShot(0, m, [m, schritt = m_schritte.takeFirst()] { schritt(m); });
        });
        m_takt.start(20);
        m_notbremse.setSingleShot(true);
        connect(&m_notbremse, &QTimer::timeout, this, [] {
            while (QWidget *m = QApplication::activeModalWidget())
                m->close();
        });
        m_notbremse.start(20000);
    }
    bool Fertig() const { return m_schritte.isEmpty(); }

private:
    QList<Schritt> m_schritte;
    QWidget *m_letzter = nullptr;
    QTimer m_takt;
    QTimer m_notbremse;
};

// Types the name into the file dialog's name field and presses Return.
Schritt tippe(const QString &name)
{
    return [name](QWidget *m) {
        QVERIFY(qobject_cast<QFileDialog *>(m));
        auto *feld = m->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(feld);
        feld->setText(name);
        QTest::keyClick(feld, Qt::Key_Return);
    };
}

// Answers the question whether to replace the file.
Schritt ersetze(bool ja, QString *frage)
{
    return [ja, frage](QWidget *m) {
        auto *box = qobject_cast<QMessageBox *>(m);
        QVERIFY(box);
        *frage = box->text();
        box->button(ja ? QMessageBox::Yes : QMessageBox::No)->click();
    };
}

} // namespace

class TestGuiPrompts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        FileTypes::Registriere();
    }

    // The file handed back for a typed name: in the folder shown, with the
    // type's extension when the name has none. Qt's dialog on its own took a
    // name with double quotes for a list of quoted names and handed back
    // another file ("dq.pdf" in the working folder).
    void getippt_data()
    {
        QTest::addColumn<QString>("getippt");
        QTest::addColumn<QString>("datei"); // in the folder shown; "*" stands for the other folder
        QTest::newRow("plain name") << "plain name" << "plain name.pdf";
        QTest::newRow("blanks and double quotes") << "with blanks \"dq\".pdf" << "with blanks \"dq\".pdf";
        QTest::newRow("double quotes, no extension") << "\"dq\"" << "\"dq\".pdf";
        QTest::newRow("one double quote") << "a\"b.pdf" << "a\"b.pdf";
        QTest::newRow("two quoted names") << "\"a.pdf\" \"b.pdf\"" << "\"a.pdf\" \"b.pdf\"";
        QTest::newRow("a path into another folder") << "*/x \"y\".pdf" << "*/x \"y\".pdf";
    }

    void getippt()
    {
        QFETCH(QString, getippt);
        QFETCH(QString, datei);
        QTemporaryDir gezeigt;
        QTemporaryDir anderer;
        getippt.replace(QLatin1Char('*'), anderer.path());
        datei.replace(QLatin1Char('*'), anderer.path());
        GuiPrompts prompts;
        Ablauf ablauf({tippe(getippt)});
        const QString gewaehlt = prompts.saveFile(QStringLiteral("Save as PDF"), QStringLiteral("Mac-Vosket.pdf"),
                                                  QString::fromLatin1(FileTypes::pPDFDatei), gezeigt.path());
        QVERIFY(ablauf.Fertig());
        QCOMPARE(gewaehlt, QDir(gezeigt.path()).absoluteFilePath(datei));
    }

    // A name with double quotes that is already taken is replaced only when
    // the user says so; "No" leaves the dialog open.
    void ersetzen()
    {
        QTemporaryDir gezeigt;
        const QString datei = gezeigt.filePath(QStringLiteral("taken \"q\".pdf"));
        QVERIFY(TestFiles::write(datei, "old"));
        GuiPrompts prompts;
        QString frage;
        Ablauf ja({tippe(QStringLiteral("taken \"q\".pdf")), ersetze(true, &frage)});
        QCOMPARE(prompts.saveFile(QStringLiteral("Export"), QStringLiteral("Exportfile.pdf"),
                                  QString::fromLatin1(FileTypes::pPDFDatei), gezeigt.path()),
                 datei);
        QVERIFY(frage.contains(QStringLiteral("taken \"q\".pdf")));

        // After "No" the file dialog is there again; Escape then cancels it.
        Ablauf nein({tippe(QStringLiteral("taken \"q\".pdf")), ersetze(false, &frage), [](QWidget *m) {
                         QVERIFY(qobject_cast<QFileDialog *>(m));
                         QTest::keyClick(m, Qt::Key_Escape);
                     }});
        QCOMPARE(prompts.saveFile(QStringLiteral("Export"), QStringLiteral("Exportfile.pdf"),
                                  QString::fromLatin1(FileTypes::pPDFDatei), gezeigt.path()),
                 QString());
        QVERIFY(nein.Fertig());
        QCOMPARE(TestFiles::read(datei), QByteArray("old"));
    }
};

QTEST_MAIN(TestGuiPrompts)
#include "tst_guiprompts.moc"
