#pragma once

#include <QDateTime>
#include <QString>

#include <array>

class QSqlQuery;
class QSqlRecord;

// One item: a row of table Projekte.
struct Projekt
{
    QString ID;
    int Art = 0;        // 1 "Error", 2 "Function"
    int Ersteller = 0;  // 0 or 1: none; n + 1: creator name n (1..9)
    QDateTime Erstellt; // naive dates (Clock); DBWerte::emptyDate() when empty
    QDateTime Implementiert;
    QDateTime Dokumentiert;
    QDateTime Getestet;
    std::array<QString, 5> Kategorie; // Kategorie1..Kategorie5: a category's Nummer, "Top" or ""
    QString Textfeld;
    QString Titel;

    // Reads the current row of a query over Projekte (by column name; missing
    // columns keep their defaults, unreadable dates are empty).
    static Projekt ausZeile(const QSqlRecord &record);
    static Projekt ausZeile(const QSqlQuery &query);
};
