#pragma once

#include <QObject>
#include <QString>

class QLineEdit;
class QPlainTextEdit;

// Length limits that hold for typing and pasting only. A text the program
// puts into a field (a stored title longer than the limit) stays whole;
// the user can then shorten it, but not make it longer.
namespace TippGrenze {

// Limits a one-line field and puts the text in.
void SetzeGrenze(QLineEdit *feld, int grenze);
void SetzeText(QLineEdit *feld, const QString &text);

// Limits a field of several lines (typed or pasted text beyond the limit
// is cut off) and puts the text in.
void SetzeGrenze(QPlainTextEdit *feld, int grenze);
void SetzeText(QPlainTextEdit *feld, const QString &text);

} // namespace TippGrenze
