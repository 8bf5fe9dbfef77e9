#pragma once

#include "BestaetigungsDialog.h"

// The fixed question before deleting: exec(), then GetOKGedrueckt.
class LoeschMeldung : public BestaetigungsDialog
{
    Q_OBJECT

public:
    explicit LoeschMeldung(QWidget *parent = nullptr);
};
