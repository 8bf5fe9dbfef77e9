#pragma once

#include <QString>

// The one progress indication of the program. Logic that works for a while
// (conversion, reorganisation, copying, import, export) reports here; the
// windows library installs the real progress window, and without it every
// call does nothing.
//
// Use the scope, which closes the window on every way out:
//
//     Fortschritt::Scope progress(QStringLiteral("Convert database..."), 0);
//     for (...) { ...; progress.Bewege(); }
namespace Fortschritt {

class Anzeige
{
public:
    virtual ~Anzeige() = default;
    virtual void Zeige() {}
    virtual void SetzeStart(const QString &text, int maximum) { (void)text; (void)maximum; }
    virtual void SetzeRefreshRate(int count) { (void)count; }
    virtual void Bewege() {}
    virtual void Schliesse() {}
};

// The installed display (never null); nullptr goes back to doing nothing.
Anzeige &Get();
void Installiere(Anzeige *anzeige);

class Scope
{
public:
    Scope(const QString &text, int maximum = 0);
    ~Scope();
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;
    void SetzeRefreshRate(int count) { Get().SetzeRefreshRate(count); }
    void Bewege() { Get().Bewege(); }
    // Closes early (the destructor then does nothing).
    void Schliesse();

private:
    bool m_offen = true;
};

} // namespace Fortschritt
