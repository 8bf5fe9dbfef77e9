#pragma once

#include "BestaetigungsDialog.h"

// The general warning with two buttons whose captions the caller may set.
// Create, SetzeWert, exec(), then GetOKGedrueckt.
class CautionMeldung : public BestaetigungsDialog
{
    Q_OBJECT

public:
    explicit CautionMeldung(QWidget *parent = nullptr);

    void SetzeWert(const QString &text);
    void SetzeWert(const QString &text, const QString &titel);
    void SetzeWert(const QString &text, const QString &titel, const QString &okText, const QString &abbrechenText);
};
