#pragma once

#include <QString>
#include <QUrl>

// The maker's web server, forum server and mail address behind the Help
// menu's links. They are settings: the file "Mac-Vosket (Links).ini" in the
// preferences folder may set WebServer, ForumServer and MailAdresse; without
// it the defaults below hold.
namespace Herstellerlinks {

QString WebServer();
QString ForumServer();
QString MailAdresse();

// The maker's English home page.
QUrl Web();
// The program's own page.
QUrl ProduktSeite();
// A new mail to the maker with the program's name as subject.
QUrl Mail();
// The forum's start page.
QUrl Forum();

} // namespace Herstellerlinks
