#pragma once

#include <QPageLayout>
#include <QString>

// The stored page-setup text: a page layout written as
// "size=<id or WxH>;orientation=<portrait|landscape>;units=mm;margins=l,t,r,b".
namespace Papierformat {

QString Text(const QPageLayout &layout);
// Reads a text written by Text; false (layout unchanged) when it is not one.
bool Lese(const QString &text, QPageLayout &layout);

} // namespace Papierformat
