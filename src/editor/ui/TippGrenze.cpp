/*
 * Limits the length of text the user types or pastes into a field, while text the program puts in
 * stays whole. For a one-line field, the limit is kept as a property on the widget, and the
 * field's maximum length never goes below the text it holds. For a multi-line field, a watcher
 * object is made a child of the field. It listens to the document's changes and cuts inserted
 * characters that go past the larger of the limit and the last length. SetzeText finds that
 * watcher by its object name and routes program text through it, so the watcher must exist first,
 * by calling SetzeGrenze.
 */
#include "TippGrenze.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace TippGrenze {

namespace {

const char *const kGrenze = "mvTippGrenze";
const char *const kWaechter = "mvTippGrenzeWaechter";

int grenzeVon(const QObject *feld)
{
    // A field without the property gives -1, which SetzeText reads as "no limit set".
    const QVariant v = feld->property(kGrenze);
    return v.isValid() ? v.toInt() : -1;
}

int laenge(const QTextDocument *doc)
{
    // characterCount includes the document's closing paragraph separator, so an empty document
    // counts 1 and has length 0.
    return doc->characterCount() - 1;
}

// Cuts what typing put beyond the limit (or beyond the length a program's
// text had) from the end of the inserted range.
class Waechter : public QObject
{
public:
    Waechter(QPlainTextEdit *feld, int grenze) : QObject(feld), m_feld(feld), m_grenze(grenze)
    {
        setObjectName(QLatin1String(kWaechter));
        // Starts from the length already in the field, so text longer than the limit is not cut by
        // the next edit.
        m_letzt = laenge(feld->document());
        connect(feld->document(), &QTextDocument::contentsChange, this, &Waechter::geaendert);
    }

    void setzeText(const QString &text)
    {
        m_programm = true;
        m_feld->setPlainText(text);
        m_programm = false;
        m_letzt = laenge(m_feld->document());
    }

private:
    // The removed count is not used: only inserted characters are ever cut.
    void geaendert(int position, int, int eingefuegt)
    {
        QTextDocument *doc = m_feld->document();
        // The watcher's own removal emits contentsChange again and re-enters here; that change,
        // like program text, only updates the length.
        if (m_programm || m_schneide) {
            m_letzt = laenge(doc);
            return;
        }
        // Limit 10, program text of 12, 5 pasted at position 3: length 17, allowed 12, 5 too many,
        // so positions 3 to 8 are removed. Once the user shortens the text to 8, the allowed
        // length is back to 10.
        const int erlaubt = qMax(m_grenze, m_letzt);
        const int zuviel = laenge(doc) - erlaubt;
        if (zuviel > 0 && eingefuegt > 0) {
            // Capped by the inserted count, so only the end of this insert is cut and never text
            // around it.
            const int weg = qMin(zuviel, eingefuegt);
            QTextCursor c(doc);
            c.setPosition(position + eingefuegt - weg);
            c.setPosition(position + eingefuegt, QTextCursor::KeepAnchor);
            m_schneide = true;
            c.removeSelectedText();
            m_schneide = false;
        }
        m_letzt = laenge(doc);
    }

    QPointer<QPlainTextEdit> m_feld;
    int m_grenze;
    int m_letzt = 0;
    bool m_programm = false;
    bool m_schneide = false;
};

} // namespace

void SetzeGrenze(QLineEdit *feld, int grenze)
{
    feld->setProperty(kGrenze, grenze);
    // QLineEdit truncates its text when maxLength drops below it, so the maximum is never set
    // below the current text.
    feld->setMaxLength(qMax(grenze, int(feld->text().size())));
}

void SetzeText(QLineEdit *feld, const QString &text)
{
    const int grenze = grenzeVon(feld);
    if (grenze >= 0) {
        // Raise the limit before the text goes in, so it is not cut.
        feld->setMaxLength(qMax(grenze, int(text.size())));
    }
    feld->setText(text);
    // Limit 50: an 80-character text leaves the maximum at 80, a 20-character text sets it back to
    // 50.
    if (grenze >= 0)
        feld->setMaxLength(qMax(grenze, int(feld->text().size())));
}

void SetzeGrenze(QPlainTextEdit *feld, int grenze)
{
    feld->setProperty(kGrenze, grenze);
    new Waechter(feld, grenze);
}

void SetzeText(QPlainTextEdit *feld, const QString &text)
{
    // Only direct children are searched, matching the watcher's parent; a field without one gets
    // its text unguarded.
    if (QObject *w = feld->findChild<QObject *>(QLatin1String(kWaechter), Qt::FindDirectChildrenOnly))
        static_cast<Waechter *>(w)->setzeText(text);
    else
        feld->setPlainText(text);
}

} // namespace TippGrenze
