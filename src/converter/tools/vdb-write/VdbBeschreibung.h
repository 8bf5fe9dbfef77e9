#pragma once

#include "converter/VdbFormat.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// The readable description of a version-1 database that vdb-write turns into
// a file: a JSON document (docs/vdb-format.md shows a full example).
//
//   { "tables": [
//       { "name": "Projekte",
//         "fields": [ ["ID", "string"], ["Art", "short"], ["Getestet", "date"] ],
//         "records": [ { "ID": "3187654321", "Art": 1, "Getestet": "2004-02-29" } ] } ] }
//
// Kinds: "string", "short", "long", "date". A record names each value by its
// field; a field it leaves out gets the empty value (empty text, 0, date
// 0000-00-00). A string is JSON text, stored as Mac Roman, or {"hex": "8A A7"}
// for bytes stored as given. A date is "yyyy-mm-dd" or [year, month, day];
// the parts are stored as given, also when they name no real day. A key
// "comment" is allowed in every object and ignored.
struct VdbWert
{
    QByteArray text;          // string
    qint32 zahl = 0;          // short, long
    Vdb::DateParts datum;     // date
};

struct VdbTabelle
{
    QByteArray name;
    QVector<Vdb::Field> fields;
    QVector<QVector<VdbWert>> records; // one value per field, in field order
};

struct VdbBeschreibung
{
    QVector<VdbTabelle> tables;

    // Reads a description; false with a message naming the place of the
    // first fault.
    static bool ausJson(const QByteArray &json, VdbBeschreibung *out, QString *error);
    static bool ausDatei(const QString &path, VdbBeschreibung *out, QString *error);
};
