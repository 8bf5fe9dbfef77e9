/*
 * Sets up a BestaetigungsDialog with the "Delete" title, fixed sizes and the delete question.
 */
#include "LoeschMeldung.h"

LoeschMeldung::LoeschMeldung(QWidget *parent)
    : BestaetigungsDialog({QStringLiteral("Delete"), QSize(374, 109), QRect(61, 28, 293, 17),
                           QStringLiteral("Do you want to delete the selected entries?"), 69, 154, 264},
                          parent)
{
    setObjectName(QStringLiteral("LoeschMeldung"));
}
