#pragma once

#include <QString>

#include <memory>

class QPainter;

// A PDF document written with QPdfWriter, in the terms its callers use:
// paper and orientation codes, fonts by the settings dialog's names, pages
// measured in points from the top-left corner (the painter's units are
// points), the document information, and a file written only when whole.
//
// The document is laid out in memory; Output writes it to a temporary name
// beside the file and renames it when complete. Fonts are embedded, so every
// character of a text prints.
class PdfDokument
{
public:
    // ausrichtung "p" portrait or "l" landscape; papier "a3", "a4", "a5",
    // "letter" or "legal" (letter case ignored). Other codes: portrait, A4.
    PdfDokument(const QString &ausrichtung, const QString &papier);
    ~PdfDokument();
    PdfDokument(const PdfDokument &) = delete;
    PdfDokument &operator=(const PdfDokument &) = delete;

    // The document information (before the first page).
    void SetAuthor(const QString &text);
    void SetCreator(const QString &text);
    void SetKeywords(const QString &text);
    void SetTitle(const QString &text);

    // The font of the text that follows (Drucken::Schrift): style "B" is
    // bold, "" regular; size in points, 0 or less the default size.
    void SetFont(const QString &familie, const QString &stil, int groesse);

    // Starts the next page; the first call starts the first page.
    void AddPage();
    int Seiten() const;
    // The page's width and height in points.
    int GetWidth() const;
    int GetHeight() const;
    // The painter of the current page (units: points). Valid from the first
    // AddPage until Output.
    QPainter &Painter();

    // Ends the document and writes it to the file. False with the reason in
    // fehler when the file cannot be written; nothing half-written is left.
    bool Output(const QString &pfad, QString *fehler = nullptr);

private:
    struct Daten;
    std::unique_ptr<Daten> d;
};
