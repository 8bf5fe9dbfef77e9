#pragma once

#include <QPageLayout>
#include <QString>

#include <optional>

// The page setup as text, as the preference "Papierformat" stores it:
//
//   MVPage/1;size=A4;w=210;h=297;sizeunit=0;orient=P;unit=0;margins=10,10,10,10;mode=0
//
// size is the page size's key (for reading by people), w and h its portrait
// dimensions in sizeunit (QPageSize::Unit), orient P or L, margins left, top,
// right, bottom in unit (QPageLayout::Unit), mode 0 standard or 1 full page.
// Numbers use "." as decimal point.
namespace Papierformat {

QString ZuText(const QPageLayout &layout);
// No value for a text that is not such a page setup.
std::optional<QPageLayout> AusText(const QString &text);

} // namespace Papierformat
